#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace vidorka::test {

// Pages saved from the real sites. They live beside the project, not in it; a test that needs one
// skips when it is absent.
inline QString realPagePath(const char* name)
{
    return QStringLiteral(VIDORKA_CSFD_REAL_PAGES "/") + QString::fromUtf8(name);
}

// The page's text, empty when the file is absent or unreadable.
inline QString realPage(const char* name)
{
    QFile f(realPagePath(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline QByteArray realPageBytes(const char* name)
{
    QFile f(realPagePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace vidorka::test
