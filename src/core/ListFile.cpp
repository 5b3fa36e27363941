/*
 * Opens, saves and creates film lists, sitting between the film table, the settings, the prompter
 * and file chooser, the backups and the companion lists, and telling the host window what to show.
 * Opening offers to save unsaved changes, then reads the file, sets the path, settings, recent
 * lists and caption, loads the ignored-missing companion and, for a list with films, sorts and
 * repairs it before the host's deferred call to finishOpen(), which loads the other companions.
 * Saving decides whether to ask and which target to use, backs up the old file, writes and retries
 * on failure. Every host call goes through m_host, which is a do-nothing host while no window is
 * attached.
 */
#include "core/ListFile.h"

#include "core/Backups.h"
#include "core/FileChooser.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "core/ListNames.h"
#include "core/Prompter.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vidorka {

namespace {

const QString ListFilter = QStringLiteral("xls|*.xls");
const QString OpenCaption = QStringLiteral("Otevření seznamu");
const QString SaveCaption = QStringLiteral("Uložení seznamu");
const QString ProgramCaption = QStringLiteral("Vidorka");

// Stands in while no window is attached (the command-line companion, tests of the file logic).
class NoHost final : public ListFileHost
{
public:
    void setCaption(const QString&) override {}
    void Zapamatovat_film() override {}
    void reapplyFilters() override {}
    void Vycistit() override {}
    void sortTable(int, bool) override {}
    int sortColumn() const override { return 0; }
    bool sortDescending() const override { return false; }
    void restartPeriodicSave() override {}
    void openingStarted() override {}
    void openingFinished() override {}
    void tableEmpty() override {}
    void showOpenListDialogLater() override {}
    void companionListsLoaded() override {}
    void focusGrid() override {}
};

// One shared instance; setHost() puts it back in place of a null host, so m_host is never null.
NoHost noHost;

// Lines are joined with CR. An empty reason leaves out the "Chyba" line, so the text is just the
// failure line and the retry question.
QString saveFailureText(const QString& path, const QString& reason)
{
    QString text =
        QStringLiteral("Nepodařilo se uložit seznam do souboru %1.").arg(QDir::toNativeSeparators(path));
    if (!reason.isEmpty())
        text += QStringLiteral("\rChyba: ") + reason;
    return text + QStringLiteral("\rPřejete si to zkusit znovu?");
}

// Matches the extension in any case, so "filmy.XLS" becomes "filmy". saveWithDialog then appends
// exactly one lower-case ".xls".
QString withoutXls(const QString& path)
{
    return path.endsWith(u".xls", Qt::CaseInsensitive) ? path.chopped(4) : path;
}

} // namespace

ListFile::ListFile(FilmList& films, Settings& settings, const QString& dataDir, const Clock& clock,
                   Prompter& prompter, FileChooser& chooser)
    : m_films(films), m_settings(settings), m_dataDir(dataDir), m_clock(clock), m_prompter(prompter),
      m_chooser(chooser), m_host(&noHost), m_backups(std::make_unique<Backups>(dataDir, clock, prompter))
{}

ListFile::~ListFile() = default;

void ListFile::setHost(ListFileHost* host)
{
    m_host = host ? host : &noHost;
}

bool ListFile::Otevrit(bool automatic)
{
    // Only a modified list with films is offered for saving. A false answer from Ulozit means the
    // person cancelled, so the open stops.
    if (m_films.listModified() && m_films.filmCount() > 0 && !Ulozit(SaveMode::BeforeReplace))
        return false;

    if (!automatic) {
        const QString folder =
            m_films.path().isEmpty() ? QString() : QFileInfo(m_films.path()).absolutePath();
        const std::optional<QString> chosen =
            m_chooser.openFile(QStringLiteral("Otevřít seznam"), folder, ListFilter);
        if (!chosen)
            return false;
        m_listToOpen = *chosen;
    }
    // Copied because openMissing() changes m_listToOpen.
    const QString path = m_listToOpen;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return openMissing(path);

    // The old table is cleared before reading, so it is gone even when the import fails.
    emptyTable();

    std::optional<LoadedList> loaded;
    // The lambda both keeps each attempt in loaded and reports whether it produced a list, so on
    // success loaded holds the read films.
    const bool imported = retryUntilDone(
        m_prompter, OpenCaption, QStringLiteral("Nepodařilo se otevřít seznam. Přejete si to zkusit znovu?"),
        [&] { return (loaded = importListFile(path)).has_value(); });
    if (!imported) {
        // The empty table belongs to no file: a later save must not overwrite the list it left.
        m_new = true;
        m_films.setPath(QString());
        m_host->setCaption(ProgramCaption);
        m_films.Prepnout_zmeneno(false);
        m_host->tableEmpty();
        return false;
    }

    // Only normalisation happens here. The value repairs come after sorting, through setCell, so
    // that any change marks the list modified.
    normaliseFilmRows(loaded->films);
    m_host->restartPeriodicSave();
    m_films.setPath(path);
    m_settings.seznam = path;
    // The companions are bound to the new path before any of them is loaded.
    m_companions.bindTo(m_dataDir, path);
    updateRecent(path);
    m_films.setFilms(std::move(loaded->films));
    m_films.Nazvy_sloupcu(m_settings);
    m_new = false;
    m_films.Prepnout_zmeneno(false);
    m_host->setCaption(listWindowCaption(path));

    // Loaded before checkFiles(), which uses it to skip the films whose missing files are ignored.
    m_companions.load(Companion::IgnoredMissing, m_prompter);
    m_host->checkFiles();

    // An empty list never reaches openingStarted()/finishOpen(), so the remaining companions are
    // loaded here.
    if (m_films.filmCount() == 0) {
        m_host->tableEmpty();
        m_companions.load(Companion::WatchedFolders, m_prompter);
        m_companions.load(Companion::Ignored, m_prompter);
        m_host->companionListsLoaded();
        return true;
    }

    // razeni equal to 1 means descending; any other value sorts ascending.
    if (m_settings.pamatovat_razeni)
        m_host->sortTable(m_settings.razeni_sloupec, m_settings.razeni == 1);
    else
        m_host->sortTable(Col::Title, false);
    // Rows are 1-based, from 1 to filmCount().
    for (int row = 1; row <= m_films.filmCount(); ++row) {
        FilmRecord film = m_films.film(row);
        // Only cells that the repair changed are written back, and a single repaired row marks the
        // list modified.
        if (repairFilmValues(film)) {
            for (int col = 0; col < ColumnCount; ++col) {
                if (film[col] != m_films.cell(row, col))
                    m_films.setCell(row, col, film[col]);
            }
            m_films.Prepnout_zmeneno(true);
        }
    }
    m_host->openingStarted();
    return true;
}

void ListFile::finishOpen()
{
    // Clears the removal mark and the mark of every row.
    for (int row = 1; row <= m_films.filmCount(); ++row) {
        m_films.setRemovalMark(row, false);
        m_films.setMarked(row, false);
    }
    m_host->openingFinished();
    m_companions.load(Companion::WatchedFolders, m_prompter);
    m_companions.load(Companion::Ignored, m_prompter);
    m_host->companionListsLoaded();
    if (m_settings.pamatovat_filtry)
        m_host->reapplyFilters();
}

bool ListFile::openMissing(const QString& path)
{
    // The backup is looked up by path before the path is dropped from the recent lists.
    const QString backup = path.isEmpty() ? QString() : m_backups->newestBackup(path);
    // The next list to open becomes the first remaining recent entry, or none when the path was
    // not listed.
    if (removeRecent(m_settings.seznamy, path))
        m_listToOpen = recentEntries(m_settings.seznamy).value(0);
    else
        m_listToOpen.clear();

    // While recent lists remain, the open dialog is shown later and this returns false. Otherwise
    // the file chooser is opened at once.
    auto openOther = [this] {
        if (!m_settings.seznamy.isEmpty()) {
            m_host->showOpenListDialogLater();
            return false;
        }
        return Otevrit(false);
    };

    const QString missing = QStringLiteral("Seznam v daném umístění není (") + path;
    if (backup.isEmpty()) {
        Question q;
        q.caption = OpenCaption;
        q.text = missing + QStringLiteral("). Přejete si otevřít jiný?");
        q.icon = MessageIcon::Error;
        q.buttons = ButtonSet::YesNo;
        // True only when the person answers Yes and another list is then read.
        return m_prompter.ask(q) == Answer::Yes && openOther();
    }

    Question q;
    q.caption = OpenCaption;
    q.text = missing +
             QStringLiteral(").\rByla však nalezena jeho záloha, přejete si jej obnovit či otevřít jiný?");
    q.icon = MessageIcon::Error;
    q.buttons = ButtonSet::Custom;
    // Button indices: 0 Storno, 1 Obnovit, 2 Otevřít jiný. Storno is both the default and the
    // cancel button.
    q.captions = {QStringLiteral("&Storno"), QStringLiteral("&Obnovit"), QStringLiteral("Otevřít &jiný")};
    q.defaultButton = 0;
    q.cancelButton = 0;
    switch (m_prompter.ask(q)) {
    case 1:
        restoreBackup(backup, path);
        // The restore counts as an open only when the list that ended up open has this path.
        return !m_films.path().isEmpty() && m_films.path() == path;
    case 2:
        return openOther();
    default:
        return false;
    }
}

void ListFile::emptyTable()
{
    // The current film is remembered before the table is cleared, so reapplyFilters() can make it
    // current again.
    m_host->Zapamatovat_film();
    m_films.clearFilms();
    if (!m_settings.pamatovat_filtry)
        m_host->Vycistit();
    m_companions.clear();
}

bool ListFile::newList()
{
    if (m_films.listModified() && m_films.filmCount() > 0 && !Ulozit(SaveMode::BeforeReplace))
        return false;
    m_new = true;
    m_films.Prepnout_zmeneno(false);
    m_host->Zapamatovat_film();
    m_films.clearFilms();
    m_films.setPath(QString());
    m_host->tableEmpty();
    if (!m_settings.pamatovat_filtry)
        m_host->Vycistit();
    m_host->setCaption(ProgramCaption);
    m_companions.clear();
    return true;
}

bool ListFile::saveWithDialog(QString& target)
{
    // A new list gives the dialog no folder and no name.
    const QString folder = m_new ? QString() : QFileInfo(m_films.path()).absolutePath();
    const QString name = m_new ? QString() : withoutXls(QFileInfo(m_films.path()).fileName());
    // Asks again after every No to overwriting, until the person picks a free name, agrees to
    // overwrite, or cancels.
    for (;;) {
        const std::optional<QString> chosen =
            m_chooser.saveFile(QStringLiteral("Uložit seznam"), folder, name, ListFilter);
        if (!chosen)
            return false;
        target = withoutXls(*chosen) + QStringLiteral(".xls");
        if (!QFileInfo::exists(target))
            return true;
        Question q;
        q.caption = QStringLiteral("Přepis seznamu");
        q.text = QStringLiteral("Chcete seznam přepsat?");
        q.icon = MessageIcon::Warning;
        q.buttons = ButtonSet::YesNo;
        if (m_prompter.ask(q) == Answer::Yes)
            return true;
    }
}

bool ListFile::Ulozit(SaveMode mode)
{
    // WithDialog always shows the dialog. Silent shows it only for a new list, which has no path
    // to save to.
    bool withDialog = mode == SaveMode::WithDialog || (mode == SaveMode::Silent && m_new);
    if (mode == SaveMode::BeforeReplace || mode == SaveMode::Closing) {
        // With automatic saving on and an existing list, there is no question: the list is saved
        // to its path. A Yes forces the dialog even for a saved list. No lets the caller go on
        // unsaved. Cancel stops it.
        if (!m_settings.automaticky_ulozit_pri_zavreni || m_new) {
            Question q;
            q.caption = SaveCaption;
            q.text = QStringLiteral("Chcete uložit seznam filmů?");
            q.icon = MessageIcon::Warning;
            q.buttons = ButtonSet::YesNoCancel;
            switch (m_prompter.ask(q)) {
            case Answer::Yes:
                withDialog = true;
                break;
            case Answer::No:
                return true;
            default:
                return false;
            }
        }
    }

    QString target = m_films.path();
    if (withDialog && !saveWithDialog(target))
        return false;

    const QString current = m_films.path();
    // The file is backed up before it is overwritten, and only for a list that exists on disk.
    if (m_settings.zalohovat && !m_new && QFileInfo(current).isFile())
        m_backups->Vytvorit_zalohu(current);

    // When the sort is not kept, the file is written in title order and the grid's own sort is put
    // back afterwards.
    const int sortColumn = m_host->sortColumn();
    const bool sortDescending = m_host->sortDescending();
    if (!m_settings.pamatovat_razeni)
        m_host->sortTable(Col::Title, false);
    m_host->Zapamatovat_film();
    m_films.Odmazat_prazdne_radky_a_udelat_opravu();
    // The question names the file and the system's reason, so a person can do something about it.
    bool written = false;
    // Each failure asks again. The error is cleared so that the next question shows only the
    // newest reason.
    for (QString error; !(written = writeListFile(target, m_films.films(), &error));) {
        if (!askRetry(m_prompter, SaveCaption, saveFailureText(target, error)))
            break;
        error.clear();
    }
    if (!m_settings.pamatovat_razeni)
        m_host->sortTable(sortColumn, sortDescending);
    // While closing, nothing is shown again.
    if (mode != SaveMode::Closing)
        m_host->reapplyFilters();
    if (!written)
        return false;

    const bool wasNew = m_new;
    m_films.Prepnout_zmeneno(false);
    m_films.setPath(target);
    m_settings.seznam = target;
    // The caption and companion binding change only on a first save or a save under a new path.
    if (wasNew || target != current) {
        m_host->setCaption(listWindowCaption(target));
        m_companions.bindTo(m_dataDir, target);
        m_new = false;
    }
    updateRecent(target);
    // The companion lists are saved after the list itself, under the path just bound.
    m_companions.save(m_prompter);
    m_host->listSaved(target);
    if (mode == SaveMode::WithDialog)
        m_host->focusGrid();
    return true;
}

void ListFile::updateRecent(const QString& path)
{
    m_settings.seznamy = putRecentFirst(m_settings.seznamy, path);
}

void ListFile::restoreBackup(const QString& backupFile, const QString& listPath)
{
    // Unsaved changes are offered for saving before the restore replaces the file.
    if (m_films.listModified() && m_films.filmCount() > 0 && !Ulozit(SaveMode::BeforeReplace))
        return;
    // The file about to be replaced is backed up first, with the restored backup passed along.
    if (!m_new && QFileInfo(m_films.path()).isFile())
        m_backups->Vytvorit_zalohu(m_films.path(), backupFile);

    QString error;
    if (!m_backups->copyBackupOver(backupFile, listPath, &error)) {
        Question q;
        q.caption = QStringLiteral("Obnova zálohy");
        q.text = QStringLiteral("Nepodařilo se nakopírovat zálohu na původní místo.\rChyba: ") + error;
        q.icon = MessageIcon::Error;
        q.buttons = ButtonSet::Ok;
        m_prompter.ask(q);
    } else {
        // The restored list is older than the synchronisation's memory of it: films added since
        // would look removed by the person. Its next synchronisation is a first one.
        QFile::remove(syncMemoryPath(m_dataDir, listPath));
    }
    // What was in memory has been saved or declined; the restored file is what opens.
    m_films.Prepnout_zmeneno(false);
    // Otevrit(true) reads m_listToOpen, so the restored file is the one that opens.
    m_listToOpen = listPath;
    Otevrit(true);
}

bool ListFile::periodicSaveDue(bool backupsShowing, bool busy) const
{
    return m_films.listModified() && !m_new && m_films.filmCount() > 0 && !backupsShowing && !busy;
}

bool ListFile::isSingleListFile(const QStringList& paths)
{
    // Case-sensitive, unlike withoutXls: "a.XLS" is not taken as a list file.
    return paths.size() == 1 && paths.constFirst().endsWith(u".xls", Qt::CaseSensitive);
}

} // namespace vidorka
