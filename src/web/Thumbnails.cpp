/*
 * Turns poster bytes into JPEG thumbnails no wider than a size and keeps them as files in a cache
 * folder. cachedThumbnail reads the key first; only on a miss does it call load, scale the result
 * with scaledJpeg and write it.
 */
#include "web/Thumbnails.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>

namespace vidorka::web {

int thumbnailWidth(const QString& size)
{
    if (size == u"s")
        return 240;
    if (size == u"l")
        return 600;
    return 0;
}

std::optional<QByteArray> scaledJpeg(const QByteArray& image, int width)
{
    QImage picture;
    if (!picture.loadFromData(image) || picture.isNull())
        return std::nullopt;
    // Only wider images shrink: 1000 px at width 240 becomes 240 px wide with its height in
    // proportion, while 200 px stays as it is.
    if (picture.width() > width)
        picture = picture.scaledToWidth(width, Qt::SmoothTransformation);
    if (picture.hasAlphaChannel())
        picture = picture.convertToFormat(QImage::Format_RGB32);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG", 82))
        return std::nullopt;
    return out;
}

std::optional<Thumbnail> cachedThumbnail(const QString& cacheDir, const QString& prefix, const QString& key,
                                         int width, const std::function<std::optional<Thumbnail>()>& load)
{
    QDir dir(cacheDir);
    const QString path = dir.filePath(key);
    QFile cached(path);
    // A hit is served without checking its width, so the key itself must tell sizes and versions
    // apart.
    if (cached.open(QIODevice::ReadOnly))
        return Thumbnail{cached.readAll(), "image/jpeg"};
    std::optional<Thumbnail> poster = load();
    if (!poster)
        return std::nullopt;
    const std::optional<QByteArray> scaled = scaledJpeg(poster->bytes, width);
    // Bytes that are no readable image go out unscaled, with the poster's own content type, and
    // nothing is cached.
    if (!scaled)
        return poster;
    // A cache that cannot be written only costs the scaling again. Like the database, it is its
    // owner's alone: the posters of private lists.
    if (dir.mkpath(QStringLiteral(".")) &&
        QFile::setPermissions(cacheDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        for (const QString& old : dir.entryList({prefix + u'*'}, QDir::Files))
            dir.remove(old);
        QSaveFile file(path);
        // QSaveFile moves the file into place only on commit, so a short write leaves no partial
        // thumbnail behind.
        if (file.open(QIODevice::WriteOnly) && file.write(*scaled) == scaled->size())
            file.commit();
    }
    return Thumbnail{*scaled, "image/jpeg"};
}

} // namespace vidorka::web
