/*
 * Thin wrappers over POSIX calls for walking folders and reading files. openLong opens a path
 * longer than PATH_MAX as runs of whole components, each opened relative to the previous
 * descriptor. Dir::open uses it and records the folder's device and inode. Dir::list reads the
 * entries with readdir into one Listing, making a status call only where readdir gives no type.
 * Dir owns its descriptor, which passes to the DIR stream once listing starts; regularFileSize and
 * readRegularFileHead check for a regular file before sizing or reading it.
 */
#include "adding/FsDir.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vidorka::fs {

namespace {

EntryType typeOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return EntryType::Folder;
    if (S_ISREG(mode))
        return EntryType::File;
    return EntryType::Other;
}

#ifdef O_PATH
// Intermediate pieces are only passed through, so O_PATH opens them without needing read
// permission, where the platform has it.
constexpr int PassThroughFlags = O_PATH | O_DIRECTORY;
#else
constexpr int PassThroughFlags = O_RDONLY | O_DIRECTORY;
#endif

// openat(AT_FDCWD, path, flags). A path longer than one call takes (deep trees pass PATH_MAX) is
// opened piece by piece, each piece a run of whole components, holding at most two descriptors.
int openLong(QByteArrayView path, int flags)
{
    int base = AT_FDCWD;
    for (;;) {
        // E.g. with PATH_MAX 4096, a 5000-byte path is cut at its last '/' within the first 4095
        // bytes. That piece is opened, and the rest, with its leading slashes dropped, is opened
        // relative to it.
        const bool last = path.size() < PATH_MAX;
        qsizetype cut = path.size();
        if (!last) {
            cut = path.first(PATH_MAX - 1).lastIndexOf('/');
            if (cut < 0) {
                if (base != AT_FDCWD)
                    ::close(base);
                errno = ENAMETOOLONG;
                return -1;
            }
            cut = qMax<qsizetype>(cut, 1); // "/" itself
        }
        const QByteArray piece = path.first(cut).toByteArray();
        const int fd = ::openat(base, piece.constData(), (last ? flags : PassThroughFlags) | O_CLOEXEC);
        // errno is saved before close can change it.
        const int error = errno;
        if (base != AT_FDCWD)
            ::close(base);
        if (fd < 0 || last) {
            errno = error;
            return fd;
        }
        base = fd;
        path = path.sliced(cut);
        while (!path.isEmpty() && path.front() == '/')
            path = path.sliced(1);
        // A path that ends at the cut leaves nothing to open; "." then names the folder just
        // opened.
        if (path.isEmpty())
            path = ".";
    }
}

bool statPath(QByteArrayView path, struct stat* st)
{
    if (path.size() < PATH_MAX)
        return ::stat(path.toByteArray().constData(), st) == 0;
    // A long path: the folder part goes through openLong, and the last component is looked up
    // relative to it, following links.
    const qsizetype slash = path.lastIndexOf('/');
    const int folder = openLong(path.first(slash + 1), PassThroughFlags);
    if (folder < 0)
        return false;
    const bool ok = ::fstatat(folder, path.sliced(slash + 1).toByteArray().constData(), st, 0) == 0;
    ::close(folder);
    return ok;
}

} // namespace

Dir Dir::open(QByteArrayView path)
{
    Dir dir;
    // An empty path means the current folder.
    const int fd = openLong(path.isEmpty() ? QByteArrayView(".") : path, O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        dir.m_error = errno;
        return dir;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        dir.m_error = errno;
        ::close(fd);
        return dir;
    }
    dir.m_fd = fd;
    // Device and inode name the folder whatever path reached it, which is what a FolderSet
    // compares.
    dir.m_identity = {quint64(st.st_dev), quint64(st.st_ino)};
    return dir;
}

bool Dir::missing() const
{
    // ENOENT (nothing there) and ENOTDIR (a non-folder in the way) separate absence from other
    // failures such as EACCES.
    return m_error == ENOENT || m_error == ENOTDIR;
}

// The moved-from Dir is left with -1 and no stream, so its destructor closes nothing.
Dir::Dir(Dir&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_stream(std::exchange(other.m_stream, nullptr)),
      m_error(other.m_error), m_identity(other.m_identity)
{}

Dir& Dir::operator=(Dir&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_stream = std::exchange(other.m_stream, nullptr);
        m_error = other.m_error;
        m_identity = other.m_identity;
    }
    return *this;
}

Dir::~Dir()
{
    close();
}

void Dir::close()
{
    // After fdopendir the stream owns the descriptor, and closedir closes both. Closing m_fd as
    // well would close it twice.
    if (m_stream)
        ::closedir(m_stream);
    else if (m_fd >= 0)
        ::close(m_fd);
    m_stream = nullptr;
    m_fd = -1;
}

void Listing::append(const char* name, EntryType type)
{
    const qsizetype length = qsizetype(std::strlen(name));
    m_entries.push_back({m_names.size(), length, type});
    // length + 1 keeps the terminating 0, so cName can hand the name to C calls such as fstatat.
    m_names.append(name, length + 1);
}

std::optional<Listing> Dir::list()
{
    if (!isOpen())
        return std::nullopt;
    // A second call rewinds the same stream rather than making another from the same descriptor.
    if (!m_stream) {
        m_stream = ::fdopendir(m_fd);
        if (!m_stream) {
            m_error = errno;
            return std::nullopt;
        }
    } else {
        ::rewinddir(m_stream);
    }
    Listing out;
    for (;;) {
        // readdir returns null both at the end and on an error. Setting errno to 0 first tells the
        // two apart after the loop.
        errno = 0;
        const dirent* e = ::readdir(m_stream);
        if (!e)
            break;
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        EntryType type = EntryType::Other;
        switch (e->d_type) {
        case DT_REG:
            type = EntryType::File;
            break;
        case DT_DIR:
            type = EntryType::Folder;
            break;
        case DT_LNK:
        case DT_UNKNOWN: {
            // Links are followed; some file systems give no type at all. A link that leads nowhere
            // is neither file nor folder.
            struct stat st;
            // Without AT_SYMLINK_NOFOLLOW the link is followed; if the call fails, the type stays
            // Other.
            if (::fstatat(m_fd, name, &st, 0) == 0)
                type = typeOfMode(st.st_mode);
            break;
        }
        default:
            break;
        }
        out.append(name, type);
    }
    if (errno != 0) {
        m_error = errno;
        return std::nullopt;
    }
    return out;
}

std::optional<qint64> Dir::entrySize(const char* name) const
{
    struct stat st;
    if (!isOpen() || ::fstatat(m_fd, name, &st, 0) != 0)
        return std::nullopt;
    return qint64(st.st_size);
}

std::optional<qint64> regularFileSize(QByteArrayView path)
{
    struct stat st;
    if (!statPath(path, &st) || !S_ISREG(st.st_mode))
        return std::nullopt;
    return qint64(st.st_size);
}

std::optional<QByteArray> readRegularFileHead(QByteArrayView path, qsizetype limit)
{
    // Looked at before opening: opening a device can act on it (a tape rewinds), and a pipe would
    // wait for a writer. Looked at again after opening, in case the name now leads elsewhere.
    struct stat st;
    if (!statPath(path, &st) || !S_ISREG(st.st_mode))
        return std::nullopt;
    // O_NONBLOCK keeps the open from waiting if the name now leads to a pipe. O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = openLong(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        QByteArray head(limit, Qt::Uninitialized);
        qsizetype got = 0;
        bool failed = false;
        // read may return fewer bytes than asked. The loop goes on until limit, end of file (0) or
        // an error, and retries after EINTR.
        while (got < limit) {
            const ssize_t n = ::read(fd, head.data() + got, std::size_t(limit - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failed = true;
            if (n <= 0)
                break;
            got += n;
        }
        // A read error gives nothing rather than the bytes read so far; a file shorter than limit
        // gives all of its bytes.
        if (!failed) {
            head.truncate(got);
            out = std::move(head);
        }
    }
    ::close(fd);
    return out;
}

} // namespace vidorka::fs
