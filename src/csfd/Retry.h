#pragma once

#include "csfd/HttpConnection.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

namespace vidorka {

class ErrorLog;
class Prompter;

namespace csfd {

// States of the loading window's progress bar that the retry asks for.
enum class ProgressState
{
    Normal,
    Error,
};

// What a download retry needs from its run: where to ask, where to log, how to show the bar's state
// and the run's abort flag (owned by the caller, read by the run after the current film).
struct RetryEnvironment
{
    Prompter& prompter;
    ErrorLog* errorLog = nullptr;
    std::function<void(ProgressState)> progress;
    std::atomic_bool* abortRun = nullptr;
    // The seconds left of a wait that the site asked for (429 or 503 with Retry-After), told each
    // second and 0 at its end.
    std::function<void(int secondsLeft)> throttled = {};
    // Downloads given up in a row whose last answer was not the page asked for (an anti-bot page);
    // a download whose page passes its check sets it back to 0.
    int refusedPages = 0;
};

// Whether a non-empty body is the page asked for (see PageKinds.h); an answer that fails it is a
// failed attempt of the download like a transport failure.
using PageCheck = bool (*)(const QByteArray& body);

// The downloads that go through the retry, each with its log context and question.
enum class DownloadTarget
{
    SearchPage,
    FilmPage,
    Poster,
    ImdbPage,
    LoginPage,
};

inline constexpr int AutomaticRetries = 5; // silent repetitions before the user is asked
inline constexpr int MaxThrottleSeconds = 600;
// Waits the site asks for that one download honours before its answers count as failed attempts.
inline constexpr int MaxThrottleWaits = 10;

// The wait in seconds that a 429 or 503 answer asks for with its Retry-After (seconds or an HTTP
// date, at most MaxThrottleSeconds); nothing for other answers or without a readable Retry-After.
std::optional<int> throttleSeconds(const HttpConnection::Response& response, const QDateTime& now);

// Fetches url, repeating a failed request silently with a reset connection, then logging and asking.
// An answer that asks to wait (throttleSeconds) is waited out and asked again without counting as
// a failed attempt; an abort during the wait gives the download up.
// logAddress follows the context text in the log entry (the address, or the path for a poster).
// Returns the body (possibly empty), or nothing when the download was given up (Ignore, No, Abort;
// Abort also sets the run's abort flag). With a check, an answer that is not the page asked for
// counts as a failure (an empty body is still returned at once: the caller gives it up).
std::optional<QByteArray> downloadWithRetry(ConnectionHandle& connection, const QString& url,
                                            DownloadTarget target, RetryEnvironment& env,
                                            const QString& logAddress, PageCheck check = nullptr);

// What the web service's retry decided after a failed request.
struct WebRetryDecision
{
    bool zopakovat = false; // repeat the request
    int zopakovano = 0;     // automatic repetitions so far; pass it to the next call
    bool chyba = false;     // the user gave up the request
};

// Zkouset_stazeni_znovu ("keep trying the download again"): the retry decision of the web service
// after a failed request. zopakovano counts the automatic repetitions made so far (0 for a new
// request); predmet_chyby and text_chyby are the question's caption and middle fragment (see the
// callers' table of texts). Rebuilds HTTP as a web-service connection (cookies kept, no redirects)
// whenever the request is to be repeated.
WebRetryDecision Zkouset_stazeni_znovu(ConnectionHandle& HTTP, int zopakovano, const QString& predmet_chyby,
                                       const QString& text_chyby, int limit, int pocet_opakovani,
                                       Prompter& prompter);

} // namespace csfd
} // namespace vidorka
