/*
 * Builds the media window's rows: each files-cell entry is resolved to a media file and opened
 * with one reused MediaInfoFile, which is closed after its report is taken.
 */
#include "media/MediaListing.h"

#include "adding/FileEntries.h"
#include "media/MediaInfoFile.h"
#include "media/MediaValues.h"

#include <QFileInfo>

namespace vidorka {

QList<MediaReport> mediaReports(const QString& files)
{
    QList<MediaReport> reports;
    MediaInfoFile info;
    for (const QString& entry : splitEntries(files)) {
        const QString path = mediaFilePath(entryPath(entry));
        if (path.isEmpty() || !QFileInfo(path).isFile() || !info.open(path))
            continue;
        reports.append({path, info.inform()});
        info.close();
    }
    return reports;
}

} // namespace vidorka
