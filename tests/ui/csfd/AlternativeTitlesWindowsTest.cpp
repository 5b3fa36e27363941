// "Změnit název" and its progress window, filled by a real run against a fake ČSFD on 127.0.0.1;
// the worker runs inline.
#include "csfd/ui/AlternativeTitlesWindows.h"

#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/ui/BusyWindow.h"
#include "csfd/ui/Nacitani_dat_f.h"
#include "csfd/ui/Zmenit_nazev_f.h"
#include "support/FakeHttpServer.h"
#include "support/InlineUiDispatcher.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::csfd;
using namespace Qt::StringLiterals;
using vidorka::test::FakeHttpServer;

namespace {

// Builds a film page from the og:title meta, 5200 spaces of padding, the heading, an origin of
// "Česko, 1999", then one `<li>` per (country, name) pair. In each item the flag image carries the
// country in both title and alt, and a tab precedes the name.
QString filmPage(const QList<std::pair<QString, QString>>& names)
{
    QString p =
        u"<html><head><meta property=\"og:title\" content=\"Pelíšky (1999)\">"_s + QString(5200, u' ');
    p += u"<h1>Pelíšky</h1><div class=\"origin\">Česko, 1999</div>\n<ul class=\"film-names\">\n"_s;
    for (const auto& [country, name] : names)
        p += u"<li><img src=\"//img/f.svg\" class=\"flag\" title=\"%1\" alt=\"%1\"/>\t%2\n</li>\n"_s.arg(
            country, name);
    return p + u"</ul></body></html>"_s;
}

// The fixture builds one windows object and one film row against the fake server; the clock only
// moves when a test advances it.
class AlternativeTitlesWindowsTest : public ::testing::Test
{
public:
    FakeHttpServer server;
    Endpoints endpoints;
    test::TestClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 20, 30))};
    test::InlineUiDispatcher dispatcher;
    test::ScriptedPrompter prompter;
    FilmList films{clock};
    QWidget mainWindow;
    std::unique_ptr<AlternativeTitlesWindows> windows;
    // Counts calls of the resort callback passed to Zmenit_nazev.
    int resorts = 0;
    // Counts emissions of the closed signal, once per closing of the dialog.
    int closings = 0;
    const QString path = u"/film/1-pelisky/"_s;

    void SetUp() override
    {
        // The windows receive a pointer to endpoints, so the base set here is the one their runs
        // read.
        endpoints.csfdBase = server.base();
        windows = std::make_unique<AlternativeTitlesWindows>(
            TitlesRun::Setup{&endpoints, &prompter, &dispatcher, &clock}, &mainWindow, false);
        QObject::connect(windows.get(), &AlternativeTitlesWindows::closed, [this] { ++closings; });
        FilmRecord film;
        film[Col::Title] = u"Pelisky"_s;
        film[Col::OriginalTitle] = u"Cosy dens"_s;
        // The Url column sends the run to the page served under path on the fake server.
        film[Col::Url] = server.base() + path;
        films.appendFilm(film);
        // Three alternative names plus the page's main title give the four rows that the tests
        // expect.
        server.page(path, filmPage({{u"USA"_s, u"Cosy Dens"_s},
                                    {u"Západní Německo"_s, u"Kuschelnester"_s},
                                    {u"Kosovo"_s, u"Jazvine"_s}})
                              .toUtf8());
        mainWindow.show();
    }

    Zmenit_nazev_f& dialog() const { return *windows->dialog(); }
    QTableWidget& list() const { return *dialog().list(); }

    // Opens the dialog for the column and lets the run go through to its finish step.
    void openAndFill(int column, bool fetched = true)
    {
        // Row 1 is the single film appended in SetUp. The callback only counts its calls and
        // returns 1.
        ASSERT_TRUE(windows->Zmenit_nazev(films, 1, column, [this] {
            ++resorts;
            return 1;
        }));
        EXPECT_TRUE(dialog().isVisible());
        // The dialog stays disabled until the run reaches its finish step.
        EXPECT_FALSE(dialog().isEnabled());
        // One millisecond lets the inline worker fetch the page. The bar then reads 100 after a
        // read page, or 0 when no titles came.
        clock.advance(1);
        EXPECT_TRUE(windows->progressWindow()->isVisible());
        EXPECT_EQ(windows->progressWindow()->textLabel()->text(), u"Probíhá načítání názvů"_s);
        EXPECT_EQ(windows->progressWindow()->bar()->value(), fetched ? 100 : 0);
        // The finish step hides the progress window and re-enables the dialog.
        clock.advance(TitlesRun::FinishDelayMs);
        EXPECT_FALSE(windows->progressWindow()->isVisible());
        EXPECT_TRUE(dialog().isEnabled());
    }
};

// For every code in the country table, a flag resource must exist exactly when hasFlag says so,
// and each existing one must load as a non-null pixmap.
TEST_F(AlternativeTitlesWindowsTest, EveryFlagOfTheTableIsEmbedded)
{
    for (const CountryCode& pair : countryCodes()) {
        const QString code = pair.code.toString();
        EXPECT_EQ(QFile::exists(flagResource(code)), hasFlag(code)) << code.toStdString();
        if (hasFlag(code)) {
            EXPECT_FALSE(QPixmap(flagResource(code)).isNull()) << code.toStdString();
        }
    }
}

TEST_F(AlternativeTitlesWindowsTest, ListsFlagsOrNamesAndEnterWritesTheSelectedName)
{
    openAndFill(0);
    EXPECT_EQ(dialog().windowTitle(), u"Změnit název"_s);
    EXPECT_EQ(dialog().windowModality(), Qt::ApplicationModal);
    // The main title comes first, followed by one row per listed name in page order.
    ASSERT_EQ(list().rowCount(), 4);
    // The main title with the Czech flag; a known country as its flag; an unknown one by name.
    EXPECT_EQ(list().item(0, 1)->text(), u"Pelíšky"_s);
    EXPECT_FALSE(qvariant_cast<QPixmap>(list().item(0, 0)->data(Qt::DecorationRole)).isNull());
    EXPECT_EQ(list().item(0, 0)->data(Qt::AccessibleTextRole).toString(), u"Česko"_s);
    EXPECT_EQ(list().item(2, 0)->toolTip(), u"Západní Německo"_s);
    EXPECT_TRUE(list().item(2, 0)->text().isEmpty());
    EXPECT_EQ(list().item(3, 0)->text(), u"Kosovo"_s);
    EXPECT_EQ(list().item(3, 1)->toolTip(), u"Jazvine"_s);
    EXPECT_TRUE(list().isEnabled());
    EXPECT_FALSE(dialog().okButton()->accessibleName().isEmpty());
    EXPECT_EQ(dialog().ownText()->accessibleName(), u"Vlastní:"_s);

    // With column 0 the choice goes to Title. Changed gets the clock's time as yyyyMMddhhmmss, the
    // list is marked modified, resort runs once and closed fires once.
    list().setCurrentCell(2, 1);
    QTest::keyClick(&list(), Qt::Key_Return);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(films.cell(1, Col::Title), u"Kuschelnester"_s);
    EXPECT_EQ(films.cell(1, Col::Changed), u"20260314102030"_s);
    EXPECT_TRUE(films.listModified());
    EXPECT_EQ(resorts, 1);
    EXPECT_EQ(closings, 1);
    // Closing emptied the dialog.
    EXPECT_EQ(list().rowCount(), 1);
    EXPECT_EQ(list().item(0, 1), nullptr);
}

TEST_F(AlternativeTitlesWindowsTest, TypedNameDoubleClickAndEsc)
{
    // A typed name wins over the selected row; the field's tooltip repeats it.
    openAndFill(1);
    // Column 1 targets OriginalTitle and gives the dialog its other title.
    EXPECT_EQ(dialog().windowTitle(), u"Změnit originální název"_s);
    // A non-empty own text is written instead of the current row, and OK then clears the field.
    dialog().ownText()->setText(u"Útulné pelíšky"_s);
    EXPECT_EQ(dialog().ownText()->toolTip(), u"Útulné pelíšky"_s);
    dialog().okButton()->click();
    EXPECT_EQ(films.cell(1, Col::OriginalTitle), u"Útulné pelíšky"_s);
    EXPECT_TRUE(dialog().ownText()->text().isEmpty());

    // A double-click on a row chooses it.
    openAndFill(1);
    const QRect cell = list().visualRect(list().model()->index(1, 1));
    // A single click precedes the double-click. Row 1 is the USA entry, so "Cosy Dens" is written.
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(films.cell(1, Col::OriginalTitle), u"Cosy Dens"_s);

    // Esc closes without a change.
    films.setCell(1, Col::Changed, QString());
    openAndFill(0);
    QTest::keyClick(&dialog(), Qt::Key_Escape);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(films.cell(1, Col::Title), u"Pelisky"_s);
    EXPECT_TRUE(films.cell(1, Col::Changed).isEmpty());
    EXPECT_EQ(closings, 3);
}

TEST_F(AlternativeTitlesWindowsTest, AntiBotPageOffersNothingAndOkChangesNothing)
{
    // This challenge page yields no titles. The one question the run asks is answered No, and the
    // bar stays at 0.
    server.page(path, "<html><script id=\"anubis_challenge\">{}</script><h1>Ujišťujeme se</h1></html>");
    prompter.addAnswer(Answer::No);
    openAndFill(0, false);
    EXPECT_EQ(prompter.questions().size(), 1);
    EXPECT_FALSE(list().isEnabled());
    EXPECT_EQ(list().rowCount(), 1);
    EXPECT_EQ(list().item(0, 1), nullptr);
    // Enter on an empty own text with a disabled list closes the dialog without writing, marking
    // or resorting.
    QTest::keyClick(dialog().ownText(), Qt::Key_Return);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(films.cell(1, Col::Title), u"Pelisky"_s);
    EXPECT_TRUE(films.cell(1, Col::Changed).isEmpty());
    EXPECT_FALSE(films.listModified());
    EXPECT_EQ(resorts, 0);
}

TEST_F(AlternativeTitlesWindowsTest, AbortShowsFinishingUntilTheFinishStep)
{
    // Only the first progress update with text clicks abort. Finishing must already be visible
    // right after that click.
    ASSERT_TRUE(windows->Zmenit_nazev(films, 1, 0, [] { return 1; }));
    bool clicked = false;
    bool finishingShown = false;
    QObject::connect(&windows->run(), &TitlesRun::progressChanged, [&] {
        if (windows->run().progress().text.isEmpty() || clicked)
            return;
        clicked = true;
        windows->progressWindow()->abortButton()->click();
        finishingShown = windows->finishingWindow()->isVisible();
    });
    clock.advance(1);
    EXPECT_TRUE(finishingShown);
    clock.advance(TitlesRun::FinishDelayMs);
    EXPECT_FALSE(windows->finishingWindow()->isVisible());
    // The page was still read.
    EXPECT_EQ(list().rowCount(), 4);
    dialog().reject();
}

} // namespace
