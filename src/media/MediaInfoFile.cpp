#include "media/MediaInfoFile.h"

#include <MediaInfo/MediaInfo.h>
#include <QFile>
#include <QFileInfo>

namespace vidorka {

namespace {

using MediaInfoLib::MediaInfo;

MediaInfoLib::String libText(const QString& text)
{
    return text.toStdWString();
}

QString qtText(const MediaInfoLib::String& text)
{
    return QString::fromStdWString(text);
}

MediaInfoLib::stream_t libKind(StreamKind kind)
{
    switch (kind) {
    case StreamKind::Video:
        return MediaInfoLib::Stream_Video;
    case StreamKind::Audio:
        return MediaInfoLib::Stream_Audio;
    case StreamKind::General:
        break;
    }
    return MediaInfoLib::Stream_General;
}

// Open_Buffer_Continue's status bit: the library has all it wants.
constexpr std::size_t Finished = 0x08;
constexpr qint64 ChunkSize = 64 * 1024;

} // namespace

MediaInfoFile::MediaInfoFile() : m_info(std::make_unique<MediaInfo>())
{}

MediaInfoFile::~MediaInfoFile()
{
    close();
}

bool MediaInfoFile::open(const QString& path)
{
    close();
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const auto size = ZenLib::int64u(file.size());
    // No "File_FileName": given a name, the library opens the file by it as well, which is what the
    // buffer is here to avoid (and reads it twice).
    m_info->Open_Buffer_Init(size, 0);
    QByteArray buffer(ChunkSize, Qt::Uninitialized);
    // A file handed over whole in the first piece is reported finished before its audio frames are
    // looked at (seen with a small MP4 whose index sits at its end), so a small file goes in halves.
    qint64 piece = qBound<qint64>(1, (file.size() + 1) / 2, ChunkSize);
    for (;;) {
        const qint64 read = file.read(buffer.data(), piece);
        piece = ChunkSize;
        if (read <= 0)
            break;
        const std::size_t status = m_info->Open_Buffer_Continue(
            reinterpret_cast<const ZenLib::int8u*>(buffer.constData()), std::size_t(read));
        if (status & Finished)
            break;
        const ZenLib::int64u goTo = m_info->Open_Buffer_Continue_GoTo_Get();
        if (goTo != ZenLib::int64u(-1)) {
            if (goTo >= size || !file.seek(qint64(goTo)))
                break;
            m_info->Open_Buffer_Init(size, goTo);
        }
    }
    m_info->Open_Buffer_Finalize();
    m_open = true;
    return true;
}

void MediaInfoFile::close()
{
    if (m_open)
        m_info->Close();
    m_open = false;
}

QString MediaInfoFile::get(StreamKind kind, int number, const QString& parameter) const
{
    if (!m_open || number < 0)
        return {};
    return qtText(m_info->Get(libKind(kind), std::size_t(number), libText(parameter)));
}

QString MediaInfoFile::inform() const
{
    return m_open ? qtText(m_info->Inform()) : QString();
}

bool mediaLibraryAvailable()
{
    static const bool available = !MediaInfo::Option_Static(libText(QStringLiteral("Info_Version"))).empty();
    return available;
}

} // namespace vidorka
