#include "core/ui/BusyWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vidorka {

namespace {

QString captionOf(BusyKind kind)
{
    return kind == BusyKind::Opening ? u"Otevírání"_s : u"Dokončování"_s;
}

QString labelOf(BusyKind kind)
{
    return kind == BusyKind::Opening ? u"Probíhá otevírání seznamu..."_s
                                     : u"Probíhá dokončování operace..."_s;
}

} // namespace

BusyWindow::BusyWindow(BusyKind kind, QWidget* parent) : BusyWindow(captionOf(kind), labelOf(kind), parent)
{}

BusyWindow::BusyWindow(const QString& caption, const QString& label, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_label(new QLabel(label, this)), m_bar(new QProgressBar(this))
{
    setWindowTitle(caption);
    m_bar->setRange(0, 0);
    m_bar->setTextVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_bar->setMinimumWidth(260);
}

void BusyWindow::showBusy()
{
    if (isVisible())
        return;
    // The window it stands over is disabled meanwhile; a window may stay enabled beneath a disabled
    // parent, and this one must not look greyed out.
    setEnabled(true);
    show();
    raise();
    emit busyChanged(true);
}

void BusyWindow::hideBusy()
{
    if (!isVisible())
        return;
    hide();
    emit busyChanged(false);
}

QString BusyWindow::labelText() const
{
    return m_label->text();
}

void BusyWindow::reject()
{
    // Esc must not end the window: the step it stands for is still running.
}

void BusyWindow::closeEvent(QCloseEvent* event)
{
    // Only the window system's close box is refused; close() from our own code goes through.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    event->accept();
    if (isVisible())
        emit busyChanged(false);
}

} // namespace vidorka
