// The films' files through the real main window: opening checks them and offers new files of the
// watched folders, Enter plays, Delete removes the marked films.
#include "adding/DesktopHandlers.h"
#include "adding/ui/Nalezene_soubory_f.h"
#include "adding/ui/Pridat_f.h"
#include "adding/ui/WatchedWindows.h"
#include "app/ui/Vidorka_f.h"
#include "browsing/ui/FilmGrid.h"
#include "core/CompanionLists.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "support/FakeHttpServer.h"
#include "support/FilmBuilder.h"
#include "support/TestFiles.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Appends each launch command to a list owned by the test and reports success without starting
// anything; the list must outlive the launcher.
struct RecordingLauncher final : Launcher
{
    QList<LaunchCommand>* started;
    explicit RecordingLauncher(QList<LaunchCommand>* s) : started(s) {}
    bool start(const LaunchCommand& command) override
    {
        started->append(command);
        return true;
    }
};

struct FilesFromTheMainWindowTest : test::WindowFixture
{
    QString list;
    std::unique_ptr<TForm1> window;

    // A search started from here reaches nobody.
    void SetUp() override { qputenv("VIDORKA_CSFD_BASE", test::FakeHttpServer::refusedBase().toUtf8()); }
    void TearDown() override
    {
        window.reset();
        qunsetenv("VIDORKA_CSFD_BASE");
    }

    void writeSettings(const QString& lines)
    {
        QDir().mkpath(dataDir());
        QFile f(settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The settings file starts with the [hlavní] section header and CRLF line endings, and the
        // given lines follow it.
        f.write((u"[hlavní]\r\n"_s + lines).toUtf8());
    }

    // Writes the list; given watched folders, it also writes them into the companion file bound to
    // the data folder and this list, creating that file's folder first.
    void open(const std::vector<FilmRecord>& films, const QStringList& watched = {})
    {
        list = tmp.filePath(u"Filmy.xls"_s);
        ASSERT_TRUE(writeListFile(list, films));
        if (!watched.isEmpty()) {
            CompanionLists companions;
            companions.bindTo(dataDir(), list);
            const QString path = companions.path(Companion::WatchedFolders);
            QDir().mkpath(QFileInfo(path).absolutePath());
            ASSERT_TRUE(CompanionLists::writeFile(path, watched));
        }
        window = std::make_unique<TForm1>(env({list}));
        window->show();
        // With watched folders the found files may hold the window when opening ends.
        if (watched.isEmpty())
            waitUntilOpened(*window);
    }

    QString video(const QString& relative)
    {
        const QString path = tmp.filePath(relative);
        test::writeFile(path, "video");
        return path;
    }
};

} // namespace

TEST_F(FilesFromTheMainWindowTest, OpeningRemovesMissingFilesWhenTheSettingsSaySo)
{
    // With pokud_neexistuje=2, opening drops files that no longer exist; entries in the Files cell
    // have the form "path (n)|", so only the kept entry remains and the list counts as modified.
    writeSettings(u"pokud_neexistuje=2\r\n"_s);
    const QString kept = video(u"a/Kolja.avi"_s);
    const QString gone = tmp.filePath(u"a/Kolja.CD2.avi"_s);
    open({test::film({{Col::Title, u"Kolja"_s},
                      {Col::Url, u"u/1"_s},
                      {Col::Files, kept + u" (5)|"_s + gone + u" (7)|"_s}})});
    EXPECT_EQ(window->films().cell(1, Col::Files), kept + u" (5)|"_s);
    EXPECT_TRUE(window->films().listModified());
}

TEST_F(FilesFromTheMainWindowTest, NewFilesOfAWatchedFolderAreOfferedAfterOpeningAndGoToTheAddDialog)
{
    const QString folder = tmp.filePath(u"sledovana"_s);
    video(u"sledovana/Pelisky.1999.avi"_s);
    // The watched folder holds a video that no film in the list names, so opening offers it as
    // new.
    open({test::film({{Col::Title, u"Kolja"_s}, {Col::Url, u"u/1"_s}})}, {folder});
    FoundFilesWindow* found = window->watchedWindows()->foundWindow();
    // The clock is moved forward on each poll so the delayed check of watched folders can run and
    // show the found-files window.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            clock.advance(100);
            return found->isVisible();
        },
        5000));
    EXPECT_TRUE(found->isEnabled());
    EXPECT_FALSE(window->isEnabled());
    // The Add dialog's search fails against the refused base and asks whether to try again; No
    // ends it.
    prompter.addAnswer(Answer::No); // the search reaches nobody: do not try again
    found->addButton()->click();
    EXPECT_FALSE(found->isVisible());
    EXPECT_TRUE(window->addWindow()->isVisible());
}

TEST_F(FilesFromTheMainWindowTest, EnterPlaysTheSelectedFileAndDeleteRemovesTheMarkedFilm)
{
    test::useTestPlayer(tmp.filePath(u"player"_s));
    const QString file = video(u"b/Vetrelec.mkv"_s);
    open({test::film({{Col::Title, u"Kolja"_s}, {Col::Url, u"u/1"_s}}),
          test::film({{Col::Title, u"Vetřelec"_s}, {Col::Url, u"u/2"_s}, {Col::Files, file + u" (5)|"_s}})});
    QList<LaunchCommand> started;
    // The recording launcher replaces the real one, so Enter records the command instead of
    // starting a player.
    window->setLauncher(std::make_unique<RecordingLauncher>(&started));
    FilmGrid* grid = window->grid();
    grid->selectRow(1);
    window->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started.constFirst().arguments.join(u' ').contains(u"Vetrelec.mkv"_s));

    // A film without files does not play from the grid.
    grid->selectRow(0);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(started.size(), 1);

    // Insert marks the current film, Kolja; Delete then removes the marked films from the list but
    // leaves files on disk alone.
    QTest::keyClick(grid, Qt::Key_Insert);
    QTest::keyClick(grid, Qt::Key_Delete);
    ASSERT_EQ(window->films().filmCount(), 1);
    EXPECT_EQ(window->films().cell(1, Col::Title), u"Vetřelec"_s);
    EXPECT_TRUE(QFile::exists(file));
}
