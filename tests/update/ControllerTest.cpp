/*
 * Drives UpdateController through its start-up, about-box, menu and closing entry points against a
 * local FakeUpdateHost, with a scripted prompter answering its questions. Each test builds a
 * controller through the fixture and triggers an action. It then calls waitForWorkers so that
 * background checks and downloads finish before state, captions, settings and host hits are
 * inspected. The fixture counts version fetches and closeMainWindow signals, which lets tests tell
 * whether a check reached the network or a deferred close fired.
 */
#include "FakeUpdateHost.h"
#include "TestKeys.h"
#include "core/Settings.h"
#include "support/InlineUiDispatcher.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompter.h"
#include "update/UpdateController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::update;
using namespace Qt::StringLiterals;

namespace {

const QString Running = u"2604280"_s;
const QString Caption = u"Vidorka - Filmy"_s;

class ControllerTest : public ::testing::Test
{
protected:
    test::TestKeyPair pair;
    QByteArray newProgram = QByteArray(64 * 1024, '\x42') + "version 2701010";
    QTemporaryDir dir;
    Settings settings;
    test::ScriptedPrompter prompter;
    test::InlineUiDispatcher ui;
    // Counts calls to the version fetch, so a test can tell whether a check actually reached the
    // host.
    int versionFetches = 0;

    // The signature comes from the fixture's own key pair, the same key the controller verifies
    // with, so downloads succeed. Its version differs from Running, so the host always offers
    // something newer.
    test::FakeUpdateHost::Release release() { return {"2701010", newProgram, pair.sign(newProgram), -1, 0}; }

    // The program file the controller replaces lives inside the temporary folder.
    QString program() const { return dir.filePath(u"vidorka"_s); }

    // Both bases point at the same host, and the fixture's public key is the release key. An empty
    // executable falls back to the temporary program path.
    std::unique_ptr<UpdateController> controller(const test::FakeUpdateHost& host, qint64 processId = 0,
                                                 const QString& executable = {})
    {
        UpdateController::Setup setup{{{host.base(), host.base()}},
                                      *ReleaseKey::fromPem(pair.publicPem()),
                                      executable.isEmpty() ? program() : executable,
                                      processId,
                                      Running,
                                      1,
                                      {}};
        const VersionFetch network = networkVersionFetch();
        // The real network fetch is wrapped rather than replaced: each call is counted, then
        // forwarded unchanged.
        setup.fetch = [this, network](const QString& url, int limitMs) {
            ++versionFetches;
            return network(url, limitMs);
        };
        auto c = std::make_unique<UpdateController>(std::move(setup), settings, prompter, ui);
        // A direct connection runs the counter in the emitting thread, so no event loop is needed
        // to observe the signal.
        QObject::connect(
            c.get(), &UpdateController::closeMainWindow, c.get(), [this] { ++closeSignals; },
            Qt::DirectConnection);
        return c;
    }
    int closeSignals = 0;
};

// Returns the whole file, or empty if it cannot be opened. The install test polls this until the
// new program appears.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(ControllerTest, StartUp)
{
    // Each row sets the remembered last version, the update mode and the declined version. It then
    // states whether the new-version window is due and whether start-up fetches. In these rows the
    // window is due only when the file existed and the remembered version differs from Running,
    // and only mode 1 checks at start-up.
    const struct
    {
        bool fileExisted;
        const char16_t* posledni;
        int aktualizace;
        const char16_t* declined;
        UpdateState state;
        bool windowDue;
        bool checks;
    } cases[] = {
        {false, u"0", 0, u"", UpdateState::NotChecked, false, false},     // first start
        {true, u"2512010", 0, u"", UpdateState::NotChecked, true, false}, // first run of a new version
        {true, u"2604280", 1, u"", UpdateState::NotChecked, false, true},
        {true, u"2604280", 2, u"", UpdateState::NotChecked, false, false}, // manual only
        {true, u"2604280", 2, u"2701010", UpdateState::NotCurrent, false, false},
    };
    test::FakeUpdateHost host(release());
    for (const auto& c : cases) {
        // Settings and the fetch counter are reset each round, so no earlier row's mode or
        // declined version leaks into the next.
        settings = Settings();
        settings.posledni_verze = QString::fromUtf16(c.posledni);
        settings.aktualizace = c.aktualizace;
        settings.nestahovat_verzi = QString::fromUtf16(c.declined);
        versionFetches = 0;
        prompter.addAnswer(1); // "&Připomenout příště" if offered
        auto updates = controller(host);
        updates->startUp(c.fileExisted);
        EXPECT_EQ(updates->newVersionWindowDue(), c.windowDue);
        // The state is compared before waiting only when no check runs, since a running check
        // changes it from a worker.
        if (!c.checks) {
            EXPECT_EQ(updates->state(), c.state);
        }
        updates->waitForWorkers();
        EXPECT_EQ(versionFetches > 0, c.checks) << c.aktualizace;
        // A check finds the host's newer version, and the queued answer 1 leaves the state not
        // current.
        if (c.checks) {
            EXPECT_EQ(updates->state(), UpdateState::NotCurrent);
        }
    }
}

TEST_F(ControllerTest, DeclinedOfferIsRememberedAndTheAboutBoxOffersTheUpdate)
{
    test::FakeUpdateHost host(release());
    settings.aktualizace = 1;
    prompter.addAnswer(0); // "&Nepřipomínat"
    auto updates = controller(host);
    EXPECT_EQ(updates->aboutButtonText(), u"Zjistit verzi"_s);
    EXPECT_EQ(updates->aboutStatusText(), QString());
    // While nothing is known, Zjistit_verzi checks. Answer 0 stores the offered version in
    // settings as declined and starts no download, and the button then reads Aktualizovat.
    updates->Zjistit_verzi();
    updates->waitForWorkers();
    EXPECT_EQ(settings.nestahovat_verzi, u"2701010"_s);
    EXPECT_FALSE(updates->downloadStarted());
    EXPECT_EQ(updates->aboutButtonText(), u"Aktualizovat"_s);
    EXPECT_EQ(updates->aboutStatusText(), u"Verze není aktuální."_s);

    // The next check finds the declined version: no question, still not current.
    const qsizetype asked = prompter.questions().size();
    updates->Zjistit_novou_verzi();
    updates->waitForWorkers();
    EXPECT_EQ(prompter.questions().size(), asked);
    EXPECT_EQ(updates->state(), UpdateState::NotCurrent);

    // "Aktualizovat" clears the declined version and downloads.
    updates->Zjistit_verzi();
    updates->waitForWorkers();
    EXPECT_TRUE(settings.nestahovat_verzi.isEmpty());
    EXPECT_TRUE(updates->downloadFinished());
}

TEST_F(ControllerTest, CurrentAndFailedChecksInTheAboutBox)
{
    test::FakeUpdateHost host(release());
    // The host offers the running version itself, so the check finds it current and the about
    // button is hidden.
    host.setRelease({Running.toUtf8(), {}, {}, -1, 0});
    auto updates = controller(host);
    updates->Zjistit_verzi();
    updates->waitForWorkers();
    EXPECT_EQ(updates->aboutStatusText(), u"Verze je aktuální."_s);
    EXPECT_FALSE(updates->aboutButtonVisible());

    // An empty release makes every path answer 404. The retry question is answered No, so the
    // check ends Failed and the button offers a new check.
    host.setRelease({});
    prompter.addAnswer(Answer::No);
    updates->Zjistit_novou_verzi();
    updates->waitForWorkers();
    EXPECT_EQ(updates->state(), UpdateState::Failed);
    EXPECT_EQ(updates->aboutStatusText(), u"Nepodařilo se zjistit aktuální verzi."_s);
    EXPECT_TRUE(updates->aboutButtonVisible());
    EXPECT_EQ(updates->aboutButtonText(), u"Zjistit verzi"_s);
}

TEST_F(ControllerTest, FirstRunAboutBoxChecksUnlessUpdatesAreManual)
{
    test::FakeUpdateHost host(release());
    // The flag passed to aboutShown decides whether opening the about box starts a check. Mode 2
    // suppresses even that, and mode 0 goes straight on to download.
    for (const int aktualizace : {0, 1, 2}) {
        settings.aktualizace = aktualizace;
        versionFetches = 0;
        prompter.addAnswer(1);
        auto updates = controller(host);
        updates->aboutShown(false);
        updates->waitForWorkers();
        EXPECT_EQ(versionFetches, 0);
        updates->aboutShown(true);
        updates->waitForWorkers();
        EXPECT_EQ(versionFetches > 0, aktualizace < 2) << aktualizace;
        if (aktualizace == 0) { // automatic: the download started without a question
            EXPECT_TRUE(updates->downloadStarted());
        }
    }
}

TEST_F(ControllerTest, ASystemInstalledProgramOffersNothingAndSaysWhy)
{
    test::FakeUpdateHost host(release());
    settings.aktualizace = 0;
    // An executable under /usr/bin is treated as installed by the system. Even in mode 0 the check
    // only reports not current: no question is asked, and the program file on the host is never
    // requested.
    auto updates = controller(host, 0, u"/usr/bin/vidorka"_s);
    updates->Zjistit_verzi();
    updates->waitForWorkers();
    EXPECT_EQ(updates->state(), UpdateState::NotCurrent);
    EXPECT_FALSE(updates->downloadStarted());
    EXPECT_TRUE(prompter.questions().isEmpty());
    EXPECT_EQ(updates->aboutButtonText(), u"Zjistit verzi"_s);
    EXPECT_EQ(updates->aboutStatusText(),
              u"Verze není aktuální. Program nainstaloval správce balíčků systému, "
              u"aktualizujte jej jeho prostřednictvím."_s);
    EXPECT_EQ(host.hits(u"/aktualizace/vidorka"_s), 0);
}

TEST_F(ControllerTest, AutomaticUpdateDownloadsAndReplacesTheProgramOnClosing)
{
    // The old program must survive until closing, since the download is written to a separate file
    // meanwhile.
    QFile old(program());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old program");
    old.close();
    test::FakeUpdateHost host(release());
    settings.aktualizace = 0;
    settings.posledni_verze = Running;
    QProcess running; // stands in for our own process
    running.start(u"sleep"_s, {u"0.5"_s});
    ASSERT_TRUE(running.waitForStarted());
    // The controller is given the sleep process's id as its own. The program file changes only
    // after that process has ended.
    auto updates = controller(host, running.processId());
    // posledni_verze equals Running, so no new-version window is due, and mode 0 checks and
    // downloads without asking.
    updates->startUp(true);
    updates->waitForWorkers();
    EXPECT_TRUE(updates->downloadFinished());
    EXPECT_TRUE(prompter.questions().isEmpty());
    EXPECT_EQ(updates->windowCaption(Caption),
              Caption + u" (nová verze je stažena... stačí program restartovat)"_s);
    EXPECT_EQ(read(program()), "old program");

    // The download has already finished, so closing proceeds at once and the install starts
    // without an error.
    EXPECT_EQ(updates->closeRequested(), UpdateController::CloseStep::Close);
    EXPECT_TRUE(updates->installError().isEmpty()) << updates->installError().toStdString();
    ASSERT_TRUE(running.waitForFinished(5000));
    QElapsedTimer waited;
    waited.start();
    // The file is replaced after the sleep process exits, not during closeRequested, so it is
    // polled for up to 5 s instead of read once.
    while (read(program()) != newProgram && waited.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_EQ(read(program()), newProgram);
    // Closing was not deferred, so closeMainWindow was never emitted.
    EXPECT_EQ(closeSignals, 0);
}

TEST_F(ControllerTest, ClosingDuringTheDownloadWaitsForIt)
{
    test::FakeUpdateHost::Release stalling = release();
    stalling.stallFirst = 1; // the first transfer hangs until the low-speed limit ends it
    test::FakeUpdateHost host(stalling);
    auto updates = controller(host);
    updates->Aktualizovat_program();
    EXPECT_TRUE(updates->downloadStarted());
    QElapsedTimer waited;
    waited.start();
    // Polls until the first progress caption appears, which shows that the stalled transfer has
    // begun.
    while (!updates->windowCaption(Caption).contains(u"stahování nové verze: "_s) && waited.elapsed() < 5000)
        QThread::msleep(5);
    // The base is the caller's: a list opened meanwhile keeps the progress in the caption.
    EXPECT_EQ(updates->windowCaption(u"Vidorka - Jiné"_s), u"Vidorka - Jiné (stahování nové verze: 0%)"_s);
    updates->Aktualizovat_program(); // a second press starts no second download

    // Closing mid-download defers: Wait is returned and the close is marked pending.
    // closeMainWindow is emitted once, after the download ends.
    EXPECT_EQ(updates->closeRequested(), UpdateController::CloseStep::Wait);
    EXPECT_TRUE(updates->closePending());
    updates->waitForWorkers();
    EXPECT_EQ(closeSignals, 1);
    EXPECT_TRUE(updates->downloadFinished());
    EXPECT_EQ(host.hits(u"/aktualizace/vidorka"_s), 2); // the stalled transfer and its retry only
    EXPECT_TRUE(prompter.questions().isEmpty());
}
