/*
 * Covers the helpers that read and edit a Files cell, in which each entry is "path (size)"
 * followed by a bar. It also covers the row functions that keep the Hd, Length and Changed cells
 * in step with that cell. Parsing checks come first, then parameterized tables for inserting one
 * entry and for ordering a whole cell, then series length and HD counting with default Settings.
 * FilmRowTest builds a FilmList on a test clock, so every change stamps a known time. Its rows are
 * counted from 1: the film is row 1 and the series row 2.
 */
#include "adding/FileEntries.h"

#include "adding/HdCount.h"
#include "core/FilmList.h"
#include "core/Settings.h"
#include "support/TestClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

TEST(EntryParsing, PathAndSize)
{
    // Only the last bracketed group is the size, so a year in brackets stays part of the path;
    // sizes are 64-bit, and a size that is not a number, missing or left open gives nullopt.
    EXPECT_EQ(entryPath(u"/f/Film (2019) (4702)"_s), u"/f/Film (2019)"_s);
    EXPECT_EQ(entrySize(u"/f/Film (2019) (4702)"_s), 4702);
    EXPECT_EQ(entrySize(u"/f/big.mkv (9000000000000)"_s), 9000000000000LL);
    EXPECT_EQ(entrySize(u"/f/a.mkv (abc)"_s), std::nullopt);
    EXPECT_EQ(entrySize(u"/f/a.mkv"_s), std::nullopt);
    EXPECT_EQ(entrySize(u"/f/a.mkv ("_s), std::nullopt);
    // The trailing bar yields no empty entry, and an empty cell gives no entries at all.
    EXPECT_EQ(splitEntries(u"a (1)|b (2)|"_s), (QStringList{u"a (1)"_s, u"b (2)"_s}));
    EXPECT_TRUE(splitEntries(QString()).isEmpty());
    EXPECT_EQ(fileEntry(u"/f/a.mkv"_s, 5000000000ULL), u"/f/a.mkv (5000000000)"_s);
}

// One insertEntry case: razeni 1 puts larger sizes first, 0 smaller first, and series true appends
// at the end whatever the size.
struct InsertCase
{
    const char* name;
    const char16_t* files;
    const char16_t* entry;
    bool series;
    int razeni;
    const char16_t* expected;
};

class InsertEntryTest : public ::testing::TestWithParam<InsertCase>
{
};

// The new entry goes after every entry of equal size and is passed over entries whose size cannot
// be read, e.g. "X (?)" keeps its place at the front.
TEST_P(InsertEntryTest, GoesToItsPlace)
{
    const InsertCase& c = GetParam();
    QString files = QString::fromUtf16(c.files);
    insertEntry(files, QString::fromUtf16(c.entry), c.series, c.razeni);
    EXPECT_EQ(files, QString::fromUtf16(c.expected));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, InsertEntryTest, ::testing::Values(
    InsertCase{"LargestFirst", u"A.mkv (9)|C.mkv (1)|", u"B.mkv (5)", false, 1, u"A.mkv (9)|B.mkv (5)|C.mkv (1)|"},
    InsertCase{"SmallestFirst", u"C.mkv (1)|A.mkv (9)|", u"B.mkv (5)", false, 0, u"C.mkv (1)|B.mkv (5)|A.mkv (9)|"},
    InsertCase{"EqualSizeGoesAfter", u"A.mkv (5)|C.mkv (1)|", u"B.mkv (5)", false, 1, u"A.mkv (5)|B.mkv (5)|C.mkv (1)|"},
    InsertCase{"LargestOfAll", u"A.mkv (5)|", u"B.mkv (50)", false, 1, u"B.mkv (50)|A.mkv (5)|"},
    InsertCase{"SmallestOfAllAtTheEnd", u"A.mkv (5)|", u"B.mkv (1)", false, 1, u"A.mkv (5)|B.mkv (1)|"},
    InsertCase{"EmptyCell", u"", u"B.mkv (1)", false, 1, u"B.mkv (1)|"},
    InsertCase{"SeriesAppends", u"b.avi (9)|", u"a.avi (99)", true, 1, u"b.avi (9)|a.avi (99)|"},
    InsertCase{"SixtyFourBitSizes", u"A.mkv (5000000000)|C.mkv (4000000000)|", u"B.mkv (4294967297)", false, 1,
               u"A.mkv (5000000000)|B.mkv (4294967297)|C.mkv (4000000000)|"},
    InsertCase{"SizeNotANumberIsPassedOver", u"X.mkv (?)|A.mkv (3)|", u"B.mkv (5)", false, 1,
               u"X.mkv (?)|B.mkv (5)|A.mkv (3)|"},
    InsertCase{"NewSizeNotANumberGoesLast", u"A.mkv (3)|", u"X.mkv (?)", false, 1, u"A.mkv (3)|X.mkv (?)|"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct OrderCase
{
    const char* name;
    const char16_t* files;
    bool series;
    int razeni;
    const char16_t* expected;
    // What orderEntries must return: the number of entries left after duplicates and empty pieces
    // are dropped.
    int count;
};

class OrderEntriesTest : public ::testing::TestWithParam<OrderCase>
{
};

// Films sort stably by size, and an unreadable size keeps its position. Series sort by name
// ignoring case and in Czech order, where Ch follows H, and entries equal apart from case merge
// into their first form.
TEST_P(OrderEntriesTest, Orders)
{
    const OrderCase& c = GetParam();
    QString files = QString::fromUtf16(c.files);
    EXPECT_EQ(orderEntries(files, c.series, c.razeni), c.count);
    EXPECT_EQ(files, QString::fromUtf16(c.expected));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, OrderEntriesTest, ::testing::Values(
    OrderCase{"FilmLargestFirstStable", u"a (1)|b (5)|c (1)|d (5)|", false, 1, u"b (5)|d (5)|a (1)|c (1)|", 4},
    OrderCase{"FilmSmallestFirstStable", u"a (1)|b (5)|c (1)|d (5)|", false, 0, u"a (1)|c (1)|b (5)|d (5)|", 4},
    OrderCase{"FilmSizeNotANumberKeepsItsPlace", u"a (1)|x (?)|b (5)|", false, 1, u"b (5)|x (?)|a (1)|", 3},
    OrderCase{"SeriesIgnoringCase", u"b.avi (1)|A.avi (2)|a.avi (3)|", true, 1, u"A.avi (2)|a.avi (3)|b.avi (1)|", 3},
    OrderCase{"SeriesDuplicatesMerged", u"b (1)|a (2)|B (1)|b (1)|", true, 1, u"a (2)|b (1)|", 2},
    OrderCase{"SeriesEmptyPiecesDropped", u"b (1)||a (2)|", true, 1, u"a (2)|b (1)|", 2},
    OrderCase{"SeriesCzechOrder", u"/f/Ch (1)|/f/I (1)|/f/H (1)|/f/C (1)|", true, 1,
              u"/f/C (1)|/f/H (1)|/f/Ch (1)|/f/I (1)|", 4},
    OrderCase{"SeriesEmpty", u"", true, 1, u"", 0}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(SeriesLength, CountInFront)
{
    // The count replaces any count before the x, and the rest, including a bracketed part, is
    // kept; with no length only "1x" remains.
    EXPECT_EQ(seriesLength(3, u"45"_s), u"3x45"_s);
    EXPECT_EQ(seriesLength(3, u"5x45 (60)"_s), u"3x45 (60)"_s);
    EXPECT_EQ(seriesLength(0, u"1x45"_s), u"0x45"_s);
    EXPECT_EQ(seriesLength(1, QString()), u"1x"_s);
}

TEST(HdCount, ThresholdsRoundingAndDvds)
{
    Settings s; // films from 2000 MB, series from 1000 MB
    // Sizes are bytes rounded to whole megabytes of 10^6. A series counts each episode at its
    // minimum or above, so 1000, 999 and 1200 MB give 2. A film with one large file among smaller
    // or unreadable ones gives 1. A VIDEO_TS.IFO counts only for a series here, while a BDMV
    // counts for a film.
    struct Case
    {
        const char16_t* files;
        bool series;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {u"/f/a.mkv (1999500001)|", false, 1},   // rounds to 2000
        {u"/f/a.mkv (1999499999)|", false, 0},   // rounds to 1999
        {u"/f/a.mkv (1999500000)|", false, 1},   // a half goes to the even 2000
        {u"/f/a.mkv (2000500000)|", false, 1},   // a half goes to the even 2000
        {u"/f/a.mkv (1998500000)|", false, 0},   // a half goes to the even 1998
        {u"/f/VIDEO_TS/VIDEO_TS.IFO (9000000000)|", false, 0},
        {u"/f/VIDEO_TS/VIDEO_TS.IFO (9000000000)|", true, 1},
        {u"/f/a.mkv (3000000000)|/f/b.mkv (900000000)|/f/c.mkv (x)|", false, 1},
        {u"/f/e1.mkv (1000000000)|/f/e2.mkv (999000000)|/f/e3.mkv (1200000000)|", true, 2},
        {u"/f/Film.2019/BDMV (25000000000)|", false, 1},
        {u"", false, 0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(hdCount(QString::fromUtf16(c.files), c.series, s), c.expected)
            << QString::fromUtf16(c.files).toStdString();
    // The minimum is inclusive: with 1000 MB, a file of exactly 1000 MB counts.
    s.HD_film_min = 1000;
    EXPECT_EQ(hdCount(u"/f/a.mkv (900000000)|/f/b.mkv (1000000000)|"_s, false, s), 1);
}

struct FilmRowTest : ::testing::Test
{
    // r is reused, so the series row also carries Hd 0 and adds a Length of 45 for the episode
    // count to go in front of.
    void SetUp() override
    {
        FilmRecord r;
        r[Col::Title] = u"Film"_s;
        r[Col::Serial] = u"0"_s;
        r[Col::Hd] = u"0"_s;
        list.appendFilm(r);
        r[Col::Title] = u"Seriál"_s;
        r[Col::Serial] = u"1"_s;
        r[Col::Length] = u"45"_s;
        list.appendFilm(r);
    }

    // Every Changed stamp equals this fixed time, written as year-to-second digits.
    test::TestClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3))};
    FilmList list{clock};
    Settings settings;
};

TEST_F(FilmRowTest, AddingFilesRecountsHdAndStampsTheRow)
{
    // Pridat_soubor puts the larger file first, recounts Hd to 1, stamps Changed and marks the
    // list modified.
    Pridat_soubor(list, 1, u"/f/small.mkv (700000000)"_s, settings);
    Pridat_soubor(list, 1, u"/f/big.mkv (4000000000)"_s, settings);
    EXPECT_EQ(list.cell(1, Col::Files), u"/f/big.mkv (4000000000)|/f/small.mkv (700000000)|"_s);
    EXPECT_EQ(list.cell(1, Col::Hd), u"1"_s);
    EXPECT_EQ(list.cell(1, Col::Changed), u"20260307090503"_s);
    EXPECT_TRUE(list.listModified());

    // With razeni_souboru 0, Usporadat_soubory reorders the cell smallest first.
    settings.razeni_souboru = 0;
    Usporadat_soubory(list, 1, settings);
    EXPECT_EQ(list.cell(1, Col::Files), u"/f/small.mkv (700000000)|/f/big.mkv (4000000000)|"_s);

    // Vymazat_soubor takes the entry with its bar; removing the only HD file sets Hd back to 0.
    Vymazat_soubor(list, 1, u"/f/big.mkv (4000000000)|"_s, settings);
    EXPECT_EQ(list.cell(1, Col::Files), u"/f/small.mkv (700000000)|"_s);
    EXPECT_EQ(list.cell(1, Col::Hd), u"0"_s);
}

TEST_F(FilmRowTest, SeriesKeepsItsCountInTheLength)
{
    for (const QString& e : {u"/s/e2.mkv (1500000000)"_s, u"/s/E1.mkv (1500000000)"_s, u"/s/e3.mkv (10)"_s})
        Pridat_soubor(list, 2, e, settings);
    EXPECT_EQ(list.cell(2, Col::Files), u"/s/e2.mkv (1500000000)|/s/E1.mkv (1500000000)|/s/e3.mkv (10)|"_s);
    Usporadat_soubory(list, 2, settings);
    EXPECT_EQ(list.cell(2, Col::Files), u"/s/E1.mkv (1500000000)|/s/e2.mkv (1500000000)|/s/e3.mkv (10)|"_s);
    EXPECT_EQ(list.cell(2, Col::Length), u"3x45"_s);
    EXPECT_EQ(list.cell(2, Col::Hd), u"2"_s);

    // A duplicate merged away no longer counts as HD.
    list.setCell(2, Col::Files, list.cell(2, Col::Files) + u"/S/E1.MKV (1500000000)|"_s);
    Usporadat_soubory(list, 2, settings);
    EXPECT_EQ(list.cell(2, Col::Length), u"3x45"_s);
    EXPECT_EQ(list.cell(2, Col::Hd), u"2"_s);

    for (const QString& e :
         {u"/s/E1.mkv (1500000000)|"_s, u"/s/e2.mkv (1500000000)|"_s, u"/s/e3.mkv (10)|"_s})
        Vymazat_soubor(list, 2, e, settings);
    EXPECT_EQ(list.cell(2, Col::Files), QString());
    EXPECT_EQ(list.cell(2, Col::Length), u"0x45"_s);
    EXPECT_EQ(list.cell(2, Col::Hd), u"0"_s);
}

TEST_F(FilmRowTest, HdRecountStampsTheRowOnlyWhenTheCountChanges)
{
    list.setCell(1, Col::Files, u"/f/a.mkv (2500000000)|"_s);
    list.setCell(1, Col::Hd, u"1"_s);
    // Clearing the modified flag shows whether the recount sets it again; Hd is already 1 for 2500
    // MB, so nothing is stamped.
    list.Prepnout_zmeneno(false);
    Zkontrolovat_HD(list, 1, settings);
    EXPECT_EQ(list.cell(1, Col::Changed), QString());
    EXPECT_FALSE(list.listModified());

    // At a 3000 MB minimum the file no longer counts, so Hd drops to 0 and the row is stamped.
    settings.HD_film_min = 3000;
    Zkontrolovat_HD(list, 1, settings);
    EXPECT_EQ(list.cell(1, Col::Hd), u"0"_s);
    EXPECT_EQ(list.cell(1, Col::Changed), u"20260307090503"_s);
    EXPECT_TRUE(list.listModified());

    // Removing a file that was not HD still marks the row changed.
    list.setCell(1, Col::Changed, QString());
    Vymazat_soubor(list, 1, u"/f/a.mkv (2500000000)|"_s, settings);
    EXPECT_EQ(list.cell(1, Col::Changed), u"20260307090503"_s);
}

TEST_F(FilmRowTest, UnknownEntryRemovesNothing)
{
    list.setCell(1, Col::Files, u"/f/a.mkv (1)|"_s);
    // Only an exact match is removed; an unlisted entry leaves the cell as it was.
    Vymazat_soubor(list, 1, u"/f/b.mkv (1)|"_s, settings);
    EXPECT_EQ(list.cell(1, Col::Files), u"/f/a.mkv (1)|"_s);
}

TEST(RecordForms, OrderingAFilmRecordKeepsEveryEntry)
{
    Settings settings;
    FilmRecord film;
    film[Col::Serial] = u"0"_s;
    film[Col::Files] = u"/f/a (1)|/f/b (broken)|/f/c (3000000000)|"_s;
    // The FilmRecord forms work without a list: the unreadable size keeps its middle place, Hd
    // comes from the 3000 MB file, and the new 2 MB entry passes over it to go before a.
    Usporadat_soubory(film, settings);
    EXPECT_EQ(film[Col::Files], u"/f/c (3000000000)|/f/b (broken)|/f/a (1)|"_s);
    EXPECT_EQ(film[Col::Hd], u"1"_s);
    Pridat_soubor(film, u"/f/d (2)"_s, settings);
    EXPECT_EQ(film[Col::Files], u"/f/c (3000000000)|/f/b (broken)|/f/d (2)|/f/a (1)|"_s);
}

} // namespace
