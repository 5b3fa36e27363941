/*
 * Puts this object in place of the process-wide file operations for its lifetime; each override
 * counts its call kind through hit() and either returns the planned error or forwards to FileOps.
 */
#include "support/FileFaults.h"

#include <unistd.h>

namespace vidorka::test {

FileFaults::FileFaults(std::optional<Fault> fault) : m_fault(fault)
{
    setFileOps(this);
}

FileFaults::~FileFaults()
{
    setFileOps(nullptr);
}

int FileFaults::hit(Call call)
{
    // Counts start at 1 per kind: Fault{Write, 3, ENOSPC} lets two writes through, fails the third
    // with ENOSPC, and lets later writes through again.
    const int n = ++m_counts[std::size_t(call)];
    if (!m_fault || m_fault->call != call || m_fault->n != n)
        return 0;
    m_fired = true;
    // _exit skips destructors and exit handlers, so files are left as a crash would leave them.
    if (m_fault->cut)
        ::_exit(CutExitCode);
    return m_fault->error;
}

int FileFaults::create(const QByteArray& path, int mode, int& fd)
{
    if (const int e = hit(Call::Create)) {
        fd = -1;
        return e;
    }
    return FileOps::create(path, mode, fd);
}

int FileFaults::write(int fd, const char* data, qint64 size, qint64 offset, qint64& written)
{
    if (const int e = hit(Call::Write)) {
        written = 0;
        return e;
    }
    return FileOps::write(fd, data, size, offset, written);
}

int FileFaults::sync(int fd)
{
    if (const int e = hit(Call::Sync))
        return e;
    return FileOps::sync(fd);
}

int FileFaults::close(int fd)
{
    // A failing close still frees the descriptor, as on Linux.
    if (const int e = hit(Call::Close)) {
        FileOps::close(fd);
        return e;
    }
    return FileOps::close(fd);
}

int FileFaults::rename(const QByteArray& from, const QByteArray& to)
{
    if (const int e = hit(Call::Rename))
        return e;
    return FileOps::rename(from, to);
}

int FileFaults::remove(const QByteArray& path)
{
    if (const int e = hit(Call::Remove))
        return e;
    return FileOps::remove(path);
}

const char* callName(FileOps::Call call)
{
    static const char* const names[] = {"create", "write", "sync", "close", "rename", "remove"};
    // Indexed by the enum's value, so the names must stay in the order of Call.
    return names[int(call)];
}

} // namespace vidorka::test
