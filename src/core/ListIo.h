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

std::optional<LoadedList> readListFile(const QString& path, QString* error = nullptr);

// Writes the films as the 26-column workbook; the old file is replaced only by a complete new one.
bool writeListFile(const QString& path, const std::vector<FilmRecord>& films,
                   QString* error = nullptr);

} // namespace vidorka
