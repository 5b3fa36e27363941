// The names a film page offers for "Změnit název", the dialog's choice, what OK writes, and the
// worker Tnazvy with its retry against a fake ČSFD on 127.0.0.1.
#include "csfd/AlternativeTitles.h"

#include "CraftedPages.h"
#include "RealPages.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/Prompter.h"
#include "csfd/Tnazvy.h"
#include "support/FakeHttpServer.h"
#include "support/InlineUiDispatcher.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::csfd;
using namespace Qt::StringLiterals;
using vidorka::test::FakeHttpServer;

namespace vidorka::csfd {
void PrintTo(const TitleRow& row, std::ostream* os)
{
    *os << "[" << row.flag.toStdString() << "|" << row.country.toStdString() << "|" << row.name.toStdString()
        << "]";
}
} // namespace vidorka::csfd

namespace {

// A film page in the current layout whose names block lists (country, name) pairs as the site
// writes them; the block lies beyond the first 5000 characters like on the real pages.
QString pageWithNames(const QString& metaTitle, const QList<std::pair<QString, QString>>& names,
                      bool withBlock = true)
{
    QString p = u"<html><head><meta property=\"og:title\" content=\"%1\">"_s.arg(metaTitle);
    p += QString(5200, u' ');
    p += u"<h1>Pelíšky</h1><div class=\"origin\">Česko, 1999</div>\n"_s;
    if (withBlock) {
        p += u"<ul class=\"film-names\">\n"_s;
        for (const auto& [country, name] : names)
            p += u"<li>\n<img src=\"//img/flags/x.svg\" class=\"flag\" title=\"%1\" alt=\"%1\"/>\t\t%2\n"
                 u"<span class=\"more\">více</span></li>\n"_s.arg(country, name);
        p += u"</ul>\n"_s;
    }
    return p + u"</body></html>"_s;
}

TitlesFilm film(const QString& title, const QString& original, int column)
{
    TitlesFilm f;
    f.title = title;
    f.originalTitle = original;
    f.targetColumn = column;
    return f;
}

TEST(CountryCodes, TableAndFlags)
{
    const auto table = countryCodes();
    ASSERT_EQ(table.size(), 252u);
    QSet<QString> names, codes;
    for (const CountryCode& pair : table) {
        names.insert(pair.name.toString());
        codes.insert(pair.code.toString());
    }
    EXPECT_EQ(names.size(), 252);
    EXPECT_EQ(codes.size(), 250);
    EXPECT_EQ(countryCode(u"Česko"), u"CZ"_s);
    EXPECT_EQ(countryCode(u"Západní Německo"), u"DE"_s);
    EXPECT_EQ(countryCode(u"angličtina"), u"GB"_s);
    EXPECT_EQ(countryCode(u"česko"), QString()); // exact comparison
    EXPECT_TRUE(hasFlag(u"CZ"));
    EXPECT_FALSE(hasFlag(u"XK")); // no picture in the flag set: the name is shown
    EXPECT_FALSE(hasFlag(u"ZZ"));
}

TEST(AlternativeTitles, RealPages)
{
    struct Case
    {
        const char* file;
        TitlesFilm film;
        QList<TitleRow> expected;
    };
    const TitleRow slovak{u"SK"_s, u"Slovensko"_s, u"Na zlej strane"_s};
    const TitleRow usa{u"US"_s, u"USA"_s, u"Dragged Across Concrete"_s};
    const QList<Case> cases = {
        // The film as loaded: the title and the original title are never offered; the five
        // countries of the same English name give one row.
        {"film-535121-na-spatne-strane-2026-03.html",
         film(u"Na špatné straně"_s, u"Dragged Across Concrete"_s, 0),
         {slovak}},
        {"film-535121-na-spatne-strane-2022-12.html",
         film(u"Na špatné straně"_s, u"Dragged Across Concrete"_s, 0),
         {slovak}},
        // A title of the user's own: the page's main title comes first, with the Czech flag.
        {"film-535121-na-spatne-strane-2026-03.html",
         film(u"Spatne strany"_s, QString(), 0),
         {{u"CZ"_s, u"Česko"_s, u"Na špatné straně"_s}, usa, slovak}},
        // Changing the original title offers the main title, which is not the cell changed.
        {"film-535121-na-spatne-strane-2026-03.html",
         film(u"Na špatné straně"_s, u"Dragged Across Concrete"_s, 1),
         {{u"CZ"_s, u"Česko"_s, u"Na špatné straně"_s}, slovak}},
        // A language instead of a country shows the British flag.
        {"film-71924-kralovstvi-2021-06.html",
         film(u"Království"_s, u"Riget"_s, 0),
         {{u"FR"_s, u"Francie"_s, u"Le Royaume"_s},
          {u"FR"_s, u"Francie"_s, u"L'Hôpital et ses fantômes"_s},
          {u"SE"_s, u"Švédsko"_s, u"Riket"_s},
          {u"GB"_s, u"angličtina"_s, u"The Kingdom"_s}}},
        // Before the 2020 redesign the names stood in headings after the flag: none is read, the
        // main title (both names of the title tag) is.
        {"film-8852-pulp-fiction-historky-z-podsveti-2017-08.html",
         film(u"Pulp Fiction: Historky z podsvětí"_s, u"Pulp Fiction"_s, 0),
         {{u"CZ"_s, u"Česko"_s, u"Pulp Fiction: Historky z podsvětí / Pulp Fiction"_s}}},
        // A search result page carries the markers of a film page; it offers nothing.
        {"search-matrix-2026-03.html", film(u"X"_s, QString(), 0), {}},
    };
    QStringList absent;
    for (const Case& c : cases) {
        const QString page = vidorka::test::realPage(c.file);
        if (page.isEmpty()) {
            absent << QString::fromUtf8(c.file);
            continue;
        }
        const QList<TitleRow> rows = alternativeTitles(page, c.film);
        EXPECT_EQ(rows, c.expected) << c.file << " column " << c.film.targetColumn;
        EXPECT_EQ(alternativeTitles(page.toUtf8(), c.film), c.expected) << c.file << " as received";
    }
    if (!absent.isEmpty())
        GTEST_SKIP() << "real pages absent: " << absent.join(u' ').toStdString();
}

TEST(AlternativeTitles, CraftedPages)
{
    struct Case
    {
        const char* what;
        QString page;
        TitlesFilm film;
        QList<TitleRow> expected;
    };
    const QList<std::pair<QString, QString>> names = {
        {u"USA"_s, u"Cosy Dens"_s},    {u"Západní Německo"_s, u"Kuschelnester"_s},
        {u"Kosovo"_s, u"Jazvine"_s},   {u"Atlantida"_s, u"Nests &amp; Dens"_s},
        {u"Kanada"_s, u"Cosy Dens"_s}, {u"Slovensko"_s, u"   "_s},
        {u"Rakousko"_s, u"Pelíšky"_s},
    };
    const QString page = pageWithNames(u"Pelíšky (1999)"_s, names);
    const TitleRow main{u"CZ"_s, u"Česko"_s, u"Pelíšky"_s};
    const QList<TitleRow> others = {
        {u"US"_s, u"USA"_s, u"Cosy Dens"_s},
        {u"DE"_s, u"Západní Německo"_s, u"Kuschelnester"_s},
        {QString(), u"Kosovo"_s, u"Jazvine"_s},
        {QString(), u"Atlantida"_s, u"Nests & Dens"_s},
    };
    const QList<Case> cases = {
        {"main title equal to the cell changed", page, film(u"Pelíšky"_s, QString(), 0), others},
        {"main title first", page, film(u"Pelisky"_s, QString(), 0), QList<TitleRow>{main} + others},
        // The main title is left out, so another country's "Pelíšky" gets its row.
        {"cell holding the end of a tag", page, film(u"Pelisky\">"_s, QString(), 0),
         others + QList<TitleRow>{{u"AT"_s, u"Rakousko"_s, u"Pelíšky"_s}}},
        {"original title never offered",
         page,
         film(u"Pelíšky"_s, u"Kuschelnester"_s, 0),
         {others[0], others[2], others[3]}},
        {"no names block",
         pageWithNames(u"Pelíšky (1999)"_s, {}, false),
         film(u"Pelisky"_s, QString(), 0),
         {main}},
        {"anti-bot page", vidorka::test::craftedAntiBotPage(), film(u"Pelisky"_s, QString(), 0), {}},
        {"search result page",
         vidorka::test::craftedSearchPage({{u"1-pelisky"_s, u"Pelíšky"_s, {}, u"1999"_s}}),
         film(u"Pelisky"_s, QString(), 0),
         {}},
        // A page without the title marker has no main title to offer.
        {"film page without title marker",
         vidorka::test::craftedFilmPage({}),
         film(u"X"_s, QString(), 0),
         {}},
        {"empty page", QString(), film(u"X"_s, QString(), 0), {}},
    };
    for (const Case& c : cases) {
        const QList<TitleRow> rows = alternativeTitles(c.page, c.film);
        EXPECT_EQ(rows, c.expected) << c.what;
    }
}

TEST(TitleChoice, WhatOkTakes)
{
    TitleChoice choice;
    choice.open(1);
    EXPECT_EQ(choice.caption(), u"Změnit originální název"_s);
    EXPECT_FALSE(choice.enabled());

    // Nothing found: the list is disabled and the text field has the focus; OK has no value.
    choice.filled({});
    EXPECT_TRUE(choice.enabled());
    EXPECT_FALSE(choice.listEnabled());
    EXPECT_EQ(choice.focus(), TitleChoice::Focus::OwnText);
    EXPECT_EQ(choice.newValue(), std::nullopt);

    choice.filled({{u"US"_s, u"USA"_s, u"Cosy Dens"_s}, {u"DE"_s, u"Německo"_s, u"Kuschelnester"_s}});
    EXPECT_TRUE(choice.listEnabled());
    EXPECT_EQ(choice.focus(), TitleChoice::Focus::List);
    EXPECT_EQ(choice.newValue(), u"Cosy Dens"_s);
    choice.select(1);
    EXPECT_EQ(choice.newValue(), u"Kuschelnester"_s);
    // A typed name wins over the selected row.
    choice.setOwnText(u"Pelíšky"_s);
    EXPECT_EQ(choice.newValue(), u"Pelíšky"_s);

    // Closing empties the dialog; the next opening starts afresh.
    choice.close();
    EXPECT_TRUE(choice.rows().isEmpty());
    EXPECT_TRUE(choice.ownText().isEmpty());
    choice.open(0);
    EXPECT_EQ(choice.caption(), u"Změnit název"_s);
    EXPECT_FALSE(choice.enabled());
}

TEST(TitleChoice, OkWritesResortsAndStamps)
{
    test::TestClock clock(QDateTime(QDate(2026, 3, 14), QTime(10, 20, 30)));
    struct Case
    {
        const char* what;
        int column;
        std::optional<QString> value;
        bool written;
    };
    const QList<Case> cases = {
        {"title", 0, u"Cosy Dens"_s, true},       {"original title", 1, u"Kuschelnester"_s, true},
        {"no value", 0, std::nullopt, false},     {"the cell's own text", 0, u"Pelíšky"_s, false},
        {"another column", 2, u"Drama"_s, false},
    };
    for (const Case& c : cases) {
        FilmList films(clock);
        FilmRecord a, b;
        a[Col::Title] = u"Pelíšky"_s;
        a[Col::OriginalTitle] = u"Cosy Dens"_s;
        b[Col::Title] = u"Adéla"_s;
        films.appendFilm(a);
        films.appendFilm(b);
        int resorts = 0;
        // The grid sorted anew puts the changed film second.
        const bool written = applyTitleChoice(films, 1, c.column, c.value, [&] {
            ++resorts;
            films.reorder({1, 0});
            return 2;
        });
        EXPECT_EQ(written, c.written) << c.what;
        EXPECT_EQ(resorts, c.written ? 1 : 0) << c.what;
        EXPECT_EQ(films.listModified(), c.written) << c.what;
        if (c.written) {
            EXPECT_EQ(films.cell(2, c.column), *c.value) << c.what;
            EXPECT_EQ(films.cell(2, Col::Changed), u"20260314102030"_s) << c.what;
            EXPECT_TRUE(films.cell(1, Col::Changed).isEmpty()) << c.what;
        } else {
            EXPECT_TRUE(films.cell(1, Col::Changed).isEmpty()) << c.what;
            EXPECT_EQ(films.cell(1, Col::Title), u"Pelíšky"_s) << c.what;
        }
    }
}

class TnazvyTest : public ::testing::Test
{
public:
    FakeHttpServer server;
    Endpoints endpoints;
    test::ScriptedPrompter prompter;
    test::InlineUiDispatcher dispatcher;
    test::TestClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    const QString path = u"/film/1-pelisky/"_s;

    void SetUp() override { endpoints.csfdBase = server.base(); }

    TitlesFilm pelisky() const
    {
        TitlesFilm f = film(u"Pelisky"_s, QString(), 0);
        f.url = server.base() + path;
        return f;
    }
};

TEST_F(TnazvyTest, RetryOfItsOwn)
{
    const QByteArray good = pageWithNames(u"Pelíšky (1999)"_s, {{u"USA"_s, u"Cosy Dens"_s}}).toUtf8();
    const QByteArray antiBot = vidorka::test::craftedAntiBotPage().toUtf8();
    struct Case
    {
        const char* what;
        int failFirst;
        QByteArray body;
        QList<int> answers;
        int hits;
        int rows;
    };
    const QList<Case> cases = {
        {"five silent repetitions", 5, good, {}, 6, 2},
        {"sixth failure asks; Yes gives six more", 7, good, {Answer::Yes}, 8, 2},
        {"No gives the page up", 100, good, {Answer::No}, 6, 0},
        {"anti-bot answers are failures", 0, antiBot, {Answer::Yes, Answer::No}, 12, 0},
        {"empty body given up at once", 0, QByteArray(), {}, 1, 0},
    };
    for (const Case& c : cases) {
        FakeHttpServer::Route route;
        route.failFirst = c.failFirst;
        route.body = c.body;
        server.route(path, route);
        server.clearRequests();
        test::ScriptedPrompter answers(c.answers);
        QList<BarState> bars;
        Tnazvy worker(endpoints, answers, pelisky(), [&](const std::function<void(LoadingProgress&)>& fn) {
            LoadingProgress p;
            fn(p);
            bars << p.bar;
        });
        worker.run();
        EXPECT_EQ(server.hits(path), c.hits) << c.what;
        EXPECT_EQ(worker.rows().size(), c.rows) << c.what;
        EXPECT_EQ(answers.remainingAnswers(), 0) << c.what;
        ASSERT_EQ(answers.questions().size(), c.answers.size()) << c.what;
        for (const Question& q : answers.questions()) {
            EXPECT_EQ(q.caption, u"Stahování dat"_s);
            EXPECT_EQ(q.text, u"Nepodařilo se stáhnout data z ČSFD. Přejete si to zkusit znovu?"_s);
            EXPECT_EQ(q.icon, MessageIcon::Error);
            EXPECT_EQ(q.buttons, ButtonSet::YesNo);
        }
        EXPECT_EQ(bars.count(BarState::Error), c.answers.size()) << c.what;
    }
}

TEST_F(TnazvyTest, RunThroughTheProgressWindowState)
{
    server.page(path, pageWithNames(u"Pelíšky (1999)"_s, {{u"USA"_s, u"Cosy Dens"_s}}).toUtf8());
    TitlesRun run({&endpoints, &prompter, &dispatcher, &clock}, false);
    int finished = 0;
    QObject::connect(&run, &TitlesRun::finished, [&] { ++finished; });

    ASSERT_TRUE(run.start(pelisky()));
    EXPECT_TRUE(run.active());
    EXPECT_FALSE(run.start(pelisky()));
    const LoadingProgress& p = run.progress();
    EXPECT_TRUE(p.shown);
    EXPECT_EQ(p.caption, u"Načítání dat"_s);
    EXPECT_EQ(p.text, u"Probíhá načítání názvů"_s);
    EXPECT_EQ(p.percent, 100);
    // Closing the window during the run only shows "Dokončování" until the finish step.
    run.Prerusit();
    EXPECT_TRUE(p.finishing);
    clock.advance(599);
    EXPECT_EQ(finished, 0);
    clock.advance(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(run.active());
    EXPECT_FALSE(p.shown);
    EXPECT_FALSE(p.finishing);
    EXPECT_EQ(run.rows(),
              (QList<TitleRow>{{u"CZ"_s, u"Česko"_s, u"Pelíšky"_s}, {u"US"_s, u"USA"_s, u"Cosy Dens"_s}}));

    // A film without a ČSFD address asks nothing of the site.
    server.clearRequests();
    TitlesFilm noUrl = pelisky();
    noUrl.url.clear();
    ASSERT_TRUE(run.start(noUrl));
    clock.advance(600);
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(run.rows().isEmpty());
    EXPECT_EQ(run.progress().percent, 0);
}

} // namespace
