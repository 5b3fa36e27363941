#include "adding/SkippedFiles.h"

#include "adding/IgnoreList.h"
#include "adding/VideoPaths.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace vidorka {

void SkippedFiles::addListed(const QString& label, const QString& path, const QString& film)
{
    m_rows.push_back({label, film, false, false, path});
}

void SkippedFiles::addIgnored(const QString& label, const QString& path)
{
    m_rows.push_back({label, QString(), true, true, path});
}

void SkippedFiles::prepareShowing()
{
    m_releasedCount = 0;
    QCollator collator{QLocale(QLocale::Czech)};
    std::stable_sort(m_rows.begin(), m_rows.end(), [&collator](const Row& a, const Row& b) {
        return collator.compare(a.label, b.label) < 0;
    });
}

void SkippedFiles::toggle(int index)
{
    if (index < 0 || index >= int(m_rows.size()))
        return;
    Row& row = m_rows[std::size_t(index)];
    if (!row.ignored)
        return;
    if (row.ticked) {
        row.ticked = false;
        // The file may be out only through its folder's entry; then nothing was released.
        if (m_ignore.remove(row.path))
            ++m_releasedCount;
    } else {
        row.ticked = true;
        if (m_ignore.add(row.path))
            --m_releasedCount;
    }
}

QString SkippedFiles::labelHint(const Row& row)
{
    return Odstranit_DVD_soubor(row.path);
}

QString skippedLabel(const QString& location, const QString& name)
{
    if (name.compare(u"VIDEO_TS.IFO", Qt::CaseInsensitive) != 0)
        return name;
    QString folder = location.endsWith(PathSeparator) ? location.chopped(1) : location;
    const QString own = folder.mid(folder.lastIndexOf(PathSeparator) + 1);
    if (own.compare(u"VIDEO_TS", Qt::CaseInsensitive) != 0)
        return own;
    folder.truncate(qMax<qsizetype>(folder.lastIndexOf(PathSeparator), 0));
    return folder.mid(folder.lastIndexOf(PathSeparator) + 1);
}

} // namespace vidorka
