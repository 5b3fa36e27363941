/*
 * Shows the ignored-missing list as a modal dialog over an IgnoredMissing view, with marks,
 * removal of one row and removal of all. showList opens the view, fills the list widget and runs
 * the dialog, and done closes the view again. Keys and right-button mouse events are caught by an
 * event filter on the list and its viewport, applied to the view's marks, and then repainted row
 * by row. Every removal emits listChanged so the owner can report it.
 */
#include "adding/ui/Ignorovane_neexistujici_f.h"

#include "adding/MissingFiles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vidorka {

namespace {

// Background of marked rows. A marked row that is also current gets red text as well.
const QColor MarkColour(0xFF, 0x7F, 0x7F);

QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setAccessibleName(caption);
    return b;
}

} // namespace

IgnoredMissingDialog::IgnoredMissingDialog(IgnoredMissing& list, QWidget* parent)
    : QDialog(parent), m_view(list), m_listWidget(new QListWidget(this)),
      m_remove(button(QStringLiteral("Odebrat"), this)),
      m_removeAll(button(QStringLiteral("Odebrat všechny"), this)),
      m_close(button(QStringLiteral("Zavřít"), this))
{
    const QString caption = QStringLiteral("Ignorované neexistující");
    setWindowTitle(caption);
    setModal(true);
    m_listWidget->setAccessibleName(caption);
    m_listWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    // Key events arrive at the list widget itself, but mouse events arrive at its viewport, so
    // both are filtered.
    m_listWidget->installEventFilter(this);
    m_listWidget->viewport()->installEventFilter(this);
    // The red text depends on which row is current, so a change of current row repaints every row.
    connect(m_listWidget, &QListWidget::currentRowChanged, this, [this](int) {
        for (int i = 0; i < m_view.count(); ++i)
            paintRow(i);
    });
    connect(m_remove, &QPushButton::clicked, this, &IgnoredMissingDialog::removeSelected);
    // Removing all always empties the list, so the dialog closes at once.
    connect(m_removeAll, &QPushButton::clicked, this, [this] {
        m_view.removeAll();
        emit listChanged();
        accept();
    });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_remove);
    buttons->addWidget(m_removeAll);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listWidget);
    layout->addLayout(buttons);
    resize(560, 360);
}

void IgnoredMissingDialog::showList()
{
    m_view.open();
    fill(0);
    m_listWidget->setFocus();
    exec();
}

// Overriding done covers accept, reject, the Close button and Escape, so the view is closed
// however the dialog ends.
void IgnoredMissingDialog::done(int result)
{
    m_view.close();
    QDialog::done(result);
}

void IgnoredMissingDialog::fill(int selected)
{
    m_listWidget->clear();
    for (int i = 0; i < m_view.count(); ++i) {
        auto* item = new QListWidgetItem(m_view.row(i), m_listWidget);
        item->setToolTip(m_view.row(i));
    }
    if (m_view.count() > 0)
        m_listWidget->setCurrentRow(std::min(selected, m_view.count() - 1));
    for (int i = 0; i < m_view.count(); ++i)
        paintRow(i);
}

void IgnoredMissingDialog::paintRow(int index)
{
    QListWidgetItem* item = m_listWidget->item(index);
    if (!item)
        return;
    const bool marked = m_view.isMarked(index);
    item->setBackground(marked ? QBrush(MarkColour) : QBrush());
    item->setForeground(marked && index == m_listWidget->currentRow() ? QBrush(Qt::red) : QBrush());
}

void IgnoredMissingDialog::removeSelected()
{
    // With an empty list there is nothing to remove.
    if (m_view.count() == 0)
        return;
    const int selected = m_listWidget->currentRow();
    // remove reports whether the list became empty. If it did, the dialog closes instead of
    // refilling.
    const bool empty = m_view.remove(selected);
    emit listChanged();
    if (empty) {
        accept();
        return;
    }
    fill(selected);
}

bool IgnoredMissingDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_listWidget && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (key->key() == Qt::Key_Insert) {
            m_view.toggle(m_listWidget->currentRow());
        } else if (ctrl && key->key() == Qt::Key_A) {
            m_view.markAll();
        } else if (ctrl && key->key() == Qt::Key_Q) {
            m_view.unmarkAll();
        } else if (key->key() == Qt::Key_Delete) {
            // Delete returns at once because removeSelected already refills and repaints the list.
            removeSelected();
            return true;
        } else {
            return QDialog::eventFilter(watched, event);
        }
        // Every handled key repaints all rows, since Ctrl+A and Ctrl+Q change every mark.
        for (int i = 0; i < m_view.count(); ++i)
            paintRow(i);
        return true;
    }
    if (watched == m_listWidget->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A right press toggles the row under the cursor and remembers its new state. The press is
        // consumed even away from any row, so right-clicking never moves the selection.
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
            const int row = m_listWidget->row(m_listWidget->itemAt(mouse->position().toPoint()));
            if (row >= 0) {
                m_view.toggle(row);
                m_rightDrag = true;
                m_dragMark = m_view.isMarked(row);
                paintRow(row);
            }
            return true;
        }
        // Moving with the right button held applies the remembered state to each row entered, so a
        // single drag either marks or unmarks uniformly. Checking buttons() stops the drag if the
        // release happened outside the viewport.
        if (event->type() == QEvent::MouseMove && m_rightDrag && (mouse->buttons() & Qt::RightButton)) {
            const int row = m_listWidget->row(m_listWidget->itemAt(mouse->position().toPoint()));
            if (row >= 0) {
                m_view.setMark(row, m_dragMark);
                paintRow(row);
            }
            return true;
        }
        // The release ends the drag but is not consumed.
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton)
            m_rightDrag = false;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vidorka
