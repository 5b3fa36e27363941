#include "csfd/Retry.h"

#include "core/ErrorLog.h"
#include "core/Prompter.h"

#include <QLocale>
#include <chrono>
#include <thread>

namespace vidorka::csfd {

namespace {

constexpr int ResetReadTimeout = 10; // seconds

struct TargetTexts
{
    QString logContext; // empty: no log entry
    QString question;
    ButtonSet buttons;
};

TargetTexts textsOf(DownloadTarget target)
{
    const QString csfdQuestion =
        QStringLiteral("Nepodařilo se stáhnout data z ČSFD. Přejete si to zkusit znovu?");
    const QString adresa = QStringLiteral("\r\nadresa: ");
    switch (target) {
    case DownloadTarget::SearchPage:
        return {QStringLiteral("vyhledávání") + adresa, csfdQuestion, ButtonSet::AbortRetryIgnore};
    case DownloadTarget::FilmPage:
        return {QStringLiteral("stahování informací z ČSFD") + adresa, csfdQuestion,
                ButtonSet::AbortRetryIgnore};
    case DownloadTarget::Poster:
        return {QStringLiteral("stahování obrázku z ČSFD") + adresa + QStringLiteral("http:"), csfdQuestion,
                ButtonSet::YesNo};
    case DownloadTarget::ImdbPage:
        return {QStringLiteral("stahování informací z IMDb") + adresa,
                QStringLiteral("Nepodařilo se stáhnout data z IMDb. Přejete si to zkusit znovu?"),
                ButtonSet::AbortRetryIgnore};
    case DownloadTarget::LoginPage:
        return {QString(), csfdQuestion, ButtonSet::AbortRetryIgnore};
    }
    return {};
}

void showProgress(RetryEnvironment& env, ProgressState state)
{
    if (env.progress)
        env.progress(state);
}

bool aborted(const RetryEnvironment& env)
{
    return env.abortRun && env.abortRun->load();
}

// Waits the seconds out, telling the seconds left; false when the run was aborted meanwhile.
bool waitThrottled(RetryEnvironment& env, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int shown = -1;
    for (;;) {
        if (aborted(env))
            break;
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            break;
        const int secondsLeft = int(std::chrono::ceil<std::chrono::seconds>(left).count());
        if (secondsLeft != shown && env.throttled)
            env.throttled(shown = secondsLeft);
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(50)));
    }
    if (env.throttled)
        env.throttled(0);
    return !aborted(env);
}

} // namespace

std::optional<int> throttleSeconds(const HttpConnection::Response& response, const QDateTime& now)
{
    if (response.status != 429 && response.status != 503)
        return std::nullopt;
    const QString value = QString::fromLatin1(response.header("Retry-After")).trimmed();
    if (value.isEmpty())
        return std::nullopt;
    bool number = false;
    const qlonglong seconds = value.toLongLong(&number);
    if (number)
        return seconds < 0 ? std::nullopt
                           : std::optional<int>(int(std::min<qlonglong>(seconds, MaxThrottleSeconds)));
    // An HTTP date: "Sun, 06 Nov 1994 08:49:37 GMT".
    QDateTime at = QLocale::c().toDateTime(value, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!at.isValid())
        return std::nullopt;
    at.setTimeSpec(Qt::UTC);
    return int(std::clamp<qint64>((now.msecsTo(at) + 999) / 1000, 0, MaxThrottleSeconds));
}

std::optional<QByteArray> downloadWithRetry(ConnectionHandle& connection, const QString& url,
                                            DownloadTarget target, RetryEnvironment& env,
                                            const QString& logAddress, PageCheck check)
{
    int attempts = 0;
    int throttleWaits = 0;
    for (;;) {
        showProgress(env, ProgressState::Normal);
        HttpConnection::Response response = connection->get(url);
        bool refused = false;
        if (response.ok) {
            if (!check || response.body.isEmpty() || check(response.body)) {
                if (check)
                    env.refusedPages = 0;
                return std::move(response.body);
            }
            refused = true;
            response.error = QStringLiteral("místo požadované stránky přišla jiná (ochrana proti robotům)");
        }
        if (response.giveUp) {
            // The run stops (or was aborted): no repetition, no question.
            const TargetTexts texts = textsOf(target);
            if (env.errorLog && !texts.logContext.isEmpty() && !(env.abortRun && env.abortRun->load()))
                env.errorLog->append(texts.logContext + logAddress, response.error);
            return std::nullopt;
        }
        refused = refused || response.checkFailed;
        if (const std::optional<int> wait = throttleSeconds(response, QDateTime::currentDateTimeUtc());
            wait && throttleWaits < MaxThrottleWaits) {
            ++throttleWaits;
            if (!waitThrottled(env, *wait))
                return std::nullopt;
            continue;
        }

        if (attempts <= AutomaticRetries - 1) {
            ++attempts;
            Reset_pripojeni(connection, ResetReadTimeout);
            continue;
        }

        const TargetTexts texts = textsOf(target);
        if (env.errorLog && !texts.logContext.isEmpty())
            env.errorLog->append(texts.logContext + logAddress, response.error);
        showProgress(env, ProgressState::Error);
        attempts = 0;

        Question q;
        q.caption = QStringLiteral("Stahování dat");
        q.text = texts.question;
        q.icon = MessageIcon::Error;
        q.buttons = texts.buttons;
        if (texts.buttons == ButtonSet::YesNo) {
            q.defaultButton = Answer::Yes;
            q.cancelButton = Answer::No;
        } else {
            q.defaultButton = Answer::Retry;
            q.cancelButton = Answer::Ignore;
        }
        const int answer = env.prompter.ask(q);
        const bool retry =
            texts.buttons == ButtonSet::YesNo ? answer == Answer::Yes : answer == Answer::Retry;
        if (retry) {
            Reset_pripojeni(connection, ResetReadTimeout);
            continue;
        }
        if (refused)
            ++env.refusedPages;
        if (texts.buttons == ButtonSet::AbortRetryIgnore && answer == Answer::Abort) {
            if (env.abortRun)
                env.abortRun->store(true);
        } else {
            showProgress(env, ProgressState::Normal);
        }
        return std::nullopt;
    }
}

namespace {

// The web service's connection rebuilt with its cookies and a new read limit; it stays a
// web-service connection (no redirects), so the credentials never follow a redirect.
void resetWebConnection(ConnectionHandle& connection, int readTimeoutSeconds)
{
    QStringList cookies;
    if (connection)
        cookies = connection->cookies();
    connection = std::make_unique<HttpConnection>(HttpConnection::Kind::WebService, QString());
    connection->setReadTimeoutMs(readTimeoutSeconds * 1000);
    if (!cookies.isEmpty())
        connection->addCookies(cookies);
}

} // namespace

WebRetryDecision Zkouset_stazeni_znovu(ConnectionHandle& HTTP, int zopakovano, const QString& predmet_chyby,
                                       const QString& text_chyby, int limit, int pocet_opakovani,
                                       Prompter& prompter)
{
    if (zopakovano < pocet_opakovani) {
        const int current = HTTP ? HTTP->readTimeoutMs() / 1000 : 0;
        resetWebConnection(HTTP, current * 2);
        return {true, zopakovano + 1, false};
    }
    if (askRetry(prompter, predmet_chyby,
                 QStringLiteral("Nepodařil") + text_chyby +
                     QStringLiteral(". Přejete si to zkusit znovu?"))) {
        resetWebConnection(HTTP, limit);
        return {true, 0, false};
    }
    return {false, 0, true};
}

} // namespace vidorka::csfd
