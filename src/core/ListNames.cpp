/*
 * Derives every file name tied to a list from the list's path: a key with separators turned into
 * "~", from which companion, sync-memory and backup names are built and which parseBackupName
 * turns back into a path. It also handles the recent-lists string, splitting it, moving or
 * removing whole entries and building the open-list dialog's rows.
 */
#include "core/ListNames.h"

#include <QDir>

namespace vidorka {

namespace {

constexpr QChar KeySeparator = u'~';

#ifdef Q_OS_WIN
constexpr bool DriveColon = true;
#else
constexpr bool DriveColon = false;
#endif

bool isSeparator(QChar c)
{
    // Both "/" and the platform separator count, so on Windows a path may mix "/" and "\".
    return c == u'/' || c == QDir::separator();
}

qsizetype lastSeparator(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path[i]))
            return i;
    }
    return -1;
}

} // namespace

QString listKey(const QString& listPath)
{
    // The last four characters are dropped whatever they are; a path shorter than four characters
    // yields an empty key.
    QString key = listPath.chopped(std::min<qsizetype>(4, listPath.size()));
    for (QChar& c : key) {
        if (isSeparator(c))
            c = KeySeparator;
    }
    // On Windows "C:\Filmy\Moje.xls" first becomes "C:~Filmy~Moje", then index 1 turns the drive
    // colon into "~", giving "C~~Filmy~Moje".
    if (DriveColon && key.size() > 1)
        key[1] = KeySeparator;
    return key;
}

QString listPathFromKey(const QString& key)
{
    QString path = key;
    path.replace(KeySeparator, QDir::separator());
    // Reverses listKey: "C~~Filmy~Moje" becomes "C\\Filmy\Moje", and index 1 turns back into the
    // colon, giving "C:\Filmy\Moje.xls".
    if (DriveColon && path.size() > 1)
        path[1] = u':';
    return path + QStringLiteral(".xls");
}

QString listDisplayName(const QString& listPath)
{
    const QString name = listPath.mid(lastSeparator(listPath) + 1);
    // A name of fewer than four characters gives an empty display name.
    return name.chopped(std::min<qsizetype>(4, name.size()));
}

QString listWindowCaption(const QString& listPath)
{
    return listDisplayName(listPath) + QStringLiteral(" - Vidorka");
}

QString companionFolderName(Companion which)
{
    switch (which) {
    case Companion::WatchedFolders:
        return QStringLiteral("sledované složky");
    case Companion::Ignored:
        return QStringLiteral("ignorované");
    case Companion::IgnoredMissing:
        break;
    }
    // IgnoredMissing, and any value outside the enum, reach this return.
    return QStringLiteral("ignorované neexistující");
}

QString companionPath(const QString& dataDir, Companion which, const QString& listPath)
{
    return QDir(dataDir).filePath(companionFolderName(which) + u'/' + listKey(listPath) +
                                  QStringLiteral(".dat"));
}

QString syncMemoryPath(const QString& dataDir, const QString& listPath)
{
    return QDir(dataDir).filePath(QStringLiteral("synchronizace/") + listKey(listPath) +
                                  QStringLiteral(".dat"));
}

QString backupFileName(const QString& listPath, const QDateTime& when)
{
    return listKey(listPath) + u'%' + when.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) +
           QStringLiteral(".xls");
}

bool parseBackupName(const QString& fileName, BackupName* parsed)
{
    if (!fileName.endsWith(u".xls"))
        return false;
    const qsizetype percent = fileName.indexOf(u'%');
    if (percent < 0)
        return false;
    const QString key = fileName.left(percent);
    // Keys of absolute paths start with "~", or on Windows have "~" in place of the drive colon,
    // so files in the folder whose name before "%" lacks this are not taken as backups.
    const bool keyed = DriveColon ? key.size() > 1 && key[1] == KeySeparator : key.startsWith(KeySeparator);
    if (!keyed)
        return false;
    if (parsed) {
        parsed->listPath = listPathFromKey(key);
        parsed->displayName = key.mid(key.lastIndexOf(KeySeparator) + 1);
        // Drops the "%" and the four characters of ".xls", leaving only the time text between
        // them.
        parsed->timeText = fileName.mid(percent + 1, fileName.size() - percent - 1 - 4);
    }
    return true;
}

QStringList recentEntries(const QString& recent)
{
    QStringList entries;
    qsizetype start = 0;
    // "a|b|" gives "a" and "b"; text after the last "|" is not returned, so "a|b" gives only "a".
    for (qsizetype bar = recent.indexOf(u'|'); bar >= 0; bar = recent.indexOf(u'|', start)) {
        entries.append(recent.mid(start, bar - start));
        start = bar + 1;
    }
    return entries;
}

QString putRecentFirst(const QString& recent, const QString& path)
{
    QString rest = recent;
    removeRecent(rest, path);
    return path + u'|' + rest;
}

bool removeRecent(QString& recent, const QString& path)
{
    // Only whole entries count: a path that merely ends another entry is not that entry.
    qsizetype start = 0;
    for (const QString& entry : recentEntries(recent)) {
        if (entry == path) {
            // start has summed each earlier entry plus its bar, so this removes exactly the
            // matching entry and its "|"; only the first match is removed.
            recent.remove(start, entry.size() + 1);
            return true;
        }
        start += entry.size() + 1;
    }
    return false;
}

std::vector<RecentRow> recentRows(const QString& recent)
{
    std::vector<RecentRow> rows;
    for (const QString& path : recentEntries(recent)) {
        RecentRow row{listDisplayName(path), path};
        for (RecentRow& earlier : rows) {
            // When two paths share a display name, both rows show their full paths:
            // "/a/Moje.xls|/b/Moje.xls|" gives two rows, each shown as its path.
            if (earlier.shown == row.shown) {
                earlier.shown = earlier.path;
                row.shown = row.path;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace vidorka
