/*
 * Moves a file or folder without ever replacing an existing name. It tries a no-replace rename
 * first, and copies only when the rename reports a different file system. Copier walks the tree
 * recursively, hashes each file as it is written, fsyncs it and reads it back to compare. It
 * reports cumulative bytes against a total measured by treeSize beforehand. After a successful
 * copy removeTree deletes the source; after a failure it deletes only what Copier created.
 * movingUnit widens disc-structure paths to their title folder.
 */
#include "adding/CrossDeviceMove.h"

#include "adding/FileNames.h"
#include "adding/FsDir.h"
#include "adding/Relocation.h"

#include <QCryptographicHash>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vidorka {

namespace {

// Read and write buffer of 1 MiB, used both for copying and for verifying.
constexpr qsizetype Chunk = 1 << 20;

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// rename(2) that never replaces the target; without the flag, a check first (a short race there
// only).
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int err = errno;
    // EINVAL and ENOSYS mean the kernel or file system lacks RENAME_NOREPLACE; any other error is
    // final.
    if (err != EINVAL && err != ENOSYS)
        return err;
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Sums the sizes of regular files only, so links, devices and unreadable entries add 0. The sum is
// the total passed to the progress callback.
qint64 treeSize(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return 0;
    if (!S_ISDIR(st.st_mode))
        return S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
    qint64 sum = 0;
    fs::Dir dir = fs::Dir::open(path);
    if (const auto listing = dir.list()) {
        for (const auto& entry : listing->entries())
            sum += treeSize(path + '/' + listing->cName(entry));
    }
    return sum;
}

// Removes a file, a link or a whole folder; true when nothing is left.
bool removeTree(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) {
        std::vector<QByteArray> children;
        {
            // Closed before the folder goes.
            fs::Dir dir = fs::Dir::open(path);
            if (auto listing = dir.list()) {
                for (const auto& entry : listing->entries())
                    children.push_back(path + '/' + listing->cName(entry));
            }
        }
        bool ok = true;
        for (const QByteArray& child : children)
            ok = removeTree(child) && ok;
        return ok && ::rmdir(path.constData()) == 0;
    }
    return ::unlink(path.constData()) == 0;
}

class Copier
{
public:
    // Holds a reference to the callback, so the callback must outlive the Copier.
    Copier(qint64 total, const MoveProgress& progress) : m_total(total), m_progress(progress) {}

    // Copies from to the new name to, which must not exist yet.
    bool copy(const QByteArray& from, const QByteArray& to)
    {
        struct stat st;
        if (::lstat(from.constData(), &st) != 0)
            return fail(errno);
        if (S_ISLNK(st.st_mode)) {
            // st_size is the link target's length; the extra byte leaves room for the terminator,
            // which readlink does not write.
            std::vector<char> target(std::size_t(st.st_size) + 1);
            const ssize_t n = ::readlink(from.constData(), target.data(), target.size());
            if (n < 0)
                return fail(errno);
            target[std::size_t(n)] = 0;
            if (::symlink(target.data(), to.constData()) != 0)
                return fail(errno);
            m_madeTop = true;
            return true;
        }
        if (S_ISDIR(st.st_mode)) {
            if (::mkdir(to.constData(), st.st_mode & 07777) != 0)
                return fail(errno);
            m_madeTop = true;
            fs::Dir dir = fs::Dir::open(from);
            const auto listing = dir.list();
            // fail turns a zero error into EIO, so a failed listing still reports an error.
            if (!listing)
                return fail(dir.error());
            for (const auto& entry : listing->entries()) {
                const char* name = listing->cName(entry);
                // The first failing child stops the whole copy; the partial tree is cleaned up by
                // the caller.
                if (!copy(from + '/' + name, to + '/' + name))
                    return false;
            }
            return true;
        }
        // Devices, FIFOs and sockets are not copied.
        if (!S_ISREG(st.st_mode))
            return fail(ENOTSUP);
        return copyFile(from, to, st.st_mode & 07777);
    }

    bool cancelled() const { return m_cancelled; }
    // The target was made by this copy (the first thing created is always the target itself).
    bool madeTarget() const { return m_madeTop; }
    int error() const { return m_error; }

private:
    bool fail(int err)
    {
        // Keeps error() nonzero after any failure, so the caller never formats errno 0.
        m_error = err ? err : EIO;
        return false;
    }

    bool copyFile(const QByteArray& from, const QByteArray& to, mode_t mode)
    {
        const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return fail(errno);
        // O_EXCL: a name that appeared meanwhile is never overwritten.
        const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (out < 0) {
            const int err = errno;
            ::close(in);
            return fail(err);
        }
        // Set as soon as the output exists, so a later failure removes this partial file.
        m_madeTop = true;
        QCryptographicHash written(QCryptographicHash::Sha256);
        QByteArray buffer(Chunk, Qt::Uninitialized);
        bool ok = true;
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), std::size_t(buffer.size()));
            if (n < 0) {
                ok = fail(errno);
                break;
            }
            if (n == 0)
                break;
            // write may accept only part of the chunk, so the loop continues from the offset until
            // the chunk is fully written.
            for (ssize_t off = 0; off < n;) {
                const ssize_t w = ::write(out, buffer.constData() + off, std::size_t(n - off));
                if (w < 0) {
                    ok = fail(errno);
                    break;
                }
                off += w;
            }
            if (!ok)
                break;
            // The hash covers exactly the bytes written; verify must reproduce it from disk.
            written.addData(QByteArrayView(buffer.constData(), n));
            m_done += n;
            // m_done accumulates across all files of the tree, so progress is for the whole move.
            // A false return marks the copy as cancelled rather than failed.
            if (m_progress && !m_progress(m_done, m_total)) {
                m_cancelled = true;
                ok = false;
                break;
            }
        }
        // Data is flushed to the device before the read-back, so verification reads what was
        // stored.
        if (ok && ::fsync(out) != 0)
            ok = fail(errno);
        if (::close(out) != 0 && ok)
            ok = fail(errno);
        ::close(in);
        return ok && verify(to, written.result());
    }

    bool verify(const QByteArray& path, const QByteArray& expected)
    {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return fail(errno);
        QCryptographicHash read(QCryptographicHash::Sha256);
        QByteArray buffer(Chunk, Qt::Uninitialized);
        ssize_t n;
        while ((n = ::read(fd, buffer.data(), std::size_t(buffer.size()))) > 0)
            read.addData(QByteArrayView(buffer.constData(), n));
        ::close(fd);
        // n == 0 means end of file was reached. A read error or a checksum mismatch is reported as
        // EIO.
        return (n == 0 && read.result() == expected) || fail(EIO);
    }

    qint64 m_total;
    qint64 m_done = 0;
    const MoveProgress& m_progress;
    bool m_cancelled = false;
    bool m_madeTop = false;
    int m_error = 0;
};

} // namespace

MoveOutcome moveAcrossVolumes(const QString& from, const QString& to, QString* error,
                              const MoveProgress& progress)
{
    const QByteArray f = encodeFileName(from), t = encodeFileName(to);
    struct stat st;
    // Checked before renaming, so an existing target is reported without trying anything.
    if (::lstat(t.constData(), &st) == 0) {
        if (error)
            *error = errnoText(EEXIST);
        return MoveOutcome::TargetExists;
    }
    const int err = renameNoReplace(f, t);
    if (err == 0)
        return MoveOutcome::Moved;
    // ENOTEMPTY comes from renaming a folder onto a non-empty folder; it is reported as an
    // existing target as well.
    if (err == EEXIST || err == ENOTEMPTY) {
        if (error)
            *error = errnoText(EEXIST);
        return MoveOutcome::TargetExists;
    }
    // Only EXDEV, a different file system, leads to copying.
    if (err != EXDEV) {
        if (error)
            *error = errnoText(err);
        return MoveOutcome::Failed;
    }

    Copier copier(treeSize(f), progress);
    if (!copier.copy(f, t)) {
        // Only what this copy made is removed: a target that appeared meanwhile is someone else's.
        if (copier.madeTarget())
            removeTree(t);
        if (error)
            *error = copier.cancelled() ? QString() : errnoText(copier.error());
        return copier.cancelled() ? MoveOutcome::Cancelled : MoveOutcome::Failed;
    }
    // If removing the source fails, the verified copy stays and the source may be partly deleted.
    if (!removeTree(f)) {
        if (error)
            *error = errnoText(errno);
        return MoveOutcome::Failed;
    }
    return MoveOutcome::Moved;
}

QString movingUnit(const QString& itemPath)
{
    const QString name = itemPath.mid(itemPath.lastIndexOf(u'/') + 1);
    // BDMV must match exactly, while VIDEO_TS.IFO matches in any case.
    if (name == u"BDMV" || name.compare(u"VIDEO_TS.IFO", Qt::CaseInsensitive) == 0) {
        const auto [above, rest] = relocationParts(itemPath);
        const QString title = rest.section(u'/', 0, 0);
        // The path widens only when rest has more than one segment; its first segment is joined to
        // above with exactly one slash.
        if (!above.isEmpty() && rest.contains(u'/'))
            return above.endsWith(u'/') ? above + title : above + u'/' + title;
    }
    return itemPath;
}

} // namespace vidorka
