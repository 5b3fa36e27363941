#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vidorka {

class Clock;
class Prompter;

// One list that has backups, as the backups window shows it.
struct BackedUpList
{
    QString listPath;
    QString shown;     // display name, or the full path when another list has the same name
    QStringList files; // backup file names, newest first
    QStringList times; // their time texts, in the same order
};

// Copies of list files in "zálohy" of the data folder, made before a save overwrites them; each
// list keeps its three newest. UI thread.
class Backups final
{
public:
    static constexpr int KeptPerList = 3;

    Backups(const QString& dataDir, const Clock& clock, Prompter& prompter);

    QString folder() const { return m_folder; }

    // Vytvorit_zalohu: make a backup.
    // Vytvorit_zalohu: copies the list file into "zálohy", asking to retry a failed step, then
    // deletes the oldest backups of that list beyond three (never the file named keep).
    // Returns whether the copy was made.
    bool Vytvorit_zalohu(const QString& listPath, const QString& keep = {});

    // Nacteni_zaloh: every list with backups, in the folder's order.
    std::vector<BackedUpList> Nacteni_zaloh() const;
    // The newest backup file name of a list, empty when it has none.
    QString newestBackup(const QString& listPath) const;

    // Deleting a backup that is already gone is not an error.
    bool deleteBackup(const QString& fileName) const;
    bool deleteBackupsOf(const QString& listPath) const;

    // Otevrit_zalohu's copy: the backup over the list file, creating the list's folder when
    // missing. On failure error holds the system's reason.
    bool copyBackupOver(const QString& fileName, const QString& listPath, QString* error) const;

private:
    QString filePath(const QString& fileName) const;

    QString m_folder;
    const Clock& m_clock;
    Prompter& m_prompter;
};

} // namespace vidorka
