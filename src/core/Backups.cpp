/*
 * Keeps timestamped copies of list files in a backup folder under the data directory and reads
 * them back grouped by list. Vytvorit_zalohu creates the folder and copies the list, retrying each
 * step through the Prompter. It then prunes that list's oldest copies, using Nacteni_zaloh's
 * newest-first order. Nacteni_zaloh parses file names into groups, marks lists whose display names
 * clash, and sorts each group by time text. The delete and restore methods find their files in the
 * same folder through filePath.
 */
#include "core/Backups.h"

#include "core/Clock.h"
#include "core/FileOps.h"
#include "core/ListNames.h"
#include "core/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace vidorka {

Backups::Backups(const QString& dataDir, const Clock& clock, Prompter& prompter)
    : m_folder(QDir(dataDir).filePath(QString::fromUtf16(BackupFolderName))), m_clock(clock),
      m_prompter(prompter)
{}

QString Backups::filePath(const QString& fileName) const
{
    return QDir(m_folder).filePath(fileName);
}

bool Backups::Vytvorit_zalohu(const QString& listPath, const QString& keep)
{
    // Declining a retry returns false before anything is copied or pruned.
    if (!retryUntilDone(
            m_prompter, QStringLiteral("Vytvoření složky"),
            QStringLiteral("Nepodařilo se vytvořit složku pro zálohy. Přejete si to zkusit znovu?"),
            [&] { return QDir().mkpath(m_folder); }))
        return false;
    const QString target = filePath(backupFileName(listPath, m_clock.now()));
    if (!retryUntilDone(m_prompter, QStringLiteral("Vytvoření zálohy"),
                        QStringLiteral("Nepodařilo se vytvořit zálohu. Přejete si to zkusit znovu?"), [&] {
                            // A backup of the same second is replaced, only by a complete copy.
                            QFile source(listPath);
                            if (!source.open(QIODevice::ReadOnly))
                                return false;
                            const QByteArray bytes = source.readAll();
                            // readAll can return partial data after a failed read, so checking the
                            // error keeps a truncated copy from being written.
                            return source.error() == QFileDevice::NoError && writeFileSafely(target, bytes);
                        }))
        return false;

    // The backups are listed after the copy, so the new backup counts toward KeptPerList. The walk
    // starts at the oldest end: with five backups and keep empty, indexes 4 and 3 are deleted. A
    // skipped or failed deletion leaves count unchanged, and the walk moves on to the next newer
    // file.
    for (const BackedUpList& list : Nacteni_zaloh()) {
        if (list.listPath != listPath)
            continue;
        qsizetype count = list.files.size();
        for (qsizetype i = list.files.size() - 1; i >= 0 && count > KeptPerList; --i) {
            if (list.files[i] != keep && deleteBackup(list.files[i]))
                --count;
        }
    }
    return true;
}

std::vector<BackedUpList> Backups::Nacteni_zaloh() const
{
    std::vector<BackedUpList> lists;
    const QStringList names =
        QDir(m_folder).entryList({QStringLiteral("*.xls")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        BackupName parsed;
        if (!parseBackupName(name, &parsed))
            continue;
        // Only the previous group is compared, so one list's backups form a single group only when
        // the name-sorted listing puts them next to each other.
        if (lists.empty() || lists.back().listPath != parsed.listPath) {
            BackedUpList list{parsed.listPath, parsed.displayName, {}, {}};
            // Every earlier group is checked, so all lists that share a display name switch to
            // showing full paths, not just the first pair.
            for (BackedUpList& earlier : lists) {
                if (listDisplayName(earlier.listPath) == parsed.displayName) {
                    earlier.shown = earlier.listPath;
                    list.shown = list.listPath;
                }
            }
            lists.push_back(std::move(list));
        }
        lists.back().files.append(name);
        lists.back().times.append(parsed.timeText);
    }
    for (BackedUpList& list : lists) {
        // Time texts sort as they read; newest first.
        std::vector<qsizetype> order(std::size_t(list.files.size()));
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = qsizetype(i);
        // Sorting indexes keeps files and times reordered together; because the sort is stable,
        // equal time texts keep their name order.
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return list.times[a] > list.times[b]; });
        QStringList files, times;
        for (qsizetype i : order) {
            files.append(list.files[i]);
            times.append(list.times[i]);
        }
        list.files = files;
        list.times = times;
    }
    return lists;
}

QString Backups::newestBackup(const QString& listPath) const
{
    for (const BackedUpList& list : Nacteni_zaloh()) {
        if (list.listPath == listPath)
            return list.files.value(0);
    }
    return {};
}

bool Backups::deleteBackup(const QString& fileName) const
{
    const QString path = filePath(fileName);
    return !QFileInfo::exists(path) || QFile::remove(path);
}

bool Backups::deleteBackupsOf(const QString& listPath) const
{
    // deleteBackup runs before && all, so every file is tried even after one fails.
    bool all = true;
    for (const BackedUpList& list : Nacteni_zaloh()) {
        if (list.listPath != listPath)
            continue;
        for (const QString& file : list.files)
            all = deleteBackup(file) && all;
    }
    return all;
}

bool Backups::copyBackupOver(const QString& fileName, const QString& listPath, QString* error) const
{
    QFile source(filePath(fileName));
    // The folder is created before the backup is opened; error must be non-null, because the
    // failures handled here write to it.
    if (!QDir().mkpath(QFileInfo(listPath).absolutePath())) {
        *error = QStringLiteral("Složku %1 nelze vytvořit.").arg(QFileInfo(listPath).absolutePath());
        return false;
    }
    // The list is replaced only by a complete copy.
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return false;
    }
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) {
        *error = source.errorString();
        return false;
    }
    return writeFileSafely(listPath, bytes, error);
}

} // namespace vidorka
