// The web view's pages as rendered from plain inputs: search, sort, filters, pages, dates, escaping.
#include "web/WebView.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vidorka::web::view;

namespace {

// Builds a Film that has a poster, with the given members stored as JSON strings.
Film film(const QString& id, std::initializer_list<std::pair<const char*, QString>> members)
{
    Film f;
    f.csfdId = id;
    f.hasPoster = true;
    for (const auto& [name, value] : members)
        f.data.insert(QLatin1String(name), value);
    return f;
}

// Maps the indices that selectFilms returns back to titles, in the returned order.
QStringList titles(const std::vector<Film>& films, const std::vector<int>& order)
{
    QStringList out;
    for (const int i : order)
        out << films[std::size_t(i)].data.value(QStringLiteral("title")).toString();
    return out;
}

// A Query with only search, sort and direction set; every other member keeps Query's defaults.
Query query(const QString& search = {}, const QString& sort = {}, bool descending = false)
{
    Query q;
    q.search = search;
    q.sort = sort;
    q.descending = descending;
    return q;
}

QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* name : list)
        out << QString::fromUtf8(name);
    return out;
}

// A JSON object of string members, used both as program settings and as address parameters.
QJsonObject object(std::initializer_list<std::pair<const char*, const char*>> members)
{
    QJsonObject out;
    for (const auto& [name, value] : members)
        out.insert(QLatin1String(name), QString::fromUtf8(value));
    return out;
}

// How many times what appears in html.
int count(const QString& html, const QString& what)
{
    return int(html.count(what));
}

} // namespace

TEST(WebViewSearch, PlainLettersMatchAccentedOnesButNotTheOtherWayRound)
{
    struct Case
    {
        const char* text;
        const char* typed;
        bool found;
    };
    // Accents are dropped from the film text only. A plain typed letter matches its accented form,
    // but a typed accent must match exactly, so rúž misses růž and pelíšky misses Pelisky. Case
    // never matters and part of a word is enough. An empty search matches anything, while empty
    // text matches nothing.
    const Case cases[] = {
        {"Pelíšky", "pelisky", true},
        {"Pelíšky", "PELÍŠKY", true},
        {"Pelíšky", "elíš", true},
        {"Pelisky", "pelíšky", false},
        {"Růžové sny", "ruzove", true},
        {"Růžové sny", "růz", true},
        {"Růžové sny", "rúž", false},
        {"Tři oříšky", "orisky", true},
        {"Ďábel", "dab", true},
        {"Kolja", "kolya", false},
        {"Amélie z Montmartru", "AMELIE Z", true},
        {"", "a", false},
        {"cokoli", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesSearch(QString::fromUtf8(c.text), QString::fromUtf8(c.typed)), c.found)
            << c.text << " / " << c.typed;
    // foldLetters lowercases and strips Czech accents, including ů and ň.
    EXPECT_EQ(foldLetters(QStringLiteral("ŽLUŤOUČKÝ kůň")), QStringLiteral("zlutoucky kun"));
}

TEST(WebViewSearch, FindsByTitlesDirectorAndActorsWithEveryWord)
{
    // Film 2's plot mentions hrebejk, and film 1's actor carries an id in parentheses.
    const std::vector<Film> films{
        film(QStringLiteral("1"), {{"title", QStringLiteral("Pelíšky")},
                                   {"director", QStringLiteral("Jan Hřebejk")},
                                   {"actors", QStringLiteral("Miroslav Donutil (1-miroslav-donutil)")}}),
        film(QStringLiteral("2"), {{"title", QStringLiteral("Vesničko má středisková")},
                                   {"originalTitle", QStringLiteral("My Sweet Little Village")},
                                   {"content", QStringLiteral("hrebejk")}}),
        film(QStringLiteral("3"),
             {{"title", QStringLiteral("Kolja")}, {"director", QStringLiteral("Jan Svěrák")}}),
    };
    EXPECT_EQ(titles(films, selectFilms(films, query(QStringLiteral("hrebejk")), {})),
              QStringList{QStringLiteral("Pelíšky")}); // the plot is not searched
    EXPECT_EQ(titles(films, selectFilms(films, query(QStringLiteral("donutil")), {})),
              QStringList{QStringLiteral("Pelíšky")});
    // Every typed word must be found; the original title counts as a searched field.
    EXPECT_EQ(titles(films, selectFilms(films, query(QStringLiteral("little village")), {})),
              QStringList{QStringLiteral("Vesničko má středisková")});
    // Two spaces between words act as one.
    EXPECT_EQ(titles(films, selectFilms(films, query(QStringLiteral("jan  sverak")), {})),
              QStringList{QStringLiteral("Kolja")});
    // jan matches Kolja's director, but kolya matches nothing, so no film has both words.
    EXPECT_TRUE(selectFilms(films, query(QStringLiteral("jan kolya")), {}).empty());
}

TEST(WebViewSort, CzechCollationNumbersAndEmptyValuesLast)
{
    // Titles test Czech collation and letter case, years test numeric order with 975 before 1975,
    // and empty values test where blanks go.
    const std::vector<Film> films{
        film(QStringLiteral("1"), {{"title", QStringLiteral("Ivan")},
                                   {"year", QStringLiteral("1999")},
                                   {"userRating", QStringLiteral("0")},
                                   {"addedDate", QStringLiteral("20251201")}}),
        film(QStringLiteral("2"), {{"title", QStringLiteral("Chobotnice")},
                                   {"year", QString()},
                                   {"userRating", QStringLiteral("5")},
                                   {"addedDate", QStringLiteral("20240102")}}),
        film(QStringLiteral("3"), {{"title", QStringLiteral("hora")},
                                   {"year", QStringLiteral("2010")},
                                   {"userRating", QString()},
                                   {"addedDate", QStringLiteral("20250303")}}),
        film(QStringLiteral("4"), {{"title", QStringLiteral("Čelisti")},
                                   {"year", QStringLiteral("975")},
                                   {"userRating", QStringLiteral("3")},
                                   {"addedDate", QString()}}),
        film(QStringLiteral("5"), {{"title", QStringLiteral("Cesta")},
                                   {"year", QStringLiteral("1975")},
                                   {"userRating", QStringLiteral("3")},
                                   {"addedDate", QStringLiteral("20251130")}}),
    };
    // "Ch" is a letter of its own after "H"; "Č" follows "C".
    EXPECT_EQ(titles(films, selectFilms(films, query({}, QStringLiteral("nazev")), {})),
              names({"Cesta", "Čelisti", "hora", "Chobotnice", "Ivan"}));
    // Descending reverses the titles fully, since none is empty.
    EXPECT_EQ(titles(films, selectFilms(films, query({}, QStringLiteral("nazev"), true), {})),
              names({"Ivan", "Chobotnice", "hora", "Čelisti", "Cesta"}));
    // rok compares years as numbers, so 975 comes first and the film without a year comes last.
    EXPECT_EQ(titles(films, selectFilms(films, query({}, QStringLiteral("rok")), {})),
              names({"Čelisti", "Cesta", "Ivan", "hora", "Chobotnice"}));
    // The film without a year stays last when descending too.
    EXPECT_EQ(titles(films, selectFilms(films, query({}, QStringLiteral("rok"), true), {})),
              names({"hora", "Ivan", "Cesta", "Čelisti", "Chobotnice"}));
    // moje descending: 5, then the two 3s in list order, then 0, with the empty rating last.
    EXPECT_EQ(titles(films, selectFilms(films, query({}, QStringLiteral("moje"), true), {})),
              names({"Chobotnice", "Čelisti", "Cesta", "Ivan", "hora"}));
    // pridano descending: 20251201, 20251130, 20250303, 20240102, and the empty date last.
    EXPECT_EQ(titles(films, selectFilms(films, query({}, QStringLiteral("pridano"), true), {})),
              names({"Ivan", "Cesta", "hora", "Chobotnice", "Čelisti"}));

    // Without a sort in the address the program's remembered column (6 = year) and direction hold.
    const QJsonObject remembered =
        object({{"remember_sorting", "1"}, {"sorting_column", "6"}, {"sorting_direction", "2"}});
    // With no sort in the query, the result equals the descending year order shown above.
    EXPECT_EQ(titles(films, selectFilms(films, query(), remembered)),
              names({"hora", "Ivan", "Cesta", "Čelisti", "Chobotnice"}));

    const std::vector<Film> parts{film(QStringLiteral("1"), {{"title", QStringLiteral("Díl 10")}}),
                                  film(QStringLiteral("2"), {{"title", QStringLiteral("Díl 2")}})};
    // Numbers inside titles compare by value, so Díl 2 precedes Díl 10.
    EXPECT_EQ(titles(parts, selectFilms(parts, query({}, QStringLiteral("nazev")), {})),
              names({"Díl 2", "Díl 10"}));
}

TEST(WebViewFilter, GenreAndWatched)
{
    // B has no Komedie genre, only a related word, so the genre filter leaves it out.
    const std::vector<Film> films{
        film(QStringLiteral("1"), {{"title", QStringLiteral("A")},
                                   {"genres", QStringLiteral("Drama, Komedie")},
                                   {"watched", QStringLiteral("202512")}}),
        film(QStringLiteral("2"), {{"title", QStringLiteral("B")},
                                   {"genres", QStringLiteral("Komediální drama")},
                                   {"watched", QStringLiteral("0")}}),
        film(QStringLiteral("3"),
             {{"title", QStringLiteral("C")}, {"genres", QStringLiteral("Komedie")}, {"watched", QString()}}),
    };
    Query q;
    q.genre = QStringLiteral("Komedie");
    EXPECT_EQ(titles(films, selectFilms(films, q, {})), names({"A", "C"}));
    // ne keeps unwatched films; C's empty value counts as unwatched, while A's month counts as
    // watched.
    q.watched = QStringLiteral("ne");
    EXPECT_EQ(titles(films, selectFilms(films, q, {})), names({"C"}));
    q.genre.clear();
    // ano keeps only A, because both 0 and empty count as unwatched.
    q.watched = QStringLiteral("ano");
    EXPECT_EQ(titles(films, selectFilms(films, q, {})), names({"A"}));

    // Only the known values are taken from the address.
    const QJsonObject params = object({{"zhlednuto", "snad"},
                                       {"razeni", "x"},
                                       {"strana", "-3"},
                                       {"smer", "sestupne"},
                                       {"q", "  pelisky "}});
    // parseQuery reads each parameter through the callback by its address name. An unknown watched
    // value or sort is dropped, a page below 1 becomes 1, sestupne sets descending, and the search
    // is trimmed.
    const Query parsed =
        parseQuery([&](const char* name) { return params.value(QLatin1String(name)).toString(); });
    EXPECT_EQ(parsed.watched, QString());
    EXPECT_EQ(parsed.sort, QString());
    EXPECT_EQ(parsed.page, 1);
    EXPECT_TRUE(parsed.descending);
    EXPECT_EQ(parsed.search, QStringLiteral("pelisky"));
}

TEST(WebViewText, DatesWatchedCountsAndPages)
{
    const std::pair<const char*, const char*> dates[] = {
        {"20251201", "1. 12. 2025"}, {"20240229", "29. 2. 2024"}, {"20230229", ""}, {"202512", ""}, {"", ""}};
    for (const auto& [in, out] : dates)
        EXPECT_EQ(czechDate(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // For watchedText, 0 and empty mean not watched, while 1, Y and month 13 read as a plain yes.
    // A month or full date is spelled out; month 00 leaves only the year, and day 00 only the
    // month.
    const std::pair<const char*, const char*> watched[] = {{"0", ""},
                                                           {"", ""},
                                                           {"1", "ano"},
                                                           {"202512", "prosinec 2025"},
                                                           {"202500", "2025"},
                                                           {"20251200", "prosinec 2025"},
                                                           {"20251201", "1. 12. 2025"},
                                                           {"202513", "ano"},
                                                           {"Y", "ano"}};
    for (const auto& [in, out] : watched)
        EXPECT_EQ(watchedText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // Czech plural forms: 1 film, 4 filmy, and filmů for 0 and 3000.
    EXPECT_EQ(filmCount(1), QStringLiteral("1 film"));
    EXPECT_EQ(filmCount(4), QStringLiteral("4 filmy"));
    EXPECT_EQ(filmCount(0), QStringLiteral("0 filmů"));
    EXPECT_EQ(filmCount(3000), QStringLiteral("3000 filmů"));

    struct Slice
    {
        int total, page, pages, shownPage, first, count;
    };
    // 60 films per page. 3000 films make 50 pages, and page 51 shows the last, starting at 49 × 60
    // = 2940. 61 films leave 1 on page 2, an empty list still has one page, and 60 films fit on
    // one, so page 2 falls back to it.
    const Slice slices[] = {{3000, 1, 50, 1, 0, 60},
                            {3000, 51, 50, 50, 2940, 60},
                            {61, 2, 2, 2, 60, 1},
                            {0, 1, 1, 1, 0, 0},
                            {60, 2, 1, 1, 0, 60}};
    for (const Slice& s : slices) {
        const PageSlice got = slicePage(s.total, s.page);
        EXPECT_EQ(got.pages, s.pages) << s.total << '/' << s.page;
        EXPECT_EQ(got.page, s.shownPage) << s.total << '/' << s.page;
        EXPECT_EQ(got.first, s.first) << s.total << '/' << s.page;
        EXPECT_EQ(got.count, s.count) << s.total << '/' << s.page;
    }
}

TEST(WebViewPages, ListPageShowsOnePageAndKeepsTheQueryInItsLinks)
{
    std::vector<Film> films;
    // 130 films with & in every title, so escaping is checked in text, attribute values and links
    // alike.
    for (int i = 0; i < 130; ++i)
        films.push_back(
            film(QString::number(i + 1), {{"title", QStringLiteral("Film & %1").arg(i, 3, 10, QChar(u'0'))},
                                          {"genres", QStringLiteral("Drama")},
                                          {"addedDate", QStringLiteral("20251201")}}));
    // films[5] sorts onto page 1 without a poster, so that page shows 59 lazily loaded images
    // among its 60 films.
    films[5].hasPoster = false;
    const ListEntry list{7, QStringLiteral("/home/eva/Moje filmy.xls"), 130, {}};
    Query q = query(QStringLiteral("film &"), QStringLiteral("nazev"));
    // added_date set to 1 adds the Přidáno column.
    const QJsonObject settings = object({{"added_date", "1"}});
    const QString first = listPage(list, films, settings, q, {});
    EXPECT_EQ(count(first, QStringLiteral("class=\"film\"")), 60);
    EXPECT_EQ(count(first, QStringLiteral("loading=\"lazy\"")), 59);
    EXPECT_TRUE(first.contains(QStringLiteral("130 filmů, strana 1 z 3")));
    // The search is percent-encoded in links, with the space as %20 and & as %26, and the links'
    // own & separators are written as &amp;.
    EXPECT_TRUE(
        first.contains(QStringLiteral("href=\"/?list=7&amp;q=film%20%26&amp;razeni=nazev&amp;strana=2\"")))
        << qPrintable(first);
    EXPECT_TRUE(first.contains(QStringLiteral("value=\"film &amp;\"")));
    EXPECT_TRUE(first.contains(QStringLiteral(">Film &amp; 000</a>")));
    EXPECT_TRUE(first.contains(QStringLiteral("data-label=\"Přidáno\">1. 12. 2025</td>")));
    // No inline style attributes appear anywhere on the page.
    EXPECT_FALSE(first.contains(QStringLiteral("style=")));

    q.page = 3;
    // The extra true gives the list without the surrounding document. Page 3 holds the last 10
    // films and has a previous link but no next one.
    const QString last = listPage(list, films, settings, q, {}, true);
    EXPECT_EQ(count(last, QStringLiteral("class=\"film\"")), 10);
    EXPECT_FALSE(last.contains(QStringLiteral("<html")));
    EXPECT_TRUE(last.contains(QStringLiteral("rel=\"prev\"")));
    EXPECT_FALSE(last.contains(QStringLiteral("rel=\"next\"")));
}

TEST(WebViewPages, DetailPageShowsEverythingEscapedAndLinksOnlyToTheWeb)
{
    // The fields carry markup, a quote and a javascript: address, to test escaping and link
    // filtering.
    Film f =
        film(QStringLiteral("1234"),
             {{"title", QStringLiteral("Pelíšky <b>")},
              {"originalTitle", QStringLiteral("Cosy Dens")},
              {"year", QStringLiteral("1999")},
              {"length", QStringLiteral("115")},
              {"country", QStringLiteral("Česko")},
              {"csfdRating", QStringLiteral("88")},
              {"imdbRating", QStringLiteral("75")},
              {"userRating", QStringLiteral("4")},
              {"watched", QStringLiteral("202512")},
              {"addedDate", QStringLiteral("20251201")},
              {"content", QStringLiteral("Vánoce '67.")},
              {"actors", QStringLiteral("Miroslav Donutil (1-miroslav-donutil), Jiří Kodet (2-jiri-kodet)")},
              {"custom1", QStringLiteral("Petr")},
              {"note", QStringLiteral("<script>")},
              {"url", QStringLiteral("javascript:alert(1);https://www.imdb.com/title/tt1/")}});
    f.posterVersion = QStringLiteral("5-100");
    const ListEntry list{3, QStringLiteral("Moje.xls"), 1, {}};
    const QString html = detailPage(list, f, object({{"custom_1_name", "Půjčeno"}}), QStringLiteral("t&k"));
    // ČSFD 88 shows as a meter and a percentage, IMDb 75 as 7,5, and user 4 as four of five stars.
    // Actor ids are dropped, custom1 is labelled by custom_1_name, and the csrf token is escaped.
    for (const char* part :
         {"<h1>Pelíšky &lt;b&gt;</h1>", "Cosy Dens", "115 min", "<meter min=\"0\" max=\"100\" value=\"88\">",
          "88 %", "7,5", "aria-label=\"4 z 5\">★★★★☆", "prosinec 2025", "1. 12. 2025", "Vánoce &#39;67.",
          "Miroslav Donutil, Jiří Kodet", "<dt>Půjčeno</dt><dd>Petr</dd>", "&lt;script&gt;",
          "href=\"https://www.csfd.cz/film/1234/\"", "/thumb?list=3&amp;id=1234&amp;size=l&amp;v=5-100",
          "name=\"csrf\" value=\"t&amp;k\"", "href=\"/?list=3\""})
        EXPECT_TRUE(html.contains(QString::fromUtf8(part))) << part;
    // The given url is not used: the link is the csfd.cz film address built from id 1234.
    EXPECT_FALSE(html.contains(QStringLiteral("javascript:")));

    // A csfd.cz address is linked exactly as given.
    f.data.insert(QStringLiteral("url"), QStringLiteral("https://www.csfd.cz/film/1234-pelisky/"));
    EXPECT_TRUE(detailPage(list, f, {}, {})
                    .contains(QStringLiteral("href=\"https://www.csfd.cz/film/1234-pelisky/\"")));
}

TEST(WebViewPages, OverviewHidesEmptyListsAndTellsCountAndSync)
{
    // A list is named by its file name without folders or extension, here taken from a Windows
    // path.
    const QString html =
        overviewPage({{1, QStringLiteral("C:\\Filmy\\Doma.xls"), 3, QStringLiteral("2025-12-01 14:05:09")},
                      {2, QStringLiteral("/tmp/Prázdný.xls"), 0, {}},
                      {3, QStringLiteral("Jen den.xls"), 1, QStringLiteral("2026-02-03")}},
                     {});
    EXPECT_TRUE(html.contains(QStringLiteral(">Doma</a>")));
    // The sync time is shown without seconds, and a bare date without any time.
    EXPECT_TRUE(html.contains(QStringLiteral("3 filmy, synchronizováno 1. 12. 2025 14:05")));
    EXPECT_TRUE(html.contains(QStringLiteral("1 film, synchronizováno 3. 2. 2026")));
    // A list with no films is left out of the overview.
    EXPECT_FALSE(html.contains(QStringLiteral("Prázdný")));
}
