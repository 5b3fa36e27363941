#pragma once

#include "csfd/HttpConnection.h"

#include <QString>
#include <functional>
#include <optional>

namespace vidorka {

class Prompter;
class UiDispatcher;
struct Endpoints;

namespace sync {

class MultipartData;

// The caption and the middle fragment of a request's retry question.
struct RetryTexts
{
    QString caption;
    QString fragment;
};

// The retry texts of the web-service requests.
RetryTexts loginTexts(const Endpoints& endpoints);
RetryTexts checkTexts();
RetryTexts uploadTexts(const Endpoints& endpoints);
RetryTexts downloadTexts(const Endpoints& endpoints);

// What the user is told when the service refuses a request as too large (413): its storage for
// the account is full ("quota" reply), or the request is larger than it takes.
QString tooLargeText(const QByteArray& reply, const Endpoints& endpoints);

// Whether the digest may travel to base: HTTPS, or plain HTTP to this machine only.
bool isSafeWebBase(const QString& base);

// One web-service connection of a worker run, with the retry protocol. Lives on the worker
// thread that created it; the questions go through the Prompter.
class WebSession final
{
public:
    WebSession(const Endpoints& endpoints, Prompter& prompter);
    ~WebSession();
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    struct Reply
    {
        QByteArray body;
        long status = 0;
    };

    // POSTs the form to WebBase + path; nothing when the user gave up (or the base is not safe).
    // Any status other than 2xx, a redirect included, is a failed attempt.
    std::optional<Reply> post(const QString& path, const MultipartData& form, const RetryTexts& texts);

    // Prihlaseni (log in): POSTs the form to "/external-login" and tells a refusal to the user.
    // clearPassword runs on the UI thread after a refusal.
    bool Prihlaseni(const MultipartData& form, UiDispatcher& ui, const std::function<void()>& clearPassword);

    // Why the last request failed without asking (empty otherwise).
    const QString& lastError() const { return m_lastError; }
    const csfd::HttpConnection& connection() const { return *m_connection; }

private:
    const Endpoints& m_endpoints;
    Prompter& m_prompter;
    csfd::ConnectionHandle m_connection;
    QString m_lastError;
};

} // namespace sync
} // namespace vidorka
