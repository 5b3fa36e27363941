#pragma once

#include <QList>
#include <QString>

namespace vidorka {

class MediaInfoFile;

// One audio stream as the placeholders use it.
struct AudioStreamValues
{
    QString format;   // format label ("DD", "DTS-HDMA")
    int channels = 0; // channel count, 0 when unknown
    QString language; // language code ("CZ", "EN"), empty when the stream has none
};

// What was read of one file. Values that were not asked for stay 0 or empty.
struct MediaValues
{
    int width = 0;
    int height = 0;
    int audioCount = 0;
    QList<AudioStreamValues> audio;
};

// Which values a template needs, so that nothing else is read.
struct MediaNeeds
{
    bool width = false;
    bool height = false;
    bool audio = false;

    bool any() const { return width || height || audio; }
};

// For one file (renaming): the width for "%sirka" or "%HD" (any case), the height for "%vyska" or
// "%HD", the audio values for any audio placeholder.
MediaNeeds fileNeeds(const QString& templateText);
// For a film (export and print): width and height always, the audio values when a placeholder needs
// them.
MediaNeeds filmNeeds(const QString& templateText);

// Reads the needed values of the file open in info.
MediaValues readValues(const MediaInfoFile& info, const MediaNeeds& needs);

// The file whose media a file entry's path stands for: a Blu-ray's "BDMV" folder stands for the
// first ".m2ts" of its "STREAM" folder in name order (empty when there is none); any other path for
// itself.
QString mediaFilePath(const QString& entryPath);

class MediaReader;

// The values of a film's files for the export and print: every entry whose path names an existing
// file (a Blu-ray through its first stream), read with filmNeeds(templateText).
QList<MediaValues> filmMediaValues(const QString& files, const QString& templateText, MediaReader& reader);

// Reads media values of files; the renaming and the export use it, tests and benchmarks replace it.
class MediaReader
{
public:
    virtual ~MediaReader() = default;
    // The needed values of the file at path (mediaFilePath already applied); all 0 when it cannot
    // be read or nothing is needed.
    virtual MediaValues read(const QString& path, const MediaNeeds& needs) = 0;
};

// Reads through libmediainfo, one instance per file. Safe to use from any one thread.
class LibMediaReader final : public MediaReader
{
public:
    MediaValues read(const QString& path, const MediaNeeds& needs) override;
};

} // namespace vidorka
