#pragma once

#include "browsing/FilterState.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vidorka {
struct FilmRecord;
}

namespace vidorka::cli {

class CommandLine;

// The filter row's controls as options, shared by the subcommands that act on the shown films.
// Synopsis of the options, for usage lines.
QString filterOptionsUsage();
// Declares the options on line (before it parses).
void addFilterOptions(CommandLine& line);

// The filter row after the options of a parsed line, and the day they take as today.
struct FilterChoice
{
    FilterState state;
    QDate today;
};
// Reads the options into a choice; returns the text of a usage error instead.
std::optional<QString> readFilterOptions(const CommandLine& line, FilterChoice& choice);
// The rows (1-based, in display order) the filters show.
std::vector<int> filteredRows(const std::vector<FilmRecord>& films, const FilterChoice& choice);

} // namespace vidorka::cli
