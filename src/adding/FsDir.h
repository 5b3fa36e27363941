#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QSet>
#include <dirent.h>
#include <optional>
#include <vector>

namespace vidorka::fs {

enum class EntryType
{
    File,
    Folder,
    Other
};

// The entries of one folder: names in one buffer, so that a listing of a large folder costs no
// allocation per entry.
class Listing
{
public:
    struct Entry
    {
        qsizetype offset;
        qsizetype length;
        EntryType type;
    };

    const std::vector<Entry>& entries() const { return m_entries; }
    // The name as the file system stores it, followed by a 0 byte in the buffer.
    QByteArrayView name(const Entry& entry) const
    {
        return {m_names.constData() + entry.offset, entry.length};
    }
    const char* cName(const Entry& entry) const { return m_names.constData() + entry.offset; }

    void append(const char* name, EntryType type);

private:
    QByteArray m_names;
    std::vector<Entry> m_entries;
};

// A folder as the file system knows it, whatever path led to it.
struct Identity
{
    quint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const Identity&, const Identity&) = default;
    friend size_t qHash(const Identity& id, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, id.device, id.inode);
    }
};

// The folders one walk has read, so that links cannot make it read one twice.
using FolderSet = QSet<Identity>;

// One open folder, for one listing and the status calls on its entries; a walk opens one at a time
// and closes it before going on. Types come from the listing where it gives them, so a walk needs
// no per-entry status call; symbolic links are followed. Move-only.
// Listed with readdir. A raw getdents64 listing was measured against it with scan_bench
// (bench/ScanBench.cpp, 100,000 files in 5,000 folders, Release): 10-12 % faster (medians
// 613 against 699 ms), while the readdir scan already stays within its target of twice the time
// of `find` (1.3 times). Not worth a second, Linux-only way to list.
class Dir final
{
public:
    // A path longer than one system call takes is opened piece by piece.
    static Dir open(QByteArrayView path);

    Dir(Dir&& other) noexcept;
    Dir& operator=(Dir&& other) noexcept;
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    ~Dir();

    bool isOpen() const { return m_fd >= 0; }
    // The errno of a failed open or listing; 0 while nothing failed.
    int error() const { return m_error; }
    // The open failed because nothing (or no folder) is there: nothing to read rather than unread.
    bool missing() const;
    Identity identity() const { return m_identity; }

    // Every entry except "." and "..", in the order the file system lists them; nothing when the
    // folder is not open or the listing fails part way (error() says why). Once per folder.
    std::optional<Listing> list();
    // The size of an entry (the target's for a link); nothing when it cannot be read.
    std::optional<qint64> entrySize(const char* name) const;

private:
    Dir() = default;
    void close();

    int m_fd = -1;
    DIR* m_stream = nullptr; // owns m_fd once the portable listing has made it
    int m_error = 0;
    Identity m_identity;
};

// The size of a regular file (following links); nothing for anything else or a missing path.
std::optional<qint64> regularFileSize(QByteArrayView path);

// The first bytes, at most limit, of a regular file (following links); nothing when the path names
// something else (a pipe, a device, a folder) or cannot be read. Never waits for a writer.
std::optional<QByteArray> readRegularFileHead(QByteArrayView path, qsizetype limit);

} // namespace vidorka::fs
