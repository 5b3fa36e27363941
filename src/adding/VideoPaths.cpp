#include "adding/VideoPaths.h"

#include "adding/FileNames.h"
#include "adding/FsDir.h"

#include <algorithm>
#include <vector>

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

quint64 Velikost_slozky(const QString& folder)
{
    // Without recursion and with one folder open at a time, however deep the tree; a folder that
    // links lead to more than once is counted once.
    quint64 sum = 0;
    fs::FolderSet counted;
    std::vector<QByteArray> pending{encodeFileName(folder)};
    while (!pending.empty()) {
        QByteArray path = std::move(pending.back());
        pending.pop_back();
        fs::Dir dir = fs::Dir::open(path);
        if (!dir.isOpen() || counted.contains(dir.identity()))
            continue;
        counted.insert(dir.identity());
        const std::optional<fs::Listing> listing = dir.list();
        if (!listing)
            continue;
        if (!path.endsWith('/'))
            path += '/';
        for (const fs::Listing::Entry& entry : listing->entries()) {
            const char* name = listing->cName(entry);
            if (entry.type == fs::EntryType::Folder) {
                if (name[0] != '.')
                    pending.push_back(path + listing->cName(entry));
            } else {
                sum += quint64(dir.entrySize(name).value_or(0));
            }
        }
    }
    return sum;
}

QString Velikost_souboru(const QString& path)
{
    const std::optional<qint64> size = fs::regularFileSize(encodeFileName(path));
    return size ? QString::number(*size) : QStringLiteral("0");
}

QString blurayXmlTitle(const QString& bdmvFolder)
{
    // Only the first line counts; the cap keeps a huge file from being read whole.
    constexpr qsizetype Cap = 64 * 1024;
    const std::optional<QByteArray> head =
        fs::readRegularFileHead(encodeFileName(bdmvFolder + QStringLiteral("/META/DL/bdmt_eng.xml")), Cap);
    if (!head)
        return {};
    QByteArrayView line = *head;
    // A line ends at CR as well as at LF.
    const auto end = std::find_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; });
    line.truncate(end - line.begin());
    const QString text = QString::fromUtf8(line);
    const qsizetype tag = text.indexOf(u"name>");
    if (tag < 0)
        return {};
    const qsizetype start = tag + 5;
    const qsizetype close = text.indexOf(u"</", start);
    return close < 0 ? QString() : text.mid(start, close - start);
}

} // namespace vidorka
