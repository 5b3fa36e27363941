#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace vidorka::web {

// A poster scaled down on the service for the web view, as a JPEG kept in a cache folder so
// that each size of each poster version is scaled once.
struct Thumbnail
{
    QByteArray bytes;
    QByteArray contentType;
};

// The width in pixels of a size name ("s" for lists, "l" for a film's page); 0 when unknown.
int thumbnailWidth(const QString& size);

// Scales an image to the width (never up), as JPEG; nothing when the bytes are no readable image.
std::optional<QByteArray> scaledJpeg(const QByteArray& image, int width);

// The thumbnail named key (a file name without folders) from cacheDir, else made from the
// poster that load returns and kept there; files of the same prefix (older versions) are removed.
// An unreadable image is served as it is. Nothing when load finds no poster.
std::optional<Thumbnail> cachedThumbnail(const QString& cacheDir, const QString& prefix, const QString& key,
                                         int width, const std::function<std::optional<Thumbnail>()>& load);

} // namespace vidorka::web
