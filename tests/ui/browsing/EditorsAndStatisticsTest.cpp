/*
 * Tests the single-cell editors and the statistics window. TableOrderGrid stands in for the main
 * table: it steps through rows in list order and records the row an editor selects. The editor
 * fixture holds three films sharing a rating of 4 with Custom2 values "půjčeno", "doma", "doma",
 * and clears the modified flag. The statistics test writes a generated list to disk, runs the
 * command-line stats on it and checks that the window shows the same summary and frequency tables.
 */
#include "browsing/FilterCondition.h"
#include "browsing/ui/Statistika_f.h"
#include "browsing/ui/ValueEditors_f.h"
#include "cli/CliRunner.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "core/Settings.h"
#include "support/FilmBuilder.h"
#include "support/ModalWindows.h"
#include "support/TestClock.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

class TableOrderGrid final : public EditorGrid
{
public:
    explicit TableOrderGrid(const FilmList& films) : m_films(films) {}
    // Rows count from 1; after the last row it returns 0, which the editors treat as having no
    // next row. With three films, 1→2, 2→3, 3→0.
    int nextRow(int row) const override { return row < m_films.filmCount() ? row + 1 : 0; }
    // Records the row the editor moves to, so tests can check where the walk ended.
    void selectRow(int row) override { selected = row; }
    int selected = 0;

private:
    const FilmList& m_films;
};

class EditorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString& value : {u"půjčeno"_s, u"doma"_s, u"doma"_s})
            films.appendFilm(
                test::film({{Col::Title, u"F"_s}, {Col::Custom2, value}, {Col::UserRating, u"4"_s}}));
        films.Prepnout_zmeneno(false);
    }
    // Joins one column's cells over all rows with '|', e.g. "půjčeno|doma|doma" right after SetUp.
    QString column(int col) const
    {
        QStringList cells;
        for (int row = 1; row <= films.filmCount(); ++row)
            cells.append(films.cell(row, col));
        return cells.join(u'|');
    }

    test::TestClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 0, 0))};
    FilmList films{clock};
    TableOrderGrid grid{films};
};

TEST_F(EditorsTest, CustomEditorWithDifferingMarkedValuesWritesNothingOnAStrayRightClick)
{
    // Marks two rows with different values, so the editor opens with an empty box and the count of
    // marked rows in its caption.
    films.setMarked(1, true);
    films.setMarked(2, true);
    CustomValueEditor editor(films);
    QString caption, text;
    test::whenModalOpens([&](QWidget* window) {
        caption = window->windowTitle();
        text = editor.textBox()->text();
        // A right click must not write the empty box into the marked rows: the column is unchanged
        // and the modified flag stays clear.
        QTest::mouseClick(editor.textBox(), Qt::RightButton);
    });
    editor.edit(1, Col::Custom2, u"Stav"_s, grid, QPoint(10, 10));
    EXPECT_EQ(caption, u"Stav (vybráno: 2)"_s);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(column(Col::Custom2), u"půjčeno|doma|doma"_s);
    EXPECT_FALSE(films.listModified());

    // Typed text goes into both marked films; Ctrl+Enter closes.
    test::whenModalOpens([&](QWidget*) {
        QTest::keyClicks(editor.textBox(), u"vraceno"_s);
        QTest::keyClick(editor.textBox(), Qt::Key_Return, Qt::ControlModifier);
    });
    editor.edit(1, Col::Custom2, u"Stav"_s, grid, QPoint(10, 10));
    EXPECT_EQ(column(Col::Custom2), u"vraceno|vraceno|doma"_s);
}

TEST_F(EditorsTest, CustomEditorEnterWalksRowsAndClosesOnTheLast)
{
    CustomValueEditor editor(films);
    bool nextOnLast = true;
    // Trace: row 1 is overwritten with "a" and Return shows row 2's "doma". Return again, with no
    // change, moves to row 3, where next is disabled. Typing "!" appends to "doma", and Return on
    // the last row stores it and closes, with the grid left on row 3.
    test::whenModalOpens([&](QWidget*) {
        editor.textBox()->selectAll();
        QTest::keyClicks(editor.textBox(), u"a"_s);
        QTest::keyClick(editor.textBox(), Qt::Key_Return);
        EXPECT_EQ(editor.textBox()->text(), u"doma"_s); // the next row's value
        QTest::keyClick(editor.textBox(), Qt::Key_Return);
        nextOnLast = editor.nextButton()->isEnabled();
        QTest::keyClicks(editor.textBox(), u"!"_s);
        QTest::keyClick(editor.textBox(), Qt::Key_Return);
    });
    editor.edit(1, Col::Custom2, u"Stav"_s, grid, QPoint(10, 10));
    EXPECT_FALSE(nextOnLast);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(column(Col::Custom2), u"a|doma|doma!"_s);
    EXPECT_EQ(grid.selected, 3);
}

TEST_F(EditorsTest, WatchedDateDialogStoresOnEnterInTheYearBox)
{
    // The Watched cell holds year then two-digit month, so "201507" opens as month 7 and year
    // 2015.
    films.setCell(2, Col::Watched, u"201507"_s);
    WatchedDateDialog dialog(films, clock);
    int month = -1, year = -1;
    test::whenModalOpens([&](QWidget*) {
        month = dialog.monthBox()->value();
        year = dialog.yearBox()->value();
        // Month 0 is stored as "00", giving "201500" once Return is pressed in the year box.
        dialog.monthBox()->setValue(0);
        QTest::keyClick(dialog.monthBox(), Qt::Key_Return);
        QTest::keyClick(dialog.yearBox(), Qt::Key_Return);
    });
    EXPECT_TRUE(dialog.edit(2, QPoint(10, 10)));
    EXPECT_EQ(month, 7);
    EXPECT_EQ(year, 2015);
    EXPECT_EQ(films.cell(2, Col::Watched), u"201500"_s);
}

TEST_F(EditorsTest, RatingPromptStartsFromTheStoredRatingSoEnterKeepsIt)
{
    films.setCell(2, Col::Url, u"u2"_s);
    RatingPromptDialog prompt(films);
    QSignalSpy closed(&prompt, &RatingPromptDialog::closed);
    prompt.open(PlayedFilm{u"u2"_s});
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prompt));
    // The prompt opens on the stored rating, so Return on save keeps 4.
    EXPECT_EQ(prompt.prompt().chosen(), 4);
    QTest::keyClick(prompt.saveButton(), Qt::Key_Return);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(films.cell(2, Col::UserRating), u"4"_s);

    // A right click in the strip clears the choice; "Uložit" then clears the rating.
    prompt.open(PlayedFilm{u"u2"_s});
    // The chosen rating depends on the x position within the strip: 70 picks 4 and 32 picks 2,
    // while a right click clears the choice to -1.
    QTest::mouseClick(prompt.strip(), Qt::RightButton, {}, QPoint(40, 10));
    EXPECT_EQ(prompt.prompt().chosen(), -1);
    QTest::mouseClick(prompt.strip(), Qt::LeftButton, {}, QPoint(70, 10));
    EXPECT_EQ(prompt.prompt().chosen(), 4);
    QTest::mouseClick(prompt.strip(), Qt::LeftButton, {}, QPoint(32, 10));
    QTest::mouseClick(prompt.saveButton(), Qt::LeftButton);
    EXPECT_EQ(films.cell(2, Col::UserRating), u"2"_s);

    // Escape closes without writing.
    prompt.open(PlayedFilm{u"u2"_s});
    QTest::mouseClick(prompt.strip(), Qt::LeftButton, {}, QPoint(100, 10));
    QTest::keyClick(&prompt, Qt::Key_Escape);
    // Each of the three opens ended with exactly one closed signal, and Escape left the stored 2.
    EXPECT_EQ(closed.count(), 3);
    EXPECT_EQ(films.cell(2, Col::UserRating), u"2"_s);
}

// Turns a frequency model's visible rows into [name, count] pairs, the same shape as the
// command-line JSON tables.
QJsonArray tableOf(const FrequencyModel& model)
{
    QJsonArray rows;
    for (const auto& [name, count] : model.shownRows())
        rows.append(QJsonArray{name, count});
    return rows;
}

TEST(StatisticsWindowTest, ShowsWhatTheCommandLineComputesForTheSameList)
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + u"/seznam.xls"_s;
    std::vector<FilmRecord> rows;
    // Forty films whose fields vary by different moduli, so genres, countries, years, directors
    // and actors get uneven counts.
    for (int i = 0; i < 40; ++i) {
        rows.push_back(test::film({
            {Col::Title, u"Film %1"_s.arg(i)},
            {Col::Genres, i % 3 ? u"Drama, Komedie"_s : u"Horor"_s},
            {Col::Country, i % 2 ? u"Česko, USA"_s : u"Francie"_s},
            {Col::Director, u"Režisér %1"_s.arg(i % 7)},
            {Col::Year, QString::number(1990 + i % 5)},
            {Col::MinLength, QString::number(80 + i)},
            {Col::MaxLength, QString::number(90 + i)},
            {Col::CsfdRating, QString::number(50 + i)},
            {Col::UserRating, i % 4 ? QString::number(i % 6) : QString()},
            {Col::Watched, i % 5 ? u"0"_s : u"201507"_s},
            {Col::Actors, u"Herec %1 (%1-h), Herec %2 (%2-h), Stálý (9-s)"_s.arg(i % 11).arg(i % 13 + 20)},
            {Col::Files, u"/f/%1.mkv (1)|"_s.arg(i)},
            {Col::Hd, i % 4 == 0 ? u"1"_s : u"0"_s},
            {Col::Serial, i % 9 == 0 ? u"1"_s : u"0"_s},
            {Col::Url, u"u%1"_s.arg(i)},
        }));
    }
    QString error;
    ASSERT_TRUE(writeListFile(path, rows, &error)) << error.toStdString();
    // Runs the command-line stats on the same file; its JSON is the expected result.
    const test::CliRun run = test::cli({u"stats"_s, path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject expected = run.json();

    test::TestClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 0, 0))};
    FilmList films(clock);
    // Reads the written file back, so the window and the command line see identical data.
    films.setFilms(readListFile(path)->films);
    std::vector<int> shown;
    for (int row = 1; row <= films.filmCount(); ++row)
        shown.push_back(row);

    StatisticsWindow window;
    QSignalSpy counted(&window, &StatisticsWindow::actorsCounted);
    window.open(films, shown, TriState::Grey, TriState::Grey);
    // Actors are counted asynchronously; the test waits up to ten seconds for the signal before
    // reading any table.
    ASSERT_TRUE(counted.wait(10000));
    QStringList summary;
    for (const QJsonValue& line : expected[u"summary"_s].toArray())
        summary.append(line.toString());
    EXPECT_EQ(window.summaryBox()->toPlainText(), summary.join(u'\n'));
    EXPECT_EQ(tableOf(*window.model(StatisticsWindow::Genres)), expected[u"genres"_s].toArray());
    EXPECT_EQ(tableOf(*window.model(StatisticsWindow::Countries)), expected[u"countries"_s].toArray());
    EXPECT_EQ(tableOf(*window.model(StatisticsWindow::Years)), expected[u"years"_s].toArray());
    EXPECT_EQ(tableOf(*window.model(StatisticsWindow::Directors)), expected[u"directors"_s].toArray());
    EXPECT_EQ(tableOf(*window.model(StatisticsWindow::Actors)), expected[u"actors"_s].toArray());

    // The actor filter box, then a header click sorts by name; closing resets everything.
    QTest::keyClicks(window.actorFilter(), u"herec 2?"_s);
    EXPECT_EQ(window.model(StatisticsWindow::Actors)->rowCount(), 10);
    window.model(StatisticsWindow::Directors)->sort(0, Qt::AscendingOrder);
    EXPECT_EQ(window.model(StatisticsWindow::Directors)->shownRows().front().first, u"Režisér 0"_s);
    QSignalSpy closed(&window, &StatisticsWindow::closed);
    // Closing emits closed once and empties the summary, the filter box and every table.
    QTest::mouseClick(window.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(window.summaryBox()->toPlainText().isEmpty());
    EXPECT_TRUE(window.actorFilter()->text().isEmpty());
    EXPECT_EQ(window.model(StatisticsWindow::Actors)->rowCount(), 0);
    EXPECT_EQ(window.model(StatisticsWindow::Directors)->rowCount(), 0);
}

} // namespace
