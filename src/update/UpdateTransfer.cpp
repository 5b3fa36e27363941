/*
 * Runs single HTTP(S) requests for the update files through one libcurl easy handle per object.
 * Each get or head resets the handle, then sets the address rules, certificate checks, limits and
 * callbacks, performs the transfer and turns the outcome into a Response. A TransferState on
 * perform's stack links the curl callbacks to the response body, the byte limit, the caller's
 * progress function and the abort flag. It is valid only while curl_easy_perform runs. libcurl's
 * global initialisation runs once per process, before the first handle is created.
 */
#include "update/UpdateTransfer.h"

#include "update/UpdateHosts.h"

#include <curl/curl.h>
#include <mutex>

namespace vidorka::update {

namespace {

const char* const ClientUserAgent = "Mozilla/5.0 (compatible; Vidorka)";

void initCurlOnce()
{
    // std::call_once keeps curl_global_init to a single run, even when several threads create
    // their first UpdateTransfer at the same time.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Shared by collectBody and onProgress through the curl user-data pointers. lastReceived and
// lastTotal start at -1, so the first progress report always counts as a change and is passed on.
struct TransferState
{
    QByteArray* body = nullptr;
    qint64 maxBytes = 0;
    const UpdateTransfer::Progress* progress = nullptr;
    const std::atomic_bool* abort = nullptr;
    qint64 lastReceived = -1;
    qint64 lastTotal = -1;
};

// Appends each chunk to the body. With maxBytes 2000, a body of 1500 bytes and a 600-byte chunk,
// the total of 2100 exceeds the limit, so 0 is returned and curl ends with a write error. This
// also catches answers that announced no length.
size_t collectBody(char* data, size_t size, size_t count, void* target)
{
    auto* state = static_cast<TransferState*>(target);
    const auto n = qsizetype(size * count);
    if (state->maxBytes > 0 && state->body->size() + n > state->maxBytes)
        return 0; // ends the transfer with a write error
    state->body->append(data, n);
    return size * count;
}

// A non-zero return makes curl abort the transfer. curl calls this repeatedly even without new
// data, so the caller's progress function runs only when received or total changed.
int onProgress(void* target, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto* state = static_cast<TransferState*>(target);
    if (state->abort && state->abort->load())
        return 1;
    if (state->progress && *state->progress &&
        (received != state->lastReceived || total != state->lastTotal)) {
        state->lastReceived = received;
        state->lastTotal = total;
        (*state->progress)(qint64(received), qint64(total));
    }
    return 0;
}

} // namespace

UpdateTransfer::UpdateTransfer()
{
    initCurlOnce();
    // curl_easy_init may return null. perform then answers every request with "no HTTP client".
    m_curl = curl_easy_init();
}

UpdateTransfer::~UpdateTransfer()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
}

UpdateTransfer::Response UpdateTransfer::get(const QString& url, const TransferLimits& limits,
                                             const Progress& progress, const std::atomic_bool* abort)
{
    return perform(url, false, limits, progress, abort);
}

UpdateTransfer::Response UpdateTransfer::head(const QString& url, const TransferLimits& limits,
                                              const std::atomic_bool* abort)
{
    return perform(url, true, limits, {}, abort);
}

UpdateTransfer::Response UpdateTransfer::perform(const QString& url, bool headOnly,
                                                 const TransferLimits& limits, const Progress& progress,
                                                 const std::atomic_bool* abort)
{
    Response r;
    if (!m_curl) {
        r.error = QStringLiteral("no HTTP client");
        return r;
    }
    // The address is checked before curl sees it. The error text says HTTPS even when a plain-HTTP
    // address was refused for not being loopback.
    if (!isAllowedUpdateUrl(url)) {
        r.error = QStringLiteral("not an HTTPS address: %1").arg(url);
        return r;
    }
    // Only an address already allowed as http: (a loopback host) unlocks plain HTTP in curl; every
    // other address gets HTTPS only.
    const bool plainAllowed = url.startsWith(u"http:", Qt::CaseInsensitive);
    TransferState state;
    state.body = &r.body;
    state.maxBytes = limits.maxBytes;
    state.progress = &progress;
    state.abort = abort;
    // curl writes its detailed failure message into this stack buffer, so the buffer is unset
    // again right after the transfer.
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8();

    // Resetting drops every option of the previous request, so each call must set all of them
    // again.
    curl_easy_reset(m_curl);
    curl_easy_setopt(m_curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, plainAllowed ? "http,https" : "https");
    // Redirects are restricted to HTTPS even when the first address was loopback HTTP, so a
    // redirect cannot lead to plain HTTP.
    curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // With FAILONERROR, a status of 400 or above fails the transfer, so an error page never counts
    // as ok.
    curl_easy_setopt(m_curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(m_curl, CURLOPT_USERAGENT, ClientUserAgent);
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, headOnly ? 1L : 0L);
    // A value of 0 leaves curl's timeout off, which matches the rule of TransferLimits. A
    // lowSpeedSeconds of 0 likewise sets a speed limit of 0, which turns the stall check off.
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectMs));
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, long(limits.totalMs));
    // A trickle of a few bytes a second counts as a stall: it would hold the transfer for hours.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedSeconds > 0 ? MinBytesPerSecond : 0L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, long(limits.lowSpeedSeconds));
    // MAXFILESIZE refuses an answer whose announced length is too large before its body is read.
    // collectBody covers answers that announce no length.
    if (limits.maxBytes > 0)
        curl_easy_setopt(m_curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &state);
    // Progress callbacks are turned on even when no progress function is given, because onProgress
    // is also where the abort flag is polled.
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(m_curl);
    // Status and length are read even after a failure. A length of -1 from curl means none was
    // announced.
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_off_t length = -1;
    if (curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        r.contentLength = qint64(length);
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, nullptr);
    r.ok = code == CURLE_OK;
    if (!r.ok) {
        // curl's detailed message is preferred; when the buffer stayed empty, the generic text for
        // the code is used.
        r.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
        r.unreachable = code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
                        code == CURLE_COULDNT_CONNECT;
        // Any partial body is dropped, so a failed Response never carries data.
        r.body.clear();
    }
    return r;
}

} // namespace vidorka::update
