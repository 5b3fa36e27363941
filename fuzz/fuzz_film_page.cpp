// The ČSFD film page: the whole parse of a film's row (each mode and option, chosen by the input's
// length so that every input is tried one way), the page-kind checks made before it and the
// alternative names the same page offers.
#include "core/FilmList.h"
#include "csfd/AlternativeTitles.h"
#include "csfd/FilmPage.h"
#include "csfd/PageKinds.h"

#include <cstdint>

using namespace vidorka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    csfd::isFilmPage(body);
    csfd::isAntiBotPage(body);
    const QString page = QString::fromUtf8(body);

    FilmRecord row;
    // An update keeps what the row had: give it an address so that the IMDb step appends to it.
    row[Col::Url] = QStringLiteral("https://www.csfd.cz/film/1-x/");
    csfd::FilmPageOptions options;
    options.mode = size % 2 ? csfd::LoadMode::Update : csfd::LoadMode::Add;
    options.loggedIn = options.ownRating = size % 3 == 0;
    options.neukladatOriginalniNazev = size % 5 == 0;
    options.imdbBase = QStringLiteral("https://www.imdb.com");
    csfd::FilmPageFinds finds;
    csfd::parseFilmPage(page, row, options, finds);

    csfd::isTitlesPage(body);
    const csfd::TitlesFilm film{row[Col::Url], row[Col::Title], row[Col::OriginalTitle], int(size % 2)};
    csfd::alternativeTitles(page, film);
    return 0;
}
