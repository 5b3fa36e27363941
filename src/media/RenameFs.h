#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <utility>

namespace vidorka {

// What the renaming needs to know of the file system. Paths are absolute with "/" separators.
class FsView
{
public:
    virtual ~FsView() = default;
    // Following symbolic links.
    virtual bool isFile(const QString& path) const = 0;
    virtual bool isDir(const QString& path) const = 0;
    // Whether the name is taken (by anything, also a dangling link).
    virtual bool exists(const QString& path) const = 0;
    // Whether to names the same file as from, differing in letter case only: a case-insensitive
    // volume (vfat, exFAT, NTFS) reports the target as existing, and the rename is still wanted.
    virtual bool isCaseVariant(const QString& from, const QString& to) const = 0;
};

// The file system with moves that never replace anything.
class RenameFs : public FsView
{
public:
    // Moves a file or folder within its volume. Fails, leaving both names as they were, when the
    // target exists, unless it is the same entry in another letter case: then the move goes through
    // a temporary name.
    virtual bool move(const QString& from, const QString& to, QString* error) = 0;
};

// The real disk.
class DiskFs final : public RenameFs
{
public:
    bool isFile(const QString& path) const override;
    bool isDir(const QString& path) const override;
    bool exists(const QString& path) const override;
    bool isCaseVariant(const QString& from, const QString& to) const override;
    bool move(const QString& from, const QString& to, QString* error) override;
};

// A view of a file system after moves that are planned but not made: a path under a planned
// target lies where it came from, a path under a planned source is gone.
class PlannedFs final : public FsView
{
public:
    explicit PlannedFs(const FsView& base) : m_base(base) {}

    void addMove(const QString& from, const QString& to);

    bool isFile(const QString& path) const override;
    bool isDir(const QString& path) const override;
    bool exists(const QString& path) const override;
    bool isCaseVariant(const QString& from, const QString& to) const override;

private:
    // Where the path lies in the base now; empty when a planned move took it away.
    QString inBase(const QString& path) const;

    const FsView& m_base;
    QList<std::pair<QString, QString>> m_moves;
    // Every source and target of the moves: a path with none of these at or above it is untouched.
    QSet<QString> m_touched;
};

// Whether path is folder itself or lies under it (compared with a trailing separator).
bool isAtOrUnder(const QString& path, const QString& folder);
// The folder of a path ("/" for a file in the root); the last component.
QString folderOf(const QString& path);
QString nameOf(const QString& path);

} // namespace vidorka
