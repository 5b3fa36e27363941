#pragma once

#include "adding/FsDir.h"
#include "adding/PathSubstringIndex.h"
#include "adding/VideoPaths.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace vidorka {

class IgnoreList;
struct FilmRecord;

enum class ItemKind
{
    File,
    Dvd,
    Bluray
};

// A find that can become a film: a video file, a DVD (by its "VIDEO_TS.IFO") or a Blu-ray (by its
// "BDMV" folder), with its size in bytes and the title derived from its name.
struct NewItem
{
    ItemKind kind = ItemKind::File;
    QString path;
    quint64 size = 0;
    QString title;

    // The file entry of the item: path, " (", size, ")".
    QString entry() const;
};

// Where a scan sends its reports. The add dialog implements it over its table.
class ScanReceiver
{
public:
    virtual ~ScanReceiver() = default;
    // Whether an item already taken holds the key within its file entry, ignoring case.
    virtual bool addTableHolds(const QString& key) const = 0;
    virtual void newItem(const NewItem& item) = 0;
    virtual void alreadyListed(const QString& location, const QString& name, const QString& filmTitle) = 0;
    virtual void ignored(const QString& location, const QString& name) = 0;
};

// A receiver that keeps every report in order and treats its own new items (and any entries
// given before) as the add table.
class ScanReport final : public ScanReceiver
{
public:
    enum class Kind
    {
        New,
        Listed,
        Ignored
    };
    struct Report
    {
        Kind kind;
        NewItem item;     // New
        QString location; // Listed, Ignored
        QString name;     // Listed, Ignored
        QString film;     // Listed: the title of the film that has the file
    };

    // An entry that the add table holds before the scan.
    void addTableEntry(const QString& entry) { m_table.add(entry); }

    bool addTableHolds(const QString& key) const override { return m_table.holds(key); }
    void newItem(const NewItem& item) override;
    void alreadyListed(const QString& location, const QString& name, const QString& filmTitle) override;
    void ignored(const QString& location, const QString& name) override;

    const std::vector<Report>& reports() const { return m_reports; }

private:
    std::vector<Report> m_reports;
    PathSubstringIndex m_table;
};

// What the scans test finds against.
struct ScanContext
{
    std::span<const FilmRecord> films;  // every film of the list, also those a filter hides
    const IgnoreList* ignore = nullptr; // none: nothing is ignored
    bool byFolderName = false;          // "filmy_hledat_podle_nazvu_slozky"
};

// How the add dialog's scan runs.
struct AddScanOptions
{
    // The name filter: a file matches when its name contains it, ignoring case; empty matches all.
    QString mask;
    // Files of listed films count as new (a file is being attached to a film).
    bool skipListCheck = false;
    // A file whose own folder is ignored counts as ignored.
    bool folderRule = false;
    // In the form of DefaultVideoExtensions.
    QString extensionSet = DefaultVideoExtensions.toString();
};

// How a scan ended. A folder that exists but could not be read (no access, no descriptor left, a
// failing disk) makes the scan incomplete: its finds, and those below it, are missing from the
// reports. A folder that is not there is not a failure.
struct ScanOutcome
{
    QStringList unreadFolders; // without trailing separators, in the order met

    bool complete() const { return unreadFolders.isEmpty(); }
};

// The add dialog's recursive scan (search for files): every folder below folder, files before
// sub-folders, each folder read once however many links lead to it.
ScanOutcome Hledani_souboru(const QString& folder, const AddScanOptions& options, const ScanContext& context,
                            ScanReceiver& receiver);

// A dropped or pasted file: the add dialog's acceptance of a single file.
void acceptSingleFile(const QString& path, const QString& nameFilter, const QString& extensionSet,
                      const ScanContext& context, ScanReceiver& receiver);

// A new find in a watched folder. A file's full path is location + name + extension; a DVD's
// location is the folder that holds "VIDEO_TS.IFO", a Blu-ray's its "BDMV" folder.
struct WatchedFind
{
    QString name;
    QString extension;
    QString location;
};

// One search of the watched folders: finds made in earlier folders of the same search are not
// repeated, nor is a folder read twice. The context's byFolderName does not apply.
class WatchedSearch final
{
public:
    explicit WatchedSearch(const ScanContext& context);

    // Prohledat_slozku: search a folder.
    // Scans one folder and its sub-folders (scan folder).
    void Prohledat_slozku(const QString& folder);
    // Every folder in order, skipping one that does not exist or is itself ignored.
    void searchFolders(const QStringList& folders);

    const std::vector<WatchedFind>& finds() const { return m_finds; }
    // The folders met so far that could not be read, as in ScanOutcome.
    const ScanOutcome& outcome() const { return m_outcome; }

private:
    ScanContext m_context;
    PathSubstringIndex m_listed;
    PathSubstringIndex m_locations;
    QSet<QString> m_foundKeys; // case-folded
    fs::FolderSet m_read;
    std::vector<WatchedFind> m_finds;
    ScanOutcome m_outcome;
};

} // namespace vidorka
