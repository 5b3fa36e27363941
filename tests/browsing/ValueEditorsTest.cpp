/*
 * Tests the cell value editor, the editor placement, the rating prompt and the watched timer
 * against a fixed test clock. CustomEditorState is opened on a FilmList row with a TableOrderGrid,
 * takes typed text through edited() and writes it with store() or next(), the latter also moving
 * the grid's selection. WatchedTimer reads its switches from Settings and, once filmPlayed()
 * starts it, emits a signal when the test clock is advanced past its delay.
 */
#include "browsing/ValueEditors.h"

#include "core/FilmList.h"
#include "core/Settings.h"
#include "support/FilmBuilder.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// The grid shows the film rows in table order.
class TableOrderGrid final : public EditorGrid
{
public:
    explicit TableOrderGrid(const FilmList& films) : m_films(films) {}
    // Rows count from 1; with four films nextRow(3) is 4 and nextRow(4) is 0, after which the
    // editor's nextEnabled() is false.
    int nextRow(int row) const override { return row < m_films.filmCount() ? row + 1 : 0; }
    void selectRow(int row) override { selected = row; }
    int selected = 0;

private:
    const FilmList& m_films;
};

class CustomEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Rows 1 and 3 share "a", row 2 differs and row 4 holds a null QString.
        for (const QString& value : {u"a"_s, u"b"_s, u"a"_s, QString()})
            films.appendFilm(test::film({{Col::Title, u"F"_s}, {Col::Custom1, value}}));
        // The first test expects listModified() to be false after a store that writes nothing, so
        // this runs after the appends.
        films.Prepnout_zmeneno(false);
    }
    QString column() const
    {
        QStringList cells;
        for (int row = 1; row <= films.filmCount(); ++row)
            cells.append(films.cell(row, Col::Custom1));
        return cells.join(u'|');
    }

    // films is built from clock and grid from films, so this declaration order matters; the fixed
    // time is what the Changed cells read as 20260307090000.
    test::TestClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 0, 0))};
    FilmList films{clock};
    TableOrderGrid grid{films};
    CustomEditorState editor;
};

TEST_F(CustomEditorTest, DifferingMarkedValuesAreLeftAloneUnlessTheTextWasEdited)
{
    films.setMarked(1, true);
    films.setMarked(2, true);
    // Rows 1 and 2 hold "a" and "b", so the caption shows the marked count and the text starts
    // empty.
    editor.open(films, 1, Col::Custom1, u"Půjčeno"_s, grid);
    EXPECT_EQ(editor.caption(), u"Půjčeno (vybráno: 2)"_s);
    EXPECT_EQ(editor.text(), QString());
    // Closing (or a stray right click) without typing writes nothing.
    EXPECT_FALSE(editor.store(films));
    EXPECT_EQ(column(), u"a|b|a|"_s);
    EXPECT_FALSE(films.listModified());

    // Typed text goes into every marked film; even typing an empty text counts.
    editor.edited(u"x"_s);
    // Only the last edit counts: the empty text goes into rows 1 and 2, leaving row 3 as "a".
    editor.edited(QString());
    EXPECT_TRUE(editor.store(films));
    EXPECT_EQ(column(), u"||a|"_s);
    EXPECT_EQ(films.cell(2, Col::Changed), u"20260307090000"_s);
}

TEST_F(CustomEditorTest, EmptySelectedValueAmongFilledMarkedOnesCountsAsDiffering)
{
    films.setMarked(4, true);
    films.setMarked(3, true);
    // Row 4 is empty and row 3 holds "a", which counts as differing, so nothing is written.
    editor.open(films, 4, Col::Custom1, u"V"_s, grid);
    EXPECT_FALSE(editor.store(films));
    EXPECT_EQ(column(), u"a|b|a|"_s);
}

TEST_F(CustomEditorTest, CommonValueIsStoredAsOpenedAndNextRowWalksToTheEnd)
{
    films.setMarked(1, true);
    films.setMarked(3, true);
    editor.open(films, 1, Col::Custom1, u"V"_s, grid);
    EXPECT_EQ(editor.text(), u"a"_s);
    EXPECT_TRUE(editor.store(films)); // unchanged, but written as the editor always did
    EXPECT_EQ(films.cell(3, Col::Changed), u"20260307090000"_s);

    films.setMarked(1, false);
    films.setMarked(3, false);
    // Unmarked, the caption is the bare title, and Next is enabled because nextRow(3) is 4.
    editor.open(films, 3, Col::Custom1, u"V"_s, grid);
    EXPECT_EQ(editor.caption(), u"V"_s);
    EXPECT_TRUE(editor.nextEnabled());
    EXPECT_EQ(editor.enter(false), CustomEditorState::EnterAction::Next);
    EXPECT_EQ(editor.enter(true), CustomEditorState::EnterAction::Close);
    editor.edited(u"c"_s);
    // Stores "c" into row 3 and selects row 4, the last row.
    EXPECT_TRUE(editor.next(films, grid));
    EXPECT_EQ(grid.selected, 4);
    EXPECT_EQ(column(), u"a|b|c|"_s);
    EXPECT_FALSE(editor.nextEnabled());
    // On the last row Enter closes after storing.
    EXPECT_EQ(editor.enter(false), CustomEditorState::EnterAction::Close);
    EXPECT_FALSE(editor.next(films, grid));
}

TEST(EditorPlacementTest, NearTheCell)
{
    // Passing true moves the top edge down by 2, from 145 to 147.
    EXPECT_EQ(editorTopLeft(QPoint(100, 50), QPoint(300, 40), false), QPoint(321, 145));
    EXPECT_EQ(editorTopLeft(QPoint(100, 50), QPoint(300, 40), true), QPoint(321, 147));
}

TEST(RatingPromptTest, StartsFromTheStoredRating)
{
    // Only "4" and "0" give a starting choice; empty, "7", two digits and non-numbers give -1.
    const std::pair<QString, int> cases[] = {{u"4"_s, 4},  {u"0"_s, 0},   {QString(), -1},
                                             {u"7"_s, -1}, {u"44"_s, -1}, {u"x"_s, -1}};
    for (const auto& [stored, chosen] : cases) {
        RatingPrompt prompt;
        prompt.begin(stored);
        EXPECT_EQ(prompt.chosen(), chosen) << stored.toStdString();
    }
}

class WatchedTimerTest : public ::testing::Test
{
protected:
    test::TestClock clock{QDateTime(QDate(2026, 3, 7), QTime(20, 0, 0))};
    Settings settings;
    WatchedTimer timer{clock, settings};
    int prompts = 0;
    int marks = 0;
    void SetUp() override
    {
        QObject::connect(&timer, &WatchedTimer::ratingPromptRequested, [this] { ++prompts; });
        QObject::connect(&timer, &WatchedTimer::markWatchedRequested, [this] { ++marks; });
    }
    static FilmRecord played(const QString& minLength)
    {
        return test::film({{Col::Title, u"F"_s}, {Col::Url, u"u1"_s}, {Col::MinLength, minLength}});
    }
};

TEST_F(WatchedTimerTest, FiresAfterNineTenthsOfTheLength)
{
    settings.automaticky_oznacit_zhlednuty = true;
    timer.filmPlayed(played(u"95"_s));
    // Nine tenths of 95 minutes is 85.5, given as 86 minutes; one millisecond earlier nothing has
    // fired.
    EXPECT_EQ(timer.delayMs(), 86 * 60 * 1000);
    clock.advance(86 * 60 * 1000 - 1);
    EXPECT_EQ(marks, 0);
    clock.advance(1);
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(timer.playedFilm().url, u"u1"_s);
    EXPECT_FALSE(timer.isRunning());

    timer.filmPlayed(played(QString()));
    EXPECT_EQ(timer.delayMs(), 60 * 1000);
}

TEST_F(WatchedTimerTest, PromptWinsAndMovingTheMouseStops)
{
    settings.automaticky_oznacit_zhlednuty = true;
    settings.vyzvat_k_ohodnoceni = true;
    timer.filmPlayed(played(u"100"_s));
    EXPECT_EQ(timer.delayMs(), 90 * 60 * 1000);
    // With both switches on, the prompt is requested instead of the mark.
    clock.advance(90 * 60 * 1000);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(marks, 0);

    timer.filmPlayed(played(u"10"_s));
    // stop() cancels the timer, so an hour later no second prompt comes.
    timer.stop();
    clock.advance(60 * 60 * 1000);
    EXPECT_EQ(prompts, 1);

    settings.automaticky_oznacit_zhlednuty = settings.vyzvat_k_ohodnoceni = false;
    timer.filmPlayed(played(u"10"_s));
    EXPECT_FALSE(timer.isRunning());
}

} // namespace
