/*
 * Serves a fake proof-of-work check in front of a FakeHttpServer by installing an interceptor that
 * sees each request before the server's routes. answer() holds the mutex for the whole request:
 * trap hits are counted, pass requests go to pass(), and other requests take a mode from
 * nextMode(), which uses the plan before the every-n cycle. serveCheck() stores a Challenge under
 * a fresh id and sets a verification cookie. pass() consumes that challenge and checks the answer
 * for its mode; on success it issues a pass token and marks the next request as a repeat of the
 * page.
 */
#include "support/FakeCheckSite.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

namespace vidorka::test {

namespace {

const QByteArray VerificationCookie = "fake-check-cookie-verification";
const QByteArray PassCookie = "fake-check-auth-x7"; // the suffix changes between versions of the check

// Lowercase hex of the SHA-256 digest, 64 characters for any input; proofs and results are
// compared against this form.
QByteArray sha256Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Returns the value of the first "name=value" item, or an empty array when the name is absent; the
// '=' in the test keeps "ab" from matching a cookie named "abc".
QByteArray cookieValue(const QByteArray& header, const QByteArray& name)
{
    for (const QByteArray& part : header.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.startsWith(name + '='))
            return item.mid(name.size() + 1);
    }
    return {};
}

// Fast, Invalid, Refuse and the modes that never reach serveCheck fall to "fast", so Invalid and
// Refuse look like ordinary fast checks to the client.
const char* algorithmOf(FakeCheckSite::Mode mode)
{
    using Mode = FakeCheckSite::Mode;
    switch (mode) {
    case Mode::Slow:
        return "slow";
    case Mode::MetaRefreshTag:
    case Mode::MetaRefreshHeader:
        return "metarefresh";
    case Mode::Preact:
        return "preact";
    case Mode::Unknown:
        return "hashcash-v9";
    default:
        return "fast";
    }
}

} // namespace

FakeCheckSite::FakeCheckSite(FakeHttpServer& server) : m_server(server)
{
    // The lambda captures this, so the site must outlive every request that reaches it; the
    // destructor removes the interceptor.
    m_server.intercept([this](const FakeHttpServer::Request& request, FakeHttpServer::Reply& reply) {
        return answer(request, reply);
    });
}

FakeCheckSite::~FakeCheckSite()
{
    m_server.intercept({});
}

void FakeCheckSite::plan(std::vector<Mode> modes)
{
    std::lock_guard lock(m_mutex);
    m_plan = std::move(modes);
    m_planAt = 0;
}

void FakeCheckSite::checkEvery(int n, std::vector<Mode> modes)
{
    std::lock_guard lock(m_mutex);
    m_every = n;
    m_cycle = std::move(modes);
    m_cycleAt = 0;
    m_pageRequests = 0;
}

void FakeCheckSite::setDifficulty(int difficulty)
{
    std::lock_guard lock(m_mutex);
    m_difficulty = difficulty;
}

void FakeCheckSite::setRetryAfter(QByteArray value)
{
    std::lock_guard lock(m_mutex);
    m_retryAfter = std::move(value);
}

FakeCheckSite::Stats FakeCheckSite::stats() const
{
    std::lock_guard lock(m_mutex);
    return m_stats;
}

// Called with m_mutex held. Planned modes come first and do not advance m_pageRequests, so the
// every-n count starts with the first unplanned request; e.g. checkEvery(3, {Fast, Slow}) gives
// Fast on the 3rd, Slow on the 6th and Fast again on the 9th.
FakeCheckSite::Mode FakeCheckSite::nextMode()
{
    if (m_planAt < m_plan.size())
        return m_plan[m_planAt++];
    ++m_pageRequests;
    if (m_every > 0 && !m_cycle.empty() && m_pageRequests % m_every == 0)
        return m_cycle[m_cycleAt++ % m_cycle.size()];
    return Mode::Page;
}

bool FakeCheckSite::answer(const FakeHttpServer::Request& request, FakeHttpServer::Reply& reply)
{
    std::lock_guard lock(m_mutex);
    if (request.path == QLatin1String(TrapPath)) {
        ++m_stats.trapHits;
        reply.body = "trap";
        return true;
    }
    if (request.path.endsWith(QLatin1String(PassPath))) {
        pass(request, reply);
        return true;
    }
    // The first ordinary request after a pass is taken as the page loaded again. It goes on to the
    // routes only if it carries a pass token issued here, any earlier one, and the passed check
    // was not Refuse; otherwise a new Fast check is served. Either way it takes no mode from
    // nextMode.
    if (m_repeatDue) {
        m_repeatDue = false;
        const QByteArray token = cookieValue(request.cookie, PassCookie);
        if (m_refuseRepeat || token.isEmpty() || !m_tokens.contains(QString::fromLatin1(token))) {
            serveCheck(Mode::Fast, request, reply);
            return true;
        }
        return false;
    }
    const Mode mode = nextMode();
    if (mode == Mode::Page)
        return false;
    if (mode == Mode::Throttled) {
        ++m_stats.throttled;
        reply.status = 429;
        reply.headers.emplace_back("Retry-After", m_retryAfter);
        reply.body = "<p>Too many requests</p>";
        return true;
    }
    serveCheck(mode, request, reply);
    return true;
}

void FakeCheckSite::serveCheck(Mode mode, const FakeHttpServer::Request& request,
                               FakeHttpServer::Reply& reply)
{
    ++m_stats.checks;
    Challenge c;
    c.mode = mode;
    // A fixed prefix and the serial padded to eight digits, e.g. serial 7 gives "019a00000007";
    // randomData is the first 32 hex characters of the id's digest, so it follows from the id.
    c.id = QStringLiteral("019a%1").arg(++m_serial, 8, 10, QLatin1Char('0'));
    c.randomData = QString::fromLatin1(sha256Hex(c.id.toLatin1()).left(32));
    c.target = request.target;
    c.issuedAt = QDateTime::currentDateTimeUtc();
    const bool metaRefresh = mode == Mode::MetaRefreshTag || mode == Mode::MetaRefreshHeader;
    c.refreshSeconds = metaRefresh ? 1 : 0;
    // Kept until pass() sees an answer for this id; a check that is never answered stays in the
    // map.
    m_challenges[c.id] = c;

    // The time as the site writes it, in nanoseconds.
    const QString issuedAt =
        c.issuedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("123456Z");
    // Null leaves the literal null in the challenge script and shows the deny text instead of the
    // loading text.
    QByteArray json = "null";
    if (mode != Mode::Null) {
        json = QStringLiteral("{\"rules\":{\"algorithm\":\"%1\",\"difficulty\":%2,\"report_as\":%2},"
                              "\"challenge\":{\"issuedAt\":\"%3\",\"metadata\":{\"User-Agent\":\"x\"},"
                              "\"id\":\"%4\",\"method\":\"%1\",\"randomData\":\"%5\",\"spent\":false}}")
                   .arg(QLatin1String(algorithmOf(mode)))
                   .arg(m_difficulty)
                   .arg(issuedAt, c.id, c.randomData)
                   .toUtf8();
    }
    // The query separators are written as &amp; because the link goes inside an HTML attribute.
    const QByteArray passLink = QByteArray(PassPath) + "?id=" + c.id.toLatin1() +
                                "&amp;challenge=" + c.randomData.toLatin1() + "&amp;redir=%2F";
    QByteArray head;
    if (mode == Mode::MetaRefreshTag)
        head = "<meta http-equiv=\"refresh\" content=\"1; url=" + passLink + "\">";
    if (mode == Mode::MetaRefreshHeader)
        reply.headers.emplace_back("Refresh", "1; url=" + passLink);
    const QByteArray reason =
        mode == Mode::Null ? QStringLiteral("Přístup byl odepřen &amp; zablokován.").toUtf8() : "Načítání…";
    reply.body = "<!doctype html><html><head><title>Ujišťujeme se, že nejste robot!</title>" + head +
                 "<script id=\"anubis_version\" type=\"application/json\">\"v1.21.3\"</script>"
                 "<script id=\"anubis_challenge\" type=\"application/json\">" +
                 json +
                 "</script><script id=\"anubis_base_prefix\" type=\"application/json\">\"\"</script>"
                 "</head><body><h1>Ujišťujeme se, že nejste robot!</h1><p>" +
                 reason + "</p><a href=\"" + TrapPath + "\" style=\"display:none\">x</a></body></html>";
    // pass() requires this cookie to equal the id being answered.
    reply.headers.emplace_back("Set-Cookie", VerificationCookie + '=' + c.id.toLatin1() + "; Path=/");
}

void FakeCheckSite::pass(const FakeHttpServer::Request& request, FakeHttpServer::Reply& reply)
{
    const QUrlQuery query(QUrl(request.target).query());
    const QString id = query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
    const auto reject = [&](const QString& why) {
        m_stats.rejections << why;
        reply.status = 403;
        reply.body = "<html><body><h1>Oh noes!</h1><p>invalid response</p></body></html>";
    };
    const auto found = m_challenges.find(id);
    if (found == m_challenges.end())
        return reject(QStringLiteral("unknown id"));
    // Erased before any test, so a rejected answer cannot be retried with the same id and a new
    // check page is needed.
    const Challenge c = found->second;
    m_challenges.erase(found); // a challenge is answered once
    if (cookieValue(request.cookie, VerificationCookie) != c.id.toLatin1())
        return reject(QStringLiteral("no verification cookie"));
    // The decoded redir must equal the target of the request that got the check, e.g. "/" for a
    // check served on the root page.
    if (query.queryItemValue(QStringLiteral("redir"), QUrl::FullyDecoded) != c.target)
        return reject(QStringLiteral("redir"));
    const qint64 since = c.issuedAt.msecsTo(QDateTime::currentDateTimeUtc());
    const QByteArray data = c.randomData.toLatin1();
    switch (c.mode) {
    case Mode::Fast:
    case Mode::Slow:
    case Mode::Invalid:
    case Mode::Refuse: {
        const QString nonce = query.queryItemValue(QStringLiteral("nonce"));
        const QByteArray response = query.queryItemValue(QStringLiteral("response")).toLatin1();
        bool number = false;
        nonce.toULongLong(&number);
        // The nonce must be a plain unsigned decimal without leading zeros: "0" passes, "07" and
        // "-1" are rejected.
        if (!number || (nonce.size() > 1 && nonce.startsWith(u'0')))
            return reject(QStringLiteral("nonce"));
        // With difficulty 2, sha256Hex(randomData + nonce) must equal the response and begin with
        // "00".
        if (sha256Hex(data + nonce.toLatin1()) != response ||
            !response.startsWith(QByteArray(m_difficulty, '0')))
            return reject(QStringLiteral("proof"));
        if (query.queryItemValue(QStringLiteral("elapsedTime")).isEmpty())
            return reject(QStringLiteral("elapsedTime"));
        if (c.mode == Mode::Invalid)
            return reject(QStringLiteral("invalid by plan"));
        break;
    }
    case Mode::MetaRefreshTag:
    case Mode::MetaRefreshHeader:
        if (query.queryItemValue(QStringLiteral("challenge")) != c.randomData)
            return reject(QStringLiteral("challenge"));
        // The wait is the longer of 800 ms per difficulty step and the refresh delay: difficulty 2
        // needs 1600 ms, difficulty 1 needs 1000 ms.
        if (since < std::max<qint64>(m_difficulty * 800, c.refreshSeconds * 1000))
            return reject(QStringLiteral("too early"));
        break;
    case Mode::Preact:
        if (query.queryItemValue(QStringLiteral("result")).toLatin1() != sha256Hex(data))
            return reject(QStringLiteral("result"));
        // With difficulty 2 the answer must come at least 160 ms after the check was issued.
        if (since < m_difficulty * 80)
            return reject(QStringLiteral("too early"));
        break;
    default:
        return reject(QStringLiteral("not answerable"));
    }
    ++m_stats.passes;
    // Uses the current serial, which is the number of the latest check served, not necessarily of
    // this one.
    const QString token = QStringLiteral("token%1").arg(m_serial);
    m_tokens << token;
    m_repeatDue = true;
    m_refuseRepeat = c.mode == Mode::Refuse;
    reply.status = 302;
    reply.headers.emplace_back("Location", c.target.toUtf8());
    // The C locale keeps the day and month names in English, as an Expires date needs.
    const QByteArray expires = QLocale::c()
                                   .toString(QDateTime::currentDateTimeUtc().addDays(7),
                                             QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                                   .toLatin1();
    reply.headers.emplace_back("Set-Cookie", PassCookie + '=' + token.toLatin1() +
                                                 "; Path=/; Expires=" + expires + "; HttpOnly");
    // Max-Age=0 drops the verification cookie, so the client stops sending the answered id.
    reply.headers.emplace_back("Set-Cookie", VerificationCookie + "=; Path=/; Max-Age=0");
}

} // namespace vidorka::test
