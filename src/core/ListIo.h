#pragma once

#include "core/FilmList.h"

#include <QString>
#include <optional>
#include <vector>

namespace vidorka {

// A list file read the way opening reads it: older layouts upgraded, empty rows removed, old
// values repaired.
struct LoadedList
{
    int columnsFound = 0;
    // Whether a value repair changed anything.
    bool modified = false;
    std::vector<FilmRecord> films;
};

// Reads the workbook and upgrades its layout (18, 21, 24 and 25 columns) to the full width. Rows
// are as stored, except that rows holding no text at all are left out: not normalised, not
// repaired.
std::optional<LoadedList> importListFile(const QString& path, QString* error = nullptr);

// Repairs the values older versions wrote; returns whether anything changed.
bool repairFilmValues(FilmRecord& film);

// importListFile, then normalisation and the value repairs.
std::optional<LoadedList> readListFile(const QString& path, QString* error = nullptr);

// Writes the films as the 26-column workbook; the old file is replaced only by a complete new one.
bool writeListFile(const QString& path, const std::vector<FilmRecord>& films, QString* error = nullptr);

} // namespace vidorka
