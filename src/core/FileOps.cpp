/*
 * Routes every disk call of a save through the replaceable FileOps instance, and builds SafeFile
 * on top of it. open creates a uniquely named temporary file beside the target, and writes gather
 * in a buffer that goes out with positional writes. commit flushes, syncs, closes, renames over
 * the target and syncs the folder. The first failure is kept in m_error, the remaining steps are
 * skipped and the temporary is deleted. writeFileSafely wraps the open, write and commit sequence
 * for a whole buffer.
 */
#include "core/FileOps.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vidorka {

namespace {

FileOps realOps;
FileOps* currentOps = &realOps;

// Small writes (the compound-file writer sends records of a few bytes) are gathered into one
// system call.
constexpr qint64 BufferSize = 64 * 1024;

// Falls back to EIO so that a failed call never returns 0, which callers read as success.
int lastError()
{
    return errno ? errno : EIO;
}

} // namespace

int FileOps::create(const QByteArray& path, int mode, int& fd)
{
    fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    return fd < 0 ? lastError() : 0;
}

int FileOps::write(int fd, const char* data, qint64 size, qint64 offset, qint64& written)
{
    const ssize_t n = ::pwrite(fd, data, std::size_t(size), off_t(offset));
    written = n < 0 ? 0 : qint64(n);
    return n < 0 ? lastError() : 0;
}

int FileOps::sync(int fd)
{
    return ::fsync(fd) == 0 ? 0 : lastError();
}

int FileOps::close(int fd)
{
    // Linux frees the descriptor even when close reports an error: it must not be retried.
    return ::close(fd) == 0 ? 0 : lastError();
}

int FileOps::rename(const QByteArray& from, const QByteArray& to)
{
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : lastError();
}

int FileOps::remove(const QByteArray& path)
{
    // A file that is already gone counts as removed.
    return ::unlink(path.constData()) == 0 || errno == ENOENT ? 0 : lastError();
}

FileOps& fileOps()
{
    return *currentOps;
}

void setFileOps(FileOps* ops)
{
    currentOps = ops ? ops : &realOps;
}

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

SafeFile::SafeFile(const QString& path) : m_target(path)
{
    // A link keeps pointing at the list: its target is what gets replaced.
    const QFileInfo info(path);
    if (info.isSymLink())
        m_target = info.symLinkTarget();
}

// An open, uncommitted file is dropped, so destroying a SafeFile without commit leaves the target
// as it was.
SafeFile::~SafeFile()
{
    if (isOpen())
        cancelWriting();
}

bool SafeFile::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly) || (mode & ReadOnly) || (mode & Append)) {
        setErrorString(QStringLiteral("SafeFile writes a whole new file only"));
        return false;
    }
    m_error = 0;
    m_size = 0;
    m_buffer.clear();
    // An existing file keeps its permissions.
    struct stat existing = {};
    const QByteArray target = QFile::encodeName(m_target);
    // Only the permission bits are kept. A missing target gives 0666, which the process umask then
    // reduces when the file is created.
    const int permissions = ::stat(target.constData(), &existing) == 0 ? int(existing.st_mode & 07777) : 0666;
    for (int attempt = 0;; ++attempt) {
        // The name is the target plus ".tmp" and up to six hex digits, e.g. "films.xls.tmp3fa1c2".
        // On a name clash a new name is drawn, 21 tries in all.
        m_temp = target + ".tmp" + QByteArray::number(QRandomGenerator::global()->generate() & 0xffffff, 16);
        const int e = fileOps().create(m_temp, permissions, m_fd);
        if (e == 0)
            break;
        if (e != EEXIST || attempt == 20)
            return fail(e);
    }
    // create's mode passes through the umask, so an existing file's exact bits are set again on
    // the descriptor.
    if (permissions != 0666)
        ::fchmod(m_fd, mode_t(permissions));
    return QIODevice::open(WriteOnly | Unbuffered);
}

bool SafeFile::fail(int error)
{
    // Only the first failure is recorded, so a later cleanup error cannot replace the reason the
    // caller reports.
    if (m_error == 0) {
        m_error = error;
        setErrorString(systemErrorText(error));
    }
    return false;
}

bool SafeFile::seek(qint64 pos)
{
    return pos >= 0 && QIODevice::seek(pos);
}

qint64 SafeFile::readData(char*, qint64)
{
    return -1;
}

qint64 SafeFile::writeData(const char* data, qint64 size)
{
    if (m_error)
        return -1;
    const qint64 at = pos();
    // The buffer holds one contiguous run starting at m_bufferStart, so a write after a seek
    // elsewhere flushes it first. E.g. 100 bytes buffered at 0, then a seek to 40 and a write: the
    // 100 bytes go out at offset 0 and a new run starts at 40.
    if (!m_buffer.isEmpty() && at != m_bufferStart + m_buffer.size() && !flushBuffer())
        return -1;
    if (m_buffer.isEmpty())
        m_bufferStart = at;
    m_buffer.append(data, size);
    // The size is the furthest byte ever written, so writing after a backward seek does not shrink
    // it.
    m_size = std::max(m_size, at + size);
    if (m_buffer.size() >= BufferSize && !flushBuffer())
        return -1;
    return size;
}

bool SafeFile::flushBuffer()
{
    qint64 done = 0;
    // pwrite may write less than asked, so the loop resumes at done with the matching file offset.
    // Interrupted calls are retried, and a zero-byte write becomes EIO so the loop cannot spin.
    while (done < m_buffer.size()) {
        qint64 written = 0;
        const int e = fileOps().write(m_fd, m_buffer.constData() + done, m_buffer.size() - done,
                                      m_bufferStart + done, written);
        if (e == EINTR)
            continue;
        if (e)
            return fail(e);
        if (written <= 0)
            return fail(EIO);
        done += written;
    }
    m_buffer.clear();
    return true;
}

bool SafeFile::commit()
{
    if (!isOpen())
        return false;
    bool ok = m_error == 0 && flushBuffer();
    if (ok) {
        if (const int e = fileOps().sync(m_fd))
            ok = fail(e);
    }
    // The descriptor is closed even after an earlier failure; a close error counts only when
    // nothing failed before it.
    const int closed = fileOps().close(m_fd);
    m_fd = -1;
    if (ok && closed)
        ok = fail(closed);
    if (ok) {
        if (const int e = fileOps().rename(m_temp, QFile::encodeName(m_target)))
            ok = fail(e);
    }
    if (ok) {
        // The new name itself must reach the disk; where a folder cannot be synced the file is
        // still complete under one name or the other.
        const QByteArray folder = QFile::encodeName(QFileInfo(m_target).absolutePath());
        // If the folder cannot be opened, its sync is skipped, and a failed folder sync is not
        // reported because the rename has already succeeded.
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    } else {
        // After any failure the temporary is deleted and the target keeps its old content.
        fileOps().remove(m_temp);
    }
    m_buffer.clear();
    closeDevice();
    return ok;
}

void SafeFile::cancelWriting()
{
    discard();
    closeDevice();
}

void SafeFile::closeDevice()
{
    QIODevice::close();
    // Closing may clear the reason, which the caller still needs.
    if (m_error)
        setErrorString(systemErrorText(m_error));
}

void SafeFile::discard()
{
    if (m_fd >= 0) {
        fileOps().close(m_fd);
        m_fd = -1;
        fileOps().remove(m_temp);
    }
    m_buffer.clear();
}

bool writeFileSafely(const QString& path, QByteArrayView bytes, QString* error)
{
    SafeFile file(path);
    // A short write fails the save too. errorString then holds the system's reason, or the refusal
    // text from open.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes.data(), bytes.size()) == bytes.size() &&
        file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace vidorka
