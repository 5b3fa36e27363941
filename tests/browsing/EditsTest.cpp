/*
 * Tests the edit actions on a film list. They cover own-rating clicks, the watched box and its
 * month/year dialog, the custom-column editor, the watched timer and the choice after playback,
 * finding the played film again, the rating prompt, and marking rows by drag, by shown rows and at
 * random. Each test starts from six films whose title and Url carry their number, with the
 * modified flag cleared. The clock is fixed at Now, so every stamp equals NowStamp. Rows are
 * numbered from 1.
 */
#include "browsing/Edits.h"

#include "browsing/FilterState.h"
#include "browsing/Marking.h"
#include "core/Settings.h"
#include "support/FilmBuilder.h"
#include "support/TestClock.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <set>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// NowStamp is Now in the yyyyMMddhhmmss form the Changed column holds.
const QDateTime Now(QDate(2025, 6, 15), QTime(20, 30, 0));
const QString NowStamp = u"20250615203000"_s;

class EditsTest : public ::testing::Test
{
protected:
    // Each film gets a distinct Url, u1 to u6, which PlayedFilm uses to find it after rows move.
    // Prepnout_zmeneno(false) leaves listModified() false, so a test can tell whether an action
    // counted as an edit.
    void SetUp() override
    {
        for (int i = 1; i <= 6; ++i)
            m_films.appendFilm(test::film({{Col::Title, u"Film %1"_s.arg(i)}, {Col::Url, u"u%1"_s.arg(i)}}));
        m_films.Prepnout_zmeneno(false);
    }

    void mark(std::initializer_list<int> rows)
    {
        for (int row : rows)
            m_films.setMarked(row, true);
    }

    // Joins one column of all rows with '|', so an empty cell shows as nothing between separators.
    QString column(int col) const
    {
        QStringList cells;
        for (int row = 1; row <= m_films.filmCount(); ++row)
            cells.append(m_films.cell(row, col));
        return cells.join(u'|');
    }

    // m_films is built from m_clock, so m_clock must stay declared first: members are initialised
    // in declaration order.
    test::TestClock m_clock{Now};
    FilmList m_films{m_clock};
};

// Clicking row 3 at x 30 while rows 1 to 5 are marked writes rating 2 to every marked row and
// stamps each; row 6 stays empty. Clicking the unmarked row 6 at x 0 writes 0 to it alone. A click
// at x 106 returns false and leaves the cell. clearOwnRating clears all marked rows from a marked
// row, or just the row itself otherwise.
TEST_F(EditsTest, OwnRatingOnMarkedRowsWritesAllOfThemAndStamps)
{
    mark({1, 2, 3, 4, 5});
    EXPECT_TRUE(clickOwnRating(m_films, 3, 30));
    EXPECT_EQ(column(Col::UserRating), u"2|2|2|2|2|"_s);
    EXPECT_EQ(column(Col::Changed), QStringList(5, NowStamp).join(u'|') + u"|"_s);
    EXPECT_TRUE(m_films.listModified());

    // An unmarked row is edited alone, even while others are marked.
    EXPECT_TRUE(clickOwnRating(m_films, 6, 0));
    EXPECT_EQ(column(Col::UserRating), u"2|2|2|2|2|0"_s);
    EXPECT_FALSE(clickOwnRating(m_films, 6, 106));
    EXPECT_EQ(m_films.cell(6, Col::UserRating), u"0"_s);

    clearOwnRating(m_films, 1);
    EXPECT_EQ(column(Col::UserRating), u"|||||0"_s);
    clearOwnRating(m_films, 6);
    EXPECT_EQ(column(Col::UserRating), u"|||||"_s);
}

// Ticking or unticking a marked row applies to all marked rows. watchedValue writes the year and a
// two-digit month, 00 when only the year is known. The dialog opens on the stored month and year,
// or on today's month and year when the cell is just "1".
TEST_F(EditsTest, WatchedBoxAndDateDialog)
{
    mark({2, 4});
    setWatchedTicked(m_films, 2, true);
    EXPECT_EQ(column(Col::Watched), u"0|1|0|1|0|0"_s);
    setWatchedTicked(m_films, 4, false);
    EXPECT_EQ(column(Col::Watched), u"0|0|0|0|0|0"_s);

    EXPECT_EQ(watchedValue(0, 2015), u"201500"_s);
    EXPECT_EQ(watchedValue(7, 2015), u"201507"_s);
    storeWatchedDate(m_films, 1, 7, 2015);
    EXPECT_EQ(column(Col::Watched), u"201507|0|0|0|0|0"_s);

    const MonthYear stored = watchedDialogInitial(u"201507"_s, Now.date());
    EXPECT_EQ(stored.month, 7);
    EXPECT_EQ(stored.year, 2015);
    const MonthYear yearOnly = watchedDialogInitial(u"201500"_s, Now.date());
    EXPECT_EQ(yearOnly.month, 0);
    const MonthYear today = watchedDialogInitial(u"1"_s, Now.date());
    EXPECT_EQ(today.month, 6);
    EXPECT_EQ(today.year, 2025);
}

// The caption counts marked rows only when the edited row is marked. The initial text is the value
// shared by all marked rows, or empty when they differ. Storing from a marked row writes every
// marked row.
TEST_F(EditsTest, CustomEditorCaptionInitialTextAndStoring)
{
    m_films.setCell(1, Col::Custom1, u"DVD"_s);
    m_films.setCell(2, Col::Custom1, u"DVD"_s);
    m_films.setCell(3, Col::Custom1, u"BD"_s);
    EXPECT_EQ(customEditorCaption(m_films, 1, u"Nosič"_s), u"Nosič"_s);
    EXPECT_EQ(customEditorInitialText(m_films, 3, Col::Custom1), u"BD"_s);

    mark({1, 2});
    EXPECT_EQ(customEditorCaption(m_films, 1, u"Nosič"_s), u"Nosič (vybráno: 2)"_s);
    EXPECT_EQ(customEditorInitialText(m_films, 1, Col::Custom1), u"DVD"_s);
    mark({3});
    EXPECT_EQ(customEditorInitialText(m_films, 1, Col::Custom1), u""_s);
    storeCustomValue(m_films, 2, Col::Custom1, u"4K"_s);
    EXPECT_EQ(column(Col::Custom1), u"4K|4K|4K|||"_s);
    // The selected row not marked: only it, whatever is marked.
    EXPECT_EQ(customEditorInitialText(m_films, 4, Col::Custom1), u""_s);
    storeCustomValue(m_films, 4, Col::Custom1, u"VHS"_s);
    EXPECT_EQ(column(Col::Custom1), u"4K|4K|4K|VHS||"_s);
}

// The timer is 90 % of the length in minutes: 100 gives 90 and 95 gives 86, from 85.5. It never
// falls below 1, also for an empty length. After watching, vyzvat_k_ohodnoceni selects the rating
// prompt whatever automaticky_oznacit_zhlednuty says. With both off nothing happens.
TEST_F(EditsTest, WatchedTimerAndWhatFollows)
{
    EXPECT_EQ(watchedTimerMinutes(u"100"_s), 90);
    EXPECT_EQ(watchedTimerMinutes(u"95"_s), 86);
    EXPECT_EQ(watchedTimerMinutes(u""_s), 1);
    EXPECT_EQ(watchedTimerMinutes(u"1"_s), 1);

    Settings settings;
    EXPECT_EQ(afterWatching(settings), AfterWatching::MarkWatched);
    settings.vyzvat_k_ohodnoceni = true;
    EXPECT_EQ(afterWatching(settings), AfterWatching::RatingPrompt);
    settings.automaticky_oznacit_zhlednuty = false;
    EXPECT_EQ(afterWatching(settings), AfterWatching::RatingPrompt);
    settings.vyzvat_k_ohodnoceni = false;
    EXPECT_EQ(afterWatching(settings), AfterWatching::Nothing);
}

// PlayedFilm keeps the Url, not the row, so it still finds film 3 after it moves to row 1. Marking
// it writes the current year and month and stamps the row. The watched filter is also adjusted:
// both month bounds become today's month and the year To and current year become today's year.
// After the film is removed, marking and saving a rating both return false.
TEST_F(EditsTest, PlayedFilmIsFoundByUrlAfterReordering)
{
    const PlayedFilm played{u"u3"_s};
    FilmRecord moved = m_films.film(3);
    m_films.removeFilm(3);
    m_films.insertFilm(1, moved);
    EXPECT_EQ(played.row(m_films), 1);

    FilterState filters = FilterState::initial(2024, Settings{});
    filters.watchedMonthFrom = 8;
    filters.watchedYearTo = 2020;
    ASSERT_TRUE(Oznacit_sledovany_za_zhlednuty(m_films, played, filters, Now.date()));
    EXPECT_EQ(m_films.cell(1, Col::Watched), u"202506"_s);
    EXPECT_EQ(m_films.cell(1, Col::Changed), NowStamp);
    EXPECT_EQ(filters.watchedMonthTo, 6);
    EXPECT_EQ(filters.watchedMonthFrom, 6);
    EXPECT_EQ(filters.watchedYearTo, 2025);
    EXPECT_EQ(filters.currentYear, 2025);

    m_films.removeFilm(1);
    EXPECT_FALSE(Oznacit_sledovany_za_zhlednuty(m_films, played, filters, Now.date()));
    RatingPrompt prompt;
    EXPECT_FALSE(prompt.save(m_films, played));
}

// press takes x, y and whether the button is the left one. A left press inside the strip chooses a
// rating from x: 40 gives 2 and 5 gives 0. A press at x 200 is ignored, and any other button
// resets the choice to −1. Saving −1 clears the cell but still stamps it.
TEST_F(EditsTest, RatingPromptChoosesClearsAndSaves)
{
    const PlayedFilm played{u"u2"_s};
    m_films.setCell(2, Col::UserRating, u"5"_s);
    RatingPrompt prompt;
    EXPECT_EQ(prompt.chosen(), -1);
    prompt.press(40, 10, true);
    EXPECT_EQ(prompt.chosen(), 2);
    prompt.press(200, 10, true); // outside the strip: nothing
    EXPECT_EQ(prompt.chosen(), 2);
    prompt.press(40, 10, false); // any other button clears
    EXPECT_EQ(prompt.chosen(), -1);
    // Saving without a value clears the rating.
    ASSERT_TRUE(prompt.save(m_films, played));
    EXPECT_EQ(m_films.cell(2, Col::UserRating), u""_s);
    EXPECT_EQ(m_films.cell(2, Col::Changed), NowStamp);
    prompt.press(5, 1, true);
    prompt.save(m_films, played);
    EXPECT_EQ(m_films.cell(2, Col::UserRating), u"0"_s);
}

// MarkDrag decides at press time, from the start row's state, whether it marks or unmarks, and
// applies that to the start row. It applies the same action to each row entered, ignores repeats
// and row 7 past the end, and does nothing after release. The second drag unmarks rows 3 and 4,
// leaving 4 of 6 marked.
TEST_F(EditsTest, MarkingByDragKeysAndRandomPick)
{
    // Right-press on row 1 and drag down over five rows: six rows marked.
    MarkDrag drag;
    drag.press(m_films, 1);
    for (int row : {2, 2, 3, 4, 5, 6})
        drag.enter(m_films, row);
    drag.release();
    EXPECT_EQ(markedCount(m_films), 6);
    // Starting on a marked row unmarks instead; the start row is not toggled back.
    drag.press(m_films, 3);
    EXPECT_FALSE(drag.marking());
    drag.enter(m_films, 4);
    drag.enter(m_films, 3);
    drag.enter(m_films, 7);
    drag.release();
    drag.enter(m_films, 5);
    EXPECT_EQ(markedCount(m_films), 4);
    EXPECT_FALSE(m_films.film(3).marked);
    EXPECT_FALSE(m_films.film(4).marked);

    // Marking the shown rows 1 to 4 fills the gaps left by the drag, giving all six. Unmarking
    // rows 2 and 5 leaves four.
    markShown(m_films, {1, 2, 3, 4}, true);
    EXPECT_EQ(markedCount(m_films), 6);
    markShown(m_films, {2, 5}, false);
    EXPECT_EQ(markedCount(m_films), 4);
    // Marks are not edits: nothing is stamped.
    EXPECT_FALSE(m_films.listModified());

    // The fixed seed keeps the run repeatable. Over 100 draws only the given rows come back, and
    // an empty list gives 0.
    QRandomGenerator random(42);
    std::set<int> picked;
    for (int i = 0; i < 100; ++i)
        picked.insert(randomShownRow({2, 5}, random));
    EXPECT_EQ(picked, (std::set<int>{2, 5}));
    EXPECT_EQ(randomShownRow({}, random), 0);
}

} // namespace
