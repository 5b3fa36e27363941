#include "adding/FsDir.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

Dir Dir::open(const QString& path)
{
    Dir dir;
    const QByteArray encoded = QFile::encodeName(path.isEmpty() ? QStringLiteral(".") : path);
    dir.adopt(::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), nullptr);
    return dir;
}

Dir Dir::openChild(const QByteArray& name) const
{
    Dir dir;
    if (isOpen())
        dir.adopt(::openat(m_fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), &m_chain);
    return dir;
}

bool Dir::adopt(int fd, const std::vector<Identity>* ancestors)
{
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    const Identity self{quint64(st.st_dev), quint64(st.st_ino)};
    if (ancestors) {
        for (const Identity& above : *ancestors) {
            if (above.device == self.device && above.inode == self.inode) {
                ::close(fd);
                return false;
            }
        }
        m_chain = *ancestors;
    }
    m_chain.push_back(self);
    m_fd = fd;
    return true;
}

Dir::Dir(Dir&& other) noexcept : m_fd(other.m_fd), m_chain(std::move(other.m_chain))
{
    other.m_fd = -1;
}

Dir& Dir::operator=(Dir&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_chain = std::move(other.m_chain);
        other.m_fd = -1;
    }
    return *this;
}

Dir::~Dir()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::vector<DirEntry> Dir::entries() const
{
    std::vector<DirEntry> out;
    if (!isOpen())
        return out;
    // The stream gets its own descriptor so that this folder stays open for openat and fstatat.
    const int listFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (listFd < 0)
        return out;
    DIR* stream = ::fdopendir(listFd);
    if (!stream) {
        ::close(listFd);
        return out;
    }
    ::rewinddir(stream);
    while (const dirent* e = ::readdir(stream)) {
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
            // Links are followed; some file systems give no type at all.
            struct stat st;
            if (::fstatat(m_fd, name, &st, 0) == 0)
                type = typeOfMode(st.st_mode);
            break;
        }
        default:
            break;
        }
        out.push_back({QByteArray(name), type});
    }
    ::closedir(stream);
    return out;
}

std::optional<qint64> Dir::entrySize(const QByteArray& name) const
{
    struct stat st;
    if (!isOpen() || ::fstatat(m_fd, name.constData(), &st, 0) != 0)
        return std::nullopt;
    return qint64(st.st_size);
}

} // namespace vidorka::fs
