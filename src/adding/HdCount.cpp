/*
 * Counts the HD entries of a film row's files cell and writes the count into its hd cell. Each
 * entry's size is the number between its last " (" and its last ")". It is rounded to whole
 * megabytes and compared with the film or series threshold from Settings.
 */
#include "adding/HdCount.h"

#include "core/FilmList.h"
#include "core/Settings.h"

#include <cmath>

namespace vidorka {

namespace {

bool isSeries(const FilmRecord& film)
{
    return film[Col::Serial] == u"1";
}

// Whole megabytes, a half going to the even neighbour.
qint64 roundedMegabytes(qint64 bytes)
{
    // nearbyint under the default rounding mode also rounds halves to even. For other sizes:
    // 1,499,999 bytes give 1, 1,500,000 give 2, and 2,500,000 stay 2.
    if (bytes < 0)
        return qint64(std::nearbyint(double(bytes) / 1e6));
    qint64 mb = bytes / 1000000;
    const qint64 rest = bytes % 1000000;
    if (rest > 500000 || (rest == 500000 && mb % 2 == 1))
        ++mb;
    return mb;
}

} // namespace

int hdCount(const QString& files, bool series, const Settings& settings)
{
    const qint64 threshold = series ? settings.HD_serial_min : settings.HD_film_min;
    int count = 0;
    for (QStringView entry : QStringView(files).split(u'|', Qt::SkipEmptyParts)) {
        // Skips a film's DVD entries such as "VTS_01_0.IFO (12288)": the text from the last "."
        // holds "ifo" in any case.
        if (!series && entry.mid(entry.lastIndexOf(u'.')).contains(u"ifo", Qt::CaseInsensitive))
            continue;
        const qsizetype open = entry.lastIndexOf(u" (");
        const qsizetype close = entry.lastIndexOf(u')');
        // An entry is not counted when it has no " (", when no ")" stands at least two places
        // after it, or when its number does not parse.
        if (open < 0 || close < open + 2)
            continue;
        bool ok = false;
        const qint64 bytes = entry.mid(open + 2, close - open - 2).toLongLong(&ok);
        // E.g. "a.mkv (4700000000)" is 4700 MB and counts when the threshold is at most 4700.
        if (ok && roundedMegabytes(bytes) >= threshold)
            ++count;
    }
    return count;
}

void recountHd(FilmRecord& film, const Settings& settings)
{
    film[Col::Hd] = QString::number(hdCount(film[Col::Files], isSeries(film), settings));
}

void Zkontrolovat_HD(FilmList& list, int row, const Settings& settings)
{
    const FilmRecord& film = list.film(row);
    const QString hd = QString::number(hdCount(film[Col::Files], isSeries(film), settings));
    // A recount that changes nothing (a threshold change passes every film) leaves the row's time alone.
    if (hd == film[Col::Hd])
        return;
    list.setCell(row, Col::Hd, hd);
    list.Prepnout_zmeneno(true, row);
}

} // namespace vidorka
