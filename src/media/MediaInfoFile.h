#pragma once

#include <QString>
#include <memory>

namespace MediaInfoLib {
class MediaInfo;
}

namespace vidorka {

enum class StreamKind
{
    General,
    Video,
    Audio
};

// One MediaInfo instance, for one use: one file, or one listing that opens its files in turn. The
// file is read with QFile and handed to the library through its buffer interface, so names with
// Czech letters open whatever the locale. Used on one thread at a time.
class MediaInfoFile final
{
public:
    MediaInfoFile();
    ~MediaInfoFile();
    MediaInfoFile(const MediaInfoFile&) = delete;
    MediaInfoFile& operator=(const MediaInfoFile&) = delete;

    // Parses the file (closing the one opened before); false when it is not a readable file.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_open; }

    // A value by stream kind, stream number and parameter name; empty when the file lacks it.
    QString get(StreamKind kind, int number, const QString& parameter) const;
    // The library's default text report of the open file.
    QString inform() const;

private:
    std::unique_ptr<MediaInfoLib::MediaInfo> m_info;
    bool m_open = false;
};

// Whether the media library answers; every media command checks it before it starts.
bool mediaLibraryAvailable();

} // namespace vidorka
