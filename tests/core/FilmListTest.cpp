/*
 * Exercises FilmList, a film table whose rows are numbered from 1 and whose cells are addressed by
 * row and Col. It also covers the free functions that split, shorten and key film URLs. A
 * TestClock fixes the time so the change stamp can be compared exactly. The tests cover removing
 * untitled rows and repairing the watched cell, stamping and signalling modification, finding a
 * row by its film key or URL, header captions taken from Settings, and the watched tick.
 */
#include "core/FilmList.h"

#include "core/Settings.h"
#include "support/TestClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

const QString Base = QStringLiteral("https://www.csfd.cz");

// Builds a record with only the title, watched and url cells set; watched defaults to 0.
FilmRecord film(const QString& title, const QString& watched = QStringLiteral("0"), const QString& url = {})
{
    FilmRecord r;
    r[Col::Title] = title;
    r[Col::Watched] = watched;
    r[Col::Url] = url;
    return r;
}

// Renders each row as title/watched, so one comparison checks both cells and the row order.
QStringList titles(const FilmList& list)
{
    QStringList out;
    for (int r = 1; r <= list.filmCount(); ++r)
        out << list.cell(r, Col::Title) + u'/' + list.cell(r, Col::Watched);
    return out;
}

struct FilmListTest : ::testing::Test
{
    test::TestClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3))};
    FilmList list{clock};
};

} // namespace

TEST_F(FilmListTest, NormalisationRemovesUntitledRowsAndRepairsWatched)
{
    for (const auto& [title, watched] :
         std::initializer_list<std::pair<const char*, const char*>>{{"A", "Y"},
                                                                    {"", "1"},
                                                                    {"", "0"},
                                                                    {"B", "0"},
                                                                    {"C", "1"},
                                                                    {"", "Y"},
                                                                    {"D", "201507"},
                                                                    {"E", "201500"},
                                                                    {"F", "y"},
                                                                    {"", ""}})
        list.appendFilm(film(QString::fromUtf8(title), QString::fromUtf8(watched)));

    list.Odmazat_prazdne_radky_a_udelat_opravu();

    // Rows with an empty title go, whatever their watched cell holds. An upper-case Y is rewritten
    // to 0, while a lower-case y, 1, 0 and six-digit values stay, and the remaining rows keep
    // their order.
    EXPECT_EQ(titles(list),
              (QStringList{u"A/0"_s, u"B/0"_s, u"C/1"_s, u"D/201507"_s, u"E/201500"_s, u"F/y"_s}));
}

TEST_F(FilmListTest, NormalisationOfEmptyListKeepsItEmpty)
{
    list.Odmazat_prazdne_radky_a_udelat_opravu();
    EXPECT_EQ(list.filmCount(), 0);
    // A single untitled row is removed too, which leaves the list empty again.
    list.appendFilm(film({}));
    list.Odmazat_prazdne_radky_a_udelat_opravu();
    EXPECT_EQ(list.filmCount(), 0);
}

TEST_F(FilmListTest, PrepnoutZmenenoStampsOnlyAGivenFilmRow)
{
    list.appendFilm(film(u"A"_s));
    QSignalSpy spy(&list, &FilmList::modifiedChanged);

    // Marking row 1 as modified stamps its Changed cell with the clock time as fourteen digits,
    // from the year down to the seconds.
    list.Prepnout_zmeneno(true, 1);
    EXPECT_TRUE(list.listModified());
    EXPECT_EQ(list.cell(1, Col::Changed), u"20260307090503"_s);

    clock.set(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    // Clearing the flag without a row number leaves the stamp as it was, even after the clock has
    // moved.
    list.Prepnout_zmeneno(false);
    EXPECT_FALSE(list.listModified());
    EXPECT_EQ(list.cell(1, Col::Changed), u"20260307090503"_s);
    // modifiedChanged fired once per call, and the second signal carried false.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toBool(), false);
}

TEST_F(FilmListTest, UrlPartsAndFilmKeys)
{
    // A Url cell may hold a ČSFD address and an IMDb address separated by a semicolon. Each part
    // function returns its own half, and an absent IMDb half gives empty.
    EXPECT_EQ(csfdPartOfUrl(Base + u"/film/123"_s), Base + u"/film/123"_s);
    EXPECT_EQ(imdbPartOfUrl(Base + u"/film/123"_s), QString());
    EXPECT_EQ(csfdPartOfUrl(Base + u"/film/123;https://www.imdb.com/title/tt01/"_s), Base + u"/film/123"_s);
    EXPECT_EQ(imdbPartOfUrl(Base + u"/film/123;https://www.imdb.com/title/tt01/"_s),
              u"https://www.imdb.com/title/tt01/"_s);

    // A slug, a trailing slash, a subpage and an episode suffix are all cut back to
    // /film/<number>; for an episode, the first number is kept.
    for (const QString& address : {Base + u"/film/123-pulp-fiction/prehled/"_s, Base + u"/film/123/"_s,
                                   Base + u"/film/123"_s, Base + u"/film/123-x/456-epizoda/"_s})
        EXPECT_EQ(shortFilmAddress(address), Base + u"/film/123"_s) << address.toStdString();
    // filmKey is the part after /film when the host matches the given base. Any other host gives
    // empty.
    EXPECT_EQ(filmKey(Base + u"/film/123"_s, Base), u"/123"_s);
    EXPECT_EQ(filmKey(u"https://elsewhere/film/123"_s, Base), QString());
}

TEST_F(FilmListTest, FindsAFilmByItsKeyWithOrWithoutImdbPart)
{
    list.appendFilm(film(u"Ten"_s, u"0"_s, Base + u"/film/1123"_s));
    list.appendFilm(film(u"Other"_s, u"0"_s, Base + u"/film/12"_s));
    list.appendFilm(film(u"Match"_s, u"0"_s, Base + u"/film/123;https://www.imdb.com/title/tt0111161/"_s));
    list.appendFilm(film(u"Plain"_s, u"0"_s, Base + u"/film/77"_s));

    // /123 finds row 3 despite its IMDb part, but not row 1, whose /1123 also ends in 123, because
    // the key includes the slash.
    EXPECT_EQ(list.findFilmByKey(u"/123"_s), 3);
    EXPECT_EQ(list.findFilmByKey(u"/77"_s), 4);
    EXPECT_EQ(list.findFilmByKey(u"/1"_s), 0);
    // An empty key finds nothing rather than the first row.
    EXPECT_EQ(list.findFilmByKey(QString()), 0);
    // Adresa_CSFD returns the row's url without its IMDb part.
    EXPECT_EQ(list.Adresa_CSFD(3), Base + u"/film/123"_s);
    // The IMDb id alone is enough to find the row that holds it in its url.
    EXPECT_EQ(list.findInUrls(u"tt0111161"_s), 3);
    // findByUrl matches /film/12 to row 2 and not to /film/123.
    EXPECT_EQ(list.findByUrl(Base + u"/film/12"_s), 2);

    // The last row whose url ends with the key counts, before any row with an IMDb part.
    list.appendFilm(film(u"Plain again"_s, u"0"_s, Base + u"/film/77"_s));
    list.appendFilm(film(u"Match again"_s, u"0"_s, Base + u"/film/123"_s));
    EXPECT_EQ(list.findFilmByKey(u"/77"_s), 5);
    EXPECT_EQ(list.findFilmByKey(u"/123"_s), 6);
    // /film/1 is only a prefix of several urls, so it matches no row.
    EXPECT_EQ(list.findByUrl(Base + u"/film/1"_s), 0);
}

TEST_F(FilmListTest, HeaderCaptionsFollowTheSettings)
{
    Settings s;
    // With default settings, both rating columns share one caption, the watched caption is
    // abbreviated, and Actors has no caption.
    list.Nazvy_sloupcu(s);
    EXPECT_EQ(list.caption(Col::Title), u"Název"_s);
    EXPECT_EQ(list.caption(Col::CsfdRating), u"Hodnocení"_s);
    EXPECT_EQ(list.caption(Col::ImdbRating), u"Hodnocení"_s);
    EXPECT_EQ(list.caption(Col::Watched), u"Zh."_s);
    EXPECT_EQ(list.caption(Col::Custom1), u"Vlastní 1"_s);
    EXPECT_EQ(list.caption(Col::Note), u"Poznámka"_s);
    EXPECT_EQ(list.caption(Col::Actors), QString());

    // Turning on both ratings and watched-with-date changes those captions, and a custom name
    // replaces the caption of Custom3.
    s.obe_hodnoceni = true;
    s.zhlednuto_s_datem = true;
    s.vlastni3_nazev = u"Půjčeno"_s;
    list.Nazvy_sloupcu(s);
    EXPECT_EQ(list.caption(Col::CsfdRating), u"Hodnocení ČSFD"_s);
    EXPECT_EQ(list.caption(Col::ImdbRating), u"Hodnocení IMDb"_s);
    EXPECT_EQ(list.caption(Col::Watched), u"Zhlédnuto"_s);
    EXPECT_EQ(list.caption(Col::Custom3), u"Půjčeno"_s);
}

TEST_F(FilmListTest, WatchedTickFollowsTheCell)
{
    // 0 leaves the box unticked, while 1 and a six-digit value both tick it.
    EXPECT_FALSE(film(u"A"_s, u"0"_s).watchedTicked());
    EXPECT_TRUE(film(u"A"_s, u"1"_s).watchedTicked());
    EXPECT_TRUE(film(u"A"_s, u"201507"_s).watchedTicked());
}
