#pragma once

#include <QByteArray>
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

struct DirEntry
{
    QByteArray name; // as the file system stores it
    EntryType type;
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
    Dir openChild(const QByteArray& name) const;

    Dir(Dir&& other) noexcept;
    Dir& operator=(Dir&& other) noexcept;
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    ~Dir();

    bool isOpen() const { return m_fd >= 0; }
    // Every entry except "." and "..", in the order the file system lists them.
    std::vector<DirEntry> entries() const;
    // The size of an entry (the target's for a link); nothing when it cannot be read.
    std::optional<qint64> entrySize(const QByteArray& name) const;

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
