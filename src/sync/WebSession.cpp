/*
 * Sends multipart POSTs to the web service with a retry loop and logs in on top of it. post checks
 * the base address first, then repeats the same request through the one connection: a 2xx reply
 * returns its body and status, a 413 tells the user and stops, and any other failure goes to
 * Zkouset_stazeni_znovu, which decides whether to try again. Prihlaseni calls post, reads the
 * login answer and, on a refusal, shows its text and runs clearPassword through the UI dispatcher.
 * m_lastError is cleared at the start of each post.
 */
#include "sync/WebSession.h"

#include "core/Endpoints.h"
#include "core/Prompter.h"
#include "core/UiDispatcher.h"
#include "csfd/Retry.h"
#include "sync/Multipart.h"
#include "sync/SyncProtocol.h"

#include <QUrl>

namespace vidorka::sync {

namespace {

// Handed to Zkouset_stazeni_znovu together with ReadTimeoutAfterYes on every failed attempt.
constexpr int RetriesBeforeAsking = 4;
constexpr int ReadTimeoutAfterYes = 500; // seconds

} // namespace

RetryTexts loginTexts(const Endpoints& endpoints)
{
    return {QStringLiteral("Přihlášení na ") + endpoints.webName,
            QStringLiteral("o se odeslat data na ") + endpoints.webName};
}

RetryTexts checkTexts()
{
    return {QStringLiteral("Synchronizace"), QStringLiteral("a se synchronizace")};
}

RetryTexts uploadTexts(const Endpoints& endpoints)
{
    return {QStringLiteral("Nahrání na ") + endpoints.webName,
            QStringLiteral("o se odeslat data na ") + endpoints.webName};
}

RetryTexts downloadTexts(const Endpoints& endpoints)
{
    return {QStringLiteral("Synchronizace"), QStringLiteral("o se stáhnout data ze ") + endpoints.webName};
}

QString tooLargeText(const QByteArray& reply, const Endpoints& endpoints)
{
    // A 413 body starting with "quota" gets the full-storage text; any other body, empty included,
    // gets the plain too-large text.
    if (reply.startsWith("quota"))
        return QStringLiteral("Na ") + endpoints.webName +
               QStringLiteral(" již pro Váš účet není místo, data nebyla uložena.\rUvolněte místo smazáním "
                              "některého seznamu, nebo požádejte správce o větší prostor.");
    return QStringLiteral("Data jsou pro ") + endpoints.webName +
           QStringLiteral(" příliš velká a nebyla uložena.");
}

bool isSafeWebBase(const QString& base)
{
    // StrictMode makes a malformed base invalid instead of being fixed up; a base without a host
    // fails too.
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    const QString host = url.host();
    if (host == u"localhost" || host == u"::1")
        return true;
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4 || parts[0] != u"127")
        return false;
    for (const QString& part : parts) {
        if (!isDigits(part) || part.size() > 3 || part.toInt() > 255)
            return false;
    }
    return true;
}

WebSession::WebSession(const Endpoints& endpoints, Prompter& prompter)
    : m_endpoints(endpoints), m_prompter(prompter),
      m_connection(std::make_unique<csfd::HttpConnection>(csfd::HttpConnection::Kind::WebService, QString()))
{}

WebSession::~WebSession() = default;

std::optional<WebSession::Reply> WebSession::post(const QString& path, const MultipartData& form,
                                                  const RetryTexts& texts)
{
    m_lastError.clear();
    // Checked before any traffic, so an unsafe base fails without asking the user.
    if (!isSafeWebBase(m_endpoints.webBase)) {
        m_lastError = QStringLiteral("the web service address is neither HTTPS nor this machine: ") +
                      m_endpoints.webBase;
        return std::nullopt;
    }
    const QString url = m_endpoints.webBase + path;
    // Built once, so every retry sends the same bytes.
    const QByteArray body = form.body();
    const QByteArray contentType = form.contentType();
    int zopakovano = 0;
    for (;;) {
        const csfd::HttpConnection::Response response = m_connection->post(url, body, contentType);
        if (response.ok && response.status >= 200 && response.status < 300)
            return Reply{response.body, response.status};
        // The error box offers only Ok, and m_lastError keeps its text for the caller.
        if (response.status == 413) {
            // The service will not take this much; asking again would not help.
            m_lastError = tooLargeText(response.body, m_endpoints);
            Question q;
            q.caption = texts.caption;
            q.text = m_lastError;
            q.icon = MessageIcon::Error;
            q.buttons = ButtonSet::Ok;
            m_prompter.ask(q);
            return std::nullopt;
        }
        // The status when the transfer worked but was not 2xx, otherwise the connection's own
        // error text.
        m_lastError = response.ok ? QStringLiteral("HTTP status %1").arg(response.status) : response.error;
        const csfd::WebRetryDecision decision =
            csfd::Zkouset_stazeni_znovu(m_connection, zopakovano, texts.caption, texts.fragment,
                                        ReadTimeoutAfterYes, RetriesBeforeAsking, m_prompter);
        // Stops on an error from the helper or when it decides not to repeat; m_lastError still
        // holds the last failure.
        if (decision.chyba || !decision.zopakovat)
            return std::nullopt;
        // The helper's count is carried into the next attempt.
        zopakovano = decision.zopakovano;
    }
}

bool WebSession::Prihlaseni(const MultipartData& form, UiDispatcher& ui,
                            const std::function<void()>& clearPassword)
{
    const std::optional<Reply> reply = post(QStringLiteral("/external-login"), form, loginTexts(m_endpoints));
    // A failed post returns false with post's m_lastError and shows no login message.
    if (!reply)
        return false;
    const LoginAnswer answer = readLoginAnswer(reply->body);
    if (answer.kind == LoginAnswer::Success)
        return true;
    // The refusal text is also kept in m_lastError for the caller.
    m_lastError = loginFailureText(answer);
    Question q;
    q.caption = QStringLiteral("Synchronizace");
    q.text = m_lastError;
    q.icon = MessageIcon::Error;
    q.buttons = ButtonSet::Ok;
    m_prompter.ask(q);
    if (clearPassword)
        ui.runBlocking(clearPassword);
    return false;
}

} // namespace vidorka::sync
