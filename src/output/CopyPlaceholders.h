#pragma once

#include "core/FilmList.h"
#include "output/RichText.h"

#include <QStringView>
#include <array>

namespace vidorka {

// The film placeholders of the clipboard templates in the order the template editor lists them.
// clang-format off
inline constexpr std::array<QStringView, 19> CopyPlaceholderList = {
    u"%nazev", u"%originalni_nazev", u"%zanr", u"%rezie", u"%zeme", u"%rok", u"%delka", u"%csfd",
    u"%imdb", u"%moje", u"%obsah", u"%poznamka", u"%adresa_csfd", u"%adresa_imdb", u"%cesta",
    u"%velikost", u"%vlastni1", u"%vlastni2", u"%vlastni3",
};
// clang-format on

// The first file of a film's files cell: its path and its size in bytes (-1 when unknown).
struct FirstFile
{
    QString path;
    qint64 size = -1;
};
FirstFile firstFileOf(const QString& filesCell);

// Fills a template with one film: every placeholder, in any letter case, becomes the film's value
// in the format of the placeholder's first character. The text is scanned once, so a value that
// itself contains a placeholder (a plot quoting "%rok") stays as written.
RichDocument fillCopyTemplate(const RichDocument& filmTemplate, const FilmRecord& film);

} // namespace vidorka
