/*
 * Gives the renaming its file system views. DiskFs acts on the real disk through lstat and
 * renameat2. PlannedFs answers as if the planned moves had been made, by translating each path
 * back to where it lies in its base view. The path helpers take absolute paths with "/"
 * separators.
 */
#include "media/RenameFs.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace vidorka {

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

bool lstatOf(const QString& path, struct stat* st)
{
    return ::lstat(native(path).constData(), st) == 0;
}

// rename(2) that never replaces the target. Filesystems without the flag get a check and a plain
// rename, which leaves a short race only there.
bool renameNoReplace(const QString& from, const QString& to, int* err)
{
    const QByteArray f = native(from), t = native(to);
    // With RENAME_NOREPLACE the call fails with EEXIST instead of replacing an existing target.
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return true;
    *err = errno;
    // Only EINVAL and ENOSYS, which mean the flag is unsupported, fall back; any other error is
    // final.
    if (*err != EINVAL && *err != ENOSYS)
        return false;
    struct stat st;
    if (::lstat(t.constData(), &st) == 0) {
        *err = EEXIST;
        return false;
    }
    if (::rename(f.constData(), t.constData()) == 0)
        return true;
    *err = errno;
    return false;
}

QString errorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

bool isAtOrUnder(const QString& path, const QString& folder)
{
    // Every absolute path lies under the root; the general rule would require a second "/" after
    // it.
    if (folder == u"/")
        return path.startsWith(u'/');
    // The separator check keeps "/a/bc" from counting as under "/a/b".
    return path == folder ||
           (path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == u'/');
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    // A path without "/" has no folder, and "/x" lies in the root.
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

bool DiskFs::isFile(const QString& path) const
{
    return QFileInfo(path).isFile();
}

bool DiskFs::isDir(const QString& path) const
{
    return QFileInfo(path).isDir();
}

bool DiskFs::exists(const QString& path) const
{
    struct stat st;
    return lstatOf(path, &st);
}

bool DiskFs::isCaseVariant(const QString& from, const QString& to) const
{
    if (from == to || folderOf(from) != folderOf(to) ||
        QString::compare(nameOf(from), nameOf(to), Qt::CaseInsensitive) != 0)
        return false;
    struct stat a, b;
    // The same device and inode means both names reach one file, as on a case-insensitive volume.
    return lstatOf(from, &a) && lstatOf(to, &b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool DiskFs::move(const QString& from, const QString& to, QString* error)
{
    int err = 0;
    if (renameNoReplace(from, to, &err))
        return true;
    if (err == EEXIST && isCaseVariant(from, to)) {
        // A case-insensitive volume: step aside to a free name first.
        const QString folder = folderOf(from);
        QString temporary;
        // Tries .vidorka-rename-0, -1 and so on in the source's folder until a name is free,
        // dangling links included.
        for (int n = 0; temporary.isEmpty() || exists(temporary); ++n)
            temporary = folder + QStringLiteral("/.vidorka-rename-") + QString::number(n);
        if (renameNoReplace(from, temporary, &err)) {
            if (renameNoReplace(temporary, to, &err))
                return true;
            int ignored = 0;
            // If the second step fails, the entry goes back to its old name, and err keeps the
            // second step's failure for the message.
            renameNoReplace(temporary, from, &ignored);
        }
    }
    if (error)
        *error = errorText(err);
    return false;
}

void PlannedFs::addMove(const QString& from, const QString& to)
{
    m_moves.append({from, to});
    m_touched.insert(from);
    m_touched.insert(to);
}

QString PlannedFs::inBase(const QString& path) const
{
    bool touched = false;
    // Walks up from the path to "/"; a path with no touched ancestor needs no translation.
    for (QString at = path; !touched && !at.isEmpty(); at = at == u"/" ? QString() : folderOf(at))
        touched = m_touched.contains(at);
    if (!touched)
        return path;
    QString p = path;
    // Undoes the moves from last to first: a path under a target becomes its source, and a path
    // under a source is gone. E.g. after /a→/b, /b/x maps to /a/x, and /a/x gives empty.
    for (qsizetype i = m_moves.size() - 1; i >= 0; --i) {
        const auto& [from, to] = m_moves[i];
        if (isAtOrUnder(p, to))
            p = from + p.mid(to.size());
        else if (isAtOrUnder(p, from))
            return {};
    }
    return p;
}

bool PlannedFs::isFile(const QString& path) const
{
    const QString p = inBase(path);
    return !p.isEmpty() && m_base.isFile(p);
}

bool PlannedFs::isDir(const QString& path) const
{
    const QString p = inBase(path);
    return !p.isEmpty() && m_base.isDir(p);
}

bool PlannedFs::exists(const QString& path) const
{
    const QString p = inBase(path);
    return !p.isEmpty() && m_base.exists(p);
}

bool PlannedFs::isCaseVariant(const QString& from, const QString& to) const
{
    const QString f = inBase(from), t = inBase(to);
    return !f.isEmpty() && !t.isEmpty() && m_base.isCaseVariant(f, t);
}

} // namespace vidorka
