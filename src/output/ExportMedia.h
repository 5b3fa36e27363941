#pragma once

#include "output/ExportPage.h"

namespace vidorka {

class MediaReader;

// The media placeholders of the export filled from the film's files through the media library.
// Files are read only when the block still holds one of the placeholders. Worker thread.
class FilmExportMedia final : public ExportMediaSource
{
public:
    explicit FilmExportMedia(MediaReader& reader) : m_reader(reader) {}
    ExportMediaValues values(const FilmRecord& film, const QString& block) override;

private:
    MediaReader& m_reader;
};

} // namespace vidorka
