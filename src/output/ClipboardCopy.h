#pragma once

#include "core/FilmList.h"
#include "output/RichText.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace vidorka {

// The three forms the clipboard receives at once.
struct ClipboardContent
{
    QString plain;
    QString html;
    QByteArray rtf; // text/rtf
};

// The films a copy or an export takes: the marked rows in display order, or when none is marked
// the rows the grid shows (shownRows, 1-based, in display order). Returns 1-based rows.
std::vector<int> rowsToOutput(const std::vector<FilmRecord>& films, const std::vector<int>& shownRows);

// Kopirovat (copy to clipboard): each film through the template, separated by the separator
// template when it is not empty; every block and separator ends with exactly one line break of
// its own or an added one, and the very last is dropped. Empty when there is nothing to copy.
std::optional<RichDocument> Kopirovat(const RichDocument& filmTemplate, const RichDocument& separator,
                                      const std::vector<FilmRecord>& films,
                                      const std::vector<int>& shownRows);

ClipboardContent clipboardContent(const RichDocument& document);

} // namespace vidorka
