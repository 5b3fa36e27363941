/*
 * Opens a five-film list in the real main window and works the filter bar above the grid: the
 * title text box, the year spin boxes with their typing delay, the tri-state HD box, header
 * sorting and marking. The helpers read what the grid shows: shownTitles lists its rows in the
 * model's order after filtering and sorting, and currentTitle reads the title of its current row.
 * Delayed filtering is driven only by the fixture's fake clock, never by real time. Film rows in
 * the list are counted from 1, while grid rows are counted from 0.
 */
#include "app/ui/Vidorka_f.h"
#include "browsing/ui/FilmGrid.h"
#include "browsing/ui/FilterBar.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "support/FilmBuilder.h"
#include "support/WindowFixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

struct FilterRowTest : test::WindowFixture
{
    std::unique_ptr<TForm1> window;

    // Kolja 1996, Pelíšky 1999, Samotáři 2000, Kolja se vrací (no year), Obecná škola 1991.
    void openSample()
    {
        const std::vector<FilmRecord> films = {
            test::film({{Col::Title, u"Kolja"_s}, {Col::Year, u"1996"_s}, {Col::Url, u"u/1"_s}}),
            test::film({{Col::Title, u"Pelíšky"_s}, {Col::Year, u"1999"_s}, {Col::Url, u"u/2"_s}}),
            test::film({{Col::Title, u"Samotáři"_s}, {Col::Year, u"2000"_s}, {Col::Url, u"u/3"_s}}),
            test::film({{Col::Title, u"Kolja se vrací"_s}, {Col::Url, u"u/4"_s}}),
            test::film({{Col::Title, u"Obecná škola"_s}, {Col::Year, u"1991"_s}, {Col::Url, u"u/5"_s}}),
        };
        const QString path = tmp.filePath(u"Filmy.xls"_s);
        ASSERT_TRUE(writeListFile(path, films));
        window = std::make_unique<TForm1>(env({path}));
        window->show();
        waitUntilOpened(*window);
    }

    QStringList shownTitles() const
    {
        QStringList titles;
        const QAbstractItemModel* model = window->grid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            titles << model->index(r, Col::Title).data().toString();
        return titles;
    }

    QString currentTitle() const
    {
        return window->grid()->currentIndex().siblingAtColumn(Col::Title).data().toString();
    }

    // A shortcut to one of the filter bar's range spin boxes, such as YearFrom or YearTo.
    QSpinBox* box(RangeBox b) const { return window->filterBar()->rangeBox(b); }
};

} // namespace

TEST_F(FilterRowTest, TitleTypingFiltersAndMiddleClickClearsKeepingTheSelectedFilm)
{
    openSample();
    ASSERT_EQ(shownTitles().size(), 5);
    // The row is chosen before filtering so the test can check that the selection survives the
    // filter.
    window->grid()->selectRow(shownTitles().indexOf(u"Kolja se vrací"_s));

    QLineEdit* title = window->filterBar()->textBox(Col::Title);
    // "kolj" matches both Kolja titles regardless of case, and the box's tooltip repeats the
    // filter text.
    QTest::keyClicks(title, u"kolj"_s);
    EXPECT_EQ(shownTitles(), (QStringList{u"Kolja"_s, u"Kolja se vrací"_s}));
    EXPECT_EQ(currentTitle(), u"Kolja se vrací"_s);
    EXPECT_EQ(title->toolTip(), u"kolj"_s);

    // "koljx" matches nothing; with no rows shown, the grid and Statistics are disabled.
    QTest::keyClicks(title, u"x"_s);
    EXPECT_TRUE(shownTitles().isEmpty());
    EXPECT_FALSE(window->grid()->isEnabled());
    EXPECT_FALSE(window->button(Command::Statistics)->isEnabled());

    // A middle click empties the box, and all five films return.
    QTest::mouseClick(title, Qt::MiddleButton);
    EXPECT_TRUE(title->text().isEmpty());
    EXPECT_EQ(shownTitles().size(), 5);
    EXPECT_TRUE(window->grid()->isEnabled());
}

TEST_F(FilterRowTest, TypedYearToWaitsForTheDelayAndRightClickResetsIt)
{
    openSample();
    QSpinBox* to = box(RangeBox::YearTo);
    to->setFocus();
    // Selecting the whole text makes the typed digits replace the old value instead of adding to
    // it.
    to->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(to, u"1998"_s);
    // Partial values and the typed one wait: nothing is filtered yet.
    EXPECT_EQ(shownTitles().size(), 5);
    // After 1999 ms of fake time nothing has changed, and the next millisecond applies the filter,
    // so the delay is 2000 ms counted from the last key.
    clock.advance(1999);
    EXPECT_EQ(shownTitles().size(), 5);
    clock.advance(1);
    // A changed range fails a film without a year.
    EXPECT_EQ(shownTitles(), (QStringList{u"Kolja"_s, u"Obecná škola"_s}));

    // A From above To raises To at once.
    box(RangeBox::YearFrom)->setValue(1999);
    EXPECT_EQ(to->value(), 1999);
    EXPECT_EQ(shownTitles(), QStringList{u"Pelíšky"_s});

    // A right click in To's line edit sets it back to its default maximum, so the range becomes
    // 1999 up to that maximum; Kolja se vrací stays out because the range still differs from the
    // defaults.
    QTest::mouseClick(to->findChild<QLineEdit*>(), Qt::RightButton);
    EXPECT_EQ(to->value(), 2026);
    EXPECT_EQ(shownTitles(), (QStringList{u"Pelíšky"_s, u"Samotáři"_s}));
    QTest::mouseClick(box(RangeBox::YearFrom)->findChild<QLineEdit*>(), Qt::RightButton);
    // Both boxes at their defaults again: no year condition.
    EXPECT_EQ(shownTitles().size(), 5);
}

TEST_F(FilterRowTest, HeaderClickSortsAndASecondClickReverses)
{
    openSample();
    QHeaderView* header = window->grid()->horizontalHeader();
    const QPoint yearHeader(header->sectionViewportPosition(Col::Year) + 5, 5);
    // A click a few pixels inside the Year header sorts ascending: 1991, 1996, 1999, 2000, then
    // the film without a year.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, yearHeader);
    EXPECT_EQ(shownTitles(),
              (QStringList{u"Obecná škola"_s, u"Kolja"_s, u"Pelíšky"_s, u"Samotáři"_s, u"Kolja se vrací"_s}));
    EXPECT_EQ(header->sortIndicatorSection(), Col::Year);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, yearHeader);
    // Empty cells stay last in both directions.
    EXPECT_EQ(shownTitles(),
              (QStringList{u"Samotáři"_s, u"Pelíšky"_s, u"Kolja"_s, u"Obecná škola"_s, u"Kolja se vrací"_s}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Closing stores the sort column and direction in the settings, with razeni 1 standing for
    // descending.
    window->close();
    EXPECT_EQ(window->settings().razeni_sloupec, Col::Year);
    EXPECT_EQ(window->settings().razeni, 1);
}

TEST_F(FilterRowTest, TriStateBoxesCycleGreyCheckedUnchecked)
{
    openSample();
    TriStateBox* hd = window->filterBar()->hdBox();
    EXPECT_EQ(hd->checkState(), Qt::PartiallyChecked);
    // None of the sample films is HD, so Checked shows none, while Unchecked and the grey state
    // both show all five.
    const std::vector<std::pair<Qt::CheckState, qsizetype>> steps = {
        {Qt::Checked, 0}, {Qt::Unchecked, 5}, {Qt::PartiallyChecked, 5}};
    for (const auto& [state, shown] : steps) {
        hd->click();
        EXPECT_EQ(hd->checkState(), state);
        EXPECT_EQ(shownTitles().size(), shown);
    }
    EXPECT_EQ(hd->toolTip(), u"Zobrazí pouze HD"_s);
}

TEST_F(FilterRowTest, TitleBoxStandsUnderTheTitleColumn)
{
    openSample();
    // The title box is one pixel narrower than its column, whereas the genres box is exactly as
    // wide as its column.
    EXPECT_EQ(window->filterBar()->textBox(Col::Title)->width(), window->grid()->columnWidth(Col::Title) - 1);
    EXPECT_EQ(window->filterBar()->genresBox()->width(), window->grid()->columnWidth(Col::Genres));
}

TEST_F(FilterRowTest, RightPressMarksAndCtrlAQMarkTheShownFilms)
{
    openSample();
    QTableView* grid = window->grid();
    QWidget* viewport = grid->viewport();
    const QRect second = grid->visualRect(grid->model()->index(1, Col::Title));
    // A right press and release on the second shown row marks that film without needing a click
    // first.
    QTest::mousePress(viewport, Qt::RightButton, {}, second.center());
    QTest::mouseRelease(viewport, Qt::RightButton, {}, second.center());
    const int filmRow = window->films().findByUrl(u"u/4"_s); // "Kolja se vrací" sorts second
    EXPECT_TRUE(window->films().film(filmRow).marked);

    // Only the shown films: the title filter leaves two.
    QTest::keyClicks(window->filterBar()->textBox(Col::Title), u"kolj"_s);
    grid->setFocus();
    // Ctrl+Q unmarks the shown films and Ctrl+A marks them; with the filter on, only the two Kolja
    // titles are touched, so exactly two end up marked.
    QTest::keyClick(grid, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window->films().film(filmRow).marked);
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    int marked = 0;
    // The film list counts rows from 1, so the loop runs from 1 through filmCount.
    for (int r = 1; r <= window->films().filmCount(); ++r)
        marked += window->films().film(r).marked ? 1 : 0;
    EXPECT_EQ(marked, 2);
}
