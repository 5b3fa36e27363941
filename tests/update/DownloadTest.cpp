/*
 * Runs the Taktualizace download worker directly against local FakeUpdateHosts. It checks the
 * DownloadResult, the file left in the temporary folder, the prompter's questions and the reported
 * events. The cases cover a good release, faults on one or both hosts, a retry answered Yes, a
 * stalled transfer and a pending close. Each worker gets the two bases, the folder to write into
 * and the fixture key, and reports events through the callback from Events::fn.
 */
#include "FakeUpdateHost.h"
#include "TestKeys.h"
#include "support/FakeHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "update/Taktualizace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::update;
using namespace Qt::StringLiterals;

namespace {

// Records every (event, percent) callback in order. The lambda from fn() captures this, so the
// Events object must outlive any worker holding it.
struct Events
{
    QList<std::pair<DownloadEvent, int>> seen;
    std::function<void(DownloadEvent, int)> fn()
    {
        return [this](DownloadEvent e, int percent) {
            seen.append({e, percent});
        };
    }
    int count(DownloadEvent e) const
    {
        int n = 0;
        for (const auto& s : seen)
            n += s.first == e ? 1 : 0;
        return n;
    }
};

class DownloadTest : public ::testing::Test
{
protected:
    test::TestKeyPair pair;
    // 300 KiB of filler plus a marker; tests compare the written file with these exact bytes.
    QByteArray program = QByteArray(300 * 1024, '\x5a') + "the new program";
    QTemporaryDir dir;
    std::atomic_bool closePending{false};
    Events events;

    // With headLength -1 and no stalls, this release downloads cleanly and verifies against the
    // fixture key.
    test::FakeUpdateHost::Release good() { return {"2701010", program, pair.sign(program), -1, 0}; }

    // The worker receives both bases, 0, the output folder and the fixture's public key.
    // lowSpeedSeconds stays at 30 except in the stall test, which lowers it so that test ends
    // quickly.
    DownloadSettings settings(const QString& base1, const QString& base2, int lowSpeedSeconds = 30)
    {
        DownloadSettings s{{{base1, base2}}, 0, dir.path(), *ReleaseKey::fromPem(pair.publicPem())};
        s.lowSpeedSeconds = lowSpeedSeconds;
        return s;
    }
    QString written() const { return QDir(dir.path()).absoluteFilePath(u"Vidorka.tmp"_s); }
};

} // namespace

TEST_F(DownloadTest, AGoodReleaseIsWrittenBesideTheProgram)
{
    test::FakeUpdateHost host(good());
    test::ScriptedPrompter prompter;
    Taktualizace worker(settings(host.base(), host.base()), prompter, closePending, events.fn());
    const DownloadResult r = worker.run();
    EXPECT_TRUE(r.written) << r.reason.toStdString();
    EXPECT_EQ(r.path, written());
    QFile f(written());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), program);
    // The program's length is asked for once with HEAD. The wrong-length case shows that this
    // length is checked against the transfer.
    EXPECT_EQ(host.hits(u"/aktualizace/vidorka"_s, "HEAD"), 1);
    // Caption events: begins at 0 %, climbs, ends with the finished state.
    ASSERT_FALSE(events.seen.isEmpty());
    EXPECT_EQ(events.seen.constFirst(), std::make_pair(DownloadEvent::Started, 0));
    EXPECT_EQ(events.seen.constLast().first, DownloadEvent::Finished);
    int last = 0;
    // Progress percentages never go backwards and never pass 100.
    for (const auto& [e, percent] : events.seen) {
        if (e == DownloadEvent::Progress) {
            EXPECT_GE(percent, last);
            EXPECT_LE(percent, 100);
            last = percent;
        }
    }
}

TEST_F(DownloadTest, FaultsAreRetriedOnTheOtherHostAndNeverWritten)
{
    test::FakeUpdateHost::Release wrongLength = good();
    wrongLength.headLength = program.size() - 1;
    test::FakeUpdateHost::Release badSignature = good();
    badSignature.signature = test::TestKeyPair().sign(program);
    test::FakeUpdateHost::Release noSignature = good();
    noSignature.signature.clear();
    test::FakeUpdateHost::Release tampered = good();
    // Writing into the copy detaches it from the shared data, so only this release carries the
    // changed byte and its signature no longer matches.
    tampered.program[10] = 'X';

    const struct
    {
        const char* name;
        test::FakeUpdateHost::Release release;
        const char* reason;
    } cases[] = {
        {"wrong HEAD length", wrongLength, "length mismatch"},
        {"signature by another key", badSignature, "bad signature"},
        {"no signature", noSignature, "signature missing"},
        {"program changed after signing", tampered, "bad signature"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Host 1 has the fault, host 2 the good release: the second attempt succeeds.
        test::FakeUpdateHost faulty(c.release);
        test::FakeUpdateHost second(good());
        {
            test::ScriptedPrompter prompter;
            Taktualizace worker(settings(faulty.base(), second.base()), prompter, closePending, events.fn());
            const DownloadResult r = worker.run();
            EXPECT_TRUE(r.written);
            EXPECT_EQ(r.attempts, 2);
            EXPECT_EQ(r.hostIndex, 1);
        }
        // Removed so that the second half starts with an empty folder, which the end of the case
        // asserts.
        QFile::remove(written());
        // Both hosts faulty: six attempts, the question, No: nothing on disk.
        test::ScriptedPrompter prompter({Answer::No});
        Taktualizace worker(settings(faulty.base(), faulty.base()), prompter, closePending, events.fn());
        const DownloadResult r = worker.run();
        EXPECT_FALSE(r.written);
        EXPECT_EQ(r.attempts, 6);
        EXPECT_TRUE(r.reason.startsWith(QString::fromLatin1(c.reason))) << r.reason.toStdString();
        EXPECT_FALSE(QFile::exists(written()));
        // Not even a partial file remains: a rejected download leaves the folder empty.
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
        ASSERT_EQ(prompter.questions().size(), 1);
        EXPECT_EQ(prompter.questions()[0].text,
                  u"Nepodařilo se stáhnout novou verzi. Přejete si to zkusit znovu?"_s);
        EXPECT_EQ(prompter.questions()[0].caption, u"Aktualizace"_s);
    }
}

TEST_F(DownloadTest, YesStartsAnotherRoundOnTheSameHost)
{
    test::FakeUpdateHost host(good());
    test::FakeUpdateHost::Release broken = good();
    broken.signature.clear();
    host.setRelease(broken);
    test::FakeUpdateHost refused;
    // Host 1 refuses, host 2 has no signature yet; it is published while the user is asked.
    class PublishingPrompter final : public Prompter
    {
    public:
        std::function<void()> publish;
        int asked = 0;
        int ask(const Question&) override
        {
            ++asked;
            publish();
            return Answer::Yes;
        }
    } prompter;
    prompter.publish = [&] {
        host.setRelease(good());
    };
    // Host 1 refuses connections and host 2 serves no signature, so all six attempts of the first
    // round fail.
    Taktualizace worker(settings(test::FakeHttpServer::refusedBase(), host.base()), prompter, closePending,
                        events.fn());
    const DownloadResult r = worker.run();
    EXPECT_TRUE(r.written);
    EXPECT_EQ(prompter.asked, 1);
    // The round ended on host 2 and the next round starts there: attempt 7 succeeds.
    EXPECT_EQ(r.attempts, 7);
    EXPECT_EQ(r.hostIndex, 1);
    // Each failed attempt restored the plain caption.
    EXPECT_EQ(events.count(DownloadEvent::Failed), 6);
}

TEST_F(DownloadTest, AStalledTransferEndsByTheLowSpeedLimit)
{
    test::FakeUpdateHost::Release stalling = good();
    stalling.stallFirst = 1;
    test::FakeUpdateHost host(stalling);
    test::ScriptedPrompter prompter;
    // A 1-second low-speed limit ends the stalled first transfer quickly. The retry, on the second
    // base that points at the same host, gets the full program.
    Taktualizace worker(settings(host.base(), host.base(), 1), prompter, closePending, events.fn());
    const DownloadResult r = worker.run();
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.attempts, 2);
    EXPECT_EQ(host.hits(u"/aktualizace/vidorka"_s), 2);
}

TEST_F(DownloadTest, APendingCloseGivesUpWithoutAsking)
{
    // Set before running, so after a full round of six failed attempts the worker returns without
    // the retry question.
    closePending = true;
    test::ScriptedPrompter prompter; // any question fails the test
    const QString refused = test::FakeHttpServer::refusedBase();
    Taktualizace worker(settings(refused, refused), prompter, closePending, events.fn());
    const DownloadResult r = worker.run();
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.attempts, 6);
    EXPECT_TRUE(prompter.questions().isEmpty());
}
