// The windows of a loading run ("Načítání dat", "Čekání", "Dokončování", "Přihlášení na ČSFD")
// following a real run against a fake ČSFD on 127.0.0.1; the run's threads run inline.
#include "csfd/ui/LoadingWindows.h"

#include "CraftedPages.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/ui/BusyWindow.h"
#include "csfd/LoadingRun.h"
#include "csfd/ui/Cekani_f.h"
#include "csfd/ui/LoginForm.h"
#include "csfd/ui/Nacitani_dat_f.h"
#include "csfd/ui/Prihlaseni_f.h"
#include "support/FakeHttpServer.h"
#include "support/InlineUiDispatcher.h"
#include "support/ModalWindows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::csfd;
using namespace Qt::StringLiterals;
using vidorka::test::FakeHttpServer;

namespace {

// The main window's side of a run: the login goes through the login dialog, as in the program.
class WindowHost final : public LoadingHost
{
public:
    // Set in SetUp after the windows exist; showLoginDialog dereferences it.
    LoadingWindows* windows = nullptr;
    // The settings the run reads. applyLoginChoice writes the user's choice back into them.
    LoginSettings login;
    // Set by applyLoginChoice only for a Save choice, as the LoginForm test shows.
    bool storeOnExit = false;

    LoginSettings loginSettings() const override { return login; }
    void showLoginDialog() override
    {
        // The dialog is prefilled with the current login name, and its result updates login and
        // storeOnExit together.
        applyLoginChoice(windows->Prihlaseni(login.login), login, storeOnExit);
    }
};

class LoadingWindowsTest : public ::testing::Test
{
public:
    QTemporaryDir root;
    FakeHttpServer server;
    Endpoints endpoints;
    test::TestClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    test::InlineUiDispatcher dispatcher;
    test::ScriptedPrompter prompter;
    FilmList films{clock};
    WindowHost host;
    QWidget mainWindow;
    std::unique_ptr<LoadingRun> run;
    LoadingWindows* windows = nullptr;

    void SetUp() override
    {
        // Every service the run may contact is served by the same fake server.
        endpoints.csfdBase = endpoints.csfdLoginBase = endpoints.csfdImageBase = endpoints.imdbBase =
            server.base();
        LoadingSetup setup;
        setup.endpoints = &endpoints;
        // The data directory lives inside the temporary dir, with a trailing slash so file names
        // can be appended.
        setup.dataDir = root.path() + u'/';
        setup.prompter = &prompter;
        setup.dispatcher = &dispatcher;
        setup.clock = &clock;
        setup.films = &films;
        setup.host = &host;
        setup.offline = true;
        run = std::make_unique<LoadingRun>(setup, false);
        // What the main window does once.
        windows = new LoadingWindows(*run, &mainWindow);
        host.windows = windows;
        mainWindow.show();
    }

    Nacitani_dat_f& progressWindow() const { return *windows->progressWindow(); }
    Cekani_f& waitWindow() const { return *windows->waitWindow(); }

    QString filmPath(int id) const { return u"/film/%1"_s.arg(id); }

    // count listed films, each served.
    void listFilms(int count)
    {
        // Ids start at 1, so film n is row n with title "Fn". Each page is crafted with the
        // heading "Nový n".
        for (int id = 1; id <= count; ++id) {
            FilmRecord film;
            film[Col::Title] = u"F%1"_s.arg(id);
            film[Col::Url] = server.base() + filmPath(id);
            films.appendFilm(film);
            test::CraftedFilm page;
            page.heading = u"Nový %1"_s.arg(id);
            server.page(filmPath(id), test::craftedFilmPage(page).toUtf8());
        }
    }

    // Runs action while the run is on, each time the run's progress changes.
    void duringRun(std::function<void()> action)
    {
        // The run is the connection's context, and the connection is never removed. The action
        // therefore fires on every progress change for the rest of the test.
        QObject::connect(run.get(), &LoadingRun::progressChanged, run.get(), std::move(action));
    }

    // Moves the clock past the run's finish delay so its finish step hides the windows.
    void finish() { clock.advance(LoadingRun::FinishDelayMs); }
};

TEST_F(LoadingWindowsTest, ShowsTheCountsAndPauseAndContinueChangeTheBar)
{
    listFilms(3);
    struct Seen
    {
        bool visible = false;
        Qt::WindowModality modality = Qt::NonModal;
        QString text;
        int bar = -1;
    } atFirst;
    bool lastItemButtonsOff = false;
    duringRun([&] {
        const LoadingProgress& p = run->progress();
        // Snapshots the window at the first processed film, then asks for a pause. The bar of 33
        // is 1 of 3 films, rounded down from 33.3.
        if (p.processed == 1 && atFirst.bar < 0) {
            atFirst = {progressWindow().isVisible(), progressWindow().windowModality(),
                       progressWindow().textLabel()->text(), progressWindow().bar()->value()};
            progressWindow().pauseButton()->click();
        }
        // On the third film both buttons must already be off, because no film would follow a pause
        // or abort.
        if (p.text.endsWith(u"(3/3)"))
            lastItemButtonsOff =
                !progressWindow().pauseButton()->isEnabled() && !progressWindow().abortButton()->isEnabled();
    });

    // The main window is disabled during a run; its loading windows stay usable.
    mainWindow.setEnabled(false);
    // With inline threads, startUpdate returns once the run has paused.
    ASSERT_TRUE(run->startUpdate());
    EXPECT_TRUE(atFirst.visible);
    EXPECT_EQ(atFirst.modality, Qt::ApplicationModal);
    EXPECT_EQ(atFirst.text, u"Probíhá načítání dat o filmu (1/3)");
    EXPECT_EQ(atFirst.bar, 33);

    // Paused after the current film: the window stays, with the paused bar and "Pokračovat".
    ASSERT_TRUE(run->state().paused);
    EXPECT_TRUE(progressWindow().isVisible());
    EXPECT_EQ(progressWindow().windowTitle(), u"Načítání dat (pozastaveno)");
    EXPECT_EQ(progressWindow().barState(), BarState::Paused);
    EXPECT_EQ(progressWindow().pauseButton()->text(), u"Pokračovat");
    EXPECT_EQ(progressWindow().pauseButton()->accessibleName(), u"Pokračovat");
    const int barWhenPaused = progressWindow().bar()->value();
    // The pause takes effect after the current film, so one or two films may be done (33 or 67).
    EXPECT_EQ(barWhenPaused, run->state().processedCount == 1 ? 33 : 67);

    // Re-enabling and disabling the main window again, then processing events, checks that the
    // pause button survives the change.
    mainWindow.setEnabled(true);
    mainWindow.setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(progressWindow().pauseButton()->isEnabled());
    // Continuing restores the normal bar and caption and runs to the last film. The window stays
    // at 100 until the finish step.
    progressWindow().pauseButton()->click();
    EXPECT_EQ(progressWindow().barState(), BarState::Normal);
    EXPECT_EQ(progressWindow().windowTitle(), u"Načítání dat");
    EXPECT_EQ(progressWindow().pauseButton()->text(), u"Pozastavit");
    EXPECT_TRUE(lastItemButtonsOff);
    EXPECT_EQ(progressWindow().bar()->value(), 100);
    EXPECT_TRUE(progressWindow().isVisible());
    finish();
    EXPECT_FALSE(progressWindow().isVisible());
    EXPECT_FALSE(run->active());
    // Film 3 is fetched exactly once, so pausing did not repeat it.
    EXPECT_EQ(server.hits(filmPath(3)), 1);
}

// "Přerušit", Esc and the close box all end the run after the current film, with "Dokončování"
// shown until the finish step.
TEST_F(LoadingWindowsTest, AbortShowsFinishingUntilTheRunHasEnded)
{
    // Each entry is one way of aborting; all must behave alike.
    const std::pair<const char*, std::function<void(Nacitani_dat_f&)>> ways[] = {
        {"button",
         [](Nacitani_dat_f& w) {
             w.abortButton()->click();
         }},
        {"Esc",
         [](Nacitani_dat_f& w) {
             QTest::keyClick(&w, Qt::Key_Escape);
         }},
        {"close",
         [](Nacitani_dat_f& w) {
             w.close();
         }},
    };
    listFilms(3);
    for (const auto& [name, abort] : ways) {
        SCOPED_TRACE(name);
        bool asked = false;
        // The hook aborts once, at the first processed film. It is disconnected after each run so
        // the next way starts with a fresh one.
        QMetaObject::Connection c = QObject::connect(run.get(), &LoadingRun::progressChanged, [&] {
            if (run->progress().processed == 1 && !asked) {
                asked = true;
                abort(progressWindow());
            }
        });
        // An unchanged hit count for film 2 shows the run stopped after film 1 instead of starting
        // the next.
        const int hitsBefore = server.hits(filmPath(2));
        ASSERT_TRUE(run->startUpdate());
        QObject::disconnect(c);
        EXPECT_TRUE(windows->finishingWindow()->isVisible());
        EXPECT_TRUE(progressWindow().isVisible());
        EXPECT_EQ(server.hits(filmPath(2)), hitsBefore);
        finish();
        EXPECT_FALSE(windows->finishingWindow()->isVisible());
        EXPECT_FALSE(progressWindow().isVisible());
        EXPECT_FALSE(run->active());
        EXPECT_EQ(run->state().processedCount, 1);
    }

    // While paused, "Přerušit" ends the run at once, without "Dokončování".
    duringRun([&] {
        if (run->progress().processed == 1 && run->progress().pauseCaption == LoadingTexts::Pause)
            progressWindow().pauseButton()->click();
    });
    ASSERT_TRUE(run->startUpdate());
    ASSERT_TRUE(run->state().paused);
    progressWindow().abortButton()->click();
    EXPECT_FALSE(windows->finishingWindow()->isVisible());
    EXPECT_FALSE(progressWindow().isVisible());
    EXPECT_FALSE(run->active());
}

// After 60 films "Čekání" stands over the disabled progress window and counts the seconds; each way
// out of it goes on with the 61st film, except "Přerušit načítání".
TEST_F(LoadingWindowsTest, ForcedWaitWindowAfterSixtyFilms)
{
    // Each way pairs a way of leaving the wait with whether loading continues afterwards.
    struct Way
    {
        const char* name;
        std::function<void(LoadingWindowsTest&)> leave;
        bool goesOn;
    };
    const Way ways[] = {
        {"Nečekat", [](LoadingWindowsTest& t) { t.waitWindow().noWaitButton()->click(); }, true},
        {"Esc", [](LoadingWindowsTest& t) { QTest::keyClick(&t.waitWindow(), Qt::Key_Escape); }, true},
        {"close", [](LoadingWindowsTest& t) { t.waitWindow().close(); }, true},
        {"180 s", [](LoadingWindowsTest& t) { t.clock.advance(175000); }, true},
        {"Přerušit načítání", [](LoadingWindowsTest& t) { t.waitWindow().stopButton()->click(); }, false},
    };
    // 61 films leave exactly one for after the forced wait.
    listFilms(61);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const int hitsBefore = server.hits(filmPath(61));
        ASSERT_TRUE(run->startUpdate());
        // startUpdate returns with the wait open, after 60 films.
        EXPECT_EQ(run->state().processedCount, 60);
        ASSERT_TRUE(waitWindow().isVisible());
        EXPECT_EQ(waitWindow().windowTitle(), u"Čekání");
        // Focus starts on the stop button.
        EXPECT_EQ(waitWindow().focusWidget(), waitWindow().stopButton());
        EXPECT_FALSE(progressWindow().isEnabled());
        EXPECT_TRUE(waitWindow().isEnabled());
        EXPECT_EQ(progressWindow().barState(), BarState::Paused);
        EXPECT_EQ(waitWindow().bar()->value(), 0);
        clock.advance(5000);
        // The wait bar counts seconds: 5000 ms gives 5.
        EXPECT_EQ(waitWindow().bar()->value(), 5);
        // Film 61 is not requested while the wait is open.
        EXPECT_EQ(server.hits(filmPath(61)), hitsBefore);

        way.leave(*this);
        EXPECT_FALSE(waitWindow().isVisible());
        if (way.goesOn) {
            EXPECT_TRUE(progressWindow().isEnabled());
            EXPECT_EQ(progressWindow().barState(), BarState::Normal);
            EXPECT_EQ(progressWindow().windowTitle(), u"Načítání dat");
            finish();
            EXPECT_EQ(server.hits(filmPath(61)), hitsBefore + 1);
            EXPECT_EQ(run->state().processedCount, 61);
        } else {
            EXPECT_EQ(server.hits(filmPath(61)), hitsBefore);
            EXPECT_EQ(run->state().processedCount, 60);
        }
        EXPECT_FALSE(progressWindow().isVisible());
        EXPECT_FALSE(run->active());
        // No tick of this wait is left to move a later one.
        clock.advance(200000);
        EXPECT_FALSE(waitWindow().isVisible());
    }
}

TEST(LoginForm, ButtonsFollowTheFieldsAndChoicesReachTheSettings)
{
    struct Case
    {
        const char* login;
        const char* password;
        const char* middle;
        bool save;
    };
    // Only when both login and password are non-empty does the middle button read OK and "Uložit"
    // become enabled.
    const Case cases[] = {
        {"", "", "Storno", false},
        {"jana", "", "Storno", false},
        {"", "tajné", "Storno", false},
        {"jana", "tajné", "OK", true},
    };
    for (const Case& c : cases) {
        LoginForm form;
        form.setFields(QString::fromUtf8(c.login), QString::fromUtf8(c.password));
        EXPECT_EQ(form.middleCaption(), QString::fromUtf8(c.middle)) << c.login << "/" << c.password;
        EXPECT_EQ(form.saveEnabled(), c.save) << c.login << "/" << c.password;
        // A disabled "Uložit" and a middle "Storno" change nothing.
        if (!c.save) {
            EXPECT_EQ(form.middle().action, LoginAction::Cancel);
            EXPECT_EQ(form.save().action, LoginAction::Cancel);
            EXPECT_TRUE(form.middle().password.isEmpty());
        }
    }

    // The fields are, in order: ratings download on, login "stará", and an empty password.
    const LoginSettings known{true, u"stará"_s, QString()};
    const auto applied = [&](const LoginChoice& choice, bool& store) {
        LoginSettings s = known;
        applyLoginChoice(choice, s, store);
        return s;
    };
    bool store = false;
    // Ok copies login and password and keeps the download on, but does not request storing.
    LoginSettings s = applied({LoginAction::Ok, u"jana"_s, u"tajné"_s}, store);
    EXPECT_EQ(s.login, u"jana");
    EXPECT_EQ(s.heslo, u"tajné");
    EXPECT_TRUE(s.stahovat_moje_hodnoceni);
    EXPECT_FALSE(store);
    // Save also copies the password and sets store.
    s = applied({LoginAction::Save, u"jana"_s, u"tajné"_s}, store);
    EXPECT_EQ(s.heslo, u"tajné");
    EXPECT_TRUE(store);
    store = false;
    // DontDownload switches the download off and keeps the old login.
    s = applied({LoginAction::DontDownload, {}, {}}, store);
    EXPECT_FALSE(s.stahovat_moje_hodnoceni);
    EXPECT_EQ(s.login, u"stará");
    // A default choice leaves every setting and store unchanged.
    s = applied({}, store);
    EXPECT_EQ(s.login, u"stará");
    EXPECT_TRUE(s.stahovat_moje_hodnoceni);
    EXPECT_FALSE(store);
}

// A run that wants the own rating without a known password asks in the login dialog; what is typed
// there is what the run logs in with, and the password is never on the screen.
TEST_F(LoadingWindowsTest, LoginDialogGivesTheRunItsCredentials)
{
    // The download is wanted but no password is known, which makes the run open the login dialog.
    host.login = {true, u"jana"_s, QString()};
    server.page(u"/prihlaseni/"_s, test::craftedLoginPage(server.base()).toUtf8());
    // The login answer contains "Odhlásit".
    server.page(u"/login"_s, QByteArrayLiteral("<html>Odhlásit</html>"));
    listFilms(1);
    // Logged in, the film is read from its rating page.
    server.page(filmPath(1) + u"/recenze/"_s, test::craftedFilmPage({}).toUtf8());
    // The ampersand and the space check that the password is percent-encoded in the posted body.
    const QString secret = u"tajne&heslo 1"_s;
    struct Seen
    {
        QString login, middleBefore, middleAfter;
        bool saveBefore = true, masked = false, focusMoved = false, secretShown = true;
    } seen;
    // Inside the modal: Enter in the login field moves focus to the password field. Typing turns
    // the middle button to OK. No tooltip or accessible text may contain the password, and Enter
    // in the password field submits.
    test::whenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<Prihlaseni_f*>(modal);
        ASSERT_TRUE(dialog);
        seen.login = dialog->loginEdit()->text();
        seen.middleBefore = dialog->middleButton()->text();
        seen.saveBefore = dialog->saveButton()->isEnabled();
        seen.masked = dialog->passwordEdit()->echoMode() == QLineEdit::Password;
        QTest::keyClick(dialog->loginEdit(), Qt::Key_Return);
        seen.focusMoved = dialog->focusWidget() == dialog->passwordEdit();
        QTest::keyClicks(dialog->passwordEdit(), secret);
        seen.middleAfter = dialog->middleButton()->text();
        seen.secretShown = false;
        for (QWidget* w : dialog->findChildren<QWidget*>())
            seen.secretShown |= w->toolTip().contains(secret) || w->accessibleName().contains(secret) ||
                                w->accessibleDescription().contains(secret);
        QTest::keyClick(dialog->passwordEdit(), Qt::Key_Return);
    });

    ASSERT_TRUE(run->startUpdate());
    finish();
    EXPECT_EQ(seen.login, u"jana");
    EXPECT_EQ(seen.middleBefore, u"Storno");
    EXPECT_FALSE(seen.saveBefore);
    EXPECT_TRUE(seen.masked);
    EXPECT_TRUE(seen.focusMoved);
    EXPECT_EQ(seen.middleAfter, u"OK");
    EXPECT_FALSE(seen.secretShown);
    EXPECT_EQ(host.login.heslo, secret);
    // Enter in the password field acted as OK, not Save, so nothing is marked for storing.
    EXPECT_FALSE(host.storeOnExit);
    // The form fields are nick, password and an empty send, in that order.
    const QByteArray expectedBody = "nick=jana&password=" + QUrl::toPercentEncoding(secret) + "&send=";
    bool posted = false;
    for (const FakeHttpServer::Request& r : server.requests())
        posted |= r.path == u"/login" && r.body.startsWith(expectedBody);
    EXPECT_TRUE(posted);
    EXPECT_EQ(server.hits(filmPath(1) + u"/recenze/"_s), 1);
    // The dialog clears the password once it closes.
    EXPECT_TRUE(windows->loginDialog()->passwordEdit()->text().isEmpty());

    // "Nestahovat": the run goes on without a login and the setting is off.
    host.login = {true, u"jana"_s, QString()};
    const int loginPages = server.hits(u"/prihlaseni/"_s);
    test::whenModalOpens([](QWidget* modal) {
        auto* dialog = qobject_cast<Prihlaseni_f*>(modal);
        ASSERT_TRUE(dialog);
        dialog->dontDownloadButton()->click();
    });
    ASSERT_TRUE(run->startUpdate());
    finish();
    EXPECT_FALSE(host.login.stahovat_moje_hodnoceni);
    // "Nestahovat" requests no login page.
    EXPECT_EQ(server.hits(u"/prihlaseni/"_s), loginPages);
}

TEST_F(LoadingWindowsTest, EveryControlHasAnAccessibleName)
{
    const QWidget* windowsOfRun[] = {&progressWindow(), &waitWindow(), windows->finishingWindow(),
                                     windows->loginDialog()};
    for (const QWidget* window : windowsOfRun) {
        for (const QWidget* w : window->findChildren<QWidget*>()) {
            // Every button, line edit and progress bar in the run's four windows must carry a
            // non-empty accessible name.
            if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
                qobject_cast<const QProgressBar*>(w)) {
                EXPECT_FALSE(w->accessibleName().isEmpty())
                    << window->windowTitle().toStdString() << ": " << w->metaObject()->className();
            }
        }
    }
}

} // namespace
