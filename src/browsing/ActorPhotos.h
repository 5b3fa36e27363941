#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace vidorka {

// Finds actors' photo files in "obrázky/herci" of the data folder: the file named by the creator
// id followed by ".*". Only an all-digit id is looked up, so a key from a list or the web service
// can never name a file elsewhere. The folder is listed once and listed again only when it changed
// (its modification time), so a refresh with many actors costs no folder scan per actor. UI thread.
class ActorPhotos final
{
public:
    // dataDir ends with "/".
    explicit ActorPhotos(const QString& dataDir);

    // The photo of the creator key (its id before the first "-"): the first matching file by name,
    // as an absolute path; empty when the id is not all digits or no file matches.
    QString find(const QString& key);
    // A photo file was deleted: it is no longer offered.
    void forget(const QString& path);

    const QString& folder() const { return m_folder; }

private:
    void refresh();

    QString m_folder;               // ends with "/"
    QHash<QString, QString> m_byId; // id -> file name
    QDateTime m_listed;
    bool m_exists = false;
};

} // namespace vidorka
