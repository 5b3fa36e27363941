/*
 * Tests the film page parsing functions. applyOriginLine is fed origin blocks and must fill the
 * country, the year and the three length columns, leaving a column's old text when its item cannot
 * be read. parseFilmPage runs on crafted pages in add and update mode and on saved real pages.
 * parseImdbRating and titleFromFileEntry are checked against small tables of inputs, and the tests
 * on saved pages skip themselves when those pages are absent.
 */
#include "csfd/FilmPage.h"

#include "CraftedPages.h"
#include "RealPages.h"
#include "core/FilmList.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::csfd;
using vidorka::test::CraftedFilm;
using vidorka::test::craftedFilmPage;

namespace {

// Bases for the row addresses and the IMDb links; no request is made to them.
const QString Csfd = QStringLiteral("https://csfd.example");
const QString Imdb = QStringLiteral("https://imdb.example");

FilmRecord filmAt(const QString& url)
{
    FilmRecord r;
    r[Col::Url] = url;
    return r;
}

// Only the mode and the IMDb base are set. Tests set loggedIn, ownRating or
// neukladatOriginalniNazev themselves when they need them.
FilmPageOptions options(LoadMode mode)
{
    FilmPageOptions o;
    o.mode = mode;
    o.imdbBase = Imdb;
    return o;
}

TEST(OriginLine, ItemsFillCountryYearAndLengths)
{
    // The bullet span that separates origin items on current pages.
    const QString b = QStringLiteral(" <span class=\"bullet\"></span> ");
    struct Case
    {
        QString block;
        const char16_t *country, *year, *length, *minLength, *maxLength;
    };
    // clang-format off
    const Case cases[] = {
        {u"Česko / Slovensko"_qs + b + u"<span>2010"_qs + b + u"</span>95 min"_qs,
                                                  u"Česko, Slovensko", u"2010", u"95", u"95", u"95"},
        {u"USA"_qs + b + u"2000"_qs + b + u"9 h 20 min\n(Minutáž: 42–58 min)"_qs,
                                                  u"USA", u"2000", u"42", u"42", u"58"},
        {u"Minutáž: 40-50 min"_qs,               u"c", u"y", u"40", u"40", u"50"},
        {u"12x45 min"_qs,                         u"c", u"y", u"540", u"540", u"540"},
        {u"3x82 min (Alternativní: 250 min)"_qs,  u"c", u"y", u"246", u"246", u"246"},
        {u"95 + 5 min"_qs,                        u"c", u"y", u"100", u"100", u"100"},
        {u"2 h 10 min"_qs,                        u"c", u"y", u"130", u"130", u"130"},
        {u"154 min (SE: 168 min)"_qs,             u"c", u"y", u"154 (168)", u"154", u"168"},
        {u"120 min (Režisérská verze: 100 min)"_qs, u"c", u"y", u"120", u"120", u"120"},
        {u"95 (100) min"_qs,                      u"c", u"y", u"95", u"95", u"95"},
        // pages of 2020-2022: items separated by commas, the year in its own span
        {u"USA / Kanada, \n\t<span>2018, </span>159 min\n\t"_qs, u"USA, Kanada", u"2018", u"159", u"159", u"159"},
        {u"Dánsko / Francie, \n<span itemprop=\"dateCreated\">(1994–1997)</span>, 9 h 20 min\n(Minutáž: 62–79 min)"_qs,
                                                  u"Dánsko, Francie", u"1994", u"62", u"62", u"79"},
        // numbers that are not whole: the item is skipped, its columns keep their text
        {u"ca. x min"_qs,                         u"c", u"y", u"l", u"n", u"m"},
        {u"12x? min"_qs,                          u"c", u"y", u"l", u"n", u"m"},
        {u"95 + pět min"_qs,                      u"c", u"y", u"l", u"n", u"m"},
        {u"2 h ? min"_qs,                         u"c", u"y", u"l", u"n", u"m"},
        {u"90 min (TV: ? min)"_qs,                u"c", u"y", u"l", u"n", u"m"},
        {u"Francie"_qs + b + u"1,5 h x 2 min"_qs, u"Francie", u"y", u"l", u"n", u"m"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each column starts with a one-letter marker, so a column the block does not set keeps it
        // visibly.
        FilmRecord row;
        row[Col::Country] = QStringLiteral("c");
        row[Col::Year] = QStringLiteral("y");
        row[Col::Length] = QStringLiteral("l");
        row[Col::MinLength] = QStringLiteral("n");
        row[Col::MaxLength] = QStringLiteral("m");
        // "12x45 min" multiplies to 540, "95 + 5 min" adds to 100, and "2 h 10 min" is 2·60+10 =
        // 130. A longer version in parentheses gives "154 (168)" with minimum 154 and maximum 168,
        // while a shorter one (100 after 120) is dropped. A "Minutáž" range of 42–58 replaces the
        // 9 h 20 min total. A "/" in the country becomes ", ", and a year range keeps its first
        // year.
        applyOriginLine(c.block, row);
        const std::string what = c.block.toStdString();
        EXPECT_EQ(row[Col::Country], QString::fromUtf16(c.country)) << what;
        // In the last case, the unreadable "1,5 h x 2 min" sets neither the year nor the length
        // columns, while the country before it is still read.
        EXPECT_EQ(row[Col::Year], QString::fromUtf16(c.year)) << what;
        EXPECT_EQ(row[Col::Length], QString::fromUtf16(c.length)) << what;
        EXPECT_EQ(row[Col::MinLength], QString::fromUtf16(c.minLength)) << what;
        EXPECT_EQ(row[Col::MaxLength], QString::fromUtf16(c.maxLength)) << what;
    }
}

TEST(OriginLine, ComputedLengthsThatDoNotFitAreNoLength)
{
    // Each would overflow a 64-bit or a 32-bit sum or product: the item is skipped like an unreadable
    // one. The largest length that fits is still read.
    const char16_t* tooLong[] = {
        u"9223372036854775807+9223372036854775807 min",
        u"9223372036854775807 + 1 min",
        u"2147483647 + 1 min",
        u"4294967296x4294967296 min",
        u"3x1431655766 min",
        u"9223372036854775807 h 10 min",
        u"35791395 h 8 min",
        u"99999999999999999999 + 1 min",
    };
    for (const char16_t* item : tooLong) {
        FilmRecord row;
        row[Col::Length] = QStringLiteral("l");
        row[Col::MinLength] = QStringLiteral("n");
        row[Col::MaxLength] = QStringLiteral("m");
        applyOriginLine(QString::fromUtf16(item), row);
        const std::string what = QString::fromUtf16(item).toStdString();
        EXPECT_EQ(row[Col::Length], u"l") << what;
        EXPECT_EQ(row[Col::MinLength], u"n") << what;
        EXPECT_EQ(row[Col::MaxLength], u"m") << what;
    }
    // These sit at the limit of a 32-bit int: 2147483646 + 1 = 2147483647, 3 × 715827882 =
    // 2147483646, and 35791394 h 7 min = 35791394·60 + 7 = 2147483647. One more hour, 35791395 h 8
    // min, gives 2147483708 and is skipped above.
    const std::pair<const char16_t*, const char16_t*> largest[] = {
        {u"2147483646 + 1 min", u"2147483647"},
        {u"3x715827882 min", u"2147483646"},
        {u"35791394 h 7 min", u"2147483647"},
    };
    for (const auto& [item, length] : largest) {
        FilmRecord row;
        applyOriginLine(QString::fromUtf16(item), row);
        EXPECT_EQ(row[Col::Length], QString::fromUtf16(length)) << QString::fromUtf16(item).toStdString();
        EXPECT_EQ(row[Col::MaxLength], QString::fromUtf16(length)) << QString::fromUtf16(item).toStdString();
    }
}

TEST(FilmPage, AddModeFillsTheRow)
{
    CraftedFilm f;
    f.imdbAddress = Imdb + QStringLiteral("/title/tt0167404/combined");
    FilmRecord row = filmAt(Csfd + QStringLiteral("/film/1"));
    FilmPageFinds finds;
    parseFilmPage(craftedFilmPage(f), row, options(LoadMode::Add), finds);

    EXPECT_EQ(row[Col::Title], u"Pelíšky");
    EXPECT_EQ(row[Col::OriginalTitle], u"Cosy Dens");
    // Without a series suffix the series column is "0".
    EXPECT_EQ(row[Col::Serial], u"0");
    // The poster path is handed on raw, query included.
    EXPECT_EQ(finds.posterPath, u"/160/123/160123456_abc.jpg?h180");
    EXPECT_EQ(row[Col::Genres], u"Komedie, Drama");
    EXPECT_EQ(row[Col::Country], u"Česko");
    EXPECT_EQ(row[Col::Year], u"1999");
    EXPECT_EQ(row[Col::Length], u"115");
    EXPECT_EQ(row[Col::CsfdRating], u"87");
    EXPECT_TRUE(finds.csfdRatingStored);
    EXPECT_EQ(row[Col::Director], u"Jan Hřebejk");
    // Each actor is written as a name with its creator key in parentheses. The id in finds is the
    // key's number before the first hyphen, so "2-jiri-kodet" gives "2".
    EXPECT_EQ(row[Col::Actors], u"Miroslav Donutil (1-miroslav-donutil), Jiří Kodet (2-jiri-kodet)");
    ASSERT_EQ(finds.actors.size(), 2);
    EXPECT_EQ(finds.actors[1].key, u"2-jiri-kodet");
    EXPECT_EQ(finds.actors[1].id, u"2");
    // Inline tags are stripped and the distributor note is left out.
    EXPECT_EQ(row[Col::Content], u"Vánoce roku 1967 v jednom domě.");
    EXPECT_EQ(row[Col::UserRating], u"");
    // The trailing "combined" is cut from the IMDb link, and the result is appended to the row's
    // address after a semicolon.
    EXPECT_EQ(finds.imdbAddress, Imdb + QStringLiteral("/title/tt0167404/"));
    EXPECT_EQ(row[Col::Url], Csfd + QStringLiteral("/film/1;") + Imdb + QStringLiteral("/title/tt0167404/"));
}

TEST(FilmPage, UpdateModeKeepsWhatTheUserSetAndRefreshesTheRest)
{
    CraftedFilm f;
    // One director link has no "/prehled/" part, and both forms are read.
    f.directors = {QStringLiteral("/tvurce/7-a-b/\">Alena Bílá"),
                   QStringLiteral("/tvurce/8-c/prehled/\">Cyril Černý")};
    FilmRecord row = filmAt(Csfd + QStringLiteral("/film/1;") + Imdb + QStringLiteral("/title/tt1/"));
    row[Col::Title] = QStringLiteral("Moje Pelíšky");
    row[Col::OriginalTitle] = QStringLiteral("Stored");
    row[Col::Director] = QStringLiteral("Stará režie");
    row[Col::Actors] = QStringLiteral("Staří herci");
    row[Col::Poster] = QStringLiteral("old.jpg");
    FilmPageFinds finds;
    parseFilmPage(craftedFilmPage(f), row, options(LoadMode::Update), finds);
    // Update mode keeps the user's title and original title but refreshes the directors and actors
    // from the page.
    EXPECT_EQ(row[Col::Title], u"Moje Pelíšky");
    EXPECT_EQ(row[Col::OriginalTitle], u"Stored");
    EXPECT_EQ(row[Col::Director], u"Alena Bílá, Cyril Černý");
    EXPECT_EQ(row[Col::Actors], u"Miroslav Donutil (1-miroslav-donutil), Jiří Kodet (2-jiri-kodet)");
    EXPECT_EQ(row[Col::Poster], u"old.jpg"); // replaced only by a downloaded poster
    // The page has no IMDb link, so the address comes from the second part of the row's stored
    // Url.
    EXPECT_EQ(finds.imdbAddress, Imdb + QStringLiteral("/title/tt1/"));

    // An empty title comes from the heading; "neukladat_originalni_nazev" empties the original title.
    row[Col::Title].clear();
    FilmPageOptions o = options(LoadMode::Update);
    o.neukladatOriginalniNazev = true;
    parseFilmPage(craftedFilmPage(f), row, o, finds);
    EXPECT_EQ(row[Col::Title], u"Pelíšky");
    EXPECT_EQ(row[Col::OriginalTitle], u"");
}

TEST(FilmPage, MissingMarkersClearOrKeepTheirColumns)
{
    CraftedFilm f;
    f.posterPath.clear();
    f.plot.clear();
    // A rating that is not a number leaves the old cell and reports that nothing was stored.
    f.rating = QStringLiteral("?");
    f.genres.clear();
    f.origin.clear();
    f.directors.clear();
    f.actors.clear();
    f.otherName.clear();
    FilmRecord row = filmAt(Csfd + QStringLiteral("/film/1"));
    for (int c : {Col::Poster, Col::Content, Col::CsfdRating, Col::Genres, Col::Country, Col::Director,
                  Col::Actors, Col::OriginalTitle})
        row[c] = QStringLiteral("old");
    FilmPageFinds finds;
    parseFilmPage(craftedFilmPage(f), row, options(LoadMode::Update), finds);
    // The poster and content are cleared when their markers are absent, while the other columns
    // keep their old text.
    EXPECT_EQ(row[Col::Poster], u"");
    EXPECT_EQ(row[Col::Content], u"");
    EXPECT_EQ(row[Col::CsfdRating], u"old");
    EXPECT_FALSE(finds.csfdRatingStored);
    for (int c : {Col::Genres, Col::Country, Col::Director, Col::Actors, Col::OriginalTitle})
        EXPECT_EQ(row[c], u"old") << c;
    EXPECT_TRUE(finds.posterPath.isEmpty());
    EXPECT_TRUE(finds.actors.isEmpty());
    EXPECT_TRUE(finds.imdbAddress.isEmpty());
    EXPECT_EQ(row[Col::Url], Csfd + QStringLiteral("/film/1"));
}

TEST(FilmPage, SeriesFlagAndOwnRating)
{
    CraftedFilm f;
    // Here the suffix is a span after the heading, not plain text.
    f.headingSuffix = QStringLiteral("<span class=\"film-type\">(TV seriál)</span>");
    f.ownStars = QStringLiteral("star star-80 active");
    // Logged in, the page starts with 12000 characters that are never searched.
    const QString page = QString(9000, u' ') + craftedFilmPage(f);
    FilmRecord row = filmAt(Csfd + QStringLiteral("/film/1"));
    FilmPageOptions o = options(LoadMode::Update);
    o.loggedIn = true;
    FilmPageFinds finds;
    parseFilmPage(page, row, o, finds);
    EXPECT_EQ(row[Col::Serial], u"1");
    EXPECT_EQ(row[Col::UserRating], u""); // own ratings not wanted
    o.ownRating = true;
    parseFilmPage(page, row, o, finds);
    // The star-80 class reads as a user rating of 4.
    EXPECT_EQ(row[Col::UserRating], u"4");

    // The plain "(seriál)" label also marks a series.
    f.headingSuffix = QStringLiteral("<span class=\"film-type\">(seriál)</span>");
    parseFilmPage(craftedFilmPage(f), row, options(LoadMode::Update), finds);
    EXPECT_EQ(row[Col::Serial], u"1");
}

TEST(FilmPage, TheUnsearchedStartIsCountedInCharactersNotBytes)
{
    // 2990 two-byte letters, then a heading inside the first 3000 characters (so never searched)
    // although it starts past byte 3000; the film's heading follows.
    const QString page = QString(2990, u'ž') + QStringLiteral("<h1>Návnada</h1>") + QString(100, u' ') +
                         QStringLiteral("<h1>Pelíšky</h1><div class=\"genres\">Komedie</div>");
    FilmRecord row = filmAt(Csfd + QStringLiteral("/film/1"));
    FilmPageFinds finds;
    // The UTF-8 overload gets the bytes. The 2990 'ž' letters take 5980 bytes, so counting bytes
    // would put the decoy heading past the unsearched start.
    parseFilmPage(QByteArrayView(page.toUtf8()), row, options(LoadMode::Add), finds);
    EXPECT_EQ(row[Col::Title], u"Pelíšky");
    EXPECT_EQ(row[Col::Genres], u"Komedie");
}

// The expected cells of a saved page, indexed by column, where a null cell is not checked. The
// poster path and the number of actors found are checked too.
struct RealFilm
{
    const char* file;
    const char16_t* cells[ColumnCount];
    const char16_t* poster;
    int actorCount;
};

TEST(FilmPage, RealPagesCellForCell)
{
    const char16_t* plot = u"Otupělý policejní veterán Ridgeman (Mel Gibson) a jeho náladový mladší kolega "
                           u"Anthony (Vince Vaughn) "
                           u"jsou suspendováni ze služby poté, co do médií unikne videozáznam jejich "
                           u"svérázných metod. Bez prostředků "
                           u"a velkých šancí se oba zatrpklí vojáci vydají do kriminálního podsvětí, aby "
                           u"učinili spravedlnosti zadost. "
                           u"Mezitím je v jiné části města propuštěn z vězení mladý zločinec Henry Jones a "
                           u"zjišťuje, že jeho matce a "
                           u"postiženému bratrovi hrozí vystěhování. Ve snaze najít způsob, jak jim pomoci, "
                           u"se obrátí na kamaráda z "
                           u"dětství jménem Biscuit, který ho představí nelítostnému kriminálnímu bossovi, "
                           u"jehož ambiciózní plány jej "
                           u"postaví do přímého konfliktu s oběma policejními odpadlíky.";
    // clang-format off
    const RealFilm films[] = {
        {"film-535121-na-spatne-strane-2026-03.html",
         {u"Na špatné straně", u"Dragged Across Concrete", u"Krimi, Drama, Thriller", u"S. Craig Zahler",
          u"USA, Kanada", u"2018", u"159", u"72", u"", u"", u"", u"", u"", u"", u"", nullptr, u"159", u"159", plot,
          u"", u"", u"https://csfd.example/film/535121", u"", u"", u"0", u""},
         u"/163/579/163579352_bf8737.jpg", 34},
        {"film-535121-na-spatne-strane-2022-12.html",
         {u"Na špatné straně", u"Dragged Across Concrete", u"Krimi, Drama, Thriller", u"S. Craig Zahler",
          u"USA, Kanada", u"2018", u"159", u"72", u"", u"", u"", u"", u"", u"", u"", nullptr, u"159", u"159", plot,
          u"", u"", u"https://csfd.example/film/535121", u"", u"", u"0", u""},
         u"/163/579/163579352_bf8737.jpg", 33},
        // a series of 2021; its rating box is "rating-average", a marker the parser does not look for
        {"film-71924-kralovstvi-2021-06.html",
         {u"Království", u"Riget", u"Drama, Horor, Mysteriózní, Komedie", u"Lars von Trier, Morten Arnfred",
          u"Dánsko, Francie, Německo, Švédsko", u"1994", u"62", u"", u"", u"", u"", u"", u"", u"", u"", nullptr,
          u"62", u"79", nullptr, u"", u"", u"https://csfd.example/film/71924", u"", u"", u"1", u""},
         u"/162/593/162593283_0ef1d5.jpg", 48},
    };
    // clang-format on
    QStringList absent;
    // Absent pages are collected, and the test is skipped only after the present ones have been
    // checked.
    for (const RealFilm& film : films) {
        const QString page = vidorka::test::realPage(film.file);
        if (page.isEmpty()) {
            absent.append(QString::fromUtf8(film.file));
            continue;
        }
        // The expected Url cell is also the row's starting address, and add mode must leave it
        // unchanged.
        const char16_t* url = film.cells[Col::Url];
        FilmRecord row = filmAt(QString::fromUtf16(url));
        FilmPageFinds finds;
        parseFilmPage(page, row, options(LoadMode::Add), finds);
        for (int c = 0; c < ColumnCount; ++c) {
            if (film.cells[c]) {
                EXPECT_EQ(row[c], QString::fromUtf16(film.cells[c])) << film.file << " column " << c;
            }
        }
        EXPECT_EQ(finds.posterPath, QString::fromUtf16(film.poster)) << film.file;
        EXPECT_EQ(finds.actors.size(), film.actorCount) << film.file;
        // None of the saved pages yields an IMDb address.
        EXPECT_TRUE(finds.imdbAddress.isEmpty());
        // The actor list has to start with the first billed actors of one of the two films.
        EXPECT_TRUE(
            row[Col::Actors].startsWith(u"Mel Gibson (1-mel-gibson), Vince Vaughn (2012-vince-vaughn), "
                                        u"Tory Kittles (25206-tory-kittles), Michael Jai White (11486-") ||
            row[Col::Actors].startsWith(u"Ernst-Hugo Järegård (32989-ernst-hugo-jaregard), "))
            << film.file;
    }
    if (!absent.isEmpty())
        GTEST_SKIP() << "real pages absent: " << absent.join(u' ').toStdString();
}

TEST(ImdbRating, ReadsTheRatingForms)
{
    struct Case
    {
        QString page;
        const char16_t* rating;
    };
    // clang-format off
    const Case cases[] = {
        {u"{\"aggregateRating\":{\"@type\":\"AggregateRating\",\"ratingValue\":7.8},"_qs,       u"78"},
        {u"{\"aggregateRating\":{\"ratingCount\":5,\"ratingValue\":8},\"x\":1}"_qs,            u"80"},
        {u"{\"aggregateRating\":{\"ratingValue\":10}}"_qs,                                    u"100"},
        {u"{\"aggregateRating\":{\"ratingCount\":5}}"_qs,                                     u""},
        {u"<div><span itemprop=\"ratingValue\">6.4</span>/10</div>"_qs,                       u"64"},
        {u"<html>no rating yet</html>"_qs,                                                      u""},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(parseImdbRating(c.page), QString::fromUtf16(c.rating)) << c.page.left(80).toStdString();
}

TEST(ImdbRating, RealPageWithAReviewRatingAfterTheFilms)
{
    const QString page = vidorka::test::realPage("imdb-tt0111161.html");
    if (page.isEmpty())
        GTEST_SKIP() << "real page absent: imdb-tt0111161.html";
    // The film's own rating is read as "93", not the review rating that follows it on the page.
    EXPECT_EQ(parseImdbRating(page), u"93");
}

TEST(TitleFromFile, DvdBlurayAndFiles)
{
    // A VIDEO_TS.IFO entry, in either case, gives the film folder's name whether the file sits in
    // a VIDEO_TS subfolder or directly in that folder. A BDMV entry gives its parent folder's
    // name. Other files give the file name without its last extension, and a file without one
    // gives an empty title. The number in parentheses at the end is never part of the title.
    struct Case
    {
        const char16_t* entry;
        const char16_t* title;
    };
    // clang-format off
    const Case cases[] = {
        {u"/media/eva/Filmy/Pelíšky/VIDEO_TS/VIDEO_TS.IFO (123456)", u"Pelíšky"},
        {u"/media/eva/Filmy/Kolja/video_ts.ifo (1)",                 u"Kolja"},
        {u"/media/eva/Filmy/Obecná škola/BDMV (99)",                 u"Obecná škola"},
        {u"/home/eva/Filmy/Vratné lahve (2007).mkv (734003200)",      u"Vratné lahve (2007)"},
        {u"/home/eva/Filmy/bez přípony (5)",                          u""},
        {u"/home/eva/Filmy/A.B.C.avi (5)",                            u"A.B.C"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(titleFromFileEntry(QString::fromUtf16(c.entry)), QString::fromUtf16(c.title));
}

} // namespace
