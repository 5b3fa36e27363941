/*
 * Decides from a template which media values to read, reads them from an opened MediaInfoFile, and
 * maps files-cell entries to the files to read. fileNeeds or filmNeeds give a MediaNeeds.
 * LibMediaReader::read opens the file and passes those needs to readValues. filmMediaValues drives
 * this for each entry through a caller-supplied MediaReader.
 */
#include "media/MediaValues.h"

#include "adding/FileEntries.h"
#include "media/MediaInfoFile.h"
#include "media/MediaLabels.h"
#include "media/MediaPlaceholders.h"

#include <QDir>
#include <QFileInfo>

namespace vidorka {

namespace {

bool needsAudio(const QString& templateText)
{
    for (QStringView placeholder : AudioPlaceholders) {
        // Only %CZ_SK is looked for in any case, as fillAudio replaces it.
        const Qt::CaseSensitivity cs =
            placeholder == MediaPlaceholder::CzSk ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (templateText.contains(placeholder, cs))
            return true;
    }
    return false;
}

} // namespace

MediaNeeds fileNeeds(const QString& templateText)
{
    const bool hd = templateText.contains(MediaPlaceholder::Hd, Qt::CaseInsensitive);
    // %HD needs both dimensions, since hdLabel looks at width and then height.
    return {hd || templateText.contains(MediaPlaceholder::Width),
            hd || templateText.contains(MediaPlaceholder::Height), needsAudio(templateText)};
}

MediaNeeds filmNeeds(const QString& templateText)
{
    return {true, true, needsAudio(templateText)};
}

MediaValues readValues(const MediaInfoFile& info, const MediaNeeds& needs)
{
    MediaValues values;
    if (needs.width)
        values.width = leadingNumber(info.get(StreamKind::Video, 0, QStringLiteral("Width")));
    if (needs.height)
        values.height = leadingNumber(info.get(StreamKind::Video, 0, QStringLiteral("Height")));
    // AudioCount is read even when audio is not needed, so every result carries it.
    values.audioCount = leadingNumber(info.get(StreamKind::General, 0, QStringLiteral("AudioCount")));
    if (!needs.audio)
        return values;
    // Streams are indexed 0 to AudioCount-1; a missing or non-numeric count yields no streams.
    for (int i = 0; i < values.audioCount; ++i) {
        AudioStreamValues stream;
        stream.format =
            formatLabel(info.get(StreamKind::Audio, i, QStringLiteral("Format")),
                        info.get(StreamKind::Audio, i, QStringLiteral("Format_Profile")),
                        info.get(StreamKind::Audio, i, QStringLiteral("Format_AdditionalFeatures")));
        stream.channels = leadingNumber(info.get(StreamKind::Audio, i, QStringLiteral("Channel(s)")));
        stream.language = languageCode(info.get(StreamKind::Audio, i, QStringLiteral("Language/String2")));
        values.audio.append(stream);
    }
    return values;
}

QString mediaFilePath(const QString& entryPath)
{
    const QFileInfo info(entryPath);
    // Only a directory whose name starts with "BDMV" is resolved; a file of that name is returned
    // as it is.
    if (!info.fileName().startsWith(u"BDMV") || !info.isDir())
        return entryPath;
    QDir stream(entryPath + QStringLiteral("/STREAM"));
    const QStringList names =
        stream.entryList({QStringLiteral("*.m2ts")}, QDir::Files | QDir::Hidden, QDir::Name);
    return names.isEmpty() ? QString() : stream.filePath(names.constFirst());
}

QList<MediaValues> filmMediaValues(const QString& files, const QString& templateText, MediaReader& reader)
{
    QList<MediaValues> values;
    const MediaNeeds needs = filmNeeds(templateText);
    for (const QString& entry : splitEntries(files)) {
        const QString path = mediaFilePath(entryPath(entry));
        // Entries with an empty media path or no regular file are left out, so the result can be
        // shorter than the entry list.
        if (!path.isEmpty() && QFileInfo(path).isFile())
            values.append(reader.read(path, needs));
    }
    return values;
}

MediaValues LibMediaReader::read(const QString& path, const MediaNeeds& needs)
{
    // Returns all-zero values without opening anything when nothing is needed or the path is
    // empty.
    if (!needs.any() || path.isEmpty())
        return {};
    MediaInfoFile info;
    if (!info.open(path))
        return {};
    return readValues(info, needs);
}

} // namespace vidorka
