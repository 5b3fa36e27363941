// The settings dialog's decisions without a window, and the desktop launcher it writes.
#include "app/SettingsDialogLogic.h"

#include "app/DesktopLauncher.h"
#include "core/Settings.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Records what the dialog asks of the main window, in order.
struct RecordingHost final : SettingsDialogHost
{
    // Names of the host callbacks in the order the logic made them. Tests compare the whole list,
    // so any extra or missing call fails.
    QStringList calls;
    // Starts equal to Normal below, so a case that keeps the placement expects this rectangle back
    // unchanged.
    QRect frame{100, 50, 1084, 728};
    // The work area the window is kept on. Its right edge at x 1920 is what the right-edge cases
    // measure against.
    QRect area{0, 0, 1920, 1040};
    bool maximised = false;
    bool firstStart = false;
    // Stays -1 until hoverDelayChanged is called, so a test can tell the call never came.
    int hoverMs = -1;

    // Runs inside columnsChanged, before the logic goes on, to make the window react at once to
    // new column widths.
    std::function<void()> onColumns;

    void columnsChanged() override
    {
        calls << u"columns"_s;
        if (onColumns)
            onColumns();
    }
    void headerCaptionsChanged() override { calls << u"captions"_s; }
    QRect mainWindowFrame() const override { return frame; }
    QRect workArea() const override { return area; }
    bool mainWindowMaximised() const override { return maximised; }
    // The only override that moves the window. It logs "frame", so a test can check whether a move
    // was asked for at all.
    void setMainWindowFrame(const QRect& f) override
    {
        calls << u"frame"_s;
        frame = f;
    }
    void detailPanelChanged() override { calls << u"detail"_s; }
    void hoverHighlightChanged() override { calls << u"hover"_s; }
    void hoverDelayChanged(int ms) override
    {
        calls << u"hoverDelay"_s;
        hoverMs = ms;
    }
    void wheelModeChanged() override { calls << u"wheel"_s; }
    void periodicSaveChanged() override { calls << u"periodicSave"_s; }
    void recountHd() override { calls << u"recountHd"_s; }
    void reorderFiles() override { calls << u"reorderFiles"_s; }
    bool firstStartPending() const override { return firstStart; }
    void firstStartClosed() override { calls << u"firstStartClosed"_s; }
    void restoreMainWindow() override { calls << u"restore"_s; }
};

// Owns everything SettingsDialogLogic is built on. logic is declared last, so it is built after
// the objects it refers to and destroyed before them.
struct Dialog
{
    Settings settings;
    test::ScriptedPrompter prompter;
    RecordingHost host;
    LauncherSetup launcher;
    std::unique_ptr<SettingsDialogLogic> logic;

    // prepare edits the settings before the logic is constructed, so the logic starts from those
    // values rather than from the defaults.
    explicit Dialog(const std::function<void(Settings&)>& prepare = {})
    {
        if (prepare)
            prepare(settings);
        logic = std::make_unique<SettingsDialogLogic>(settings, prompter, host, launcher);
    }
};

// --- Showing and hiding columns: the main window widens or narrows by the column's width ---

struct WidthCase
{
    const char* name;
    // Adjusts the settings ahead of construction, for example to start with a column already
    // shown.
    std::function<void(Settings&)> before;
    ColumnToggle column;
    bool on;
    bool maximised;
    QRect frame;
    QRect expected; // equal to frame: the window keeps its placement
};
// Lets gtest print a failing case by its name instead of as raw bytes.
void PrintTo(const WidthCase& c, std::ostream* out)
{
    *out << c.name;
}

class ColumnWidths : public ::testing::TestWithParam<WidthCase>
{
};

TEST_P(ColumnWidths, WidenOrNarrowTheMainWindow)
{
    // open() comes first because column controls are ignored before it. The columns callback must
    // be the first call. "frame" must be logged exactly when the expected rectangle differs from
    // the starting one.
    const WidthCase& c = GetParam();
    Dialog d(c.before);
    d.host.frame = c.frame;
    d.host.maximised = c.maximised;
    d.logic->open();
    d.logic->setColumn(c.column, c.on);
    EXPECT_EQ(d.logic->column(c.column), c.on);
    EXPECT_EQ(d.host.calls.value(0), u"columns"_s);
    EXPECT_EQ(d.host.frame, c.expected);
    EXPECT_EQ(d.host.calls.contains(u"frame"_s), c.expected != c.frame);
}

// The same rectangle as RecordingHost's default frame.
const QRect Normal(100, 50, 1084, 728);
// Right edge flush with the 1920-wide work area: x = 1920 - 1084 = 836.
const QRect AtRight(1920 - 1084, 50, 1084, 728);

// Widths added per column, read off the expected frames: both ratings and own rating 107; original
// title 220; watched 32 alone or 102 with dates; dates 70 while watched is shown and 0 otherwise;
// added 62; custom2 100. Hiding the note takes 100 off. A maximised window is not moved. At the
// right edge, 836 + 1191 would pass 1920, so x becomes 729. From x 800 a 1304-wide window would
// end at 2104, so x becomes 616.
INSTANTIATE_TEST_SUITE_P(
    SettingsDialog, ColumnWidths,
    ::testing::Values(
        WidthCase{"bothRatingsOn", {}, ColumnToggle::BothRatings, true, false, Normal, {100, 50, 1191, 728}},
        WidthCase{"bothRatingsOff",
                  [](Settings& s) { s.obe_hodnoceni = true; },
                  ColumnToggle::BothRatings,
                  false,
                  false,
                  {100, 50, 1191, 728},
                  Normal},
        WidthCase{
            "originalTitle", {}, ColumnToggle::OriginalTitle, true, false, Normal, {100, 50, 1304, 728}},
        WidthCase{"ownRating", {}, ColumnToggle::OwnRating, true, false, Normal, {100, 50, 1191, 728}},
        WidthCase{"watched", {}, ColumnToggle::Watched, true, false, Normal, {100, 50, 1116, 728}},
        WidthCase{"watchedWithDates",
                  [](Settings& s) { s.zhlednuto_s_datem = true; },
                  ColumnToggle::Watched,
                  true,
                  false,
                  Normal,
                  {100, 50, 1186, 728}},
        WidthCase{"datesWhileWatchedShown",
                  [](Settings& s) { s.zhlednuto = true; },
                  ColumnToggle::WatchedDates,
                  true,
                  false,
                  Normal,
                  {100, 50, 1154, 728}},
        WidthCase{"datesWhileWatchedHidden", {}, ColumnToggle::WatchedDates, true, false, Normal, Normal},
        WidthCase{"added", {}, ColumnToggle::Added, true, false, Normal, {100, 50, 1146, 728}},
        WidthCase{"custom2", {}, ColumnToggle::Custom2, true, false, Normal, {100, 50, 1184, 728}},
        WidthCase{"noteOff",
                  [](Settings& s) { s.poznamka = true; },
                  ColumnToggle::Note,
                  false,
                  false,
                  Normal,
                  {100, 50, 984, 728}},
        WidthCase{"maximisedKeepsPlacement", {}, ColumnToggle::BothRatings, true, true, Normal, Normal},
        WidthCase{"anchoredAtTheRightEdge",
                  {},
                  ColumnToggle::BothRatings,
                  true,
                  false,
                  AtRight,
                  {1920 - 1191, 50, 1191, 728}},
        WidthCase{"keptOnTheWorkArea",
                  {},
                  ColumnToggle::OriginalTitle,
                  true,
                  false,
                  {800, 50, 1084, 728},
                  {1920 - 1304, 50, 1304, 728}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsDialog, ColumnControlsDoNothingWhileTheDialogFillsItself)
{
    // Before open(), the column, HD and missing-file controls change neither the settings nor the
    // host. So HD_film_min keeps 2000, pokud_neexistuje keeps 0 and no HD change is marked.
    Dialog d;
    d.logic->setColumn(ColumnToggle::BothRatings, true);
    d.logic->setHdFilmMin(1000);
    d.logic->chooseMissing(MissingChoice::AutoRemove);
    EXPECT_FALSE(d.settings.obe_hodnoceni);
    EXPECT_EQ(d.settings.HD_film_min, 2000);
    EXPECT_EQ(d.settings.pokud_neexistuje, 0);
    EXPECT_TRUE(d.host.calls.isEmpty());
    EXPECT_FALSE(d.logic->hdChanged());

    // A caption field works also then.
    d.logic->setCustomCaption(1, u"Disk"_s);
    // Caption index 1 lands in vlastni2_nazev, and only the captions callback fires.
    EXPECT_EQ(d.settings.vlastni2_nazev, u"Disk"_s);
    EXPECT_EQ(d.host.calls, QStringList{u"captions"_s});
}

TEST(SettingsDialog, BothRatingsOnThenOffLeavesTheWindowAsItWas)
{
    Dialog d;
    d.logic->open();
    d.logic->setColumn(ColumnToggle::BothRatings, true);
    // Hiding takes off the same 107 that showing added, so the frame returns exactly to Normal.
    EXPECT_EQ(d.host.frame.width(), 1084 + 107);
    d.logic->setColumn(ColumnToggle::BothRatings, false);
    EXPECT_EQ(d.host.frame, Normal);
    EXPECT_FALSE(d.settings.obe_hodnoceni);
}

TEST(SettingsDialog, AWindowThatGrewToItsNewMinimumIsNotWidenedTwice)
{
    Dialog d;
    // Qt grows a window to its new minimum size as soon as the columns ask for more room.
    d.host.onColumns = [&] {
        d.host.frame.setWidth(1084 + 107);
    };
    d.logic->open();
    d.logic->setColumn(ColumnToggle::OwnRating, true);
    EXPECT_EQ(d.host.frame, QRect(100, 50, 1084 + 107, 728));
}

// --- "Kontrola souborů - pokud neexistuje" ---

struct MissingCase
{
    const char* name;
    // The pokud_neexistuje value stored before the logic is built.
    int start;
    std::function<void(SettingsDialogLogic&)> steps;
    int expected;
    MissingChoice choice;
};
void PrintTo(const MissingCase& c, std::ostream* out)
{
    *out << c.name;
}

class MissingRadios : public ::testing::TestWithParam<MissingCase>
{
};

TEST_P(MissingRadios, StoreTheSetting)
{
    // Each case starts from its own stored value, opens the dialog, runs its steps, then checks
    // both the stored number and the radio the logic reports.
    const MissingCase& c = GetParam();
    Dialog d([&](Settings& s) { s.pokud_neexistuje = c.start; });
    d.logic->open();
    c.steps(*d.logic);
    EXPECT_EQ(d.settings.pokud_neexistuje, c.expected);
    EXPECT_EQ(d.logic->missingChoice(), c.choice);
}

using L = SettingsDialogLogic;
// Values read from the cases: Keep stores 0, Ask 1, AutoRemove 2, and AutoRemove with the
// remove-after-last box ticked 3. Leaving AutoRemove and coming back restores 3. Ticking the box
// from Ask switches to AutoRemove with 3. Unticking stores 2 under AutoRemove but leaves 0 under
// Keep.
INSTANTIATE_TEST_SUITE_P(
    SettingsDialog, MissingRadios,
    ::testing::Values(
        MissingCase{"keep", 2, [](L& l) { l.chooseMissing(MissingChoice::Keep); }, 0, MissingChoice::Keep},
        MissingCase{"ask", 0, [](L& l) { l.chooseMissing(MissingChoice::Ask); }, 1, MissingChoice::Ask},
        MissingCase{"autoRemove", 0, [](L& l) { l.chooseMissing(MissingChoice::AutoRemove); }, 2,
                    MissingChoice::AutoRemove},
        MissingCase{"autoRemoveWithSubOption", 3,
                    [](L& l) {
                        l.chooseMissing(MissingChoice::Ask);
                        l.chooseMissing(MissingChoice::AutoRemove);
                    },
                    3, MissingChoice::AutoRemove},
        MissingCase{"tickingSelectsAutoRemove", 1, [](L& l) { l.setRemoveFilmAfterLast(true); }, 3,
                    MissingChoice::AutoRemove},
        MissingCase{"untickingUnderAutoRemove", 3, [](L& l) { l.setRemoveFilmAfterLast(false); }, 2,
                    MissingChoice::AutoRemove},
        MissingCase{"untickingUnderKeepLeavesZero", 3,
                    [](L& l) {
                        l.chooseMissing(MissingChoice::Keep);
                        l.setRemoveFilmAfterLast(false);
                    },
                    0, MissingChoice::Keep}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Change marks and the closing steps ---

TEST(SettingsDialog, OpeningAndClosingUntouchedRecountsAndReordersNothing)
{
    // Stored, remembered credentials with no edits. Closing must only restore the main window,
    // keep both values and end with userChanging false.
    Dialog d([](Settings& s) {
        s.login = u"eva"_s;
        s.heslo = u"tajne"_s;
        s.rememberCredentials = true;
    });
    d.logic->open();
    d.logic->close();
    EXPECT_EQ(d.host.calls, QStringList{u"restore"_s});
    EXPECT_EQ(d.settings.login, u"eva"_s);
    EXPECT_EQ(d.settings.heslo, u"tajne"_s);
    EXPECT_FALSE(d.logic->userChanging());
}

TEST(SettingsDialog, MarksLeadToTheirClosingStepsAndAreClearedOnTheNextShowing)
{
    Dialog d;
    // Closing steps run in a fixed order: restore, then recountHd for an HD change, then
    // reorderFiles for an order change.
    d.logic->open();
    // There and back again still reorders.
    d.logic->setFileOrder(0);
    d.logic->setFileOrder(1);
    d.logic->setHdSeriesMin(800);
    d.logic->close();
    EXPECT_EQ(d.host.calls, (QStringList{u"restore"_s, u"recountHd"_s, u"reorderFiles"_s}));
    EXPECT_EQ(d.settings.HD_serial_min, 800);

    // Cleared so the second round is judged alone. open() must reset all four marks, so an
    // untouched close logs only the restore.
    d.host.calls.clear();
    d.logic->open();
    EXPECT_FALSE(d.logic->hdChanged() || d.logic->fileOrderChanged() || d.logic->loginEdited() ||
                 d.logic->passwordEdited());
    d.logic->close();
    EXPECT_EQ(d.host.calls, QStringList{u"restore"_s});
}

struct CredentialCase
{
    const char* name;
    // Empty means nothing stored: no password and rememberCredentials false. Otherwise the stored
    // password is "stare" and remembering is on.
    QString storedLogin;
    std::function<void(SettingsDialogLogic&)> edits;
    QString login;
    QString heslo;
    bool remembered;
};
void PrintTo(const CredentialCase& c, std::ostream* out)
{
    *out << c.name;
}

class Credentials : public ::testing::TestWithParam<CredentialCase>
{
};

TEST_P(Credentials, AreStoredOnClosing)
{
    // Only close() commits the edits. The login field is written to the settings store exactly
    // when the credentials are remembered.
    const CredentialCase& c = GetParam();
    Dialog d([&](Settings& s) {
        s.login = c.storedLogin;
        s.heslo = c.storedLogin.isEmpty() ? QString() : u"stare"_s;
        s.rememberCredentials = !c.storedLogin.isEmpty();
    });
    d.logic->open();
    c.edits(*d.logic);
    d.logic->close();
    EXPECT_EQ(d.settings.login, c.login);
    EXPECT_EQ(d.settings.heslo, c.heslo);
    EXPECT_EQ(d.settings.rememberCredentials, c.remembered);
    const bool loginWritten = isSettingWritten(d.settings, *findSettingField(u"login"));
    EXPECT_EQ(loginWritten, c.remembered);
}

// Clearing the login also clears the password and turns remembering off. Changing only the
// password keeps the stored login and remembering.
INSTANTIATE_TEST_SUITE_P(
    SettingsDialog, Credentials,
    ::testing::Values(CredentialCase{"newLogin",
                                     {},
                                     [](L& l) {
                                         l.loginChanged(u"eva"_s);
                                         l.passwordChanged(u"nove"_s);
                                     },
                                     u"eva"_s,
                                     u"nove"_s,
                                     true},
                      CredentialCase{
                          "clearedLogin", u"eva"_s, [](L& l) { l.loginChanged({}); }, {}, {}, false},
                      CredentialCase{"passwordOnly", u"eva"_s, [](L& l) { l.passwordChanged(u"nove"_s); },
                                     u"eva"_s, u"nove"_s, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsDialog, PasswordFieldFollowsTheLogin)
{
    // Checked before open(): whether the password field is enabled follows the current login,
    // empty or not.
    Dialog d([](Settings& s) { s.login = u"eva"_s; });
    EXPECT_TRUE(d.logic->passwordEnabled());
    d.logic->loginChanged({});
    EXPECT_FALSE(d.logic->passwordEnabled());
}

TEST(SettingsDialog, FirstStartKeepsTheLoginOffersTheLauncherAndOpensAdding)
{
    // On a first start, close() reports only firstStartClosed: no restore and no recountHd,
    // although the HD limit changed. The credentials are still kept and remembered. The single
    // queued answer 0 declines the launcher question.
    Dialog d;
    d.host.firstStart = true;
    d.prompter.addAnswer(0); // "&Ne"
    d.logic->open();
    d.logic->setHdFilmMin(3000);
    d.logic->loginChanged(u"eva"_s);
    d.logic->passwordChanged(u"heslo"_s);
    d.logic->close();
    EXPECT_EQ(d.host.calls, QStringList{u"firstStartClosed"_s});
    ASSERT_EQ(d.prompter.questions().size(), 1);
    EXPECT_EQ(d.prompter.questions()[0].caption, u"Vytvoření zástupce na ploše"_s);
    EXPECT_EQ(d.settings.login, u"eva"_s);
    EXPECT_EQ(d.settings.heslo, u"heslo"_s);
    EXPECT_TRUE(d.settings.rememberCredentials);
}

// A copy from the system's package manager comes with its menu entry: its first start asks nothing
// about a launcher.
TEST(SettingsDialog, FirstStartOfAPackagedCopyOffersNoLauncher)
{
    // Built by hand because fromPackage must be set on the LauncherSetup before the logic is
    // constructed.
    Settings settings;
    test::ScriptedPrompter prompter;
    RecordingHost host;
    host.firstStart = true;
    LauncherSetup launcher;
    launcher.fromPackage = true;
    SettingsDialogLogic logic(settings, prompter, host, launcher);
    logic.open();
    logic.close();
    EXPECT_TRUE(prompter.questions().empty());
    EXPECT_EQ(host.calls, QStringList{u"firstStartClosed"_s});
}

// --- Immediate effects of the other controls ---

TEST(SettingsDialog, ControlsReachTheMainWindowOnlyWhereTheyChangeWhatItShows)
{
    // Toggles that only change settings (position, backups, update mode) reach no host callback.
    // Each of the others calls its own callback once. The highlight toggle and the colour each log
    // "hover", and the periodic-save toggle and minutes each log "periodicSave". The colour is
    // stored with red in the low byte, so 0x10, 0x20, 0x30 becomes 0x302010. Delay steps 0, 2 and
    // 3 give 0, 500 and 1000 ms.
    Dialog d;
    d.logic->open();
    d.logic->setToggle(Toggle::RememberPosition, true);
    d.logic->setToggle(Toggle::Backups, false);
    d.logic->setUpdateMode(2);
    EXPECT_TRUE(d.host.calls.isEmpty());
    EXPECT_TRUE(d.settings.pamatovat_pozici);
    EXPECT_FALSE(d.settings.zalohovat);
    EXPECT_EQ(d.settings.aktualizace, 2);

    d.logic->setToggle(Toggle::ShowPath, true);
    d.logic->setToggle(Toggle::HighlightRow, false);
    d.logic->setHoverColour(hoverSettingFromRgb(0x10, 0x20, 0x30));
    d.logic->setHoverDelay(2);
    d.logic->setToggle(Toggle::PeriodicSave, false);
    d.logic->setPeriodicSaveMinutes(12);
    d.logic->setToggle(Toggle::WheelMovesRow, true);
    EXPECT_EQ(d.host.calls, (QStringList{u"detail"_s, u"hover"_s, u"hover"_s, u"hoverDelay"_s,
                                         u"periodicSave"_s, u"periodicSave"_s, u"wheel"_s}));
    EXPECT_EQ(d.settings.barva_radku_pod_mysi, 0x302010u);
    EXPECT_EQ(d.host.hoverMs, 500);
    EXPECT_EQ(d.settings.automaticky_ukladat_po, 12);
    EXPECT_FALSE(d.settings.automaticky_ukladat_prubezne);
    EXPECT_EQ(hoverDelayMs(0), 0);
    EXPECT_EQ(hoverDelayMs(3), 1000);
}

TEST(SettingsDialog, ALookChangeIsAnnouncedOncePerRun)
{
    // Only the first look change in a run asks a question, even across close() and open().
    // Choosing the current look asks nothing. Exactly one answer is queued because exactly one
    // question is expected.
    Dialog d;
    d.prompter.addAnswer(0);
    d.logic->open();
    d.logic->chooseLook(u"Windows"_s); // the same look: nothing
    d.logic->chooseLook(u"Auric"_s);
    d.logic->chooseLook(u"Amakrits"_s);
    d.logic->close();
    d.logic->open();
    d.logic->chooseLook(u"Windows"_s);
    EXPECT_EQ(d.settings.vzhled, u"Windows"_s);
    ASSERT_EQ(d.prompter.questions().size(), 1);
    const Question& q = d.prompter.questions()[0];
    EXPECT_EQ(q.caption, u"Změna vzhledu"_s);
    EXPECT_EQ(q.text, u"Změna vzhledu se projeví po restartu programu."_s);
    EXPECT_EQ(q.icon, MessageIcon::Information);
}

TEST(SettingsDialog, HdBoxesTakeAtMostFiveDigits)
{
    struct Case
    {
        QString text;
        // With a selection, a typed character replaces text rather than lengthening the field.
        bool selection;
        HdKey key;
        bool swallowed;
    };
    // In these cases a character is swallowed only when the field already holds five digits and
    // nothing is selected. Backspace, Delete and other keys pass even then.
    const Case cases[] = {
        {u"2000"_s, false, HdKey::Character, false}, {u"20000"_s, false, HdKey::Character, true},
        {u"20000"_s, true, HdKey::Character, false}, {u"20000"_s, false, HdKey::Backspace, false},
        {u"20000"_s, false, HdKey::Delete, false},   {u"50000"_s, false, HdKey::Other, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hdKeySwallowed(c.text, c.selection, c.key), c.swallowed) << c.text.toStdString();
}

// --- The desktop launcher ---

TEST(DesktopLauncher, ExecQuotesThePathAsDesktopEntriesRequire)
{
    // Exec wraps the path in double quotes and doubles %. $, " and ` each get a backslash, which
    // the entry's own string escaping doubles again, so each shows two backslashes.
    EXPECT_EQ(desktopExecValue(u"/opt/Vidorka/vidorka"_s), u"\"/opt/Vidorka/vidorka\""_s);
    EXPECT_EQ(desktopExecValue(u"/home/eva/Moje filmy/100% $x \"a\" `b`"_s),
              u"\"/home/eva/Moje filmy/100%% \\\\$x \\\\\"a\\\\\" \\\\`b\\\\`\""_s);
    // A literal backslash takes four.
    EXPECT_EQ(desktopExecValue(u"/a\\b"_s), u"\"/a\\\\\\\\b\""_s);
    // A plain entry value escapes a leading space as \s and a newline as \n.
    EXPECT_EQ(desktopEntryValue(u" x\ny"_s), u"\\sx\\ny"_s);
}

// Builds a throwaway layout under a temporary folder: a data folder whose name has a space, a fake
// icon file, and executable, desktop and all-users paths that need not exist yet.
struct LauncherFolders
{
    QTemporaryDir tmp;
    LauncherSetup setup;

    LauncherFolders()
    {
        // The trailing slash matters: the Icon line is checked as dataDir followed directly by the
        // icon's file name.
        const QString data = tmp.filePath(u"data dir/"_s);
        QDir().mkpath(data);
        QFile icon(tmp.filePath(u"icon.png"_s));
        EXPECT_TRUE(icon.open(QIODevice::WriteOnly));
        icon.write("\x89PNG fake");
        icon.close();
        // The space in the executable path exercises the quoting checked in the Exec line.
        setup.executable = tmp.filePath(u"bin/vid orka"_s);
        setup.dataDir = data;
        setup.iconSource = icon.fileName();
        setup.userDesktop = tmp.filePath(u"Plocha"_s);
        setup.allUsersFolder = tmp.filePath(u"all"_s);
    }
};

TEST(DesktopLauncher, OwnAccountWritesAnExecutableValidEntry)
{
    LauncherFolders f;
    Dialog d;
    // Rebuilt so the logic writes into the temporary folders instead of using a default
    // LauncherSetup.
    d.logic = std::make_unique<SettingsDialogLogic>(d.settings, d.prompter, d.host, f.setup);
    d.prompter.addAnswer(1); // "Jen pro &svůj účet"
    d.logic->createLauncher();

    ASSERT_EQ(d.prompter.questions().size(), 1);
    const Question& q = d.prompter.questions()[0];
    EXPECT_EQ(q.caption, u"Vytvoření zástupce na ploše"_s);
    EXPECT_EQ(q.text, u"Chcete vytvořit zástupce na ploše?\rPokud máte omezená práva na počítači (např. ve "
                      u"škole či v práci),\rtak je doporučeno vytvořit zástupce jen pro svůj účet."_s);
    EXPECT_EQ(q.captions, (QStringList{u"&Ne"_s, u"Jen pro &svůj účet"_s, u"Pro &všechny účty"_s}));
    // The default button is the first one, which declines.
    EXPECT_EQ(q.defaultButton, 0);
    EXPECT_EQ(q.icon, MessageIcon::Question);

    const QString path = f.setup.userDesktop + u"/Vidorka.desktop"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Exec holds the quoted path and ends the line. Path and Icon point into the data folder, and
    // the icon is copied there.
    EXPECT_TRUE(text.contains(u"Exec=\""_s + f.setup.executable + u"\"\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Path="_s + f.setup.dataDir + u'\n')) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Icon="_s + f.setup.dataDir + u"Vidorka.png\n"_s)) << text.toStdString();
    EXPECT_TRUE(QFileInfo(path).isExecutable());
    EXPECT_TRUE(QFile::exists(f.setup.dataDir + u"Vidorka.png"_s));

    // The external validator is optional. Without it the test ends as skipped, after the checks
    // above have run.
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    QProcess run;
    run.start(validator, {path});
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();
}

TEST(DesktopLauncher, AFailureAsksToRetryAndYesAsksAgainFromTheStart)
{
    LauncherFolders f;
    // A file where the folder should be: the launcher cannot be written there.
    QFile blocker(f.setup.allUsersFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Dialog d;
    d.logic = std::make_unique<SettingsDialogLogic>(d.settings, d.prompter, d.host, f.setup);
    // "Pro všechny účty", fails, Yes; then "Pro všechny účty" again, fails, No.
    for (int answer : {2, int(Answer::Yes), 2, int(Answer::No)})
        d.prompter.addAnswer(answer);
    d.logic->createLauncher();

    const QList<Question>& q = d.prompter.questions();
    // Four questions: launcher, retry, launcher again, retry. q[2] having custom buttons shows
    // that Yes restarts from the launcher question rather than only retrying the write.
    ASSERT_EQ(q.size(), 4);
    EXPECT_EQ(q[1].text, u"Nepodařilo se vytvořit zástupce. Přejete si to zkusit znovu?"_s);
    EXPECT_EQ(q[1].caption, u"Vytvoření zástupce na ploše"_s);
    EXPECT_EQ(q[1].icon, MessageIcon::Error);
    EXPECT_EQ(q[2].buttons, ButtonSet::Custom);
    // Every scripted answer was used, so the second No ended the loop.
    EXPECT_EQ(d.prompter.remainingAnswers(), 0);
}

TEST(DesktopLauncher, ReplacesAnExistingLauncher)
{
    LauncherFolders f;
    QDir().mkpath(f.setup.userDesktop);
    QFile old(f.setup.userDesktop + u"/Vidorka.desktop"_s);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // writeLauncher returns a non-empty string for this write over an existing file.
    EXPECT_FALSE(writeLauncher(f.setup.userDesktop, f.setup).isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The old content is replaced, not appended to.
    EXPECT_TRUE(old.readAll().startsWith("[Desktop Entry]"));
}

} // namespace
