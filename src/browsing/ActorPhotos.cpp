#include "browsing/ActorPhotos.h"

#include "browsing/DetailTexts.h"
#include "core/DataDir.h"

#include <QDir>
#include <QFileInfo>

namespace vidorka {

ActorPhotos::ActorPhotos(const QString& dataDir)
    : m_folder(dataDir + QString::fromUtf16(DataFiles::ActorPhotos) + u'/')
{}

QString ActorPhotos::find(const QString& key)
{
    const QString id = creatorId(key);
    if (id.isEmpty())
        return {};
    refresh();
    const auto it = m_byId.constFind(id);
    return it == m_byId.constEnd() ? QString() : m_folder + *it;
}

void ActorPhotos::forget(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QString id = name.left(name.indexOf(u'.'));
    if (m_byId.value(id) == name)
        m_byId.remove(id);
    // The next lookup lists the folder again: another file may match the id.
    m_listed = {};
}

void ActorPhotos::refresh()
{
    const QFileInfo info(m_folder);
    const bool exists = info.isDir();
    const QDateTime modified = exists ? info.lastModified() : QDateTime();
    if (exists == m_exists && modified == m_listed && m_listed.isValid())
        return;
    m_exists = exists;
    m_listed = modified;
    m_byId.clear();
    if (!exists)
        return;
    // Sorted by name: the first file that matches an id wins, as a wildcard lookup would give it.
    const QStringList names = QDir(m_folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const qsizetype dot = name.indexOf(u'.');
        if (dot <= 0)
            continue;
        const QString id = name.left(dot);
        if (creatorId(id) == id && !m_byId.contains(id))
            m_byId.insert(id, name);
    }
}

} // namespace vidorka
