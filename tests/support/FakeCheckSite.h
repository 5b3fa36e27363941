#pragma once

#include "support/FakeHttpServer.h"

#include <QDateTime>
#include <QStringList>
#include <map>
#include <mutex>
#include <vector>

namespace vidorka::test {

// The proof-of-work check of the site in front of a FakeHttpServer's pages: chosen page requests
// get a check page instead, and the pass address checks the answer as the real check does (the
// proof, the time since the challenge, the verification cookie, the address to return to) and
// sets a pass cookie whose name carries a suffix. Every check page carries a trap link.
class FakeCheckSite final
{
public:
    enum class Mode
    {
        Page,              // the page itself
        Fast,              // proof of work
        Slow,              // the same proof, another name
        MetaRefreshTag,    // wait, the refresh in a meta tag
        MetaRefreshHeader, // wait, the refresh in a Refresh header
        Preact,            // wait, then the hash of the data
        Unknown,           // an algorithm the program does not know
        Null,              // a null challenge: the site's deny page
        Invalid,           // a fast check whose pass answers 403 "invalid response"
        Refuse,            // a fast check passed, then the page checked again at once
        Throttled,         // 429 with Retry-After
    };

    static constexpr const char* PassPath = "/.within.website/x/cmd/anubis/api/pass-challenge";
    static constexpr const char* TrapPath = "/.within.website/x/trap";

    explicit FakeCheckSite(FakeHttpServer& server);
    ~FakeCheckSite();
    FakeCheckSite(const FakeCheckSite&) = delete;
    FakeCheckSite& operator=(const FakeCheckSite&) = delete;

    // The modes of the next page requests in turn; pages after them are served. The repeat of a
    // page right after its pass is not counted.
    void plan(std::vector<Mode> modes);
    // Every n-th page request (n, 2n, …) gets the next of the modes in turn.
    void checkEvery(int n, std::vector<Mode> modes);
    void setDifficulty(int difficulty);
    void setRetryAfter(QByteArray value); // the Retry-After of Throttled, "1" unless set

    struct Stats
    {
        int checks = 0;         // check pages served
        int passes = 0;         // answers accepted
        QStringList rejections; // why answers were refused
        int trapHits = 0;
        int throttled = 0;
    };
    Stats stats() const;

private:
    struct Challenge
    {
        Mode mode = Mode::Fast;
        QString id, randomData, target;
        QDateTime issuedAt;
        int refreshSeconds = 0;
    };

    bool answer(const FakeHttpServer::Request& request, FakeHttpServer::Reply& reply);
    Mode nextMode();
    void serveCheck(Mode mode, const FakeHttpServer::Request& request, FakeHttpServer::Reply& reply);
    void pass(const FakeHttpServer::Request& request, FakeHttpServer::Reply& reply);

    FakeHttpServer& m_server;
    mutable std::mutex m_mutex;
    std::vector<Mode> m_plan;
    std::size_t m_planAt = 0;
    int m_every = 0;
    std::vector<Mode> m_cycle;
    std::size_t m_cycleAt = 0;
    int m_pageRequests = 0;
    int m_difficulty = 2;
    QByteArray m_retryAfter = "1";
    std::map<QString, Challenge> m_challenges;
    QStringList m_tokens;
    bool m_repeatDue = false;
    bool m_refuseRepeat = false;
    int m_serial = 0;
    Stats m_stats;
};

} // namespace vidorka::test
