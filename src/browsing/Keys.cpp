/*
 * Translates Qt key events into the window's decisions. gridKey maps a key pressed on the film
 * grid to a GridKey, and windowKey maps window-wide shortcuts to a WindowCommand. gridSpaceTarget,
 * fromBoxSpaceTarget and enterTarget choose which range box takes the focus next. Modifiers are
 * first cut down to Shift, Ctrl, Alt and Meta, so keypad or group flags never change a match. The
 * copy and paste helpers choose where clipboard actions go, and the caption pair gives each
 * control's text with and without its Alt accelerator mark.
 */
#include "browsing/Keys.h"

namespace vidorka {

namespace {

constexpr Qt::KeyboardModifiers ShortcutModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Only the modifiers that tell shortcuts apart (keypad and group switches do not).
Qt::KeyboardModifiers held(Qt::KeyboardModifiers modifiers)
{
    return modifiers & ShortcutModifiers;
}

// Qt's key code of the Czech "ě" key (the upper-case letter's code).
constexpr int KeyEcaron = 0x011A;

} // namespace

GridKey gridKey(int key, Qt::KeyboardModifiers modifiers, QStringView text, bool autoRepeat)
{
    const Qt::KeyboardModifiers m = held(modifiers);
    const bool ctrl = m.testFlag(Qt::ControlModifier);
    const bool shift = m.testFlag(Qt::ShiftModifier);
    switch (key) {
    case Qt::Key_Insert:
        // Insert toggles a mark only on a fresh press with no modifier. Auto-repeat is ignored, so
        // holding the key does not flip the mark again and again.
        return autoRepeat || m != Qt::NoModifier ? GridKey::None : GridKey::ToggleMark;
    case Qt::Key_A:
        // Any other combination with A falls through to the type-to-search check, so plain A or
        // Shift+A starts a search.
        if (m == Qt::ControlModifier)
            return GridKey::MarkShown;
        break;
    case Qt::Key_Q:
        if (m == Qt::ControlModifier)
            return GridKey::UnmarkShown;
        break;
    case Qt::Key_Delete:
        // Alt with Delete does nothing. Otherwise Shift picks the WithFiles variants and Ctrl
        // picks the Selected variants, in any mix.
        if (m.testFlag(Qt::AltModifier))
            return GridKey::None;
        if (shift)
            return ctrl ? GridKey::RemoveSelectedWithFiles : GridKey::RemoveWithFiles;
        return ctrl ? GridKey::RemoveSelected : GridKey::Remove;
    case Qt::Key_Left:
        return m == Qt::NoModifier ? GridKey::PreviousFile : GridKey::None;
    case Qt::Key_Right:
        return m == Qt::NoModifier ? GridKey::NextFile : GridKey::None;
    case Qt::Key_Space:
        // Space returns FocusRangeBox with any modifiers. gridSpaceTarget then decides from the
        // modifiers which box, if any, takes the focus.
        return GridKey::FocusRangeBox;
    case Qt::Key_Home:
    case Qt::Key_End:
        return GridKey::RefreshDetail;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return m == Qt::NoModifier ? GridKey::Play : GridKey::None;
    default:
        break;
    }
    // Type-to-search: a character key (code above 32) without Ctrl or Alt.
    if (!ctrl && !m.testFlag(Qt::AltModifier) && !m.testFlag(Qt::MetaModifier) && !text.isEmpty() &&
        text.front().unicode() > 32 && text.front() != QChar(0x7F))
        return GridKey::TypeToSearch;
    return GridKey::None;
}

std::optional<RangeBox> gridSpaceTarget(Qt::KeyboardModifiers modifiers, bool secondPairVisible)
{
    const Qt::KeyboardModifiers m = held(modifiers);
    if (m == Qt::NoModifier)
        return RangeBox::RatingFrom;
    if (m == Qt::ShiftModifier)
        return RangeBox::YearFrom;
    if (m == Qt::ControlModifier)
        return RangeBox::LengthFrom;
    // Ctrl+Shift leads to the second rating pair only while that pair is visible. Any other
    // combination gives no box.
    if (m == (Qt::ControlModifier | Qt::ShiftModifier) && secondPairVisible)
        return RangeBox::Rating2From;
    return std::nullopt;
}

std::optional<RangeBox> fromBoxSpaceTarget(RangeBox enteredFromBox, Qt::KeyboardModifiers modifiers)
{
    // The combination that leads from the grid to this box leads on to its To box.
    const std::optional<RangeBox> reached = gridSpaceTarget(modifiers, true);
    // Passing true lets Ctrl+Shift count here, since the second pair was visible when it was
    // entered. A different combination from the one that reached this box leads nowhere. For
    // example, Shift+Space in the year From box reaches YearTo.
    if (!reached || *reached != enteredFromBox)
        return std::nullopt;
    // Relies on each To box directly following its From box in RangeBox.
    return RangeBox(int(enteredFromBox) + 1);
}

std::optional<RangeBox> enterTarget(RangeBox box)
{
    // Enter in a From box moves to its To box. To boxes have no next target.
    if (isFromBox(box))
        return RangeBox(int(box) + 1);
    return std::nullopt;
}

bool rangeBoxTakesKey(RangeBox box, int digitsInBox, bool hasSelection, int currentYear)
{
    // A selection will be overwritten, so typing is always accepted then. Without a selection,
    // own-rating boxes refuse typing, and other boxes take digits until they hold their digit
    // count; a box holding 3 of 3 digits refuses a fourth.
    if (hasSelection)
        return true;
    if (pairOf(box) == RangePair::Own)
        return false;
    return digitsInBox < rangeLimits(box, currentYear).digits;
}

bool pasteBelongsToWindow(QStringView clipboardText)
{
    return clipboardText.startsWith(u"https://") || clipboardText.startsWith(u"http://");
}

CopyRoute copyRoute(bool focusHasSelectedText, bool focusIsTextBox, bool templateDefined)
{
    // Selected text in the focused control comes first. A focused text box without a selection, or
    // an undefined template, copies nothing; only otherwise are films copied.
    if (focusHasSelectedText)
        return CopyRoute::FocusedText;
    if (focusIsTextBox || !templateDefined)
        return CopyRoute::Nothing;
    return CopyRoute::Films;
}

WindowKey windowKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers m = held(modifiers);
    // Each modifier set has its own table, and a key matches only when exactly that set is held.
    // So, for example, Ctrl+Shift+S gives no command.
    if (m == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_F1:
            return {WindowCommand::NewList};
        case Qt::Key_F2:
            return {WindowCommand::OpenList};
        case Qt::Key_F3:
            return {WindowCommand::Add};
        case Qt::Key_F4:
            return {WindowCommand::Remove};
        case Qt::Key_F5:
            return {WindowCommand::Update};
        case Qt::Key_F6:
            return {WindowCommand::Settings};
        case Qt::Key_F7:
            return {WindowCommand::Synchronise};
        case Qt::Key_F8:
            return {WindowCommand::Statistics};
        case Qt::Key_F9:
            return {WindowCommand::MoreMenu};
        case Qt::Key_F10:
            return {WindowCommand::FilmCsfd};
        case Qt::Key_F11:
            return {WindowCommand::FilmImdb};
        case Qt::Key_F12:
            return {WindowCommand::SwitchRatingDb};
        case Qt::Key_Escape:
            // The second value is true only for Escape, Ctrl+W, Ctrl+L and Ctrl+O.
            return {WindowCommand::Close, true};
        default:
            return {};
        }
    }
    if (m == Qt::ControlModifier) {
        switch (key) {
        // On the Czech layout the unshifted 1 and 2 keys type "+" and "ě". So Key_Plus and the ě
        // key give the same commands as 1 and 2.
        case Qt::Key_1:
        case Qt::Key_Plus:
            return {WindowCommand::SearchWatched};
        case Qt::Key_2:
        case KeyEcaron:
            return {WindowCommand::RemoveMissing};
        case Qt::Key_H:
            return {WindowCommand::RandomFilm};
        case Qt::Key_I:
            return {WindowCommand::MediaInfo};
        case Qt::Key_L:
            return {WindowCommand::Backups, true};
        case Qt::Key_N:
            return {WindowCommand::NewList};
        case Qt::Key_O:
            return {WindowCommand::OpenList, true};
        case Qt::Key_P:
            return {WindowCommand::Export};
        case Qt::Key_R:
            return {WindowCommand::Update};
        case Qt::Key_S:
            return {WindowCommand::Save};
        case Qt::Key_W:
            return {WindowCommand::Close, true};
        case Qt::Key_V:
            return {WindowCommand::Paste};
        case Qt::Key_C:
            return {WindowCommand::Copy};
        default:
            return {};
        }
    }
    if (m == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_A:
            return {WindowCommand::FocusActorBox};
        case Qt::Key_H:
            return {WindowCommand::CycleHd};
        case Qt::Key_L:
            return {WindowCommand::CycleWatched};
        case Qt::Key_S:
            return {WindowCommand::CycleSeries};
        case Qt::Key_M:
            return {WindowCommand::FocusNote};
        case Qt::Key_E:
            return {WindowCommand::Play};
        case Qt::Key_D:
            return {WindowCommand::FilmCsfd};
        case Qt::Key_B:
            return {WindowCommand::FilmImdb};
        case Qt::Key_F:
            return {WindowCommand::ActorCsfd};
        default:
            return {};
        }
    }
    return {};
}

QString plainCaption(AltCaption control)
{
    switch (control) {
    case AltCaption::Play:
        return QStringLiteral("Přehrát");
    case AltCaption::FilmCsfd:
    case AltCaption::ActorCsfd:
        // The film and actor ČSFD buttons share this plain text; they differ only in their
        // accelerated form.
        return QStringLiteral("ČSFD");
    case AltCaption::Imdb:
        return QStringLiteral("IMDb");
    case AltCaption::SidebarActors:
        return QStringLiteral("Hrají:");
    case AltCaption::Note:
        return QStringLiteral("Poznámka:");
    case AltCaption::Watched:
        return QStringLiteral("Zhl.");
    }
    // Reached only with a value outside the enum, since every listed control returns inside the
    // switch.
    return {};
}

QString acceleratedCaption(AltCaption control)
{
    switch (control) {
    case AltCaption::Play:
        // Each & marks the Alt letter, matching the Alt table of windowKey: E play, D film ČSFD, B
        // IMDb, F actor ČSFD, A actors, M note, L watched.
        return QStringLiteral("Př&ehrát");
    case AltCaption::FilmCsfd:
        return QStringLiteral("ČSF&D");
    case AltCaption::Imdb:
        return QStringLiteral("IMD&B");
    case AltCaption::ActorCsfd:
        return QStringLiteral("ČS&FD");
    case AltCaption::SidebarActors:
        return QStringLiteral("Hr&ají:");
    case AltCaption::Note:
        return QStringLiteral("Pozná&mka:");
    case AltCaption::Watched:
        return QStringLiteral("Zh&l.");
    }
    return {};
}

} // namespace vidorka
