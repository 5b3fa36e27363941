/*
 * Builds and edits the table of "Změnit umístění souborů". relocationRows turns each file entry of
 * the marked films, or of all films when none is marked, into a row whose path relocationParts
 * splits into an old folder and a relative file. Prohledat starts a Tnova_umisteni worker on its
 * own thread, and Zmenit rewrites or drops entries in the films' files cells. The worker reaches
 * this object only through hooks: one snapshots the rows, one reports progress, one hands back
 * found folders by row id, and one reports the end. The worker also shares the atomics m_request
 * and m_workerDone.
 */
#include "adding/Relocation.h"

#include "adding/FileEntries.h"
#include "adding/FileNames.h"
#include "adding/HdCount.h"
#include "adding/Tnova_umisteni.h"
#include "adding/VideoPaths.h"
#include "core/FilmList.h"
#include "core/Prompter.h"
#include "core/Settings.h"
#include "core/UiDispatcher.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <sys/stat.h>

namespace vidorka {

namespace {

// Takes everything before the last separator. "/m/a.avi" gives "/m", "/a" gives "/" because the
// slash is at 0, and a path with no separator gives an empty string.
QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(PathSeparator);
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// With no separator, lastIndexOf gives -1, so mid(0) returns the whole path.
QStringView lastOf(QStringView path)
{
    return path.mid(path.lastIndexOf(PathSeparator) + 1);
}

// Adds no second separator when the folder already ends with one, as the root "/" does.
QString joinPath(const QString& folder, const QString& rest)
{
    return folder.endsWith(PathSeparator) ? folder + rest : folder + PathSeparator + rest;
}

// Any stat failure counts as absent, including missing access as well as a missing file.
bool pathExists(const QString& path)
{
    struct stat st;
    return ::stat(encodeFileName(path).constData(), &st) == 0;
}

// Where the entry starts in a files cell: at the start or after a "|"; -1 when it is not there.
qsizetype findEntry(const QString& files, const QString& entryWithBar)
{
    // Matching the entry together with its trailing "|" rules out longer entries. Requiring a "|"
    // or the cell start before the match rules out entries that merely end the same way. In
    // "/b/a.avi (1)|/a.avi (1)|", the match for "/a.avi (1)|" at 2 follows "b" and is passed over;
    // the one at 13 follows "|" and is returned.
    for (qsizetype at = files.indexOf(entryWithBar); at >= 0; at = files.indexOf(entryWithBar, at + 1)) {
        if (at == 0 || files[at - 1] == u'|')
            return at;
    }
    return -1;
}

} // namespace

bool replaceEntryPath(QString& files, const QString& entry, const QString& newPath)
{
    const qsizetype at = findEntry(files, entry + u'|');
    if (at < 0)
        return false;
    // Only the first entryPath(entry).size() characters at the entry's start are replaced, so
    // whatever follows the path inside the entry stays.
    files.replace(at, entryPath(entry).size(), newPath);
    return true;
}

QString relocatedPath(const QString& newFolder, const QString& file)
{
    return joinPath(newFolder, file);
}

// "/m/Film/BDMV" gives title "/m/Film" and the pair ("/m", "Film/BDMV").
// "/m/Film/VIDEO_TS/VIDEO_TS.IFO" gives ("/m", "Film/VIDEO_TS/VIDEO_TS.IFO"). A plain "/m/a.avi"
// leaves title empty and gives ("/m", "a.avi").
std::pair<QString, QString> relocationParts(const QString& path)
{
    QString title;
    const QStringView last = lastOf(path);
    if (last == u"BDMV") {
        title = parentOf(path);
    } else if (last.compare(u"VIDEO_TS.IFO", Qt::CaseInsensitive) == 0) {
        const QString folder = parentOf(path);
        title = lastOf(folder).compare(u"VIDEO_TS", Qt::CaseInsensitive) == 0 ? parentOf(folder) : folder;
    }
    QString old = title.isEmpty() || title == u"/" ? parentOf(path) : parentOf(title);
    // A path without any separator has no location, so the whole path is the file.
    if (old.isEmpty())
        return {QString(), path};
    // Skips the separator after old unless old already ends with one. With old "/" and path
    // "/a.avi", the file is "a.avi".
    return {old, path.mid(old.size() + (old.endsWith(PathSeparator) ? 0 : 1))};
}

std::vector<RelocationRow> relocationRows(const FilmList& films)
{
    // A first pass over all films decides whether the unmarked ones are skipped.
    bool anyMarked = false;
    for (const FilmRecord& f : films.films())
        anyMarked = anyMarked || f.marked;
    std::vector<RelocationRow> rows;
    // Film rows are 1-based, and the rows keep that numbering in filmRow.
    for (int row = 1; row <= films.filmCount(); ++row) {
        const FilmRecord& film = films.film(row);
        if (anyMarked && !film.marked)
            continue;
        for (const QString& entry : splitEntries(film[Col::Files])) {
            RelocationRow r;
            r.filmRow = row;
            r.title = film[Col::Title];
            r.entry = entry;
            r.path = entryPath(entry);
            std::tie(r.oldFolder, r.file) = relocationParts(r.path);
            // Checked once, when the table is built; Zmenit checks the disk again.
            r.exists = pathExists(r.path);
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

// Only references are kept, so the list, settings, prompter and dispatcher must outlive this
// object.
Relocation::Relocation(FilmList& films, const Settings& settings, Prompter& prompter, UiDispatcher& ui,
                       QObject* parent)
    : QObject(parent), m_films(films), m_settings(settings), m_prompter(prompter), m_ui(ui)
{}

Relocation::~Relocation()
{
    // Asks the worker to stop before waiting, so the thread never outlives the members its hooks
    // use.
    m_request.store(Tnova_umisteni::Cancel);
    joinWorker();
}

void Relocation::joinWorker()
{
    // The worker may be handing something to this thread; keep serving it until it ends.
    const bool serve = QCoreApplication::instance() && QThread::currentThread() == thread();
    // Polls the flag rather than joining at once, so that the events this thread must serve keep
    // running while it waits.
    while (!m_workerDone.load()) {
        if (serve)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    if (m_worker.joinable())
        m_worker.join();
}

void Relocation::open()
{
    m_rows = relocationRows(m_films);
    // m_nextId is never reset, so ids from an earlier opening never match new rows, and results a
    // late worker sends for them are dropped.
    for (RelocationRow& r : m_rows)
        r.id = m_nextId++;
    emit changed();
}

void Relocation::close()
{
    // Does not wait for the worker; m_searching stays true until its finished hook runs.
    cancelSearch();
    m_rows.clear();
    m_filter.clear();
    m_newLocation.clear();
    m_progress = 0;
    emit changed();
}

std::vector<int> Relocation::shownRows() const
{
    std::vector<int> shown;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        // An empty filter is contained in every string, so all rows are shown.
        if (m_rows[std::size_t(i)].oldFolder.contains(m_filter, Qt::CaseInsensitive))
            shown.push_back(i);
    }
    return shown;
}

void Relocation::cancelSearch()
{
    // A search started from the button counts as running until its worker says it has ended.
    m_pressed = false;
    // Only a running worker is told to cancel; m_pressed is cleared either way, so canSearch can
    // enable the button again.
    if (m_searching)
        m_request.store(Tnova_umisteni::Cancel);
}

void Relocation::setFilter(const QString& text)
{
    // An unchanged value returns early, so it neither cancels a search nor redraws.
    if (text == m_filter)
        return;
    m_filter = text;
    cancelSearch();
    emit changed();
}

void Relocation::setNewLocation(const QString& text)
{
    if (text == m_newLocation)
        return;
    m_newLocation = text;
    cancelSearch();
    emit changed();
}

void Relocation::setOnlyMissing(bool on)
{
    if (on == m_onlyMissing)
        return;
    m_onlyMissing = on;
    cancelSearch();
    emit changed();
}

void Relocation::setDeleteNotFound(bool on)
{
    if (on == m_deleteNotFound)
        return;
    m_deleteNotFound = on;
    cancelSearch();
    emit changed();
}

bool Relocation::canSearch() const
{
    return !m_newLocation.isEmpty() && !m_pressed && !shownRows().empty();
}

bool Relocation::hasWork() const
{
    for (int i : shownRows()) {
        const RelocationRow& r = m_rows[std::size_t(i)];
        if (!r.newFolder.isEmpty() || (m_deleteNotFound && !r.exists))
            return true;
    }
    return false;
}

void Relocation::Prohledat()
{
    if (m_newLocation.isEmpty() || shownRows().empty())
        return;
    struct stat st;
    // The location must exist and be a folder; otherwise the user gets an error message and
    // nothing starts.
    if (::stat(encodeFileName(m_newLocation).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Question q;
        q.caption = RelocationTexts::NoFolderCaption.toString();
        q.text = RelocationTexts::NoFolder.toString();
        q.icon = MessageIcon::Error;
        q.buttons = ButtonSet::Ok;
        m_prompter.ask(q);
        return;
    }
    m_pressed = true;
    if (m_searching) {
        // A running worker is asked to restart instead of a second thread being started.
        m_request.store(Tnova_umisteni::Restart);
    } else {
        m_request.store(Tnova_umisteni::None);
        startWorker();
    }
    emit changed();
}

void Relocation::startWorker()
{
    // The last run has handed everything over; its thread has at most its return left.
    if (m_worker.joinable())
        m_worker.join();
    m_searching = true;
    m_progress = 0;
    // Cleared before the thread starts, so joinWorker waits for this run.
    m_workerDone.store(false);
    emit progressChanged(0);

    Tnova_umisteni::Hooks hooks;
    hooks.snapshot = [this] {
        Tnova_umisteni::Snapshot s;
        s.base = m_newLocation;
        // Trailing separators are stripped but one character is kept: "/m/new//" becomes "/m/new",
        // and "/" stays "/".
        while (s.base.size() > 1 && s.base.endsWith(PathSeparator))
            s.base.chop(1);
        // The snapshot takes every row, not only the shown ones; ids run parallel to queries.
        for (const RelocationRow& r : m_rows) {
            s.queries.push_back({r.file, entrySize(r.entry)});
            s.ids.push_back(r.id);
        }
        return s;
    };
    hooks.progress = [this](int percent) {
        m_progress = percent;
        emit progressChanged(percent);
    };
    hooks.results = [this](const std::vector<quint64>& ids, const QStringList& found) {
        // The id-to-index map is rebuilt on each call because Zmenit erases rows and shifts
        // indexes. An id with no row left is skipped.
        QHash<quint64, int> at;
        for (int i = 0; i < int(m_rows.size()); ++i)
            at.insert(m_rows[std::size_t(i)].id, i);
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const auto it = at.constFind(ids[k]);
            if (it != at.constEnd())
                m_rows[std::size_t(*it)].newFolder = found[qsizetype(k)];
        }
    };
    hooks.finished = [this] {
        m_searching = false;
        m_pressed = false;
        emit changed();
        emit searchFinished();
    };
    m_worker = std::thread([this, hooks = std::move(hooks)]() mutable {
        Tnova_umisteni worker(m_ui, std::move(hooks), m_request);
        worker.run();
        // Set only after run returns; this is the flag joinWorker polls.
        m_workerDone.store(true);
    });
}

ChangeResult Relocation::Zmenit()
{
    ChangeResult result;
    QSet<quint64> leaving;
    QSet<int> touched;
    for (int i : shownRows()) {
        const RelocationRow& r = m_rows[std::size_t(i)];
        // Rows whose film row is no longer in the list are skipped.
        if (r.filmRow < 1 || r.filmRow > m_films.filmCount())
            continue;
        // The cell is read fresh, since an earlier row of the same film may already have changed
        // it.
        const QString files = m_films.cell(r.filmRow, Col::Files);
        const qsizetype at = findEntry(files, r.entry + u'|');
        if (!r.newFolder.isEmpty()) {
            // A row with a found folder leaves the table even when the checks below leave its
            // entry unchanged.
            leaving.insert(r.id);
            if (r.newFolder == r.oldFolder || (m_onlyMissing && pathExists(r.path)) || at < 0)
                continue;
            QString changedFiles = files;
            replaceEntryPath(changedFiles, r.entry, joinPath(r.newFolder, r.file));
            m_films.setCell(r.filmRow, Col::Files, changedFiles);
            touched.insert(r.filmRow);
            ++result.changedEntries;
        } else if (m_deleteNotFound && !pathExists(r.path)) {
            leaving.insert(r.id);
            if (at < 0)
                continue;
            // The length includes the entry's trailing "|", so no empty entry is left behind.
            m_films.setCell(r.filmRow, Col::Files, QString(files).remove(at, r.entry.size() + 1));
            touched.insert(r.filmRow);
            ++result.removedEntries;
        }
    }
    // touched is a set, so a film with several changed entries is processed once.
    for (int row : touched) {
        if (m_films.cell(row, Col::Serial) == u"1")
            Usporadat_soubory(m_films, row, m_settings);
        else
            m_films.Prepnout_zmeneno(true, row);
        Zkontrolovat_HD(m_films, row, m_settings);
    }
    std::erase_if(m_rows, [&](const RelocationRow& r) { return leaving.contains(r.id); });

    // Every film's mark is cleared after each call, even when no entry changed.
    for (int row = 1; row <= m_films.filmCount(); ++row) {
        if (m_films.film(row).marked) {
            m_films.setMarked(row, false);
            result.marksCleared = true;
        }
    }
    result.tableEmpty = m_rows.empty();
    emit changed();
    return result;
}

} // namespace vidorka
