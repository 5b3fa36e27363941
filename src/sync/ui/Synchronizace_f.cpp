/*
 * A progress dialog for a synchronisation chain, with a fixed text and an indeterminate bar. It
 * appears when the controller emits windowRequested and closes on chainEnded. After that it
 * restores a minimized parent window and draws attention to it.
 */
#include "sync/ui/Synchronizace_f.h"

#include "sync/SyncCommand.h"
#include "sync/SyncController.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QUrl>
#include <QVBoxLayout>

namespace vidorka::sync {

Synchronizace_f::Synchronizace_f(SyncController& controller, QWidget* parent)
    : QDialog(parent), m_text(new QLabel(QString::fromUtf16(SyncWindowText), this)),
      m_bar(new QProgressBar(this))
{
    const QString caption = QString::fromUtf16(SyncWindowCaption);
    setWindowTitle(caption);
    // Modal for the whole program: no second run, no list change by hand while the chain works.
    setWindowModality(Qt::ApplicationModal);
    // The close button is hidden; chainEnded ends the dialog through accept().
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    m_text->setWordWrap(true);
    m_text->setAccessibleName(m_text->text());
    m_bar->setRange(0, 0); // running (marquee)
    m_bar->setTextVisible(false);
    m_bar->setAccessibleName(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    // The width is 420, and the height is the layout's size hint.
    resize(420, sizeHint().height());

    connect(&controller, &SyncController::windowRequested, this, [this] {
        // raise and activateWindow bring an already shown dialog in front of other windows.
        show();
        raise();
        activateWindow();
    });
    connect(&controller, &SyncController::chainEnded, this, &Synchronizace_f::chainEnded);
}

void Synchronizace_f::openInBrowser(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

void Synchronizace_f::chainEnded()
{
    // The chain may end without windowRequested having shown the dialog, so accept() runs only
    // when it is visible.
    if (isVisible())
        accept();
    QWidget* main = parentWidget();
    if (main && main->isMinimized()) {
        QApplication::alert(main);
        // Only the minimized bit is cleared, so other state such as maximized stays.
        main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
    }
}

} // namespace vidorka::sync
