#include "output/ExportMedia.h"

#include "media/MediaPlaceholders.h"
#include "media/MediaValues.h"

namespace vidorka {

ExportMediaValues FilmExportMedia::values(const FilmRecord& film, const QString& block)
{
    ExportMediaValues out;
    bool needed = false;
    for (const ExportMediaPlaceholder& p : ExportMediaPlaceholders)
        needed = needed || block.contains(p.name, p.cs);
    if (!needed)
        return out;
    const QList<MediaValues> files = filmMediaValues(film[Col::Files], block, m_reader);
    // The media rules fill a text; a probe holding each placeholder once between separators gives
    // the value of each, which the export inserts without scanning it again.
    const QChar separator(0xFDD0); // a noncharacter: no label contains it
    QString probe;
    for (const ExportMediaPlaceholder& p : ExportMediaPlaceholders)
        probe += p.name.toString() + separator;
    const QStringList filled = fillFilmPlaceholders(probe, files).split(separator);
    for (std::size_t i = 0; i < out.size() && qsizetype(i) < filled.size(); ++i)
        out[i] = filled[qsizetype(i)];
    return out;
}

} // namespace vidorka
