/*
 * Tests the update logic without real downloads: parsing and showing version numbers, which update
 * addresses are allowed, and release-key signature checks. It also covers Zjistit_novou_verzi, the
 * version check with its retry rounds, host alternation and questions. Most checks inject a
 * ScriptedFetch that replays prepared answers and records every URL with its time limit. The last
 * three use networkVersionFetch against a FakeHttpServer or addresses nothing answers on. A
 * ScriptedPrompter supplies the user's answers, and its recorded questions show when the user was
 * asked.
 */
#include "TestKeys.h"
#include "support/FakeHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "update/ReleaseKey.h"
#include "update/UpdateHosts.h"
#include "update/UpdateTexts.h"
#include "update/VersionCheck.h"
#include "update/Versions.h"

#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::update;
using namespace Qt::StringLiterals;

TEST(UpdateVersions, NumbersAndDisplayForm)
{
    EXPECT_EQ(versionNumber(u"2604280"), 2604280);
    EXPECT_EQ(versionNumber(u" 2604280\r\n"), 2604280); // the version file's body is trimmed
    // Rejected forms: empty, blank, decimal, markup, negative and a 19-digit number.
    for (const QStringView bad : {u"", u"  ", u"26.04", u"<html>", u"-2604280", u"1234567890123456789"})
        EXPECT_FALSE(versionNumber(bad)) << bad.toString().toStdString();
    EXPECT_EQ(Verze_s_datem(u"2604280"_s), u"2604280 (28. 4. 2026)"_s);
    // Day and month are shown without leading zeros, as the 28. 4. case also shows.
    EXPECT_EQ(Verze_s_datem(u"2612120"_s), u"2612120 (12. 12. 2026)"_s);
}

TEST(UpdateVersions, BuiltInResources)
{
    EXPECT_FALSE(versionInfo().isEmpty());
    // The release key's public half is built in and is an Ed25519 key.
    EXPECT_TRUE(ReleaseKey::fromPem(builtInReleaseKeyPem()));
}

TEST(UpdateHosts, OnlyHttpsOrThisMachine)
{
    const struct
    {
        const char16_t* url;
        bool allowed;
    } cases[] = {
        {u"https://www.vidorka.com/verze/vidorka.txt", true},
        {u"HTTPS://update.vidorka.com/aktualizace/vidorka", true},
        {u"http://www.vidorka.com/aktualizace/vidorka", false},
        {u"http://127.0.0.1:8080/aktualizace/vidorka", true},
        {u"http://127.1.2.3/x", true},
        {u"http://localhost:99/x", true},
        {u"http://[::1]:99/x", true},
        {u"http://127.0.0.1.evil.example/x", false},
        {u"http://128.0.0.1/x", false},
        {u"ftp://127.0.0.1/x", false},
        {u"file:///usr/bin/vidorka", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAllowedUpdateUrl(QString::fromUtf16(c.url)), c.allowed)
            << QString::fromUtf16(c.url).toStdString();
}

TEST(ReleaseKey, AcceptsOnlyTheKeysOwnSignatureOfTheSameBytes)
{
    test::TestKeyPair pair;
    test::TestKeyPair other;
    const std::optional<ReleaseKey> key = ReleaseKey::fromPem(pair.publicPem());
    ASSERT_TRUE(key);
    // The literal is split because a following E or F would be read as more hex digits of the \x7f
    // escape.
    const QByteArray program = "\x7f"
                               "ELF program bytes";
    const QByteArray signature = pair.sign(program);
    EXPECT_TRUE(key->verify(program, signature));
    // A changed byte, another key's signature, a signature cut to 63 bytes, and an empty one must
    // all fail.
    EXPECT_FALSE(key->verify(program + ' ', signature));
    EXPECT_FALSE(key->verify(program, other.sign(program)));
    EXPECT_FALSE(key->verify(program, signature.left(63)));
    EXPECT_FALSE(key->verify(program, QByteArray()));
    // Text that is not a public-key PEM yields an empty optional.
    EXPECT_FALSE(ReleaseKey::fromPem("not a key"));
    EXPECT_FALSE(ReleaseKey::fromPem(pair.privatePem())); // a private key is not a public key file
}

namespace {

// Two fake bases; the tests tell which host an attempt used by the base its URL starts with.
const UpdateHosts Hosts{{u"https://one.example"_s, u"https://two.example"_s}};

// Answers the version file from a script of bodies (nothing: a failed attempt) and records
// every fetch.
struct ScriptedFetch
{
    // Taken from the front, one per fetch; nullopt stands for a failed attempt. Once the list is
    // empty, every further fetch fails too.
    QList<std::optional<QByteArray>> answers;
    // Each call's URL and time limit in milliseconds, in call order.
    QList<std::pair<QString, int>> fetches;

    VersionFetch fn()
    {
        // The lambda captures this, so the ScriptedFetch must outlive the check that calls it.
        return [this](const QString& url, int limitMs) -> std::optional<QByteArray> {
            fetches.append({url, limitMs});
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
    }
};

} // namespace

TEST(VersionCheck, SecondHostAnswersAfterTheFirstFails)
{
    // Aggregate initialisation: the answers first, then an empty fetches list.
    ScriptedFetch fetch{{std::nullopt, "2701010\n"}, {}};
    test::ScriptedPrompter prompter;
    const CheckResult r = Zjistit_novou_verzi(Hosts, u"2604280"_s, {}, prompter, fetch.fn());
    EXPECT_EQ(r.state, UpdateState::NotCurrent);
    EXPECT_EQ(r.latest, u"2701010"_s);
    EXPECT_EQ(r.hostIndex, 1);
    EXPECT_EQ(r.attempts, 2);
    ASSERT_EQ(fetch.fetches.size(), 2);
    // The version file path is appended to each base, and the time limit doubles with each
    // attempt: 125 ms, then 250 ms.
    EXPECT_EQ(fetch.fetches[0], std::make_pair(u"https://one.example/verze/vidorka.txt"_s, 125));
    EXPECT_EQ(fetch.fetches[1], std::make_pair(u"https://two.example/verze/vidorka.txt"_s, 250));
    // A success within the first round asks the user nothing.
    EXPECT_TRUE(prompter.questions().isEmpty());
}

TEST(VersionCheck, RoundsOfSixAttemptsAskBeforeTheNext)
{
    // Two failed rounds; the user asks for a third and then gives up.
    ScriptedFetch fetch;
    // Yes after the first round starts a second; No after the second ends the check, giving 2 × 6
    // = 12 attempts and two questions.
    test::ScriptedPrompter prompter({Answer::Yes, Answer::No});
    const CheckResult r = Zjistit_novou_verzi(Hosts, u"2604280"_s, {}, prompter, fetch.fn());
    EXPECT_EQ(r.state, UpdateState::Failed);
    EXPECT_EQ(r.attempts, 12);
    ASSERT_EQ(prompter.questions().size(), 2);
    EXPECT_EQ(prompter.questions()[0].caption, u"Aktualizace"_s);
    EXPECT_EQ(prompter.questions()[0].text,
              u"Nepodařilo se zjistit novou verzi. Přejete si to zkusit znovu?"_s);
    EXPECT_EQ(prompter.questions()[0].icon, MessageIcon::Error);
    // Limits double from 125 to 4000 ms and start again at 125 with each round, hence i % 6.
    const QList<int> limits = {125, 250, 500, 1000, 2000, 4000};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(fetch.fetches[i].second, limits[i % 6]) << i;
    // The hosts alternate within a round; a new round goes on from the host the last one ended on.
    EXPECT_TRUE(fetch.fetches[0].first.startsWith(Hosts.bases[0]));
    EXPECT_TRUE(fetch.fetches[5].first.startsWith(Hosts.bases[1]));
    // Attempt 5 used host 1, and the next round's first attempt stays on host 1 instead of going
    // back to host 0.
    EXPECT_TRUE(fetch.fetches[6].first.startsWith(Hosts.bases[1]));
    EXPECT_TRUE(fetch.fetches[7].first.startsWith(Hosts.bases[0]));
}

TEST(VersionCheck, Outcomes)
{
    // declined is the version the user chose not to be offered; the expected declined result is
    // true only when the version found equals it. Each case supplies six identical answers, enough
    // for one full failed round, and the prompter answers No.
    const struct
    {
        QByteArray answer;
        QString declined;
        UpdateState state;
        bool declinedResult;
        int attempts;
    } cases[] = {
        {"2701010", {}, UpdateState::NotCurrent, false, 1},
        {" 2701010\r\n", u"2701010"_s, UpdateState::NotCurrent, true, 1}, // declined: nothing offered
        {"2604280", {}, UpdateState::Current, false, 1},
        {"2511110", {}, UpdateState::Current, false, 1}, // older than the running one
        {"2701010", u"2612120"_s, UpdateState::NotCurrent, false, 1},
        // An error page in place of the version file is a failed attempt, not a version.
        {"<html>Not here</html>", {}, UpdateState::Failed, false, 6},
    };
    for (const auto& c : cases) {
        // Six copies cover a whole round, so a bad answer fails six times before the single
        // question ends the check.
        ScriptedFetch fetch{{c.answer, c.answer, c.answer, c.answer, c.answer, c.answer}, {}};
        test::ScriptedPrompter prompter({Answer::No});
        const CheckResult r = Zjistit_novou_verzi(Hosts, u"2604280"_s, c.declined, prompter, fetch.fn());
        EXPECT_EQ(r.state, c.state) << c.answer.constData();
        EXPECT_EQ(r.declined, c.declinedResult) << c.answer.constData();
        // A version equal to or older than the running one is Current after one attempt.
        EXPECT_EQ(r.attempts, c.attempts) << c.answer.constData();
    }
}

TEST(VersionCheck, OfferAsksUnlessAutomatic)
{
    test::ScriptedPrompter none;
    // With 0 the result is Download and no question is asked.
    EXPECT_EQ(offerNewVersion(none, 0), OfferChoice::Download);
    EXPECT_TRUE(none.questions().isEmpty());

    const struct
    {
        int answer;
        OfferChoice choice;
    } cases[] = {{0, OfferChoice::Decline}, {1, OfferChoice::Remind}, {2, OfferChoice::Download}};
    for (const auto& c : cases) {
        test::ScriptedPrompter prompter({c.answer});
        EXPECT_EQ(offerNewVersion(prompter, 1), c.choice);
        ASSERT_EQ(prompter.questions().size(), 1);
        const Question& q = prompter.questions().constFirst();
        EXPECT_EQ(q.caption, u"Aktualizace"_s);
        EXPECT_EQ(q.icon, MessageIcon::Question);
        EXPECT_EQ(q.captions, QStringList({u"&Nepřipomínat"_s, u"&Připomenout příště"_s, u"&Stáhnout"_s}));
        // Cancelling picks button 1, the reminder.
        EXPECT_EQ(q.cancelButton, 1);
        EXPECT_TRUE(
            q.text.startsWith(u"Je k dispozici nová verze programu. Přejete si ji stáhnout?\rBěhem"_s));
    }
}

TEST(VersionCheck, OverTheNetworkTheRefusingHostIsPassedOver)
{
    test::FakeHttpServer second;
    second.page(u"/verze/vidorka.txt"_s, "2701010");
    // The first base refuses connections, so its attempt fails and the second host answers on
    // attempt two.
    const UpdateHosts hosts{{test::FakeHttpServer::refusedBase(), second.base()}};
    test::ScriptedPrompter prompter;
    const CheckResult r = Zjistit_novou_verzi(hosts, u"2604280"_s, {}, prompter, networkVersionFetch());
    EXPECT_EQ(r.state, UpdateState::NotCurrent);
    EXPECT_EQ(r.hostIndex, 1);
    EXPECT_EQ(r.attempts, 2);
}

// The automatic check at start stays quiet when no host can be reached at all; hosts that answer
// with errors, and a check the user asked for, keep the retry question.
TEST(VersionCheck, TheAutomaticCheckWithoutANetworkAsksNothing)
{
    test::FakeHttpServer failing;
    test::FakeHttpServer::Route broken;
    broken.status = 500;
    failing.route(u"/verze/vidorka.txt"_s, broken);
    // offline has only refusing hosts; erring has one host that answers the version file with HTTP
    // 500.
    const UpdateHosts offline{{test::FakeHttpServer::refusedBase(), test::FakeHttpServer::refusedBase()}};
    const UpdateHosts erring{{failing.base(), test::FakeHttpServer::refusedBase()}};
    struct Case
    {
        const UpdateHosts& hosts;
        bool automatic;
        int questions;
    };
    // Only the automatic check with no reachable host stays silent. A check the user asked for, or
    // a host answering with an error, still asks once.
    for (const Case& c : {Case{offline, true, 0}, Case{offline, false, 1}, Case{erring, true, 1}}) {
        test::ScriptedPrompter prompter({Answer::No});
        // nullptr fills the parameter before the automatic flag.
        const CheckResult r = Zjistit_novou_verzi(c.hosts, u"2604280"_s, {}, prompter, networkVersionFetch(),
                                                  nullptr, c.automatic);
        EXPECT_EQ(r.state, UpdateState::Failed);
        EXPECT_EQ(r.attempts, 6);
        EXPECT_EQ(prompter.questions().size(), c.questions) << c.automatic;
    }
}

TEST(VersionCheck, PlainHttpToAnotherMachineIsNeverFetched)
{
    // Would be reached if plain HTTP were allowed: the address is checked before connecting.
    const UpdateHosts hosts{{u"http://192.0.2.1"_s, u"http://192.0.2.2"_s}};
    test::ScriptedPrompter prompter({Answer::No});
    // 192.0.2.x is a range reserved for documentation, so the check must refuse both hosts by
    // scheme. It counts them as a full round of six failed attempts.
    const CheckResult r = Zjistit_novou_verzi(hosts, u"2604280"_s, {}, prompter, networkVersionFetch());
    EXPECT_EQ(r.state, UpdateState::Failed);
    EXPECT_EQ(r.attempts, 6);
}
