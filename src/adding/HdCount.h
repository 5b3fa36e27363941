#pragma once

#include <QString>

namespace vidorka {

class FilmList;
struct FilmRecord;
struct Settings;

// How many of a files cell's entries count as HD: a whole number of megabytes (10^6 bytes) at least
// "HD_film_min", or "HD_serial_min" for a series. A DVD entry (an "ifo" after the last ".") never
// counts for a film; every entry counts for a series.
int hdCount(const QString& files, bool series, const Settings& settings);

// Recomputes the row's hd cell from its files.
void recountHd(FilmRecord& film, const Settings& settings);
// Zkontrolovat_HD: check HD.
// The same for a row of the list, which is stamped as changed when its hd cell changes.
void Zkontrolovat_HD(FilmList& list, int row, const Settings& settings);

} // namespace vidorka
