/*
 * Runs the non-modal window that lists found files. A QListWidget mirrors the FoundFiles model in
 * m_found. Every user action goes to m_found first: renaming in place, changing location,
 * removing, marking and adding. refresh() then rebuilds the rows, tooltips and mark colours from
 * the model. eventFilter intercepts mouse events on the list's viewport for right-button mark
 * drags and key presses on the list for shortcuts. Hiding always empties the model, so add() must
 * take the finds out before it hides the window.
 */
#include "adding/ui/Nalezene_soubory_f.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace vidorka {

namespace {

// Gives the button the same accessible name as its visible caption.
QPushButton* button(QStringView text, QWidget* parent)
{
    auto* b = new QPushButton(text.toString(), parent);
    b->setAccessibleName(text.toString());
    return b;
}

// The name editor: the characters a file name may not hold can be neither typed nor pasted.
class NameDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setAccessibleName(WatchedTexts::FoundCaption.toString());
        // textEdited fires only on user input, not on the setText below, so cleaning the text does
        // not re-enter this lambda.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            const QString clean = FoundFiles::withoutForbidden(text);
            if (clean == text)
                return;
            // Moves the cursor back by the number of characters removed. For example, with text of
            // 5 characters, the cursor at 4 and a cleaned text of 4 characters, the cursor goes to
            // 3. std::max keeps the result from going below 0.
            const int cursor = edit->cursorPosition() - int(text.size() - clean.size());
            edit->setText(clean);
            edit->setCursorPosition(std::max(0, cursor));
        });
        return edit;
    }
};

} // namespace

FoundFilesWindow::FoundFilesWindow(WatchedFolders& folders, Prompter& prompter, FileChooser& chooser,
                                   RenameFs& fs, QWidget* parent)
    : QDialog(parent), m_found(folders, prompter, chooser, fs), m_list(new QListWidget(this)),
      m_move(button(WatchedTexts::ChangeLocation, this)), m_remove(button(WatchedTexts::Remove, this)),
      m_add(button(WatchedTexts::Add, this)), m_close(button(WatchedTexts::Close, this))
{
    setWindowTitle(WatchedTexts::FoundCaption.toString());
    setModal(false);
    auto* label = new QLabel(WatchedTexts::FoundLabel.toString(), this);
    label->setBuddy(m_list);
    m_list->setAccessibleName(WatchedTexts::FoundLabel.toString());
    // The delegate is parented to the list, so the list owns and deletes it.
    m_list->setItemDelegate(new NameDelegate(m_list));
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    // Both the list and its viewport are filtered because key presses arrive at the list while
    // mouse presses arrive at the viewport.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_move, m_remove, m_add, m_close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    m_add->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(560, 360);

    connect(m_list, &QListWidget::itemChanged, this, &FoundFilesWindow::itemEdited);
    // The current row is refreshed because the red text applies only to a marked row that is also
    // current.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    connect(m_move, &QPushButton::clicked, this, [this] {
        // The rows are rebuilt only when changeLocation reports a change.
        if (m_found.changeLocation(m_list->currentRow()))
            refresh();
    });
    connect(m_remove, &QPushButton::clicked, this, &FoundFilesWindow::removeRows);
    connect(m_add, &QPushButton::clicked, this, &FoundFilesWindow::add);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void FoundFilesWindow::showFinds(std::vector<WatchedFind> finds)
{
    // Clearing the widget makes refresh() create all items anew for the new finds. On an empty
    // list, setCurrentRow(0) selects nothing.
    m_found.setFinds(std::move(finds));
    m_list->clear();
    refresh();
    m_list->setCurrentRow(0);
    // The window is not modal, so it is raised and activated explicitly to take focus.
    show();
    raise();
    activateWindow();
    m_list->setFocus();
}

void FoundFilesWindow::refresh()
{
    // Setting texts below emits itemChanged. m_filling lets itemEdited ignore those signals, so
    // they are not taken as renames.
    m_filling = true;
    const int current = m_list->currentRow();
    // Existing items are reused; only the surplus is deleted or the shortfall appended, so the
    // list ends with exactly m_found.count() rows.
    while (m_list->count() > m_found.count())
        delete m_list->takeItem(m_list->count() - 1);
    while (m_list->count() < m_found.count()) {
        auto* item = new QListWidgetItem(m_list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    for (int i = 0; i < m_found.count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const WatchedFind& f = m_found.find(i);
        item->setText(f.name);
        item->setToolTip(FoundFiles::hint(f));
        const bool marked = m_found.marks().marked(i);
        item->setBackground(marked ? QColor(QRgb(WatchedTexts::MarkColour)) : QBrush());
        // A row that is both marked and current gets red text on the mark colour, while other
        // marked rows keep the default text colour.
        item->setForeground(marked && i == current ? QBrush(Qt::red) : QBrush());
    }
    const bool any = m_found.count() > 0;
    // Close stays enabled even when the list is empty.
    for (QPushButton* b : {m_move, m_remove, m_add})
        b->setEnabled(any);
    m_filling = false;
}

void FoundFilesWindow::itemEdited(QListWidgetItem* item)
{
    if (m_filling)
        return;
    // Renamed on disk or refused: either way the row shows what the finds hold.
    m_found.rename(m_list->row(item), item->text());
    refresh();
}

void FoundFilesWindow::removeRows()
{
    // When remove reports true, the window refreshes and then closes itself; otherwise it only
    // refreshes.
    if (m_found.remove(m_list->currentRow())) {
        refresh();
        close();
        return;
    }
    refresh();
}

void FoundFilesWindow::add()
{
    // The finds must be taken out before hide(), because hideEvent clears m_found. m_handingOver
    // is true only during hide(), so windowClosed reports this handover and not an ordinary close.
    std::vector<WatchedFind> all = m_found.takeAll();
    m_handingOver = true;
    hide();
    m_handingOver = false;
    emit addRequested(std::move(all));
}

void FoundFilesWindow::hideEvent(QHideEvent* event)
{
    // Every hide empties the model and list, whether it comes from closing or from add().
    m_found.clear();
    m_list->clear();
    QDialog::hideEvent(event);
    emit windowClosed(m_handingOver);
}

bool FoundFilesWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list && watched != m_list->viewport())
        return QDialog::eventFilter(watched, event);
    Marks& marks = m_found.marks();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton) {
            // indexAt returns row -1 off any item, so the drag starts only on a row. The press is
            // consumed either way, so the right button never changes the selection.
            const int row = m_list->indexAt(e->position().toPoint()).row();
            if (row >= 0) {
                marks.beginDrag(row);
                m_rightDrag = true;
                refresh();
            }
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_rightDrag && (e->buttons() & Qt::RightButton)) {
            const int row = m_list->indexAt(e->position().toPoint()).row();
            if (row >= 0) {
                marks.dragOver(row);
                refresh();
            }
            return true;
        }
        break;
    }
    // The release is not consumed; it only ends the drag so that later moves stop marking.
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            m_rightDrag = false;
        break;
    // Swallowing the context menu keeps right-button drags from opening a menu.
    case QEvent::ContextMenu:
        return true;
    case QEvent::KeyPress: {
        // While a name is edited, Enter and Esc belong to the editor: keys it passes on to its
        // parents are not the list's.
        if (const QLineEdit* editor = m_list->viewport()->findChild<QLineEdit*>();
            editor && editor->isVisible())
            break;
        auto* e = static_cast<QKeyEvent*>(event);
        switch (e->key()) {
        case Qt::Key_Delete:
            removeRows();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            add();
            return true;
        case Qt::Key_Insert:
            marks.toggle(m_list->currentRow());
            refresh();
            return true;
        // Ctrl+A marks every row and Ctrl+Q unmarks them. Without Ctrl, these keys fall through to
        // the list.
        case Qt::Key_A:
        case Qt::Key_Q:
            if (e->modifiers() & Qt::ControlModifier) {
                e->key() == Qt::Key_A ? marks.markAll() : marks.unmarkAll();
                refresh();
                return true;
            }
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vidorka
