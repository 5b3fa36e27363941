/*
 * Provides the Qt front end for AddDialog. Widgets forward their edits, clicks and keys to
 * AddDialog methods. AddDialog's changed signal drives refresh(), which copies enabled states,
 * captions, the four result slots, the search and folder text, the selected row and the highlight
 * colour back into the widgets. m_refreshing is set during refresh so that signals from those
 * programmatic updates are not sent back to the dialog. AddDialog counts table rows from 1 while
 * the view counts from 0, hence the ±1 conversions. Three check boxes write straight to Settings.
 */
#include "adding/ui/Pridat_f.h"

#include "adding/AddDialog.h"
#include "adding/AddDialogTexts.h"
#include "adding/ui/AddTableModel.h"
#include "core/FileChooser.h"
#include "core/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace vidorka {

namespace {

QPushButton* button(QStringView caption, QWidget* parent)
{
    auto* b = new QPushButton(caption.toString(), parent);
    b->setAccessibleName(caption.toString());
    return b;
}

QCheckBox* checkBox(QStringView caption, QWidget* parent)
{
    auto* b = new QCheckBox(caption.toString(), parent);
    b->setAccessibleName(caption.toString());
    return b;
}

// QLineEdit::setText moves the cursor to the end, so the text is replaced only when it differs.
// This keeps the user's cursor in place when refresh() writes back the same text.
void setTextIfOther(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

AddDialogWindow::AddDialogWindow(AddDialog& dialog, Settings& settings, FileChooser& chooser,
                                 QString csfdBase, QWidget* parent)
    : QDialog(parent), m_dialog(dialog), m_settings(settings), m_chooser(chooser),
      m_csfdBase(std::move(csfdBase)), m_model(new AddTableModel(dialog, this)),
      m_nameFilter(new QLineEdit(this)), m_extensions(new QLineEdit(this)), m_folderLabel(new QLabel(this)),
      m_folder(new QLineEdit(this)), m_choose(button(AddTexts::Choose, this)),
      m_scan(button(AddTexts::Scan, this)), m_byFolderName(checkBox(AddTexts::ByFolderName, this)),
      m_tableLabel(new QLabel(this)), m_table(new QTableView(this)), m_remove(button(AddTexts::Remove, this)),
      m_search(new QLineEdit(this)), m_searchButton(button(AddTexts::Search, this)),
      m_more(button(AddTexts::More, this)), m_resultsLabel(new QLabel(this)),
      m_series(checkBox(AddTexts::Series, this)), m_close(button(AddTexts::Close, this)),
      m_add(button(AddTexts::Add, this)), m_closeAndAdd(button(AddTexts::CloseAndAdd, this)),
      m_ignoreRemoved(checkBox(AddTexts::IgnoreRemoved, this)),
      m_titleFromFile(checkBox(AddTexts::TitleFromFile, this))
{
    setWindowTitle(AddTexts::Caption.toString());
    setModal(false);
    setAcceptDrops(true);
    setMinimumSize(514, 560);
    resize(514, 600);

    m_nameFilter->setAccessibleName(AddTexts::NameFilter.toString());
    m_extensions->setAccessibleName(AddTexts::Extensions.toString());
    m_extensions->installEventFilter(this);
    m_folder->setText(m_dialog.folder());
    m_folder->setToolTip(m_dialog.folder());
    // Check boxes are set from Settings before their toggled connections exist, so these initial
    // values are not written back.
    m_byFolderName->setChecked(settings.filmy_hledat_podle_nazvu_slozky);
    m_ignoreRemoved->setChecked(settings.ignorovat_odebrane);
    m_titleFromFile->setChecked(settings.nazev_podle_souboru);

    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    // Keys arrive at the table and mouse presses at its viewport, so both are filtered.
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);

    auto* topRow = new QHBoxLayout;
    for (auto [caption, edit] :
         {std::pair{AddTexts::NameFilter, m_nameFilter}, std::pair{AddTexts::Extensions, m_extensions}}) {
        auto* column = new QVBoxLayout;
        auto* label = new QLabel(caption.toString(), this);
        label->setBuddy(edit);
        column->addWidget(label);
        column->addWidget(edit);
        topRow->addLayout(column, 1);
    }
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_choose);
    folderRow->addWidget(m_scan);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_remove);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_searchButton);
    searchRow->addWidget(m_more);
    auto* panel = new QGridLayout;
    // The four slots form a 2×2 grid: k / 2 gives the row and k % 2 the column, so k = 3 lands in
    // row 1, column 1.
    for (int k = 0; k < 4; ++k) {
        Slot& s = m_slots[std::size_t(k)];
        s.radio = new QRadioButton(this);
        s.title = new QLabel(this);
        s.info = new QLabel(this);
        QFont bold = s.title->font();
        bold.setBold(true);
        s.title->setFont(bold);
        QFont small = s.info->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        s.info->setFont(small);
        // The labels are filtered so that pressing a slot's title or info clicks its radio button.
        s.title->installEventFilter(this);
        s.info->installEventFilter(this);
        s.radio->installEventFilter(this);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(s.title);
        texts->addWidget(s.info);
        auto* cell = new QHBoxLayout;
        cell->addWidget(s.radio);
        cell->addLayout(texts, 1);
        panel->addLayout(cell, k / 2, k % 2);
        connect(s.radio, &QRadioButton::clicked, this, [this, k] { m_dialog.pickSlot(k); });
    }
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addStretch();
    bottomRow->addWidget(m_close);
    bottomRow->addSpacing(6);
    bottomRow->addWidget(m_add);
    bottomRow->addSpacing(6);
    bottomRow->addWidget(m_closeAndAdd);
    bottomRow->addStretch();
    auto* settingsRow = new QHBoxLayout;
    settingsRow->addWidget(m_ignoreRemoved);
    settingsRow->addWidget(m_titleFromFile);
    settingsRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topRow);
    layout->addWidget(m_folderLabel);
    layout->addLayout(folderRow);
    layout->addWidget(m_byFolderName);
    layout->addWidget(m_tableLabel);
    layout->addWidget(m_table, 1);
    layout->addLayout(searchRow);
    layout->addWidget(m_resultsLabel);
    layout->addLayout(panel);
    layout->addWidget(m_series);
    layout->addLayout(bottomRow);
    layout->addLayout(settingsRow);

    connect(m_nameFilter, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_dialog.setNameFilter(t); });
    // Enter in either filter field moves focus to the folder field.
    connect(m_nameFilter, &QLineEdit::returnPressed, m_folder, qOverload<>(&QWidget::setFocus));
    connect(m_extensions, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_dialog.setExtensions(t); });
    connect(m_extensions, &QLineEdit::returnPressed, m_folder, qOverload<>(&QWidget::setFocus));
    connect(m_folder, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_folder->setToolTip(t);
        // refresh() writes the folder text back, so without this guard that write would call
        // setFolder again.
        if (!m_refreshing)
            m_dialog.setFolder(t);
    });
    // Enter scans only when the Scan button is enabled.
    connect(m_folder, &QLineEdit::returnPressed, this, [this] {
        if (m_scan->isEnabled())
            m_scan->click();
    });
    connect(m_choose, &QPushButton::clicked, this, &AddDialogWindow::chooseFolder);
    connect(m_scan, &QPushButton::clicked, this, [this] { m_dialog.Prohledat(); });
    connect(m_byFolderName, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.filmy_hledat_podle_nazvu_slozky = on; });
    connect(m_ignoreRemoved, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.ignorovat_odebrane = on; });
    connect(m_titleFromFile, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.nazev_podle_souboru = on; });
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &AddDialogWindow::followSelection);
    // After each model reset, the current-row connection is made again. Qt::UniqueConnection keeps
    // it from being doubled while the same selection model stays.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &AddDialogWindow::followSelection, Qt::UniqueConnection);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] { m_dialog.Odebrat(); });
    // textEdited reports only user typing, so refresh()'s own setTextIfOther on m_search does not
    // call setSearchText.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& t) { m_dialog.setSearchText(t); });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_search->setToolTip(t);
        // The accessible name follows the entered text and falls back to the Search caption when
        // the field is empty.
        m_search->setAccessibleName(t.isEmpty() ? AddTexts::Search.toString() : t);
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_searchButton->isEnabled())
            m_searchButton->click();
    });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { m_dialog.Vyhledat(); });
    connect(m_more, &QPushButton::clicked, this, [this] { m_dialog.Dalsi_vysledky(m_csfdBase); });
    connect(m_series, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_refreshing)
            m_dialog.setSeries(on);
    });
    connect(m_close, &QPushButton::clicked, this, &AddDialogWindow::closeDialog);
    connect(m_add, &QPushButton::clicked, this, [this] { m_dialog.Pridat_soubory(false); });
    connect(m_closeAndAdd, &QPushButton::clicked, this, &AddDialogWindow::closeAndAdd);
    // The paste shortcut works anywhere in the window and takes local files from the clipboard.
    auto* paste = new QShortcut(QKeySequence::Paste, this);
    connect(paste, &QShortcut::activated, this, &AddDialogWindow::pasteFiles);
    connect(&m_dialog, &AddDialog::changed, this, &AddDialogWindow::refresh);
    connect(&m_dialog, &AddDialog::focusTable, this, [this] {
        if (m_table->isEnabled())
            m_table->setFocus();
    });
    m_search->setAccessibleName(AddTexts::Search.toString());
    refresh();
}

void AddDialogWindow::refresh()
{
    m_refreshing = true;
    m_model->refresh();
    const AddDialog::Enabled e = m_dialog.enabled();
    // During a run the whole window is disabled. closeEvent and reject use isEnabled() to refuse
    // closing while that lasts.
    setEnabled(e.dialog);
    m_table->setEnabled(e.table);
    m_scan->setEnabled(e.scan);
    m_searchButton->setEnabled(e.search);
    m_more->setEnabled(e.more);
    m_remove->setEnabled(e.remove);
    m_add->setEnabled(e.add);
    // Close and add is enabled on the same condition as Add.
    m_closeAndAdd->setEnabled(e.add);

    m_folderLabel->setText(m_dialog.folderCaption().toString());
    m_folder->setAccessibleName(m_dialog.folderCaption().toString());
    m_tableLabel->setText(m_dialog.tableCaption().toString());
    m_table->setAccessibleName(m_dialog.tableCaption().toString());
    m_resultsLabel->setText(m_dialog.resultsCaption().toString());
    m_series->setChecked(m_dialog.seriesMode());
    // Column 1 is hidden in series mode.
    m_table->setColumnHidden(1, m_dialog.seriesMode());

    const bool nothingFound = m_dialog.nothingFound();
    for (int k = 0; k < 4; ++k) {
        const AddDialog::PanelSlot& p = m_dialog.panel()[std::size_t(k)];
        Slot& s = m_slots[std::size_t(k)];
        s.title->setText(p.name);
        s.title->setToolTip(p.name);
        s.info->setText(p.info);
        s.info->setToolTip(p.info);
        s.radio->setEnabled(p.enabled);
        s.radio->setVisible(!nothingFound);
        s.radio->setAccessibleName(p.name.isEmpty() ? m_dialog.resultsCaption().toString() : p.name);
    }
    // When nothing was found, all four radios are hidden and slot 0's title shows the NothingFound
    // text instead.
    if (nothingFound)
        m_slots[0].title->setText(AddTexts::NothingFound.toString());
    // panelSelection() indexes m_slots directly, so it must lie within 0 to 3.
    m_slots[std::size_t(m_dialog.panelSelection())].radio->setChecked(true);
    setTextIfOther(m_search, m_dialog.searchText());
    setTextIfOther(m_folder, m_dialog.folder());

    // AddDialog's row is 1-based. For example, selectedRow 3 selects view row 2, and selectedRow 0
    // gives row -1, an invalid index that clears the current row.
    const int row = m_dialog.selectedRow() - 1;
    if (m_table->currentIndex().row() != row)
        m_table->setCurrentIndex(m_model->index(row, 0));
    QPalette palette = m_table->palette();
    const CellColour text = m_dialog.selectionTextColour();
    // An empty CellColour restores the application's default highlighted-text colour.
    palette.setColor(QPalette::HighlightedText,
                     text ? QColor(text->red, text->green, text->blue)
                          : QApplication::palette().color(QPalette::HighlightedText));
    m_table->setPalette(palette);
    m_refreshing = false;
}

void AddDialogWindow::followSelection()
{
    if (m_refreshing)
        return;
    const int row = m_table->currentIndex().row();
    // Row -1 means no current row and is ignored. Otherwise view row 2 becomes selectedRow 3, and
    // it is set only if it differs.
    if (row >= 0 && row + 1 != m_dialog.selectedRow())
        m_dialog.setSelectedRow(row + 1);
}

void AddDialogWindow::chooseFolder()
{
    // When the field does not hold an existing folder, the chooser starts in the working
    // directory.
    const QString start = QFileInfo(m_folder->text()).isDir() ? m_folder->text() : QStringLiteral(".");
    const std::optional<QString> folder = m_chooser.chooseFolder(AddTexts::ChooseTitle.toString(), start);
    if (!folder)
        return;
    // Setting the text emits textChanged, which passes the folder on to setFolder. Focus then
    // moves to Scan, ready for the next step.
    m_folder->setText(QDir::toNativeSeparators(*folder));
    m_scan->setFocus();
}

void AddDialogWindow::closeDialog()
{
    // hide() runs hideEvent first, so hidden() is called before closed().
    hide();
    m_dialog.closed();
}

void AddDialogWindow::closeAndAdd()
{
    m_search->setFocus();
    hide();
    // The add runs only after the window is hidden.
    m_dialog.Pridat_soubory(true);
}

void AddDialogWindow::addFiles(const QStringList& paths)
{
    // Nothing happens for an empty list or while a run is active.
    if (!paths.isEmpty() && !m_dialog.runActive())
        m_dialog.Pridani_souboru(paths, false);
}

void AddDialogWindow::pasteFiles()
{
    // Only local-file URLs on the clipboard are used; anything else is skipped.
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasUrls())
        return;
    QStringList paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    addFiles(paths);
}

void AddDialogWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as restoring from a minimised state, does not count as a new
    // showing.
    if (event->spontaneous())
        return;
    m_dialog.shown();
    if (m_table->isEnabled())
        m_table->setFocus();
}

void AddDialogWindow::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Minimising hides the window too; only a real hiding puts the removed items aside.
    if (!event->spontaneous())
        m_dialog.hidden();
}

void AddDialogWindow::closeEvent(QCloseEvent* event)
{
    // While a run works on the table the window stays.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    event->accept();
    closeDialog();
}

void AddDialogWindow::reject()
{
    // Esc closes only when the window and the Close button are both enabled; otherwise the window
    // stays open.
    if (isEnabled() && m_close->isEnabled())
        closeDialog();
}

void AddDialogWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is accepted only when it carries URLs and no run is active.
    if (event->mimeData()->hasUrls() && !m_dialog.runActive())
        event->acceptProposedAction();
}

void AddDialogWindow::dropEvent(QDropEvent* event)
{
    // Non-local URLs in the drop are skipped.
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    // The drop's source waits until the event returns; the scan and its questions come after it.
    QTimer::singleShot(1, this, [this, paths] { addFiles(paths); });
}

int AddDialogWindow::rowAt(const QPoint& viewportPos) const
{
    // Returns a 1-based row, or 0 when the point is below the last row. For example, a point in
    // view row 4 gives 5.
    const int row = m_table->rowAt(viewportPos.y());
    return row < 0 ? 0 : row + 1;
}

bool AddDialogWindow::enterKey(QKeyEvent* key)
{
    // Any Return or Enter is reported as handled, even when its action is none or disabled, so
    // Enter never reaches the table's own handling.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    switch (tableKeyAction(key->key(), key->modifiers())) {
    case TableKeyAction::CloseAndAdd:
        if (m_closeAndAdd->isEnabled())
            closeAndAdd();
        break;
    case TableKeyAction::Add:
        if (m_add->isEnabled())
            m_add->click();
        break;
    case TableKeyAction::MoreResults:
        if (m_more->isEnabled())
            m_more->click();
        break;
    default:
        break;
    }
    return true;
}

namespace {

bool movesSelection(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

bool AddDialogWindow::tableKey(QKeyEvent* key)
{
    if (enterKey(key))
        return true;
    // The right button counts as held either through the drag flag or through the live button
    // state.
    const bool rightHeld = m_rightDrag || (QApplication::mouseButtons() & Qt::RightButton);
    // Up and Down with the right button held extend the mark drag. A step past either end, such as
    // from row 1 upwards to 0, is rejected but still consumed.
    if (rightHeld && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        const int row = m_dialog.selectedRow() + (key->key() == Qt::Key_Up ? -1 : 1);
        if (row >= 1 && row <= m_dialog.rowCount()) {
            m_dialog.setSelectedRow(row);
            m_dialog.continueMarkDrag(row);
        }
        return true;
    }
    const TableKeyAction action = tableKeyAction(key->key(), key->modifiers());
    // While a slot-stepping key is held, keys that move the selection are swallowed, so the table
    // row stays put while the slot changes.
    if (action == TableKeyAction::PreviousSlot || action == TableKeyAction::NextSlot)
        m_slotKeysHeld.insert(key->key());
    else if (!m_slotKeysHeld.isEmpty() && movesSelection(key->key()))
        return true;
    switch (action) {
    case TableKeyAction::FocusSearch:
        m_search->setFocus();
        return true;
    case TableKeyAction::PreviousSlot:
        m_dialog.stepSlot(-1);
        return true;
    case TableKeyAction::NextSlot:
        m_dialog.stepSlot(1);
        return true;
    case TableKeyAction::Remove:
        if (m_remove->isEnabled())
            m_remove->click();
        return true;
    case TableKeyAction::ToggleMark:
        // Once per press: holding the key does not repeat.
        if (!key->isAutoRepeat() && !m_insertDown)
            m_dialog.toggleMark(m_dialog.selectedRow());
        // Reset on a non-repeating Insert release in eventFilter.
        m_insertDown = true;
        return true;
    case TableKeyAction::MarkAll:
        m_dialog.markAll();
        return true;
    case TableKeyAction::UnmarkAll:
        m_dialog.unmarkAll();
        return true;
    default:
        // Unhandled keys go on to the table.
        return false;
    }
}

bool AddDialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_table && type == QEvent::KeyPress)
        return tableKey(static_cast<QKeyEvent*>(event));
    if (watched == m_table && type == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Releasing Insert allows the next press to toggle a mark again.
        if (key == Qt::Key_Insert)
            m_insertDown = false;
        m_slotKeysHeld.remove(key);
        return false;
    }
    // A release that went elsewhere must not leave the row locked.
    if (watched == m_table && type == QEvent::FocusOut)
        m_slotKeysHeld.clear();
    if (watched == m_extensions && type == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Only a single printable character is checked against the current extensions text; pastes
        // and control keys pass through unchanged.
        if (text.size() == 1 && text[0].isPrint() &&
            !AddDialog::extensionKeyAccepted(m_extensions->text(), text[0]))
            return true;
        return false;
    }
    if (watched == m_table->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Left clicks are swallowed while a slot key is held, so the row cannot change under the
        // slot step.
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
            mouse->button() == Qt::LeftButton && !m_slotKeysHeld.isEmpty())
            return true;
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
            m_rightDrag = true;
            // A press below the last row starts the drag at row 0.
            m_dialog.beginMarkDrag(rowAt(mouse->position().toPoint()));
            return true;
        }
        if (type == QEvent::MouseMove && (mouse->buttons() & Qt::RightButton)) {
            m_dialog.continueMarkDrag(rowAt(mouse->position().toPoint()));
            return true;
        }
        if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
            m_rightDrag = false;
            return true;
        }
        return false;
    }
    for (int k = 0; k < 4; ++k) {
        const Slot& s = m_slots[std::size_t(k)];
        if ((watched == s.title || watched == s.info) && type == QEvent::MouseButtonPress) {
            // The press is consumed even when the radio is disabled.
            if (s.radio->isEnabled())
                s.radio->click();
            return true;
        }
        if (watched == s.radio && type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (enterKey(key))
                return true;
            if (key->key() == Qt::Key_Space) {
                // Space is consumed, so it does not toggle the radio. Focus moves to the table
                // once this event has returned.
                QTimer::singleShot(1, m_table, qOverload<>(&QWidget::setFocus));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vidorka
