/*
 * Exercises the start-up steps: tidying the data folder, writing the error log, choosing which
 * list to open, restoring and capturing the window placement, retrying the settings write on
 * close, and finding the data folder. Each test builds its own inputs, such as a temporary folder,
 * a Settings value, a scripted prompter, a test clock or environment variables, and then checks
 * the result of one call. The parameterised suites feed rows of case structs through one test body
 * each.
 */
#include "core/Startup.h"

#include "core/DataDir.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;
using test::readFile;
using test::writeFile;

// The folder is laid out the way an older run left it: a previous error log, the poster folder
// under its name without the accent, one empty poster, one real poster, and an actor subfolder
// holding an empty file.
TEST(DataFolder, StartRemovesLogAndEmptyPostersAndRenamesOldPosterFolder)
{
    QTemporaryDir tmp;
    QDir dir(tmp.path());
    ASSERT_TRUE(dir.mkpath(u"obrazky/herci"_s));
    writeFile(dir.filePath(u"chyby.log"_s), "old run");
    writeFile(dir.filePath(u"obrazky/empty.jpg"_s), "");
    writeFile(dir.filePath(u"obrazky/poster.jpg"_s), "JPEG");
    writeFile(dir.filePath(u"obrazky/herci/1.jpg"_s), "");

    // The path is passed with a trailing slash, the same form in which resolveDataDir returns
    // folders further down.
    prepareDataFolder(tmp.path() + u'/');

    EXPECT_FALSE(dir.exists(u"chyby.log"_s));
    EXPECT_FALSE(dir.exists(u"obrazky"_s));
    // The renamed folder still holds the non-empty poster, so the content moves along with the
    // rename.
    EXPECT_TRUE(dir.exists(u"obrázky/poster.jpg"_s));
    EXPECT_FALSE(dir.exists(u"obrázky/empty.jpg"_s));
    // Only posters directly inside the folder are checked.
    EXPECT_TRUE(dir.exists(u"obrázky/herci/1.jpg"_s));
}

TEST(ErrorLogFile, EntriesAreTimeContextFailureAndEmptyLine)
{
    QTemporaryDir tmp;
    // The test clock fixes the time stamp, so the expected text can be written out exactly.
    test::TestClock clock(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3)));
    ErrorLog log(tmp.filePath(u"chyby.log"_s), clock);
    // The context carries its own CRLF break, and the log keeps it unchanged inside the entry.
    log.append(u"stahování informací z ČSFD\r\nadresa: https://x/film/1"_s, u"Timeout"_s);
    clock.set(QDateTime(QDate(2026, 3, 7), QTime(9, 6, 0)));
    log.append(u"ctx"_s, u"fail"_s);

    // Each entry is the time as yyyy-MM-dd HH:mm:ss, then the context, the failure and an empty
    // line, every line ended by CRLF. The second entry picks up the clock moved to 09:06:00.
    EXPECT_EQ(
        QString::fromUtf8(readFile(log.filePath())),
        u"2026-03-07 09:05:03\r\nstahování informací z ČSFD\r\nadresa: https://x/film/1\r\nTimeout\r\n\r\n"
        u"2026-03-07 09:06:00\r\nctx\r\nfail\r\n\r\n"_s);
    // clear removes the file itself rather than leaving it empty.
    log.clear();
    EXPECT_FALSE(QFile::exists(log.filePath()));
}

// One row of the start-choice table. The name becomes the test's suffix through the lambda at the
// end of the instantiation, and the next three fields are copied into Settings as they stand.
struct StartChoiceCase
{
    const char* name;
    QStringList arguments;
    bool vybratSeznam;
    QString seznam;
    // seznamy holds recent lists separated by '|', with a '|' after the last one, so "/a.xls|"
    // counts as one list.
    QString seznamy;
    // firstStart leads to the wizard only when no .xls argument was given.
    bool firstStart;
    StartAction action;
    QString path;
};

class StartChoiceTest : public ::testing::TestWithParam<StartChoiceCase>
{
};

TEST_P(StartChoiceTest, ChoosesWhatToOpen)
{
    const StartChoiceCase& c = GetParam();
    Settings s;
    s.vybrat_seznam = c.vybratSeznam;
    s.seznam = c.seznam;
    s.seznamy = c.seznamy;
    // Traced through the table: an argument ending in .xls, in any letter case, opens that file.
    // Failing that, a first start opens the wizard. Otherwise, with vybrat_seznam on, one recent
    // list opens directly, several open the choice dialog, and none gives Nothing even when seznam
    // is set. With vybrat_seznam off, seznam opens if it is set and nothing is done if not.
    const StartChoice choice = Spousteni(c.arguments, s, c.firstStart);
    EXPECT_EQ(choice.action, c.action);
    EXPECT_EQ(choice.path, c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartChoiceTest,
    ::testing::Values(
        StartChoiceCase{"argument_wins",
                        {u"/f/Moje.xls"_s},
                        true,
                        u"/f/Last.xls"_s,
                        u"/a.xls|/b.xls|"_s,
                        true,
                        StartAction::OpenList,
                        u"/f/Moje.xls"_s},
        StartChoiceCase{"upper_case_extension",
                        {u"/f/MOJE.XLS"_s},
                        false,
                        {},
                        {},
                        true,
                        StartAction::OpenList,
                        u"/f/MOJE.XLS"_s},
        StartChoiceCase{"non_xls_argument_ignored",
                        {u"/f/film.mkv"_s},
                        false,
                        u"/f/Last.xls"_s,
                        {},
                        false,
                        StartAction::OpenList,
                        u"/f/Last.xls"_s},
        StartChoiceCase{"last_list",
                        {},
                        false,
                        u"/f/Last.xls"_s,
                        u"/a.xls|/b.xls|"_s,
                        false,
                        StartAction::OpenList,
                        u"/f/Last.xls"_s},
        StartChoiceCase{"first_start_wizard", {}, true, {}, {}, true, StartAction::Wizard, {}},
        StartChoiceCase{"first_start_without_last_list", {}, false, {}, {}, true, StartAction::Wizard, {}},
        StartChoiceCase{"single_recent_list",
                        {},
                        true,
                        u"/f/Last.xls"_s,
                        u"/a.xls|"_s,
                        false,
                        StartAction::OpenList,
                        u"/a.xls"_s},
        StartChoiceCase{"several_recent_lists",
                        {},
                        true,
                        {},
                        u"/a.xls|/b.xls|"_s,
                        false,
                        StartAction::OpenListDialog,
                        {}},
        StartChoiceCase{"no_recent_list", {}, true, u"/f/Last.xls"_s, {}, false, StartAction::Nothing, {}},
        StartChoiceCase{
            "offer_off_without_last", {}, false, {}, u"/a.xls|"_s, false, StartAction::Nothing, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlacementCase
{
    const char* name;
    // pozice and velikost choose whether the stored position and the stored size are used; when
    // they are not, the window gets the default 1084 x 728 centred in the work area.
    bool pozice;
    bool velikost;
    // stav is the stored window state. In these rows, 1 gives a maximised window only in the row
    // with both flags on; the centred row, with both flags off, ignores it.
    int x, y, w, h, stav;
    QRect expected;
    bool maximised;
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(PlacementTest, RestoresTheRememberedPlacement)
{
    const PlacementCase& c = GetParam();
    Settings s;
    s.pamatovat_pozici = c.pozice;
    s.pamatovat_velikost = c.velikost;
    s.pozice_x = c.x;
    s.pozice_y = c.y;
    s.velikost_x = c.w;
    s.velikost_y = c.h;
    s.stav_okna = c.stav;
    // A 1920 x 1040 work area on a 1080 pixel high screen with a 40 pixel panel, so the height cap
    // in the rows is 1080 - 40 = 1040.
    ScreenGeometry screen{QRect(0, 0, 1920, 1040), 1080, 40};
    const WindowPlacement p = startPlacement(s, screen);
    EXPECT_EQ(p.normal, c.expected);
    EXPECT_EQ(p.maximised, c.maximised);
}

// Centring 1084 x 728 gives x = (1920 - 1084) / 2 = 418 and y = (1040 - 728) / 2 = 156, and this
// is also used when only the size is remembered. A stored width of 1084, 1200 or 1300 comes back
// 12 less, while 1000 gives the default 1084. A height of 300 rises to 560 and 5000 drops to 1040.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(
        PlacementCase{"centred", false, false, 5, 5, 1500, 900, 1, QRect(418, 156, 1084, 728), false},
        PlacementCase{"position_only", true, false, 30, 40, 1500, 900, 0, QRect(30, 40, 1084, 728), false},
        PlacementCase{"narrow_width_kept", true, true, 30, 40, 1000, 700, 0, QRect(30, 40, 1084, 700), false},
        PlacementCase{"wide_width_less_12", true, true, 30, 40, 1200, 700, 1, QRect(30, 40, 1188, 700), true},
        PlacementCase{"height_at_least_560", true, true, 0, 0, 1084, 300, 0, QRect(0, 0, 1072, 560), false},
        PlacementCase{"height_at_most_screen_less_panel", true, true, 0, 0, 1084, 5000, 0,
                      QRect(0, 0, 1072, 1040), false},
        PlacementCase{"size_only_keeps_centred_position", false, true, 0, 0, 1300, 800, 0,
                      QRect(418, 156, 1288, 800), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, CentringNeverGoesAboveOrLeftOfTheWorkArea)
{
    Settings s;
    // The default 1084 x 728 window is larger than this 800 x 570 work area, so centring alone
    // would give x = -142 and y = 30 - 79 = -49; both are raised to the work area's corner.
    ScreenGeometry small{QRect(0, 30, 800, 570), 600, 0};
    EXPECT_EQ(startPlacement(s, small).normal.topLeft(), QPoint(0, 30));
}

TEST(Placement, CapturedPlacementRestoresTheSameWindow)
{
    Settings s;
    s.pamatovat_pozici = true;
    s.pamatovat_velikost = true;
    const WindowPlacement closed{QRect(100, 50, 1250, 810), true};
    // capturePlacement records the maximised flag as stav_okna 1 together with the normal
    // rectangle.
    capturePlacement(s, closed);
    EXPECT_EQ(s.stav_okna, 1);
    // Reopening yields exactly the captured rectangle, so the width that capture stores must
    // already allow for the 12 pixels startPlacement takes off.
    const WindowPlacement reopened = startPlacement(s, {QRect(0, 0, 1920, 1040), 1080, 40});
    EXPECT_EQ(reopened.normal, closed.normal);
    EXPECT_TRUE(reopened.maximised);
}

TEST(ClosingSettingsWrite, RetriesOnYesAndGivesUpOnNo)
{
    // The scripted answers are Yes, then No: the first failure is retried and the second ends the
    // loop, so the write is attempted twice and false comes back.
    test::ScriptedPrompter prompter({Answer::Yes, Answer::No});
    int attempts = 0;
    EXPECT_FALSE(saveSettingsOnClose(prompter, [&] {
        ++attempts;
        return false;
    }));
    EXPECT_EQ(attempts, 2);
    ASSERT_EQ(prompter.questions().size(), 2);
    const Question& q = prompter.questions().first();
    EXPECT_EQ(q.caption, u"Uložení nastavení"_s);
    EXPECT_EQ(q.text, u"Nepodařilo se uložit nastavení. Přejete si to zkusit znovu?"_s);
    EXPECT_EQ(q.icon, MessageIcon::Error);
    EXPECT_EQ(q.buttons, ButtonSet::YesNo);

    // A prompter with no answers: the write succeeds on the first attempt, so no question may be
    // asked.
    test::ScriptedPrompter quiet;
    attempts = 0;
    EXPECT_TRUE(saveSettingsOnClose(quiet, [&] { return ++attempts == 1; }));
    EXPECT_TRUE(quiet.questions().isEmpty());
}

// resolveDataDir tries, in order, the VIDORKA_DATA_DIR override, then the given program folder
// when it holds Vidorka.ini, then a Vidorka folder under XDG_DATA_HOME. Each result ends with a
// slash.
TEST(DataFolder, OverrideThenPortableCopyThenUserDataFolder)
{
    QTemporaryDir tmp;
    QDir root(tmp.path());
    ASSERT_TRUE(root.mkpath(u"program"_s));
    ASSERT_TRUE(root.mkpath(u"portable"_s));
    writeFile(root.filePath(u"portable/Vidorka.ini"_s), "[hlavní]\r\n");
    // Both variables are saved so the process environment can be put back at the end.
    const QByteArray savedOverride = qgetenv("VIDORKA_DATA_DIR");
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME points into the temporary folder, so the fallback folder is created there and
    // not in the real user folder.
    qputenv("XDG_DATA_HOME", root.filePath(u"home data"_s).toUtf8());

    // The override wins even over a folder that holds Vidorka.ini.
    qputenv("VIDORKA_DATA_DIR", root.filePath(u"override"_s).toUtf8());
    EXPECT_EQ(resolveDataDir(root.filePath(u"portable"_s)), root.filePath(u"override/"_s));

    qunsetenv("VIDORKA_DATA_DIR");
    EXPECT_EQ(resolveDataDir(root.filePath(u"portable"_s)), root.filePath(u"portable/"_s));
    // The program folder has no Vidorka.ini, so the user data folder is chosen, and resolveDataDir
    // creates it.
    const QString userFolder = resolveDataDir(root.filePath(u"program"_s));
    EXPECT_EQ(userFolder, root.filePath(u"home data/Vidorka/"_s));
    EXPECT_TRUE(QFileInfo(userFolder).isDir());

    qputenv("VIDORKA_DATA_DIR", savedOverride);
    qputenv("XDG_DATA_HOME", savedData);
}
