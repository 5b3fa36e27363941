#include "app/ui/MainCommands.h"
#include "app/ui/Vidorka_f.h"
#include "browsing/ui/CastSidebar.h"
#include "browsing/ui/DetailPanel.h"
#include "browsing/ui/FilmGrid.h"
#include "browsing/ui/FilterBar.h"
#include "browsing/ui/Pickers_f.h"
#include "browsing/ui/WebButton.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "support/FilmBuilder.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWindow>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

struct GridAndPickersTest : test::WindowFixture
{
    std::unique_ptr<TForm1> window;

    void open(const std::vector<FilmRecord>& films)
    {
        const QString path = tmp.filePath(u"Filmy.xls"_s);
        ASSERT_TRUE(writeListFile(path, films));
        window = std::make_unique<TForm1>(env({path}));
        window->show();
        waitUntilOpened(*window);
    }

    void openCountries()
    {
        open({
            test::film({{Col::Title, u"Once"_s},
                        {Col::Country, u"Irsko"_s},
                        {Col::Genres, u"Drama"_s},
                        {Col::Url, u"u/1"_s}}),
            test::film({{Col::Title, u"Hunger"_s},
                        {Col::Country, u"Velká Británie, Severní Irsko"_s},
                        {Col::Genres, u"Drama / Krimi"_s},
                        {Col::Url, u"u/2"_s}}),
            test::film({{Col::Title, u"Kolja"_s},
                        {Col::Country, u"Česko"_s},
                        {Col::Genres, u"Komedie"_s},
                        {Col::Url, u"u/3"_s}}),
        });
    }

    QStringList shownTitles() const
    {
        QStringList titles;
        const QAbstractItemModel* model = window->grid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            titles << model->index(r, Col::Title).data().toString();
        return titles;
    }

    QPoint cell(int row, int col) const
    {
        return window->grid()->visualRect(window->grid()->model()->index(row, col)).center();
    }
    // The focus is in w or in its inner editor (a spin box keeps its line edit as a child).
    bool focusIn(const QWidget* w) const
    {
        const QWidget* f = window->focusWidget();
        return f && (f == w || f->parentWidget() == w);
    }

    bool marked(const QString& url) const
    {
        return window->films().film(window->films().findByUrl(url)).marked;
    }
};

} // namespace

TEST_F(GridAndPickersTest, GenrePickerMovesAcrossItsListsAndAppliesOnEscape)
{
    openCountries();
    QTest::mouseClick(window->filterBar()->genresBox(), Qt::LeftButton);
    auto* genres = static_cast<GenrePickerWindow*>(window->picker(true));
    ASSERT_TRUE(genres->isVisible());
    EXPECT_FALSE(window->isEnabled());
    EXPECT_TRUE(genres->isEnabled());

    // Down on the last row of list 1 goes on to the first of list 2, Up on list 3's first row back.
    QListWidget* first = genres->list(0);
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(first, Qt::Key_Down);
    QTest::keyClick(first, Qt::Key_Down);
    EXPECT_EQ(genres->list(1)->currentItem()->text(), u"Katastrofický"_s);
    QTest::keyClick(genres->list(1), Qt::Key_Right);
    QTest::keyClick(genres->list(2), Qt::Key_Up);
    EXPECT_EQ(genres->list(1)->currentItem()->text(), u"Publicistický"_s);

    QTest::keyClick(genres->list(1), Qt::Key_Up);
    QTest::keyClick(genres->list(1), Qt::Key_Up); // "Povídkový"
    QTest::keyClick(genres->list(1), Qt::Key_Left);
    EXPECT_EQ(genres->list(0)->currentItem()->text(), u"Horor"_s);
    QTest::mouseClick(genres->list(1)->viewport(), Qt::LeftButton, {},
                      genres->list(1)->visualItemRect(genres->list(1)->item(1)).center()); // "Komedie"
    QTest::keyClick(genres->list(1), Qt::Key_Escape);

    EXPECT_FALSE(genres->isVisible());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->filterBar()->genresBox()->text(), u"Komedie"_s);
    EXPECT_EQ(window->filterBar()->genresBox()->toolTip(), u"Komedie"_s);
    EXPECT_EQ(shownTitles(), QStringList{u"Kolja"_s});

    // A middle click clears the picker and the filter.
    QTest::mouseClick(window->filterBar()->genresBox(), Qt::MiddleButton);
    EXPECT_TRUE(genres->selection().names.isEmpty());
    EXPECT_EQ(shownTitles().size(), 3);
}

// Tab leaves the grid and walks the filter boxes as they are seen; reaching or leaving the genre
// box opens nothing, Space does; inside the picker Tab reaches "Pouze vybrané" and OK.
TEST_F(GridAndPickersTest, TabWalksTheFilterBoxesAndThePickerWithoutTraps)
{
    openCountries();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // To the window's own focus: a hidden busy window can keep the application's focus offscreen.
    QWidget* keys = window.get();
    auto tab = [&] {
        QTest::keyClick(keys->focusWidget(), Qt::Key_Tab);
    };

    window->grid()->setFocus();
    tab();
    EXPECT_FALSE(focusIn(window->grid()));

    FilterBar* bar = window->filterBar();
    bar->textBox(Col::Title)->setFocus();
    for (QWidget* next : std::initializer_list<QWidget*>{bar->genresBox(), bar->textBox(Col::Director),
                                                         bar->countriesBox()}) {
        tab();
        EXPECT_TRUE(focusIn(next)) << next->accessibleName().toStdString();
    }
    EXPECT_FALSE(window->picker(true)->isVisible());
    // On along the second line: the year pair, then the length pair.
    for (int i = 0; i < 4 && !focusIn(bar->rangeBox(RangeBox::YearFrom)); ++i)
        tab();
    for (RangeBox next : {RangeBox::YearTo, RangeBox::LengthFrom, RangeBox::LengthTo}) {
        tab();
        EXPECT_TRUE(focusIn(bar->rangeBox(next)));
    }

    bar->genresBox()->setFocus();
    QTest::keyClick(bar->genresBox(), Qt::Key_Space);
    auto* genres = static_cast<GenrePickerWindow*>(window->picker(true));
    ASSERT_TRUE(genres->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(genres));
    keys = genres;
    QStringList reached;
    for (int i = 0; i < 8; ++i) {
        tab();
        if (const QWidget* f = genres->focusWidget())
            reached << f->accessibleName();
    }
    EXPECT_TRUE(reached.contains(u"Pouze vybrané"_s)) << reached.join(u'|').toStdString();
    EXPECT_TRUE(reached.contains(u"OK"_s)) << reached.join(u'|').toStdString();
    QTest::keyClick(genres, Qt::Key_Escape);
    ASSERT_FALSE(genres->isVisible());

    // Enter opens a picker too.
    bar->countriesBox()->setFocus();
    QTest::keyClick(bar->countriesBox(), Qt::Key_Return);
    EXPECT_TRUE(window->picker(false)->isVisible());
}

TEST_F(GridAndPickersTest, CountryPickerListsWholeEntriesAndMatchesThem)
{
    openCountries();
    QTest::keyClick(window->filterBar()->countriesBox(), Qt::Key_I);
    auto* countries = static_cast<CountryPickerWindow*>(window->picker(false));
    ASSERT_TRUE(countries->isVisible());
    QStringList names;
    for (int i = 0; i < countries->list()->count(); ++i)
        names << countries->list()->item(i)->text();
    EXPECT_EQ(names, (QStringList{u"Česko"_s, u"Irsko"_s, u"Severní Irsko"_s, u"Velká Británie"_s}));

    QTest::keyClick(countries->list(), Qt::Key_Down);
    QTest::keyClick(countries->list(), Qt::Key_Space);
    QTest::keyClick(countries->list(), Qt::Key_Return);
    EXPECT_FALSE(countries->isVisible());
    // "Irsko" is not a part of "Severní Irsko".
    EXPECT_EQ(shownTitles(), QStringList{u"Once"_s});

    // Ticks of countries gone from the list are dropped when the picker is shown again.
    window->films().clearFilms();
    window->picker(false)->showPicker();
    EXPECT_EQ(countries->list()->count(), 0);
    countries->close();
    EXPECT_TRUE(countries->selection().names.isEmpty());
}

TEST_F(GridAndPickersTest, HoldOpensTheMenuAndAQuickRightClickOnlyMarks)
{
    openCountries();
    FilmGrid* grid = window->grid();
    QWidget* viewport = grid->viewport();
    // A quick click toggles the mark; the hold timer never opens a menu after the release.
    QTest::mousePress(viewport, Qt::RightButton, {}, cell(0, Col::Title));
    QTest::mouseRelease(viewport, Qt::RightButton, {}, cell(0, Col::Title));
    clock.advance(600);
    EXPECT_TRUE(marked(u"u/2"_s)); // "Hunger" sorts first
    for (QMenu* m : window->findChildren<QMenu*>())
        EXPECT_FALSE(m->isVisible());

    // Held 500 ms on an unmarked row: it is marked and the menu opens.
    QTest::mousePress(viewport, Qt::RightButton, {}, cell(1, Col::Title));
    clock.advance(499);
    EXPECT_TRUE(marked(u"u/3"_s));
    QMenu* opened = nullptr;
    for (QMenu* m : window->findChildren<QMenu*>())
        opened = m->isVisible() ? m : opened;
    EXPECT_EQ(opened, nullptr);
    clock.advance(1);
    for (QMenu* m : window->findChildren<QMenu*>())
        opened = m->isVisible() ? m : opened;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->actions().value(2)->text(), u"&Odebrat"_s);
    // The ratings item is never enabled.
    EXPECT_FALSE(opened->actions().value(5)->isEnabled());
    opened->close();
    QTest::mouseRelease(viewport, Qt::RightButton, {}, cell(1, Col::Title));
}

TEST_F(GridAndPickersTest, KeysOnTheGridSearchAndJumpToTheFilterBoxes)
{
    openCountries();
    FilmGrid* grid = window->grid();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(focusIn(window->filterBar()->rangeBox(RangeBox::RatingFrom)));
    // Space from an entered From box goes on to its To box.
    QTest::keyClick(window->focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(focusIn(window->filterBar()->rangeBox(RangeBox::RatingTo)));

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_TRUE(focusIn(window->filterBar()->rangeBox(RangeBox::YearFrom)));

    grid->setFocus();
    QTest::keyClicks(grid, u"k"_s);
    QLineEdit* title = window->filterBar()->textBox(Col::Title);
    EXPECT_EQ(title->text(), u"k"_s);
    EXPECT_TRUE(focusIn(title)) << window->focusWidget()->metaObject()->className();
    QTest::keyClicks(title, u"ol"_s);
    EXPECT_EQ(shownTitles(), QStringList{u"Kolja"_s});
}

TEST_F(GridAndPickersTest, WheelScrollsFourRowsWithoutMovingTheSelection)
{
    std::vector<FilmRecord> films;
    for (int i = 0; i < 200; ++i)
        films.push_back(test::film(
            {{Col::Title, u"Film %1"_s.arg(i, 3, 10, QChar(u'0'))}, {Col::Url, u"u/%1"_s.arg(i)}}));
    open(films);
    FilmGrid* grid = window->grid();
    grid->selectRow(2);
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 8);
    const QPoint at = cell(1, Col::Title);
    QWheelEvent down(at, grid->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &down);
    EXPECT_EQ(bar->value(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    QWheelEvent up(at, grid->viewport()->mapToGlobal(at), {}, {0, 240}, Qt::NoButton, {}, Qt::NoScrollPhase,
                   false);
    QApplication::sendEvent(grid->viewport(), &up);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(GridAndPickersTest, WindowKeysCycleTheSwitchesAndSwapTheRatingDatabase)
{
    openCountries();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The hidden "Otevírání" window keeps the offscreen platform's focus until told otherwise.
    window->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
    QLineEdit* title = window->filterBar()->textBox(Col::Title);
    title->setFocus();
    // The first Alt gives the captions their letters; Alt+M reaches the note through its label.
    QTest::keyClick(title, Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(window->detailPanel()->noteLabel()->text(), u"Pozná&mka:"_s);
    EXPECT_EQ(window->detailPanel()->csfdButton()->text(), u"ČSF&D"_s);
    EXPECT_EQ(window->focusWidget(), window->detailPanel()->noteBox());
    title->setFocus();

    // The window takes its keys before the focused box.
    QTest::keyClick(title, Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(window->filterBar()->hdBox()->state(), TriState::Checked);
    EXPECT_TRUE(title->text().isEmpty());
    QTest::keyClick(title, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(window->filterBar()->seriesBox()->state(), TriState::Checked);

    EXPECT_EQ(window->settings().hodnoceni, Col::CsfdRating);
    QTest::keyClick(title, Qt::Key_F12);
    EXPECT_EQ(window->settings().hodnoceni, Col::ImdbRating);
    EXPECT_FALSE(window->grid()->isColumnHidden(Col::ImdbRating));
    EXPECT_TRUE(window->grid()->isColumnHidden(Col::CsfdRating));
}
