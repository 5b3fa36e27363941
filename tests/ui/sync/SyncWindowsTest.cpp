// The window "Synchronizace", the account group and the controller behind them, against a running
// vidorka-web on 127.0.0.1.
#include "core/FilmList.h"
#include "core/Settings.h"
#include "core/UiDispatcher.h"
#include "support/FilmBuilder.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "sync/SyncController.h"
#include "sync/ui/Synchronizace_f.h"
#include "sync/ui/WebAccountGroup.h"
#include "web/WebServer.h"
#include "web/WebStore.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

using namespace vidorka;
using namespace vidorka::sync;
using namespace Qt::StringLiterals;

namespace {

// The list path is the key under which the server stores the list, as the later listId lookups
// show.
const QString ListPath = u"/home/eva/Filmy/Moje.xls"_s;
// Only digests of this password reach the store and the settings.
const QString Password = u"tajné heslo"_s;

// A film with a title, an address ending in the given id and a fixed change stamp.
FilmRecord row(const QString& id, const QString& title)
{
    return test::film({{Col::Title, title},
                       {Col::Url, u"https://www.csfd.cz/film/"_s + id},
                       {Col::Changed, u"20240101120000"_s}});
}

// Returns an empty string when no question has been asked yet.
QString lastText(const test::ScriptedPrompter& p)
{
    return p.questions().isEmpty() ? QString() : p.questions().constLast().text;
}

// The program's side (list, settings, the main window standing in as a plain widget) and a
// vidorka-web with the account "eva".
class SyncWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store lives in the temporary folder, and the account is created with the password's
        // digest, not the password itself.
        store = web::WebStore::open(dir.filePath(u"web.sqlite"_s));
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->addAccount(u"eva"_s, passwordDigest(Password)));
        server = std::make_unique<web::WebServer>(*store, web::WebServer::Options{});
        // Port 0 lets the system pick a free port, which bind() returns.
        const int port = server->bind(u"127.0.0.1"_s, 0);
        ASSERT_GT(port, 0);
        // The server listens on its own thread; the loop yields until it runs, so the first
        // request cannot arrive before it listens.
        serverThread = std::thread([this] { server->listen(); });
        while (!server->isRunning())
            std::this_thread::yield();

        Endpoints endpoints;
        endpoints.webBase = u"http://127.0.0.1:%1"_s.arg(port);
        films.setPath(ListPath);
        // The controller gets the fixture's list, settings, prompter, dispatcher, clock and
        // endpoints, with a data folder inside the temporary folder.
        controller = std::make_unique<SyncController>(SyncController::Services{
            films, settings, prompter, ui, clock, endpoints, dir.path() + u"/data/"_s});
        // Both widgets are children of the main window, which deletes them.
        window = new Synchronizace_f(*controller, &mainWindow);
        group = new WebAccountGroup(*controller, clock, &mainWindow);
    }

    // A run still going is given up to 20 seconds to end. The controller is then released before
    // the server stops and its thread is joined.
    void TearDown() override
    {
        if (controller && controller->running()) {
            QSignalSpy ended(controller.get(), &SyncController::runningChanged);
            ended.wait(20000);
        }
        controller.reset();
        if (server)
            server->stop();
        if (serverThread.joinable())
            serverThread.join();
    }

    void setAccount(const QString& user, const QString& password)
    {
        // The settings get the digest, as the account group itself stores it.
        settings.vidorka_com_login = user;
        settings.vidorka_com_heslo = passwordDigest(password);
    }

    // F7, the 100 ms to the start, and the run to its end; returns whether the chain succeeded.
    bool synchronise()
    {
        QSignalSpy ended(controller.get(), &SyncController::chainEnded);
        controller->Synchronizovat();
        clock.advance(100);
        if (!ended.wait(20000))
            return false;
        return ended.constFirst().constFirst().toBool();
    }

    QTemporaryDir dir;
    std::unique_ptr<web::WebStore> store;
    std::unique_ptr<web::WebServer> server;
    std::thread serverThread;

    // A fixed test clock; the film list and the controller's timers read it, and advance() moves
    // it.
    test::TestClock clock{QDateTime(QDate(2024, 6, 1), QTime(10, 0))};
    FilmList films{clock};
    Settings settings;
    test::ScriptedPrompter prompter;
    QtUiDispatcher ui{qApp};
    QWidget mainWindow;
    std::unique_ptr<SyncController> controller;
    Synchronizace_f* window = nullptr;
    WebAccountGroup* group = nullptr;
};

} // namespace

// Answer 0 asks for the web page, 1 opens the settings and 2 only closes; in no case is the window
// shown or a run started.
TEST_F(SyncWindows, AnIncompleteAccountExplainsAndGoesWhereTheUserAsks)
{
    struct Case
    {
        int answer;
        bool web, settingsOpened;
    };
    for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
        // A login without a password digest still counts as incomplete.
        settings.vidorka_com_login = u"eva"_s; // no digest: still incomplete
        QSignalSpy web(controller.get(), &SyncController::webPageRequested);
        QSignalSpy opened(controller.get(), &SyncController::settingsRequested);
        QSignalSpy shown(controller.get(), &SyncController::windowRequested);
        prompter.addAnswer(c.answer);
        controller->Synchronizovat();

        const Question& q = prompter.questions().constLast();
        EXPECT_EQ(q.caption, u"Synchronizace"_s);
        EXPECT_TRUE(q.text.startsWith(u"Vidorka je možné synchronizovat s webovou aplikací Vidorka.com, "_s));
        EXPECT_EQ(q.captions, (QStringList{u"&Jít na Vidorka.com"_s, u"&Otevřít nastavení"_s, u"&Zavřít"_s}));
        // Esc answers as the second button, opening the settings.
        EXPECT_EQ(q.cancelButton, 1); // Esc opens the settings
        EXPECT_EQ(web.size(), c.web ? 1 : 0) << c.answer;
        if (c.web) {
            EXPECT_EQ(web.constFirst().constFirst().toString(), controller->endpoints().webBase);
        }
        EXPECT_EQ(opened.size(), c.settingsOpened ? 1 : 0) << c.answer;
        // "&Otevřít nastavení" frames the account group in green for 3000 ms.
        EXPECT_EQ(group->attentionShown(), c.settingsOpened) << c.answer;
        // After 3000 ms on the test clock the green frame is gone.
        clock.advance(3000);
        EXPECT_FALSE(group->attentionShown());
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_FALSE(controller->running());
    }
}

TEST_F(SyncWindows, TheWindowRunsTheChainEvenAfterEscAndClosesAtItsEnd)
{
    setAccount(u"eva"_s, Password);
    films.appendFilm(row(u"1"_s, u"Jedna"_s));
    // A title with quotes and SQL text must be sent like any other; the server is expected to hold
    // two films afterwards.
    films.appendFilm(row(u"2"_s, u"Dva \"uvozovky\" '); DROP TABLE films;--"_s));
    mainWindow.show();
    QSignalSpy busy(controller.get(), &SyncController::runningChanged);
    QSignalSpy ended(controller.get(), &SyncController::chainEnded);

    controller->Synchronizovat();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"Synchronizace"_s);
    EXPECT_EQ(
        window->textLabel()->text(),
        u"Probíhá synchronizace s webovou verzí aplikace Vidorka. Provedena by měla být během minuty."_s);
    // A maximum of 0 makes the bar a running indicator with no percentage.
    EXPECT_EQ(window->bar()->maximum(), 0); // running bar
    EXPECT_FALSE(window->bar()->accessibleName().isEmpty());
    EXPECT_FALSE(controller->commandEnabled());
    EXPECT_FALSE(group->uploadButton()->isEnabled()); // one run at a time
    // A second F7 while the window is up does nothing.
    controller->Synchronizovat();
    EXPECT_TRUE(prompter.questions().isEmpty());

    // Esc hides the window; the chain starts 100 ms after the window was shown all the same.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(controller->running());
    // Ok answers the final message.
    prompter.addAnswer(Answer::Ok);
    clock.advance(100);
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_TRUE(ended.constFirst().constFirst().toBool());
    // The message lines are joined by "\r".
    EXPECT_EQ(lastText(prompter),
              u"Synchronizace dokončena.\rOdesláno filmů: 2, staženo: 0, odebráno zde: 0, "
              u"odebráno na Vidorka.com: 0."_s);
    EXPECT_EQ(controller->lastCounts().sent, 2);
    EXPECT_TRUE(controller->listSynchronised()); // its removals will reach the other computers
    EXPECT_EQ(store->films(store->listId(store->accountId(u"eva"_s), ListPath)).size(), 2u);
    EXPECT_FALSE(controller->running());
    EXPECT_TRUE(group->uploadButton()->isEnabled());
    // runningChanged fires twice: true at the start, false at the end.
    ASSERT_EQ(busy.size(), 2);
    EXPECT_TRUE(busy[0][0].toBool());
    EXPECT_FALSE(busy[1][0].toBool());

    // Nothing changed on either side: login and check, then the same message; the window closes
    // and a minimised main window comes back.
    mainWindow.showMinimized();
    ASSERT_TRUE(mainWindow.isMinimized());
    prompter.addAnswer(Answer::Ok);
    EXPECT_TRUE(synchronise());
    EXPECT_FALSE(mainWindow.isMinimized());
    EXPECT_EQ(lastText(prompter), u"Synchronizace dokončena."_s);
    // With no changes on either side nothing is sent, and the message has no counts.
    EXPECT_EQ(controller->lastCounts().sent, 0);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SyncWindows, ARefusedLoginEmptiesThePasswordFieldAndEndsSilently)
{
    setAccount(u"eva"_s, u"špatné heslo"_s);
    films.appendFilm(row(u"1"_s, u"Jedna"_s));
    // A new group leaves the password field empty even though the settings hold a digest.
    WebAccountGroup fresh(*controller, clock); // a digest is never put into the field
    EXPECT_TRUE(fresh.passwordField()->text().isEmpty());
    // Filled so the check below shows that the refusal clears it.
    group->passwordField()->setText(u"••••••"_s);

    prompter.addAnswer(Answer::Ok);
    // The refused login ends the chain as failed.
    EXPECT_FALSE(synchronise());
    EXPECT_EQ(lastText(prompter), u"Neexistující účet či špatné heslo. Zbývají 4 pokusy."_s);
    EXPECT_EQ(prompter.questions().constLast().caption, u"Synchronizace"_s);
    // Only the refusal is asked; no completion message follows it.
    EXPECT_EQ(prompter.questions().size(), 1); // no "Synchronizace dokončena."
    // The refusal clears the stored digest, which in turn disables the upload button.
    EXPECT_TRUE(settings.vidorka_com_heslo.isEmpty());
    EXPECT_TRUE(group->passwordField()->text().isEmpty());
    EXPECT_FALSE(group->uploadButton()->isEnabled());
    EXPECT_FALSE(window->isVisible());
    // Nothing reached the server for this list.
    EXPECT_TRUE(store->films(store->listId(store->accountId(u"eva"_s), ListPath)).empty());
}

TEST_F(SyncWindows, ClosingTheProgramDuringARunWaitsForItsEnd)
{
    setAccount(u"eva"_s, Password);
    films.appendFilm(row(u"1"_s, u"Jedna"_s));
    // With no run, closing can go ahead at once.
    EXPECT_EQ(controller->closeRequested(), SyncController::CloseStep::Close);

    QSignalSpy closeAgain(controller.get(), &SyncController::closeMainWindow);
    controller->Synchronizovat();
    QTest::keyClick(window, Qt::Key_Escape);
    // During a run, closing has to wait, and the pending close is recorded.
    EXPECT_EQ(controller->closeRequested(), SyncController::CloseStep::Wait);
    EXPECT_TRUE(controller->closePending());
    prompter.addAnswer(Answer::Ok);
    clock.advance(100);
    // At the run's end the controller asks the main window to close again, exactly once, and then
    // nothing is pending.
    ASSERT_TRUE(closeAgain.wait(20000));
    EXPECT_EQ(closeAgain.size(), 1);
    EXPECT_TRUE(lastText(prompter).startsWith(u"Synchronizace dokončena.\rOdesláno filmů: 1,"_s));
    EXPECT_FALSE(controller->closePending());
    EXPECT_EQ(controller->closeRequested(), SyncController::CloseStep::Close);
}

TEST_F(SyncWindows, TheAccountGroupStoresOnlyTheDigestAndUploadsTheSettings)
{
    EXPECT_EQ(group->title(), u"Propojení s webovou verzí Vidorky"_s);
    EXPECT_EQ(group->registerButton()->text(), u"Registrovat se na Vidorka.com"_s);
    EXPECT_EQ(group->uploadButton()->text(), u"Nahrát nastavení na Vidorka.com"_s);
    // Every widget in the group must have an accessible name.
    for (QWidget* w : group->findChildren<QWidget*>())
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
    EXPECT_EQ(group->passwordField()->echoMode(), QLineEdit::Password);
    // The password field stays off until a login is typed, and the upload stays off until both are
    // complete.
    EXPECT_FALSE(group->passwordField()->isEnabled());
    EXPECT_FALSE(group->uploadButton()->isEnabled());

    QSignalSpy web(controller.get(), &SyncController::webPageRequested);
    // The register button requests the web base page.
    group->registerButton()->click();
    ASSERT_EQ(web.size(), 1);
    EXPECT_EQ(web.constFirst().constFirst().toString(), controller->endpoints().webBase);

    const QString typed = u"heslo123"_s;
    // A second account is added to the store for this test.
    ASSERT_TRUE(store->addAccount(u"jan"_s, passwordDigest(typed)));
    QTest::keyClicks(group->loginField(), u"jan"_s);
    // Each typed key stores the login and updates the tooltip at once.
    EXPECT_EQ(settings.vidorka_com_login, u"jan"_s);
    EXPECT_EQ(group->loginField()->toolTip(), u"jan"_s);
    EXPECT_TRUE(group->passwordField()->isEnabled());
    // Five characters are not enough and store nothing.
    QTest::keyClicks(group->passwordField(), typed.left(5));
    EXPECT_TRUE(settings.vidorka_com_heslo.isEmpty());
    EXPECT_FALSE(group->uploadButton()->isEnabled());
    QTest::keyClicks(group->passwordField(), typed.mid(5));
    EXPECT_EQ(settings.vidorka_com_heslo, passwordDigest(typed));
    EXPECT_TRUE(group->uploadButton()->isEnabled());
    // An emptied login disables the password and the upload.
    group->loginField()->selectAll();
    QTest::keyClick(group->loginField(), Qt::Key_Delete);
    EXPECT_FALSE(group->passwordField()->isEnabled());
    EXPECT_FALSE(group->uploadButton()->isEnabled());
    QTest::keyClicks(group->loginField(), u"jan"_s);

    // The custom field's name must come out in the uploaded settings under "custom_1_name".
    settings.vlastni1 = true;
    settings.vlastni1_nazev = u"Půjčeno"_s;
    QSignalSpy busy(controller.get(), &SyncController::runningChanged);
    prompter.addAnswer(Answer::Ok);
    group->uploadButton()->click();
    // The button is off while the upload runs.
    EXPECT_FALSE(group->uploadButton()->isEnabled());
    // Waits until both runningChanged signals, for start and end, have arrived, whichever wait
    // sees them.
    while (busy.size() < 2)
        ASSERT_TRUE(busy.wait(20000));
    EXPECT_EQ(lastText(prompter), u"Nastavení nahráno."_s);
    // The server keeps the uploaded settings as JSON, read back by key.
    const QJsonObject stored = QJsonDocument::fromJson(store->settings(store->accountId(u"jan"_s))).object();
    EXPECT_EQ(stored.value(u"custom_1_name"_s).toString(), u"Půjčeno"_s);
    EXPECT_TRUE(group->uploadButton()->isEnabled());
}
