#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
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

// One open folder, listed with one pass of the file system's own listing. Types come from the
// listing where it gives them, so a walk needs no per-entry status call; symbolic links are
// followed. Move-only; closes the folder when destroyed.
class Dir final
{
public:
    static Dir open(const QString& path);
    // A sub-folder of this one; closed (isOpen() false) when it cannot be opened or when it is one
    // of the folders that lead to it (a link that loops back).
    Dir openChild(const char* name) const;

    Dir(Dir&& other) noexcept;
    Dir& operator=(Dir&& other) noexcept;
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    ~Dir();

    bool isOpen() const { return m_fd >= 0; }
    // Every entry except "." and "..", in the order the file system lists them.
    Listing list() const;
    // The size of an entry (the target's for a link); nothing when it cannot be read.
    std::optional<qint64> entrySize(const char* name) const;

private:
    struct Identity
    {
        quint64 device = 0;
        quint64 inode = 0;
    };
    Dir() = default;
    bool adopt(int fd, const std::vector<Identity>* ancestors);

    int m_fd = -1;
    std::vector<Identity> m_chain; // this folder and those above it in the walk
};

} // namespace vidorka::fs
