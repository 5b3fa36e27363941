/*
 * Tests TiskLogic, the print window's logic, with a fake measure function and a starter that
 * queues each generation instead of running a thread. The fixture writes the extra-data fragment,
 * makes three films and hands TiskLogic its folder, settings, film list, list path and measure
 * function. runWorker then runs the queued generations on this thread, and onMeasure lets a test
 * act in the middle of a generation. The tests check state flags, settings, the page written to
 * tisk.htm, saving, and the changed callback.
 */
#include "output/TiskLogic.h"

#include "core/CodePage.h"
#include "core/Settings.h"
#include "support/InlineUiDispatcher.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// The window's logic with the worker run on demand, on this thread.
class TiskLogicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        dir = m_tmp.path() + u'/';
        test::writeFile(dir + u"další údaje.htm"_s, u"<i>Disk</i>"_s.toUtf8());
        for (int i = 1; i <= 3; ++i) {
            FilmRecord f;
            f[Col::Title] = u"Film %1"_s.arg(i);
            f[Col::OriginalTitle] = u"Original %1"_s.arg(i);
            f[Col::Content] = u"Děj."_s;
            films.push_back(f);
        }
        // The starter lambda stores each generation body in pending, so no thread starts until
        // runWorker is called.
        logic = std::make_unique<TiskLogic>(
            TiskLogic::Services{dir, settings, [this] { return films; },
                                [] { return u"/home/eva/Moje filmy.xls"_s; },
                                [this](const QString& text) {
                                    if (onMeasure)
                                        onMeasure();
                                    // Measures text as its length; onMeasure runs first, so a test
                                    // can change options or close the window mid-generation.
                                    return int(text.size());
                                }},
            &dispatcher, [this](std::function<void()> body) { pending.push_back(std::move(body)); });
        logic->setChangedCallback([this] { ++changes; });
    }

    // Runs the generations started so far.
    void runWorker()
    {
        // Drains pending in order, including any bodies queued while one runs, so an unwanted
        // second generation would be seen and run here.
        while (!pending.empty()) {
            auto body = std::move(pending.front());
            pending.erase(pending.begin());
            body();
        }
    }

    QString page() const
    {
        return CodePage::decode(test::readFile(dir + u"tisk.htm"_s), CodePage::Windows1250);
    }

    QTemporaryDir m_tmp;
    QString dir;
    Settings settings;
    std::vector<FilmRecord> films;
    test::InlineUiDispatcher dispatcher;
    std::vector<std::function<void()>> pending;
    std::function<void()> onMeasure;
    std::unique_ptr<TiskLogic> logic;
    int changes = 0;
};

TEST_F(TiskLogicTest, ShowingGeneratesThePageAndNamesTheList)
{
    EXPECT_EQ(logic->footer()[1], u"&p / &P"_s);
    EXPECT_EQ(logic->fragment(), u"<i>Disk</i>"_s);
    logic->shown();
    // The header shows the list file's base name, without its folder and extension; the print
    // forms wrap it in &b pairs.
    EXPECT_EQ(logic->header()[1], u"Moje filmy"_s);
    EXPECT_EQ(logic->printHeader(), u"&bMoje filmy&b"_s);
    EXPECT_EQ(logic->printFooter(), u"&b&p / &P&b"_s);
    // Showing the window queues exactly one generation.
    ASSERT_EQ(pending.size(), 1u);
    runWorker();
    EXPECT_EQ(logic->state().pagePath, dir + u"tisk.htm"_s);
    EXPECT_FALSE(logic->state().progressVisible);
    // Printing and saving wait until the view shows the page.
    EXPECT_FALSE(logic->state().printEnabled);
    logic->pageLoaded();
    EXPECT_TRUE(logic->state().printEnabled && logic->state().saveEnabled);
    // The fragment appears once per film: three times.
    EXPECT_EQ(page().count(u"<i>Disk</i>"_s), 3);
    EXPECT_GT(changes, 3);
}

TEST_F(TiskLogicTest, OptionsAreStoredAndRestartTheRunningGeneration)
{
    logic->shown();
    // A change while a film is measured: the generation restarts once, with the new option.
    onMeasure = [this] {
        onMeasure = nullptr;
        logic->setOption(TiskOption::OriginalTitle, true);
    };
    runWorker();
    EXPECT_TRUE(settings.tisk_originalni_nazev);
    // The change restarts the running generation rather than queueing a second one, and the
    // finished page has each film just once.
    EXPECT_TRUE(pending.empty()); // no second thread
    EXPECT_EQ(page().count(u"<h1>Film "_s), 3);
    EXPECT_TRUE(page().contains(u"<h1>Film 3 (Original 3)</h1>"_s));

    // The same value changes nothing; another value generates again.
    logic->setOption(TiskOption::OriginalTitle, true);
    EXPECT_TRUE(pending.empty());
    // A new value is saved to settings right away, then generates again.
    logic->setOption(TiskOption::Plot, false);
    EXPECT_FALSE(settings.tisk_obsah);
    runWorker();
    EXPECT_FALSE(page().contains(u"Děj."_s));
    EXPECT_TRUE(logic->option(TiskOption::Pages));
}

TEST_F(TiskLogicTest, ExtraDataIsSavedOnClosingItsWindowAndRegenerates)
{
    logic->shown();
    runWorker();
    logic->extraDataClosed(u"%vlastni1\nřádek"_s);
    EXPECT_EQ(QString::fromUtf8(test::readFile(dir + u"další údaje.htm"_s)), u"%vlastni1\nřádek"_s);
    runWorker();
    EXPECT_EQ(page().count(u"<div class=\"dalsi_udaje\"><br>řádek</div>"_s), 3);
}

TEST_F(TiskLogicTest, ClosingAbortsAndDisablesPrinting)
{
    logic->shown();
    runWorker();
    logic->pageLoaded();
    QFile::remove(dir + u"tisk.htm"_s);
    logic->setOption(TiskOption::Cast, false);
    // Closing mid-generation aborts it, so the removed page is not written again and the page path
    // is cleared.
    onMeasure = [this] {
        logic->closed();
    };
    runWorker();
    EXPECT_FALSE(QFile::exists(dir + u"tisk.htm"_s));
    EXPECT_TRUE(logic->state().pagePath.isEmpty());
    EXPECT_FALSE(logic->state().printEnabled || logic->state().saveEnabled);
    // Closed, an option is stored but starts nothing.
    logic->setOption(TiskOption::Poster, false);
    EXPECT_TRUE(pending.empty());
}

TEST_F(TiskLogicTest, SavingCopiesThePageOnlyWhenReady)
{
    test::ScriptedFileChooser chooser;
    test::ScriptedPrompter prompter;
    // Before a page is ready, save returns no path and never opens the file chooser.
    EXPECT_FALSE(logic->save(chooser, prompter));
    EXPECT_TRUE(chooser.requests().isEmpty());
    logic->shown();
    runWorker();
    logic->pageLoaded();
    chooser.addAnswer(dir + u"export.htm"_s);
    EXPECT_EQ(logic->save(chooser, prompter), dir + u"export.htm"_s);
    // The suggested file name is the list's base name, and the copy is byte for byte the same as
    // tisk.htm.
    EXPECT_EQ(chooser.requests().front().fileName, u"Moje filmy"_s);
    EXPECT_EQ(test::readFile(dir + u"export.htm"_s), test::readFile(dir + u"tisk.htm"_s));
}

} // namespace
