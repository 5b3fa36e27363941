/*
 * Checks the film grid's pointer rules as plain functions and small state objects, with no widget
 * involved. It covers which action a right press picks in each column, when a press-and-hold opens
 * a menu, when the selection follows a resting pointer, and which rows preview the user's own
 * rating. HoldMenu and FollowMouse keep state between calls, so each script feeds its steps, in
 * order, to one object.
 */
#include "browsing/GridMouse.h"

#include "core/FilmColumns.h"

#include <gtest/gtest.h>
#include <vector>

using namespace vidorka;

namespace {

TEST(GridMouse, RightPressByColumn)
{
    // Columns left out of the table are not checked; the three text or rating columns shown all
    // start a mark drag, while AddedDate and Note do nothing.
    const std::pair<int, RightPress> expected[] = {
        {Col::Title, RightPress::ToggleMarkDrag},
        {Col::Country, RightPress::ToggleMarkDrag},
        {Col::ImdbRating, RightPress::ToggleMarkDrag},
        {Col::UserRating, RightPress::ClearOwnRating},
        {Col::Watched, RightPress::WatchedDialog},
        {Col::AddedDate, RightPress::Nothing},
        {Col::Custom1, RightPress::CustomEditor},
        {Col::Custom3, RightPress::CustomEditor},
        {Col::Note, RightPress::Nothing},
    };
    for (const auto& [col, action] : expected)
        EXPECT_EQ(rightPress(col), action) << col;
}

// The position and row are read only for Press and Move, and opens only for Fire; the other steps
// leave them empty.
struct HoldStep
{
    enum Kind
    {
        Press,
        Move,
        Cancel,
        Fire
    } kind;
    QPoint pos;
    int row;
    bool opens; // for Fire
};

TEST(GridMouse, HoldMenuOpensOnlyAfterAStillHold)
{
    // In "small moves" the offset (6, 8) is exactly 10 px away and still opens the menu. In "more
    // than 10 px" the offset (8, 7) is about 10.6 px away, and moving back to p afterwards does
    // not revive the hold. "held still" shows that a second fire after an opening returns false.
    const QPoint p(100, 50);
    using S = HoldStep;
    // clang-format off
    const std::vector<std::pair<const char*, std::vector<HoldStep>>> scripts = {
        {"held still", {{S::Press, p, 3, false}, {S::Fire, {}, 0, true}, {S::Fire, {}, 0, false}}},
        {"small moves", {{S::Press, p, 3, false}, {S::Move, p + QPoint(6, 8), 3, false}, {S::Fire, {}, 0, true}}},
        {"more than 10 px", {{S::Press, p, 3, false}, {S::Move, p + QPoint(8, 7), 3, false}, {S::Move, p, 3, false},
                             {S::Fire, {}, 0, false}}},
        {"another row", {{S::Press, p, 3, false}, {S::Move, p + QPoint(0, 2), 4, false}, {S::Fire, {}, 0, false}}},
        {"released", {{S::Press, p, 3, false}, {S::Cancel, {}, 0, false}, {S::Fire, {}, 0, false}}},
        {"on the header", {{S::Press, p, 0, false}, {S::Fire, {}, 0, false}}},
    };
    // clang-format on
    for (const auto& [name, steps] : scripts) {
        // A fresh object per script keeps one script's press from reaching the next.
        HoldMenu hold;
        for (const HoldStep& step : steps) {
            switch (step.kind) {
            case S::Press:
                hold.press(step.pos, step.row);
                break;
            case S::Move:
                hold.move(step.pos, step.row);
                break;
            case S::Cancel:
                hold.cancel();
                break;
            case S::Fire:
                EXPECT_EQ(hold.fire(), step.opens) << name;
                break;
            }
        }
    }
}

// The first three fields feed pointerMoved; enabled and selectedRow feed fire together with the
// same hover and top rows.
struct FollowStep
{
    const char* what;
    int hoverRow;
    int topRow;
    bool timerRunning;
    bool starts; // pointerMoved
    bool enabled;
    int selectedRow;
    bool jumps; // fire, when the timer was started
};

TEST(GridMouse, FollowTheMouseJumpsOncePerRestingPlace)
{
    // Only the settings 1 to 3 give a delay; 0 and anything above 3 give 0 ms.
    EXPECT_EQ(FollowMouse::delayMs(0), 0);
    EXPECT_EQ(FollowMouse::delayMs(1), 250);
    EXPECT_EQ(FollowMouse::delayMs(2), 500);
    EXPECT_EQ(FollowMouse::delayMs(3), 1000);
    EXPECT_EQ(FollowMouse::delayMs(4), 0);

    // clang-format off
    const FollowStep steps[] = {
        {"rest on row 5", 5, 1, false, true, true, 1, true},
        {"same place again", 5, 1, false, false, true, 5, false},
        {"while the timer runs", 7, 1, true, false, true, 5, false},
        {"scrolled: the same offset on screen", 9, 5, false, false, true, 5, false},
        {"another row", 8, 1, false, true, true, 5, true},
        {"the selected row itself", 3, 1, false, true, true, 3, false},
        {"window disabled", 4, 1, false, true, false, 3, false},
        {"outside the grid", 0, 1, false, false, true, 3, false},
    };
    // clang-format on
    FollowMouse follow;
    // One object runs all the steps, so each step depends on the place remembered by the one
    // before. The place is the hover row's offset from the top row: 9 - 5 = 4 matches the earlier
    // 5 - 1 = 4, so the scrolled step starts nothing. Row 0 never starts the timer, and nothing
    // starts while the timer runs.
    for (const FollowStep& s : steps) {
        const bool starts = follow.pointerMoved(s.hoverRow, s.topRow, s.timerRunning);
        EXPECT_EQ(starts, s.starts) << s.what;
        if (starts) {
            // fire is asked only after a start. It refuses when the hover row is already selected
            // (row 3) or when the window is disabled.
            EXPECT_EQ(follow.fire(s.enabled, s.hoverRow, s.selectedRow, s.topRow), s.jumps) << s.what;
        }
    }
}

TEST(GridMouse, OwnRatingPreviewOnTheHoverCellOrTheMarkedRows)
{
    // The cell under the pointer previews only in the rating column. Once rows are marked, a
    // marked row previews only while the hover row is marked too, and a hover row of 0 shows
    // nothing.
    const int rating = Col::UserRating;
    // row, marked, hover row, hover column, hover row marked, marked count
    EXPECT_TRUE(ownRatingPreviewShown(4, false, 4, rating, false, 0));
    EXPECT_FALSE(ownRatingPreviewShown(4, false, 4, Col::Title, false, 0));
    EXPECT_FALSE(ownRatingPreviewShown(5, true, 4, rating, false, 2)); // the hover row is not marked
    EXPECT_TRUE(ownRatingPreviewShown(5, true, 4, rating, true, 2));
    EXPECT_FALSE(ownRatingPreviewShown(6, false, 4, rating, true, 2)); // this row is not marked
    EXPECT_FALSE(ownRatingPreviewShown(5, true, 0, rating, true, 2));  // the pointer left the grid
}

} // namespace
