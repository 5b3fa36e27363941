#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// Names derived from a list file's path: the list key that names its companion lists and
// backups, its display name, and the recent-lists string.
namespace vidorka {

// The path without its last four characters (".xls"), every separator turned into "~" (and on
// Windows the drive colon too): "/home/eva/Filmy/Moje.xls" → "~home~eva~Filmy~Moje".
QString listKey(const QString& listPath);
// The list path a key stands for: "~" back to separators, ".xls" appended.
QString listPathFromKey(const QString& key);

// The file name after the last separator without its last four characters: "…/Moje.xls" → "Moje".
QString listDisplayName(const QString& listPath);
// The caption of the main window for a list: "Moje - Vidorka".
QString listWindowCaption(const QString& listPath);

// Companion lists kept per list file in folders of the data folder.
enum class Companion
{
    WatchedFolders,
    Ignored,
    IgnoredMissing
};
inline constexpr Companion AllCompanions[] = {Companion::WatchedFolders, Companion::Ignored,
                                              Companion::IgnoredMissing};
QString companionFolderName(Companion which);
QString companionPath(const QString& dataDir, Companion which, const QString& listPath);
// The ids a list held at its last completed synchronisation, beside the companion lists in
// "synchronizace"; a list without one has never been synchronised on this computer.
QString syncMemoryPath(const QString& dataDir, const QString& listPath);

// Backups in the folder "zálohy": key + "%" + "yyyy-MM-dd-hh-mm-ss" + ".xls".
inline constexpr char16_t BackupFolderName[] = u"zálohy";
QString backupFileName(const QString& listPath, const QDateTime& when);
struct BackupName
{
    QString listPath;
    QString displayName;
    QString timeText;
};
// Whether a file name in "zálohy" is a backup, and what it says.
bool parseBackupName(const QString& fileName, BackupName* parsed = nullptr);

// The recent-lists string: paths each followed by "|", most recent first.
QStringList recentEntries(const QString& recent);
// Puts path first, keeping the order of the others.
QString putRecentFirst(const QString& recent, const QString& path);
// Removes path and its "|"; returns whether it was there.
bool removeRecent(QString& recent, const QString& path);

// The rows of the open-list dialog: display names, full paths where names clash.
struct RecentRow
{
    QString shown;
    QString path;
};
std::vector<RecentRow> recentRows(const QString& recent);

} // namespace vidorka
