/*
 * Checks sortOrder and sortFilms on films with a single filled column. It covers each column's
 * comparison style, empty cells kept last in both directions, and stability among equal keys. It
 * also covers the header click state and its storing in Settings, and the helpers that build title
 * keys and cell numbers.
 */
#include "browsing/Sorting.h"

#include "browsing/CzechText.h"
#include "core/Settings.h"
#include "support/FilmBuilder.h"

#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// One film per cell, each with only the given column filled.
std::vector<FilmRecord> column(int col, const QStringList& cells)
{
    std::vector<FilmRecord> films;
    for (const QString& cell : cells)
        films.push_back(test::film({{col, cell}}));
    return films;
}

// Reads the cells back in the order sortOrder returns, as indexes into films.
QStringList sorted(int col, const QStringList& cells, bool descending)
{
    const std::vector<FilmRecord> films = column(col, cells);
    QStringList out;
    for (int i : sortOrder(films, col, descending))
        out.append(films[std::size_t(i)][col]);
    return out;
}

struct SortCase
{
    const char* name;
    int col;
    QStringList cells;
    QStringList ascending;
    QStringList descending;
};

// Traced from the title case: leading dots and quotes drop out, case is ignored so cesta comes
// before Čas, and Chata follows Hrad; descending reverses the filled cells but the empty cell
// stays last.
TEST(Sorting, PerColumnComparisonsWithEmptyCellsLast)
{
    // clang-format off
    const SortCase cases[] = {
        {"title ignores leading dots and Czech quotes, Czech order", Col::Title,
         {u"...a pak"_s, u"Chata"_s, u"Hrad"_s, u""_s, u"„Čas“"_s, u"cesta"_s, u"Ida"_s},
         {u"...a pak"_s, u"cesta"_s, u"„Čas“"_s, u"Hrad"_s, u"Chata"_s, u"Ida"_s, u""_s},
         {u"Ida"_s, u"Chata"_s, u"Hrad"_s, u"„Čas“"_s, u"cesta"_s, u"...a pak"_s, u""_s}},
        {"original title sorts like the title", Col::OriginalTitle,
         {u"b"_s, u"..A"_s}, {u"..A"_s, u"b"_s}, {u"b"_s, u"..A"_s}},
        {"genres: Czech order ignoring case", Col::Genres,
         {u"Životopisný"_s, u"akční"_s, u"Drama"_s, u""_s, u"Šílený"_s, u"Sci-Fi"_s},
         {u"akční"_s, u"Drama"_s, u"Sci-Fi"_s, u"Šílený"_s, u"Životopisný"_s, u""_s},
         {u"Životopisný"_s, u"Šílený"_s, u"Sci-Fi"_s, u"Drama"_s, u"akční"_s, u""_s}},
        {"ratings: numbers", Col::CsfdRating,
         {u"9"_s, u""_s, u"100"_s, u"85"_s}, {u"9"_s, u"85"_s, u"100"_s, u""_s}, {u"100"_s, u"85"_s, u"9"_s, u""_s}},
        {"own rating: plain text", Col::UserRating,
         {u"5"_s, u""_s, u"0"_s, u"3"_s}, {u"0"_s, u"3"_s, u"5"_s, u""_s}, {u"5"_s, u"3"_s, u"0"_s, u""_s}},
        {"watched: plain text", Col::Watched,
         {u"201507"_s, u"1"_s, u"0"_s, u"201500"_s}, {u"0"_s, u"1"_s, u"201500"_s, u"201507"_s},
         {u"201507"_s, u"201500"_s, u"1"_s, u"0"_s}},
        {"year: automatic, numbers as numbers", Col::Year,
         {u"2001"_s, u""_s, u"999"_s, u"1999"_s}, {u"999"_s, u"1999"_s, u"2001"_s, u""_s},
         {u"2001"_s, u"1999"_s, u"999"_s, u""_s}},
        {"length: numbers before other texts", Col::Length,
         {u"95 (120)"_s, u"120"_s, u"12x45"_s, u"95"_s}, {u"95"_s, u"120"_s, u"12x45"_s, u"95 (120)"_s},
         {u"95 (120)"_s, u"12x45"_s, u"120"_s, u"95"_s}},
        {"custom column: texts in Czech order", Col::Custom1,
         {u"ř"_s, u"r"_s, u"10"_s, u"s"_s, u"2"_s}, {u"2"_s, u"10"_s, u"r"_s, u"ř"_s, u"s"_s},
         {u"s"_s, u"ř"_s, u"r"_s, u"10"_s, u"2"_s}},
    };
    // clang-format on
    for (const SortCase& c : cases) {
        // Empty cells end both orders; a length such as 95 (120) is not a number and goes after
        // 120, and a custom column puts 2 before 10 as numbers ahead of its texts.
        EXPECT_EQ(sorted(c.col, c.cells, false), c.ascending) << c.name;
        EXPECT_EQ(sorted(c.col, c.cells, true), c.descending) << c.name;
    }
}

TEST(Sorting, StableAmongEqualKeysInBothDirections)
{
    std::vector<FilmRecord> films;
    // Three rows have genres that are equal ignoring case, and one differs.
    for (const char16_t* id : {u"a", u"b", u"c", u"d"}) {
        films.push_back(test::film(
            {{Col::Genres, id[0] == u'c' ? u"Krimi"_s : u"Drama"_s}, {Col::Url, QString::fromUtf16(id)}}));
    }
    films[1][Col::Genres] = u"DRAMA"_s; // equal ignoring case
    const auto urls = [&](bool descending) {
        QString out;
        for (int i : sortOrder(films, Col::Genres, descending))
            out += films[std::size_t(i)][Col::Url];
        return out;
    };
    // Equal keys keep their input order a, b, d in both directions; only the Krimi row moves.
    EXPECT_EQ(urls(false), u"abdc"_s);
    EXPECT_EQ(urls(true), u"cabd"_s);

    // sortFilms reorders the vector itself, putting Krimi first when descending.
    sortFilms(films, Col::Genres, true);
    EXPECT_EQ(films[0][Col::Url], u"c"_s);
}

TEST(Sorting, SecondClickReverses)
{
    SortState state;
    // Clicking the same column flips the direction; a new column starts ascending.
    state.click(3);
    EXPECT_EQ(state.column, 3);
    EXPECT_FALSE(state.descending);
    state.click(3);
    EXPECT_TRUE(state.descending);
    state.click(5);
    EXPECT_EQ(state.column, 5);
    EXPECT_FALSE(state.descending);
    EXPECT_EQ(sortStyle(Col::Url), SortStyle::None);

    Settings settings;
    settings.razeni_sloupec = 5;
    settings.razeni = 1;
    // razeni 1 means descending, and razeni_sloupec holds the column.
    const SortState remembered = SortState::remembered(settings);
    EXPECT_EQ(remembered.column, 5);
    EXPECT_TRUE(remembered.descending);
    settings.pamatovat_razeni = false;
    // With pamatovat_razeni off, the remembered state is column 0 ascending, whatever is stored.
    EXPECT_EQ(SortState::remembered(settings).column, 0);
    EXPECT_FALSE(SortState::remembered(settings).descending);
    // Storing writes the last clicked column 5 and razeni 0 for ascending.
    state.store(settings);
    EXPECT_EQ(settings.razeni_sloupec, 5);
    EXPECT_EQ(settings.razeni, 0);
    EXPECT_EQ(sortStyle(Col::Note), SortStyle::Automatic);
}

TEST(Sorting, TitleKeyAndCellNumbers)
{
    // Leading dots and Czech quotes go; dots inside or after the text stay, and quotes inside it
    // are removed.
    EXPECT_EQ(Odstranit_uvozovky(u"...„Pelíšky“"_s), u"Pelíšky"_s);
    EXPECT_EQ(Odstranit_uvozovky(u"A...„b“."_s), u"A...b."_s);
    // cellNumber ignores surrounding blanks and takes a sign, but any other character, an empty
    // cell or an eleven-digit value gives nullopt.
    EXPECT_EQ(cellNumber(u" 42 "), 42);
    EXPECT_EQ(cellNumber(u"-3"), -3);
    EXPECT_EQ(cellNumber(u""), std::nullopt);
    EXPECT_EQ(cellNumber(u"<spa"), std::nullopt);
    EXPECT_EQ(cellNumber(u"12x45"), std::nullopt);
    EXPECT_EQ(cellNumber(u"99999999999"), std::nullopt);
}

} // namespace
