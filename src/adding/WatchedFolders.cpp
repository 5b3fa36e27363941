#include "adding/WatchedFolders.h"

#include "adding/AddDialog.h"
#include "adding/IgnoreList.h"
#include "core/FileChooser.h"
#include "core/FilmList.h"
#include "media/RenameFs.h"

#include <QCollator>
#include <QFileInfo>
#include <algorithm>

namespace vidorka {

namespace {

QString parentFolder(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(PathSeparator);
    return slash <= 0 ? QString(PathSeparator) : path.left(slash);
}

QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(PathSeparator) + 1);
}

QString joinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(PathSeparator) ? folder + name : folder + PathSeparator + name;
}

QString withoutTrailingSeparator(QString path)
{
    while (path.size() > 1 && path.endsWith(PathSeparator))
        path.chop(1);
    return path;
}

bool isBlurayFind(const WatchedFind& f)
{
    return f.location.endsWith(u"BDMV");
}

bool isVideoTsLocation(const QString& location)
{
    return location.endsWith(u"VIDEO_TS");
}

// The title folder of a DVD or Blu-ray find: the folder that holds "BDMV" or "VIDEO_TS", or the
// location itself for a DVD whose "VIDEO_TS.IFO" lies directly in it.
QString titleFolder(const WatchedFind& f)
{
    if (isBlurayFind(f) || isVideoTsLocation(f.location))
        return parentFolder(f.location);
    return f.location;
}

// The location of a DVD or Blu-ray find whose title folder is now newTitle.
QString locationUnder(const WatchedFind& f, const QString& newTitle)
{
    if (isBlurayFind(f) || isVideoTsLocation(f.location))
        return joinPath(newTitle, lastComponent(f.location));
    return newTitle;
}

bool czechLess(const QString& a, const QString& b)
{
    static const QCollator collator{QLocale(QLocale::Czech)};
    return collator.compare(a, b) < 0;
}

} // namespace

namespace WatchedTexts {
QString renameFailed(const QString& oldPath)
{
    return QStringLiteral("Nepodařilo se přejmenovat ") + oldPath +
           QStringLiteral(". Přejete si to zkusit znovu?");
}
} // namespace WatchedTexts

// --- Marks

void Marks::reset(int rows)
{
    m_marks.assign(std::size_t(std::max(rows, 0)), false);
    m_count = 0;
}

void Marks::removeRow(int i)
{
    if (i < 0 || i >= size())
        return;
    if (m_marks[std::size_t(i)])
        --m_count;
    m_marks.erase(m_marks.begin() + i);
}

void Marks::set(int i, bool on)
{
    if (i < 0 || i >= size() || m_marks[std::size_t(i)] == on)
        return;
    m_marks[std::size_t(i)] = on;
    m_count += on ? 1 : -1;
}

void Marks::markAll()
{
    std::fill(m_marks.begin(), m_marks.end(), true);
    m_count = size();
}

void Marks::unmarkAll()
{
    std::fill(m_marks.begin(), m_marks.end(), false);
    m_count = 0;
}

void Marks::beginDrag(int i)
{
    toggle(i);
    m_dragMarks = marked(i);
}

void Marks::dragOver(int i)
{
    set(i, m_dragMarks);
}

std::vector<int> Marks::markedRows() const
{
    std::vector<int> rows;
    for (int i = 0; i < size(); ++i) {
        if (m_marks[std::size_t(i)])
            rows.push_back(i);
    }
    return rows;
}

// --- WatchedFolders

WatchedFolders::WatchedFolders(QStringList& watched, IgnoreList& ignore, FilmList& films)
    : m_watched(watched), m_ignore(ignore), m_films(films)
{}

const QStringList& WatchedFolders::ignored() const
{
    return m_ignore.entries();
}

void WatchedFolders::watchedChanged(bool wasEnabled)
{
    m_films.Prepnout_zmeneno(true);
    if (wasEnabled != searchEnabled() && searchEnabledChanged)
        searchEnabledChanged(searchEnabled());
}

void WatchedFolders::Sledovat(const QString& polozka)
{
    if (polozka.isEmpty() || m_watched.contains(polozka))
        return;
    const bool was = searchEnabled();
    m_watched.append(polozka);
    watchedChanged(was);
}

void WatchedFolders::Nesledovat(const QString& polozka)
{
    const bool was = searchEnabled();
    if (m_watched.removeOne(polozka))
        watchedChanged(was);
}

void WatchedFolders::Ignorovat(const QString& polozka)
{
    if (!polozka.isEmpty() && m_ignore.add(polozka))
        m_films.Prepnout_zmeneno(true);
}

void WatchedFolders::Neignorovat(const QString& polozka)
{
    if (m_ignore.remove(polozka))
        m_films.Prepnout_zmeneno(true);
}

bool WatchedFolders::Ignorovano(const QString& polozka) const
{
    return m_ignore.Ignorovano(polozka);
}

void WatchedFolders::Vycistit()
{
    const bool was = searchEnabled();
    m_watched.clear();
    m_ignore.clear();
    if (was && searchEnabledChanged)
        searchEnabledChanged(false);
}

void WatchedFolders::sortLists()
{
    std::stable_sort(m_watched.begin(), m_watched.end(), czechLess);
    m_ignore.sortEntries(czechLess);
}

// --- the search

std::vector<WatchedFind> searchWatchedFolders(const QStringList& watched, std::span<const FilmRecord> films,
                                              const IgnoreList& ignore, ScanOutcome* outcome)
{
    WatchedSearch search(ScanContext{films, &ignore, false});
    search.searchFolders(watched);
    if (outcome)
        *outcome = search.outcome();
    return search.finds();
}

void Prohledat_sledovane_slozky(bool automaticky, WatchedFolders& folders, const FilmList& films,
                                Prompter& prompter, WatchedSearchHost& host)
{
    std::vector<WatchedFind> finds =
        searchWatchedFolders(folders.watched(), films.films(), folders.ignoreList());
    if (!finds.empty()) {
        host.showFoundFiles(std::move(finds));
        return;
    }
    if (automaticky)
        return;
    Question q;
    q.caption = WatchedTexts::SearchCaption.toString();
    q.text = WatchedTexts::NothingFound.toString();
    q.icon = MessageIcon::Question;
    q.buttons = ButtonSet::YesNo;
    if (prompter.ask(q) == Answer::Yes)
        host.showWatchedWindow();
}

bool searchAfterOpening(const WatchedFolders& folders)
{
    return !folders.watched().isEmpty();
}

// --- "Sledované složky a ignorované"

WatchedWindowState::WatchedWindowState(WatchedFolders& folders, FileChooser& chooser)
    : m_folders(folders), m_chooser(chooser)
{}

const QStringList& WatchedWindowState::rows(Side side) const
{
    return side == Side::Watched ? m_folders.watched() : m_folders.ignored();
}

void WatchedWindowState::syncMarks()
{
    // The lists only grow at their ends while the window is open; removing goes through remove().
    while (m_watchedMarks.size() < rows(Side::Watched).size())
        m_watchedMarks.appendRow();
    while (m_ignoredMarks.size() < rows(Side::Ignored).size())
        m_ignoredMarks.appendRow();
    if (m_watchedMarks.size() > rows(Side::Watched).size())
        m_watchedMarks.reset(int(rows(Side::Watched).size()));
    if (m_ignoredMarks.size() > rows(Side::Ignored).size())
        m_ignoredMarks.reset(int(rows(Side::Ignored).size()));
}

void WatchedWindowState::shown()
{
    m_folders.sortLists();
    m_watchedMarks.reset(int(rows(Side::Watched).size()));
    m_ignoredMarks.reset(int(rows(Side::Ignored).size()));
    m_active = Side::Watched;
}

void WatchedWindowState::closed()
{
    m_watchedMarks.unmarkAll();
    m_ignoredMarks.unmarkAll();
}

void WatchedWindowState::watchFolder()
{
    if (const std::optional<QString> folder = m_chooser.chooseFolder(
            WatchedTexts::ChooseFolderCaption.toString(), m_folders.watched().value(0)))
        m_folders.Sledovat(withoutTrailingSeparator(*folder));
    syncMarks();
}

void WatchedWindowState::ignoreFile()
{
    if (const std::optional<QString> file =
            m_chooser.openFile(WatchedTexts::IgnoreFile.toString(), QString(), QString()))
        m_folders.Ignorovat(*file);
    syncMarks();
}

void WatchedWindowState::ignoreFolder()
{
    if (const std::optional<QString> folder =
            m_chooser.chooseFolder(WatchedTexts::ChooseFolderCaption.toString(), QString()))
        m_folders.Ignorovat(withoutTrailingSeparator(*folder));
    syncMarks();
}

void WatchedWindowState::drop(const QStringList& paths, bool overIgnoredList)
{
    for (const QString& path : paths) {
        if (!QFileInfo(path).isDir())
            continue;
        const QString folder = withoutTrailingSeparator(path);
        if (overIgnoredList)
            m_folders.Ignorovat(folder);
        else
            m_folders.Sledovat(folder);
    }
    syncMarks();
}

WatchedWindowState::Focus WatchedWindowState::remove(int selectedRow)
{
    const Side side = m_active;
    Marks& marks = this->marks(side);
    std::vector<int> doomed = marks.markedRows();
    if (doomed.empty()) {
        if (selectedRow < 0 || selectedRow >= rows(side).size())
            return Focus::Stay;
        doomed.push_back(selectedRow);
    }
    QStringList texts;
    for (int i : doomed)
        texts.append(rows(side)[i]);
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        marks.removeRow(*it);
    for (const QString& text : texts) {
        if (side == Side::Watched)
            m_folders.Nesledovat(text);
        else
            m_folders.Neignorovat(text);
    }
    if (!rows(side).isEmpty())
        return Focus::Stay;
    const Side other = side == Side::Watched ? Side::Ignored : Side::Watched;
    if (listEnabled(other)) {
        m_active = other;
        return Focus::OtherList;
    }
    return side == Side::Watched ? Focus::WatchButton : Focus::IgnoreFileButton;
}

// --- "Nalezené soubory"

FoundFiles::FoundFiles(WatchedFolders& folders, Prompter& prompter, FileChooser& chooser, RenameFs& fs)
    : m_folders(folders), m_prompter(prompter), m_chooser(chooser), m_fs(fs)
{}

void FoundFiles::setFinds(std::vector<WatchedFind> finds)
{
    m_finds = std::move(finds);
    m_marks.reset(count());
}

void FoundFiles::clear()
{
    setFinds({});
}

QString FoundFiles::fullPath(const WatchedFind& f)
{
    return isFolderFind(f) ? f.location : f.location + f.name + f.extension;
}

QString FoundFiles::hint(const WatchedFind& f)
{
    return isFolderFind(f) ? Odstranit_DVD_soubor(f.location) : fullPath(f);
}

bool FoundFiles::forbiddenChar(QChar c)
{
    static constexpr QStringView forbidden = u"#%&*/:<>?\\{|}";
    return forbidden.contains(c);
}

QString FoundFiles::withoutForbidden(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!forbiddenChar(c))
            out.append(c);
    }
    return out;
}

bool FoundFiles::moveWithRetry(const QString& from, const QString& to, const QString& caption,
                               const QString& text, MessageIcon icon)
{
    for (;;) {
        QString error;
        if (m_fs.move(from, to, &error))
            return true;
        Question q;
        q.caption = caption;
        q.text = text;
        q.icon = icon;
        q.buttons = ButtonSet::YesNo;
        if (m_prompter.ask(q) != Answer::Yes)
            return false;
    }
}

bool FoundFiles::rename(int i, const QString& newName)
{
    if (i < 0 || i >= count())
        return false;
    WatchedFind& f = m_finds[std::size_t(i)];
    // The editor never lets these through; a name made of dots would name the folder or its parent.
    if (newName.isEmpty() || newName == f.name || withoutForbidden(newName) != newName || newName == u"." ||
        newName == u"..")
        return false;
    QString from;
    QString to;
    QString location = f.location;
    if (!isFolderFind(f)) {
        from = fullPath(f);
        to = f.location + newName + f.extension;
    } else {
        from = titleFolder(f);
        to = joinPath(parentFolder(from), newName);
        location = locationUnder(f, to);
    }
    if (!moveWithRetry(from, to, WatchedTexts::RenameCaption.toString(), WatchedTexts::renameFailed(from),
                       MessageIcon::Question))
        return false;
    f.name = newName;
    f.location = location;
    return true;
}

bool FoundFiles::changeLocation(int i)
{
    if (i < 0 || i >= count())
        return false;
    WatchedFind& f = m_finds[std::size_t(i)];
    const QString from = isFolderFind(f) ? titleFolder(f) : fullPath(f);
    const QString start = isFolderFind(f) ? parentFolder(from) : withoutTrailingSeparator(f.location);
    const std::optional<QString> chosen =
        m_chooser.chooseFolder(WatchedTexts::LocationCaption.toString(), start);
    if (!chosen || chosen->isEmpty())
        return false;
    const QString folder = withoutTrailingSeparator(*chosen);
    const QString to = joinPath(folder, lastComponent(from));
    if (to == from)
        return false;
    if (!moveWithRetry(from, to, WatchedTexts::MoveCaption.toString(), WatchedTexts::MoveFailed.toString(),
                       MessageIcon::Error))
        return false;
    f.location = isFolderFind(f) ? locationUnder(f, to) : joinPath(folder, QString());
    return true;
}

bool FoundFiles::remove(int selectedRow)
{
    std::vector<int> doomed = m_marks.markedRows();
    if (doomed.empty()) {
        if (selectedRow < 0 || selectedRow >= count())
            return m_finds.empty();
        doomed.push_back(selectedRow);
    }
    for (int i : doomed) {
        const WatchedFind& f = m_finds[std::size_t(i)];
        m_folders.Ignorovat(isFolderFind(f) ? f.location : fullPath(f));
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        m_finds.erase(m_finds.begin() + *it);
        m_marks.removeRow(*it);
    }
    return m_finds.empty();
}

std::vector<WatchedFind> FoundFiles::takeAll()
{
    std::vector<WatchedFind> all = std::move(m_finds);
    clear();
    return all;
}

void handFindsToAddDialog(AddDialog& dialog, const std::vector<WatchedFind>& finds)
{
    if (dialog.isEmpty())
        dialog.Vycistit(false);
    for (const WatchedFind& f : finds)
        dialog.Pridani_souboru_automaticky(f.location, f.name + f.extension);
}

} // namespace vidorka
