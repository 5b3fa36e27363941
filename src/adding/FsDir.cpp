#include "adding/FsDir.h"

#include <QFile>
#include <cstring>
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

Dir Dir::openChild(const char* name) const
{
    Dir dir;
    if (isOpen())
        dir.adopt(::openat(m_fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC), &m_chain);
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

void Listing::append(const char* name, EntryType type)
{
    const qsizetype length = qsizetype(std::strlen(name));
    m_entries.push_back({m_names.size(), length, type});
    m_names.append(name, length + 1);
}

Listing Dir::list() const
{
    Listing out;
    if (!isOpen())
        return out;
    auto add = [&](const char* name, unsigned char dType) {
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            return;
        EntryType type = EntryType::Other;
        switch (dType) {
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
        out.append(name, type);
    };
#ifdef __linux__
    // Straight from the kernel: no stream, no second descriptor. The buffer lives only while the
    // folder is read, never across the walk into its sub-folders.
    ::lseek(m_fd, 0, SEEK_SET);
    alignas(8) char buffer[32768];
    for (;;) {
        const ssize_t got = ::getdents64(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
            add(e->d_name, e->d_type);
            at += e->d_reclen;
        }
    }
#else
    const int listFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (listFd < 0)
        return out;
    DIR* stream = ::fdopendir(listFd);
    if (!stream) {
        ::close(listFd);
        return out;
    }
    ::rewinddir(stream);
    while (const dirent* e = ::readdir(stream))
        add(e->d_name, e->d_type);
    ::closedir(stream);
#endif
    return out;
}

std::optional<qint64> Dir::entrySize(const char* name) const
{
    struct stat st;
    if (!isOpen() || ::fstatat(m_fd, name, &st, 0) != 0)
        return std::nullopt;
    return qint64(st.st_size);
}

} // namespace vidorka::fs
