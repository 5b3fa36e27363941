/*
 * Implements the "Zálohy" dialog. Nacteni_zaloh loads the backed-up lists from the list file's
 * backups into m_data, the upper view shows those lists, and the lower view shows the times of the
 * selected one. Deleting, restoring and key handling all treat the current rows of both views as
 * indices into m_data and its entries, so each change reloads m_data before the selection is set
 * again. An event filter on both views records which one last had the focus, and that decides what
 * "Smazat" deletes. The closed signal is emitted when a visible window is closed or when a restore
 * starts.
 */
#include "core/ui/Zalohy_f.h"

#include "core/FilmList.h"
#include "core/ListFile.h"
#include "core/Prompter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vidorka {

namespace {

// Shows a yes/no question through the prompter; any answer other than Yes counts as a refusal.
bool confirmDeletion(Prompter& prompter, const QString& caption, const QString& text)
{
    Question q;
    q.caption = caption;
    q.text = text;
    q.icon = MessageIcon::Question;
    q.buttons = ButtonSet::YesNo;
    return prompter.ask(q) == Answer::Yes;
}

} // namespace

BackupsWindow::BackupsWindow(ListFile& listFile, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_listFile(listFile), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("Zálohy"));
    resize(420, 300);

    m_lists = new QListWidget(this);
    m_lists->setObjectName(QStringLiteral("lists"));
    m_backups = new QListWidget(this);
    m_backups->setObjectName(QStringLiteral("backups"));
    // The filter records the last focused view and takes Delete, Enter, Home and End before the
    // views handle them.
    for (QListWidget* view : {m_lists, m_backups})
        view->installEventFilter(this);
    // Moving the upper selection refills the lower view; Nacteni_zaloh blocks this signal while it
    // rebuilds and then refills the view itself.
    connect(m_lists, &QListWidget::currentRowChanged, this, [this] { showBackupsOfSelected(); });
    // Double-clicking a list restores its top backup, row 0 of the lower view.
    connect(m_lists, &QListWidget::itemDoubleClicked, this, [this] {
        m_backups->setCurrentRow(0);
        restoreSelected();
    });
    connect(m_backups, &QListWidget::itemDoubleClicked, this, [this] { restoreSelected(); });

    m_delete = new QPushButton(QStringLiteral("Smazat"), this);
    m_close = new QPushButton(QStringLiteral("Zavřít"), this);
    m_restore = new QPushButton(QStringLiteral("Obnovit"), this);
    // With Tab-only focus, clicking a button does not take the focus from the views, so
    // m_lastFocus still names the view the user worked in; without auto-default, Enter in a view
    // reaches the event filter instead of pressing a button.
    for (QPushButton* b : {m_delete, m_close, m_restore}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
    }
    // The last focused view decides: the lower one deletes the selected backup, anything else
    // (including no focus yet) deletes all backups of the selected list.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (m_lastFocus == m_backups)
            Smazat_zalohu();
        else
            Smazat_zalohy();
    });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_restore, &QPushButton::clicked, this, [this] { restoreSelected(); });

    auto* views = new QHBoxLayout;
    views->addWidget(m_lists, 3);
    views->addWidget(m_backups, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    buttons->addWidget(m_restore);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(views, 1);
    layout->addLayout(buttons);
}

// Reloads before showing so the window never appears with stale rows; m_lastFocus is set directly
// so "Smazat" targets the upper list even before a FocusIn reaches the filter.
void BackupsWindow::showWindow()
{
    Nacteni_zaloh();
    show();
    raise();
    activateWindow();
    m_lists->setFocus();
    m_lastFocus = m_lists;
}

// "Zavřít" is the only control left enabled.
void BackupsWindow::setEmpty()
{
    m_lists->clear();
    m_backups->clear();
    for (QWidget* w : {static_cast<QWidget*>(m_lists), static_cast<QWidget*>(m_backups),
                       static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_restore)})
        w->setEnabled(false);
}

void BackupsWindow::Nacteni_zaloh()
{
    // Taken before m_data is replaced, because the current row only indexes the old data.
    const QString previous = m_lists->currentRow() >= 0 && std::size_t(m_lists->currentRow()) < m_data.size()
                                 ? m_data[std::size_t(m_lists->currentRow())].listPath
                                 : QString();
    m_data = m_listFile.backups().Nacteni_zaloh();
    // Clearing and refilling would emit currentRowChanged for every change; the blocker lasts
    // until the method returns.
    const QSignalBlocker block(m_lists);
    m_lists->clear();
    m_backups->clear();
    if (m_data.empty()) {
        setEmpty();
        return;
    }
    // Undoes a disabled state left by an earlier setEmpty.
    for (QWidget* w : {static_cast<QWidget*>(m_lists), static_cast<QWidget*>(m_backups),
                       static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_restore)})
        w->setEnabled(true);

    // A new list has no file: the selection the user had stays.
    const QString wanted = m_listFile.isNew() && isVisible() && !previous.isEmpty() ? previous
                           : m_listFile.isNew()                                     ? QString()
                                                : m_listFile.films().path();
    // When no path matches the wanted one, the first list is selected, for example when the open
    // list has no backups.
    int selected = 0;
    for (std::size_t i = 0; i < m_data.size(); ++i) {
        auto* item = new QListWidgetItem(m_data[i].shown, m_lists);
        // The full path goes into a tooltip only when the shown text differs from it.
        if (m_data[i].shown != m_data[i].listPath)
            item->setToolTip(m_data[i].listPath);
        if (m_data[i].listPath == wanted)
            selected = int(i);
    }
    // The signal is still blocked here, so the lower view is filled by the direct call below.
    m_lists->setCurrentRow(selected);
    showBackupsOfSelected();
}

void BackupsWindow::showBackupsOfSelected()
{
    m_backups->clear();
    const int row = m_lists->currentRow();
    // A row outside m_data, such as -1 in an empty view, leaves the lower view empty.
    if (row < 0 || std::size_t(row) >= m_data.size())
        return;
    m_backups->addItems(m_data[std::size_t(row)].times);
    m_backups->setCurrentRow(0);
}

void BackupsWindow::Smazat_zalohy()
{
    const int row = m_lists->currentRow();
    if (row < 0 || std::size_t(row) >= m_data.size())
        return;
    if (!confirmDeletion(m_prompter, QStringLiteral("Smazání záloh"),
                         QStringLiteral("Opravdu si přejete smazat zálohy?"))) {
        m_lists->setFocus();
        return;
    }
    // After the reload the first list is selected, overriding the one Nacteni_zaloh picked.
    m_listFile.backups().deleteBackupsOf(m_data[std::size_t(row)].listPath);
    Nacteni_zaloh();
    if (!m_data.empty())
        m_lists->setCurrentRow(0);
}

void BackupsWindow::Smazat_zalohu()
{
    const int row = m_lists->currentRow();
    // The lower row indexes both the shown times and the list's files, so these two must be in the
    // same order.
    const int backup = m_backups->currentRow();
    if (row < 0 || std::size_t(row) >= m_data.size() || backup < 0)
        return;
    if (!confirmDeletion(m_prompter, QStringLiteral("Smazání zálohy"),
                         QStringLiteral("Opravdu si přejete smazat zálohu?"))) {
        m_backups->setFocus();
        return;
    }
    const BackedUpList& list = m_data[std::size_t(row)];
    // Checked before deleting: if this was the list's only backup, the old row number can no
    // longer be trusted after the reload, so the first list is selected instead of the same row.
    const bool lastOfList = list.files.size() == 1;
    m_listFile.backups().deleteBackup(list.files.value(backup));
    if (lastOfList) {
        Nacteni_zaloh();
        if (!m_data.empty())
            m_lists->setCurrentRow(0);
        return;
    }
    Nacteni_zaloh();
    m_lists->setCurrentRow(row);
    // Keeps the position in range: deleting the last of three backups (row 2) leaves two, and
    // min(2, 1) selects row 1.
    m_backups->setCurrentRow(std::min(backup, m_backups->count() - 1));
    m_backups->setFocus();
}

void BackupsWindow::restoreSelected()
{
    const int row = m_lists->currentRow();
    const int backup = m_backups->currentRow();
    if (row < 0 || std::size_t(row) >= m_data.size() || backup < 0)
        return;
    // Taken before anything changes the folder: the restored copy is the one the user selected.
    const QString file = m_data[std::size_t(row)].files.value(backup);
    const QString listPath = m_data[std::size_t(row)].listPath;
    // The window is hidden and closed is emitted before restoreBackup runs; because it is already
    // hidden, a later done does not emit closed again.
    hide();
    emit closed();
    m_listFile.restoreBackup(file, listPath);
}

bool BackupsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Focus changes are only recorded, not consumed, so the view still gets its FocusIn.
    if (event->type() == QEvent::FocusIn && (watched == m_lists || watched == m_backups))
        m_lastFocus = static_cast<QWidget*>(watched);
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Delete) {
        if (watched == m_backups)
            Smazat_zalohu();
        else
            Smazat_zalohy();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter walks from the upper list to its backups, and a second Enter in the lower view
        // restores.
        if (watched == m_lists)
            m_backups->setFocus();
        else
            restoreSelected();
        return true;
    }
    // Home and End in the upper list jump to the first or last list and refresh its backups.
    if (watched == m_lists && (key == Qt::Key_Home || key == Qt::Key_End)) {
        m_lists->setCurrentRow(key == Qt::Key_Home ? 0 : m_lists->count() - 1);
        showBackupsOfSelected();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void BackupsWindow::done(int result)
{
    // Read before QDialog::done hides the window, so closed is emitted once per visible closing.
    const bool wasVisible = isVisible();
    QDialog::done(result);
    if (wasVisible)
        emit closed();
}

} // namespace vidorka
