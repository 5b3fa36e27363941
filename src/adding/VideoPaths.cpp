#include "adding/VideoPaths.h"

#include "adding/FsDir.h"

#include <QFile>
#include <QFileInfo>

namespace vidorka {

QString videoFileDialogFilter()
{
    const qsizetype bar = VideoFileFilter.indexOf(u'|');
    QString patterns = VideoFileFilter.mid(bar + 1).toString();
    patterns.replace(u';', u' ');
    return VideoFileFilter.left(bar).toString() + QStringLiteral(" (") + patterns + u')';
}

QString extensionSetFromField(const QString& field)
{
    if (field.isEmpty())
        return DefaultVideoExtensions.toString();
    QString set = field.toLower();
    set.replace(u',', QStringLiteral(";."));
    return u'.' + set;
}

QStringView fileExtension(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : name.mid(dot);
}

bool passesExtensionTest(QStringView name, QStringView extensionSet)
{
    const QStringView extension = fileExtension(name);
    return !extension.isEmpty() && extensionSet.contains(extension.toString().toLower());
}

QString Vzit_nazev_ze_slozky(QStringView path)
{
    const qsizetype last = path.lastIndexOf(PathSeparator);
    if (last < 0)
        return {};
    const QStringView folder = path.left(last);
    return folder.mid(folder.lastIndexOf(PathSeparator) + 1).toString();
}

bool Je_DVD(QStringView folder)
{
    return folder.size() >= 9 && folder.mid(folder.size() - 9, 8) == u"VIDEO_TS";
}

QString Odstranit_DVD_slozku(const QString& folder)
{
    return Je_DVD(folder) ? folder.chopped(10) : folder;
}

QString Odstranit_DVD_soubor(const QString& path)
{
    return path.endsWith(u"VIDEO_TS.IFO") ? path.chopped(13) : path;
}

namespace {

quint64 folderSize(const fs::Dir& dir)
{
    quint64 sum = 0;
    const fs::Listing listing = dir.list();
    for (const fs::Listing::Entry& entry : listing.entries()) {
        const char* name = listing.cName(entry);
        if (entry.type == fs::EntryType::Folder) {
            if (name[0] != '.')
                sum += folderSize(dir.openChild(name));
        } else {
            sum += quint64(dir.entrySize(name).value_or(0));
        }
    }
    return sum;
}

} // namespace

quint64 Velikost_slozky(const QString& folder)
{
    return folderSize(fs::Dir::open(folder));
}

QString Velikost_souboru(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() ? QString::number(info.size()) : QStringLiteral("0");
}

QString blurayXmlTitle(const QString& bdmvFolder)
{
    QFile file(bdmvFolder + QStringLiteral("/META/DL/bdmt_eng.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray line = file.readLine();
    // A line ends at CR as well as at LF.
    const qsizetype end = line.indexOf('\r');
    if (end >= 0)
        line.truncate(end);
    if (line.endsWith('\n'))
        line.chop(1);
    const QString text = QString::fromUtf8(line);
    const qsizetype tag = text.indexOf(u"name>");
    if (tag < 0)
        return {};
    const qsizetype start = tag + 5;
    const qsizetype close = text.indexOf(u"</", start);
    return close < 0 ? QString() : text.mid(start, close - start);
}

} // namespace vidorka
