/*
 * Two folder scans share Walk, an iterative depth-first walk. It filters each folder's files by
 * name mask, extension set and the DVD index rule, and turns each one into a Candidate: a plain
 * file, a DVD index, or a Blu-ray stream keyed by its BDMV folder. It then hands the candidate to
 * a subclass's onFile. AddDialogWalk, run by Hledani_souboru, tests candidates against the add
 * table, the listed films and the ignore list, and reports to a ScanReceiver. WatchedWalk, run by
 * WatchedSearch, collects WatchedFinds and keeps its locations and case-folded keys across the
 * folders of one search. acceptSingleFile applies the add dialog's tests to a single path without
 * walking.
 */
#include "adding/Scans.h"

#include "adding/FileNames.h"
#include "adding/FsDir.h"
#include "adding/IgnoreList.h"
#include "adding/VideoPaths.h"
#include "core/FilmList.h"

#include <QSet>
#include <iterator>

namespace vidorka {

QString NewItem::entry() const
{
    // "/m/a.avi" with size 700 gives "/m/a.avi (700)".
    return path + QStringLiteral(" (") + QString::number(size) + u')';
}

void ScanReport::newItem(const NewItem& item)
{
    // Adding the entry to m_table makes addTableHolds see the item's key from then on.
    m_table.add(item.entry());
    m_reports.push_back({Kind::New, item, {}, {}, {}});
}

void ScanReport::alreadyListed(const QString& location, const QString& name, const QString& filmTitle)
{
    m_reports.push_back({Kind::Listed, {}, location, name, filmTitle});
}

void ScanReport::ignored(const QString& location, const QString& name)
{
    m_reports.push_back({Kind::Ignored, {}, location, name, {}});
}

namespace {

QStringView lastComponent(QStringView path)
{
    return path.mid(path.lastIndexOf(PathSeparator) + 1);
}

// What a scan needs to know of the folder S whose files it is testing.
struct Folder
{
    // For s "/m/Film/BDMV/STREAM/" this gives d "/m/Film/BDMV/STREAM", parent "/m/Film/BDMV", name
    // "STREAM", parentName "BDMV", and both underBdmv and isStream true.
    explicit Folder(QString withSeparator) : s(std::move(withSeparator))
    {
        d = s.chopped(1);
        // With no separator in d, qMax turns -1 into 0, so parent is empty; for d "/x", parent is
        // also empty.
        parent = d.left(qMax<qsizetype>(d.lastIndexOf(PathSeparator), 0));
        name = lastComponent(d).toString();
        parentName = lastComponent(parent).toString();
        // Uses startsWith, so a parent named, say, "BDMV2" counts too.
        underBdmv = parentName.startsWith(u"BDMV");
        isStream = name.compare(u"STREAM", Qt::CaseInsensitive) == 0;
        isVideoTs = name.compare(u"VIDEO_TS", Qt::CaseInsensitive) == 0;
    }

    QString s;          // with its trailing separator
    QString d;          // without it
    QString parent;     // the folder that holds this one
    QString name;       // the last component of d
    QString parentName; // the last component of parent
    bool underBdmv = false;
    bool isStream = false;
    bool isVideoTs = false;
};

// A file that passed the listing tests, with the key that the duplicate and ignore tests use and
// the location that reports name.
struct Candidate
{
    QString name;
    ItemKind kind = ItemKind::File;
    QString key;
    QString location;
    // A file beside a Blu-ray's streams, recorded as an ordinary file.
    bool besideBluray = false;
};

bool isDvdIndex(QStringView name)
{
    return name.compare(u"VIDEO_TS.IFO", Qt::CaseInsensitive) == 0;
}

QString dvdTitle(const Folder& folder)
{
    // Both "/m/Film/VIDEO_TS/" and "/m/Film/" give "Film", the folder above VIDEO_TS or the one
    // holding the index itself.
    return folder.isVideoTs ? folder.parentName : folder.name;
}

QString blurayTitle(const QString& bdmv)
{
    const QString fromXml = blurayXmlTitle(bdmv);
    // The name from blurayXmlTitle wins; the folder-based name is used only when it is empty.
    return fromXml.isEmpty() ? Vzit_nazev_ze_slozky(bdmv) : fromXml;
}

QString withSeparator(const QString& folder)
{
    return folder.endsWith(PathSeparator) ? folder : folder + PathSeparator;
}

void indexFilms(PathSubstringIndex& index, std::span<const FilmRecord> films)
{
    // Files cells are added in span order, and AddDialogWalk uses firstHolding's result as an
    // index into the same span.
    for (const FilmRecord& film : films)
        index.add(film[Col::Files]);
}

// The depth-first walk shared by both scans: the files of a folder in listing order, then its
// sub-folders, never hidden ones nor ignored ones. Pending folders wait on a stack of paths, and
// only the folder being read is open, so neither depth nor the descriptor limit cuts a tree short.
class Walk
{
public:
    // read and outcome belong to the caller, so several walks can share the set of folders already
    // read and the unread list.
    Walk(const ScanContext& context, QString extensionSet, QString mask, fs::FolderSet& read,
         ScanOutcome& outcome)
        : m_context(context), m_extensionSet(std::move(extensionSet)), m_mask(std::move(mask)), m_read(read),
          m_outcome(outcome)
    {}
    virtual ~Walk() = default;

    void run(const QString& folder)
    {
        if (folder.isEmpty())
            return;
        // children are pushed reversed: listed as A, B, C, they go on the stack as C, B, A, so A
        // is popped and read first.
        std::vector<QString> pending{withSeparator(folder)};
        std::vector<QString> children;
        while (!pending.empty()) {
            const QString s = std::move(pending.back());
            pending.pop_back();
            children.clear();
            readFolder(s, children);
            // Reversed, so that the stack hands them out in listing order.
            std::move(children.rbegin(), children.rend(), std::back_inserter(pending));
        }
    }

protected:
    virtual void onFile(const Folder& folder, const fs::Dir& dir, const char* rawName,
                        const Candidate& candidate) = 0;

    const ScanContext& m_context;

private:
    // Reports the files of the folder s (with its trailing separator) and collects the paths of the
    // sub-folders to enter.
    void readFolder(const QString& s, std::vector<QString>& children)
    {
        // A folder that fails to open leaves listing empty, and the check below tells a missing
        // folder apart from an unreadable one.
        fs::Dir dir = fs::Dir::open(encodeFileName(s));
        std::optional<fs::Listing> listing;
        if (dir.isOpen()) {
            // A folder that links lead to again (a loop back to an ancestor, or many paths to one
            // folder) is read the first time only.
            if (m_read.contains(dir.identity()))
                return;
            m_read.insert(dir.identity());
            listing = dir.list();
        }
        if (!listing) {
            // The trailing separator is dropped unless s is one character long, so the root stays
            // "/".
            const QString d = s.size() > 1 ? s.chopped(1) : s;
            if (!dir.missing() && !m_outcome.unreadFolders.contains(d))
                m_outcome.unreadFolders.append(d);
            return;
        }
        // Built only when a file passes, so folders without matches cost no Folder.
        std::optional<Folder> folder;
        for (const fs::Listing::Entry& entry : listing->entries()) {
            if (entry.type != fs::EntryType::File)
                continue;
            QString name = decodeFileName(listing->name(entry));
            // The mask is tested against the whole name, extension included.
            if (!m_mask.isEmpty() && !name.contains(m_mask, Qt::CaseInsensitive))
                continue;
            const QStringView extension = fileExtension(name);
            // An .ifo other than VIDEO_TS.IFO is dropped even when the extension set accepts
            // ".ifo".
            if (extension.compare(u".ifo", Qt::CaseInsensitive) == 0 && !isDvdIndex(name))
                continue;
            if (!extensionPasses(extension))
                continue;
            if (!folder)
                folder.emplace(s);
            onFile(*folder, dir, listing->cName(entry), candidate(*folder, std::move(name), extension));
        }
        for (const fs::Listing::Entry& entry : listing->entries()) {
            // A leading '.' skips hidden folders and also "." and "..", which would otherwise lead
            // the walk back into the same folder or its parent.
            if (entry.type != fs::EntryType::Folder || listing->cName(entry)[0] == '.')
                continue;
            const QString path = s + decodeFileName(listing->name(entry));
            if (m_context.ignore && m_context.ignore->Ignorovano(path))
                continue;
            // Sub-folders are collected after all files, so a folder's files are reported before
            // anything below it.
            children.push_back(path + PathSeparator);
        }
    }

    // The substring test, remembered per extension: a tree holds few different ones.
    bool extensionPasses(QStringView extension)
    {
        // A file without an extension never passes.
        if (extension.isEmpty())
            return false;
        for (const auto& [known, passes] : m_extensionCache) {
            if (known == extension)
                return passes;
        }
        // A substring test on the lowercased extension. The cache key keeps the original case, so
        // ".AVI" and ".avi" get separate entries with the same answer.
        const bool passes = m_extensionSet.contains(extension.toString().toLower());
        // Past 64 distinct extensions the test simply runs each time.
        if (m_extensionCache.size() < 64)
            m_extensionCache.emplace_back(extension.toString(), passes);
        return passes;
    }

    static Candidate candidate(const Folder& folder, QString name, QStringView extension)
    {
        Candidate c;
        // Every .m2ts in a STREAM folder under BDMV gets the BDMV folder as key, so
        // "/m/Film/BDMV/STREAM/00001.m2ts" gives "/m/Film/BDMV". The subclasses' duplicate tests
        // keep that to one find.
        if (folder.underBdmv && folder.isStream && extension.compare(u".m2ts", Qt::CaseInsensitive) == 0) {
            c.kind = ItemKind::Bluray;
            c.key = folder.parent;
            c.location = folder.parent;
        } else {
            c.kind = isDvdIndex(name) ? ItemKind::Dvd : ItemKind::File;
            c.key = folder.s + name;
            c.location = folder.s;
            // A file in a folder whose parent starts with BDMV, such as CLIPINF, stays an ordinary
            // file but is flagged.
            c.besideBluray = folder.underBdmv;
        }
        c.name = std::move(name);
        return c;
    }

    QString m_extensionSet;
    QString m_mask;
    fs::FolderSet& m_read;
    ScanOutcome& m_outcome;
    std::vector<std::pair<QString, bool>> m_extensionCache;
};

class AddDialogWalk final : public Walk
{
public:
    AddDialogWalk(const ScanContext& context, const AddScanOptions& options, fs::FolderSet& read,
                  ScanOutcome& outcome, ScanReceiver& receiver)
        : Walk(context, options.extensionSet, options.mask, read, outcome),
          m_skipListCheck(options.skipListCheck), m_folderRule(options.folderRule), m_receiver(receiver)
    {
        // With skipListCheck, no index of the listed films is built at all.
        if (!m_skipListCheck)
            indexFilms(m_listed, context.films);
    }

private:
    void onFile(const Folder& folder, const fs::Dir& dir, const char* rawName, const Candidate& c) override
    {
        // Tests run in order: add table, listed films, ignore list. The first that applies decides
        // which report, if any, is made.
        if (m_receiver.addTableHolds(c.key))
            return;
        if (!m_skipListCheck) {
            const int film = m_listed.firstHolding(c.key);
            if (film >= 0) {
                m_receiver.alreadyListed(c.location, c.name, m_context.films[std::size_t(film)][Col::Title]);
                return;
            }
        }
        if (const IgnoreList* ignore = m_context.ignore) {
            // The location's own folder: without the trailing separator that a file's location has.
            const QString own = c.location.endsWith(PathSeparator) ? c.location.chopped(1) : c.location;
            // The folder rule applies only with folderRule; the key itself is always tested. A
            // file at "/m/a.avi" tests "/m" and "/m/a.avi".
            if ((m_folderRule && ignore->Ignorovano(own)) || ignore->Ignorovano(c.key)) {
                m_receiver.ignored(c.location, c.name);
                return;
            }
        }
        NewItem item;
        item.kind = c.kind;
        item.path = c.key;
        switch (c.kind) {
        case ItemKind::Dvd:
            // A DVD's size is that of the folder holding VIDEO_TS.IFO, a Blu-ray's that of its
            // BDMV folder. A file whose size cannot be read counts as 0.
            item.size = Velikost_slozky(c.location);
            item.title = dvdTitle(folder);
            break;
        case ItemKind::Bluray:
            item.size = Velikost_slozky(c.key);
            item.title = blurayTitle(c.key);
            break;
        case ItemKind::File:
            item.size = quint64(dir.entrySize(rawName).value_or(0));
            // Without byFolderName, the title drops everything from the last dot: "a.b.avi" gives
            // "a.b".
            item.title = m_context.byFolderName ? folder.name : c.name.left(c.name.lastIndexOf(u'.'));
            break;
        }
        m_receiver.newItem(item);
    }

    bool m_skipListCheck;
    bool m_folderRule;
    ScanReceiver& m_receiver;
    PathSubstringIndex m_listed;
};

} // namespace

ScanOutcome Hledani_souboru(const QString& folder, const AddScanOptions& options, const ScanContext& context,
                            ScanReceiver& receiver)
{
    // Each call starts with an empty set, so nothing read in an earlier scan is skipped.
    fs::FolderSet read;
    ScanOutcome outcome;
    AddDialogWalk(context, options, read, outcome, receiver).run(folder);
    return outcome;
}

void acceptSingleFile(const QString& path, const QString& nameFilter, const QString& extensionSet,
                      const ScanContext& context, ScanReceiver& receiver)
{
    const qsizetype slash = path.lastIndexOf(PathSeparator);
    const qsizetype dot = path.lastIndexOf(u'.');
    // The bare name lies between the last separator and the last dot: "/m/a.b.avi" gives "a.b". A
    // path with no dot after its last separator gives an empty name.
    const QString bareName = dot > slash ? path.mid(slash + 1, dot - slash - 1) : QString();
    // Unlike the walk's mask, the name filter is tested on the bare name without its extension.
    if (!nameFilter.isEmpty() && !bareName.contains(nameFilter, Qt::CaseInsensitive))
        return;
    if (!passesExtensionTest(QStringView(path).mid(slash + 1), extensionSet))
        return;
    if (receiver.addTableHolds(path))
        return;
    // Listed films are searched linearly by a case-folded substring test of each files cell, with
    // no index.
    const QString folded = path.toCaseFolded();
    for (const FilmRecord& film : context.films) {
        if (film[Col::Files].toCaseFolded().contains(folded)) {
            receiver.alreadyListed(path, bareName, film[Col::Title]);
            return;
        }
    }
    NewItem item;
    item.path = path;
    // toULongLong gives 0 when Velikost_souboru's text is not a number.
    item.size = Velikost_souboru(path).toULongLong();
    item.title = context.byFolderName ? Vzit_nazev_ze_slozky(path) : bareName;
    receiver.newItem(item);
}

namespace {

class WatchedWalk final : public Walk
{
public:
    // Always uses DefaultVideoExtensions and no name mask.
    WatchedWalk(const ScanContext& context, fs::FolderSet& read, ScanOutcome& outcome,
                const PathSubstringIndex& listed, PathSubstringIndex& locations, QSet<QString>& foundKeys,
                std::vector<WatchedFind>& finds)
        : Walk(context, DefaultVideoExtensions.toString(), QString(), read, outcome), m_listed(listed),
          m_locations(locations), m_foundKeys(foundKeys), m_finds(finds)
    {}

private:
    void onFile(const Folder& folder, const fs::Dir&, const char*, const Candidate& c) override
    {
        if (m_context.ignore && m_context.ignore->Ignorovano(c.key))
            return;
        // A key held by a location found earlier in this search, or by a listed film's files, is
        // skipped.
        if (m_locations.holds(c.key) || m_listed.holds(c.key))
            return;
        // Watched folders that overlap would otherwise offer the files they share twice.
        const QString folded = c.key.toCaseFolded();
        if (m_foundKeys.contains(folded))
            return;
        m_foundKeys.insert(folded);
        WatchedFind find;
        switch (c.kind) {
        case ItemKind::Dvd:
            // A DVD's location is the folder holding the index, without its separator. A file's
            // name and extension split at the last dot, so "/w/a.mkv" gives {"a", ".mkv", "/w/"}.
            find = {dvdTitle(folder), QString(), folder.d};
            break;
        case ItemKind::Bluray:
            find = {blurayTitle(c.key), QString(), c.key};
            break;
        case ItemKind::File: {
            const qsizetype dot = c.name.lastIndexOf(u'.');
            find = {c.name.left(dot), c.name.mid(dot), folder.s};
            break;
        }
        }
        // A stray file inside a Blu-ray would hide the Blu-ray's own streams behind its location.
        if (!c.besideBluray)
            m_locations.add(find.location);
        m_finds.push_back(std::move(find));
    }

    const PathSubstringIndex& m_listed;
    PathSubstringIndex& m_locations;
    QSet<QString>& m_foundKeys;
    std::vector<WatchedFind>& m_finds;
};

} // namespace

// Listed films are indexed once for the whole search.
WatchedSearch::WatchedSearch(const ScanContext& context) : m_context(context)
{
    indexFilms(m_listed, context.films);
}

void WatchedSearch::Prohledat_slozku(const QString& folder)
{
    // A new walk is made per folder, but it works on this object's sets and lists, so what one
    // folder finds or reads carries over to the next.
    WatchedWalk(m_context, m_read, m_outcome, m_listed, m_locations, m_foundKeys, m_finds).run(folder);
}

void WatchedSearch::searchFolders(const QStringList& folders)
{
    for (const QString& folder : folders) {
        // A folder on the ignore list is skipped whole; its sub-folders are not read either.
        if (m_context.ignore && m_context.ignore->Ignorovano(folder))
            continue;
        // A missing folder lists nothing.
        Prohledat_slozku(folder);
    }
}

} // namespace vidorka
