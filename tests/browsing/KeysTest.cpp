/*
 * Checks the keyboard tables as pure functions of key code, modifiers, text and a few flags.
 * gridKey decides what the grid does with a key. The range-box helpers move focus with Space and
 * Enter and limit typed digits, and windowKey maps the window's shortcuts to commands. Paste and
 * copy routing and the Alt captions are checked as well. A key that a table does not own maps to
 * None, nullopt or an empty WindowKey, which leaves it to the next handler.
 */
#include "browsing/Keys.h"

#include <gtest/gtest.h>

using namespace vidorka;

namespace {

// Only CtrlShift is const, because it is built with the | operator.
constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;
const Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// text is the key's typed text; control keys carry their control characters, as Qt reports them.
struct GridKeyCase
{
    int key;
    Qt::KeyboardModifiers modifiers;
    const char16_t* text;
    bool autoRepeat;
    GridKey expected;
};

// Any printable text types to search, even when repeated or with Shift, as with Ř. Control
// characters, Alt combinations and plain moves give None.
TEST(Keys, GridKeyTable)
{
    // clang-format off
    const GridKeyCase cases[] = {
        {Qt::Key_Insert, None, u"", false, GridKey::ToggleMark},
        {Qt::Key_Insert, None, u"", true, GridKey::None}, // held down: once until released
        {Qt::Key_A, Ctrl, u"\x01", false, GridKey::MarkShown},
        {Qt::Key_Q, Ctrl, u"\x11", false, GridKey::UnmarkShown},
        {Qt::Key_Delete, None, u"", false, GridKey::Remove},
        {Qt::Key_Delete, Ctrl, u"", false, GridKey::RemoveSelected},
        {Qt::Key_Delete, Shift, u"", false, GridKey::RemoveWithFiles},
        {Qt::Key_Delete, CtrlShift, u"", false, GridKey::RemoveSelectedWithFiles},
        {Qt::Key_Left, None, u"", false, GridKey::PreviousFile},
        {Qt::Key_Right, None, u"", false, GridKey::NextFile},
        {Qt::Key_Space, Shift, u" ", false, GridKey::FocusRangeBox},
        {Qt::Key_Home, None, u"", false, GridKey::RefreshDetail},
        {Qt::Key_End, Ctrl, u"", false, GridKey::RefreshDetail},
        {Qt::Key_Return, None, u"\r", false, GridKey::Play},
        {Qt::Key_Enter, None, u"\r", false, GridKey::Play},
        {Qt::Key_A, None, u"a", false, GridKey::TypeToSearch},
        {Qt::Key_A, Shift, u"A", true, GridKey::TypeToSearch},
        {0x0158, Shift, u"Ř", false, GridKey::TypeToSearch},
        {Qt::Key_Plus, None, u"+", false, GridKey::TypeToSearch},
        {Qt::Key_Escape, None, u"\x1b", false, GridKey::None},
        {Qt::Key_Tab, None, u"\t", false, GridKey::None},
        {Qt::Key_Backspace, None, u"\b", false, GridKey::None},
        {Qt::Key_H, Ctrl, u"\x08", false, GridKey::None}, // the window's random film
        {Qt::Key_E, Alt, u"e", false, GridKey::None},     // the window's accelerators
        {Qt::Key_Down, None, u"", false, GridKey::None},  // the view's own moves
    };
    // clang-format on
    for (const GridKeyCase& c : cases) {
        EXPECT_EQ(gridKey(c.key, c.modifiers, QStringView(c.text), c.autoRepeat), c.expected)
            << "key " << std::hex << c.key << " modifiers " << c.modifiers.toInt();
    }
}

TEST(Keys, SpaceAndEnterMoveTheFocusThroughTheRangeBoxes)
{
    // Each modifier set picks one From box; Ctrl+Shift reaches the second rating pair only when
    // the flag says it is shown, and Alt reaches none.
    EXPECT_EQ(gridSpaceTarget(None, false), RangeBox::RatingFrom);
    EXPECT_EQ(gridSpaceTarget(Shift, false), RangeBox::YearFrom);
    EXPECT_EQ(gridSpaceTarget(Ctrl, false), RangeBox::LengthFrom);
    EXPECT_EQ(gridSpaceTarget(CtrlShift, true), RangeBox::Rating2From);
    EXPECT_EQ(gridSpaceTarget(CtrlShift, false), std::nullopt); // the second pair is hidden
    EXPECT_EQ(gridSpaceTarget(Alt, true), std::nullopt);

    // From an entered From box only its own combination goes on to its To box.
    EXPECT_EQ(fromBoxSpaceTarget(RangeBox::YearFrom, Shift), RangeBox::YearTo);
    EXPECT_EQ(fromBoxSpaceTarget(RangeBox::LengthFrom, Ctrl), RangeBox::LengthTo);
    EXPECT_EQ(fromBoxSpaceTarget(RangeBox::RatingFrom, None), RangeBox::RatingTo);
    EXPECT_EQ(fromBoxSpaceTarget(RangeBox::Rating2From, CtrlShift), RangeBox::Rating2To);
    EXPECT_EQ(fromBoxSpaceTarget(RangeBox::YearFrom, None), std::nullopt);
    EXPECT_EQ(fromBoxSpaceTarget(RangeBox::OwnFrom, None), std::nullopt);

    // The loop relies on the enum's order: From boxes have even values with their To box right
    // after them, from YearFrom up to WatchedYearTo.
    for (int box = int(RangeBox::YearFrom); box <= int(RangeBox::WatchedYearTo); ++box) {
        const std::optional<RangeBox> target = enterTarget(RangeBox(box));
        if (box % 2 == 0)
            EXPECT_EQ(target, RangeBox(box + 1)) << box;
        else
            EXPECT_EQ(target, std::nullopt) << box; // to the grid
    }
}

// digits is how many digits the box already holds; selection says whether text is selected, and a
// typed digit then replaces it.
struct DigitCase
{
    RangeBox box;
    int digits;
    bool selection;
    bool takes;
};

// The year box takes a fourth digit but not a fifth unless text is selected. The rating box stops
// at 3 digits, the length box at 4 and the month box at 2. The own-rating boxes take a digit only
// over a selection. Every case passes the same 2025.
TEST(Keys, DigitLimitsOfTheRangeBoxes)
{
    // clang-format off
    const DigitCase cases[] = {
        {RangeBox::YearTo, 3, false, true},
        {RangeBox::YearTo, 4, false, false},
        {RangeBox::YearTo, 4, true, true},
        {RangeBox::LengthFrom, 4, false, false},
        {RangeBox::RatingTo, 2, false, true},
        {RangeBox::RatingTo, 3, false, false},
        {RangeBox::WatchedMonthFrom, 2, false, false},
        {RangeBox::WatchedMonthFrom, 1, false, true},
        {RangeBox::OwnFrom, 0, false, false}, // only over a selection
        {RangeBox::OwnTo, 1, true, true},
    };
    // clang-format on
    for (const DigitCase& c : cases)
        EXPECT_EQ(rangeBoxTakesKey(c.box, c.digits, c.selection, 2025), c.takes)
            << int(c.box) << " with " << c.digits << " digits";
}

TEST(Keys, PasteAndCopyRouting)
{
    EXPECT_TRUE(pasteBelongsToWindow(u"https://example.cz/film/1"));
    EXPECT_TRUE(pasteBelongsToWindow(u"http://example.cz/"));
    EXPECT_FALSE(pasteBelongsToWindow(u"Pelíšky"));
    EXPECT_FALSE(pasteBelongsToWindow(u" https://example.cz/"));
    EXPECT_FALSE(pasteBelongsToWindow(u"HTTPS://example.cz/"));

    // A selection in any focused text control copies that text, template or not.
    EXPECT_EQ(copyRoute(true, false, true), CopyRoute::FocusedText);
    EXPECT_EQ(copyRoute(true, true, false), CopyRoute::FocusedText);
    EXPECT_EQ(copyRoute(false, true, true), CopyRoute::Nothing);
    EXPECT_EQ(copyRoute(false, false, false), CopyRoute::Nothing);
    // Without the first flag, films are copied only when the third flag is set and the second is
    // not.
    EXPECT_EQ(copyRoute(false, false, true), CopyRoute::Films);
}

struct WindowKeyCase
{
    int key;
    Qt::KeyboardModifiers modifiers;
    WindowKey expected;
};

// The second field is set only for Ctrl+O, Ctrl+L, Ctrl+W and Escape. Ctrl+1 and Ctrl+Plus share a
// command, as do Ctrl+2 and 0x011A. Empty braces are keys the window passes on.
TEST(Keys, WindowKeyTable)
{
    using C = WindowCommand;
    // clang-format off
    const WindowKeyCase cases[] = {
        {Qt::Key_F1, None, {C::NewList}}, {Qt::Key_N, Ctrl, {C::NewList}},
        {Qt::Key_F2, None, {C::OpenList}}, {Qt::Key_O, Ctrl, {C::OpenList, true}},
        {Qt::Key_F3, None, {C::Add}}, {Qt::Key_F4, None, {C::Remove}},
        {Qt::Key_F5, None, {C::Update}}, {Qt::Key_R, Ctrl, {C::Update}},
        {Qt::Key_F6, None, {C::Settings}}, {Qt::Key_F7, None, {C::Synchronise}},
        {Qt::Key_F8, None, {C::Statistics}}, {Qt::Key_F9, None, {C::MoreMenu}},
        {Qt::Key_F10, None, {C::FilmCsfd}}, {Qt::Key_F11, None, {C::FilmImdb}},
        {Qt::Key_F12, None, {C::SwitchRatingDb}},
        {Qt::Key_1, Ctrl, {C::SearchWatched}}, {Qt::Key_Plus, Ctrl, {C::SearchWatched}},
        {Qt::Key_2, Ctrl, {C::RemoveMissing}}, {0x011A, Ctrl, {C::RemoveMissing}},
        {Qt::Key_H, Ctrl, {C::RandomFilm}}, {Qt::Key_I, Ctrl, {C::MediaInfo}},
        {Qt::Key_L, Ctrl, {C::Backups, true}}, {Qt::Key_P, Ctrl, {C::Export}},
        {Qt::Key_S, Ctrl, {C::Save}}, {Qt::Key_W, Ctrl, {C::Close, true}},
        {Qt::Key_Escape, None, {C::Close, true}},
        {Qt::Key_V, Ctrl, {C::Paste}}, {Qt::Key_C, Ctrl, {C::Copy}},
        {Qt::Key_A, Alt, {C::FocusActorBox}}, {Qt::Key_H, Alt, {C::CycleHd}},
        {Qt::Key_L, Alt, {C::CycleWatched}}, {Qt::Key_S, Alt, {C::CycleSeries}},
        {Qt::Key_M, Alt, {C::FocusNote}}, {Qt::Key_E, Alt, {C::Play}},
        {Qt::Key_D, Alt, {C::FilmCsfd}}, {Qt::Key_B, Alt, {C::FilmImdb}},
        {Qt::Key_F, Alt, {C::ActorCsfd}},
        // Keys the window leaves to the focused control.
        {Qt::Key_A, Ctrl, {}}, {Qt::Key_S, None, {}}, {Qt::Key_F4, Alt, {}}, {Qt::Key_F1, Shift, {}},
        {Qt::Key_S, CtrlShift, {}}, {Qt::Key_Space, None, {}}, {Qt::Key_Delete, None, {}},
    };
    // clang-format on
    for (const WindowKeyCase& c : cases) {
        // The keypad check after the loop shows that KeypadModifier is dropped before the lookup.
        EXPECT_EQ(windowKey(c.key, c.modifiers), c.expected)
            << "key " << std::hex << c.key << " modifiers " << c.modifiers.toInt();
    }
    // The keypad flag does not change a shortcut.
    EXPECT_EQ(windowKey(Qt::Key_1, Ctrl | Qt::KeypadModifier), WindowKey{C::SearchWatched});
}

TEST(Keys, AltCaptionsShowTheirAcceleratorLetters)
{
    const std::pair<AltCaption, const char16_t*> expected[] = {
        {AltCaption::Play, u"Př&ehrát"},
        {AltCaption::FilmCsfd, u"ČSF&D"},
        {AltCaption::Imdb, u"IMD&B"},
        {AltCaption::ActorCsfd, u"ČS&FD"},
        {AltCaption::SidebarActors, u"Hr&ají:"},
        {AltCaption::Note, u"Pozná&mka:"},
        {AltCaption::Watched, u"Zh&l."},
    };
    // Removing '&' and comparing without case shows that the accelerated caption differs from the
    // plain one only by the mark and by letter case.
    for (const auto& [control, text] : expected) {
        const QString accelerated = acceleratedCaption(control);
        EXPECT_EQ(accelerated, QString::fromUtf16(text));
        // Only the accelerator mark is added ("IMDb" shows its letter in upper case).
        EXPECT_EQ(QString(accelerated).remove(u'&').compare(plainCaption(control), Qt::CaseInsensitive), 0);
    }
}

} // namespace
