#pragma once
// Files for the targets whose readers take a path: a scratch folder in memory where there is one
// (saves sync their files, which on a disk would slow the fuzzer a hundredfold) and the input
// written to a file there.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace vidorka::fuzz {

// The folder, with a trailing "/"; removed when the program ends.
inline const QString& scratchDir()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/vidorka-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/vidorka-fuzz-XXXXXX"));
    static const QString path = dir.isValid() ? dir.path() + u'/' : (std::abort(), QString());
    return path;
}

inline void writeInput(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
}

} // namespace vidorka::fuzz
