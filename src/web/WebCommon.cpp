/*
 * Helpers shared by the API and web view handlers: the session cookie read and built, replies
 * filled as text, JSON or HTML, text escaped for log lines, and an in-memory per-address rate
 * limit whose map is guarded by its mutex.
 */
#include "web/WebCommon.h"

#include "web/WebStore.h"
#include "web/WebView.h"
#include "web/WebViewRoutes.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vidorka::web {

const char* const SessionCookie = "vidorka_session";

QString cookieValue(const httplib::Request& req, const char* name)
{
    const QString cookies = QString::fromStdString(req.get_header_value("Cookie"));
    const QString prefix = QString::fromLatin1(name) + u'=';
    // Pairs are split on ';' and trimmed. The first pair with the name wins, so a repeated cookie
    // yields its first value, and a missing one gives an empty string.
    for (const QString& part : cookies.split(u';')) {
        const QString item = part.trimmed();
        if (item.startsWith(prefix))
            return item.mid(prefix.size());
    }
    return {};
}

QString sessionToken(const httplib::Request& req)
{
    return cookieValue(req, SessionCookie);
}

std::string sessionCookieHeader(const QString& token)
{
    // The cookie lives as long as the store's idle limit, and SameSite=Strict keeps requests from
    // other sites from carrying it.
    return std::string(SessionCookie) + '=' + token.toStdString() +
           "; Path=/; Max-Age=" + std::to_string(web::WebStore::SessionIdleSeconds) +
           "; Secure; HttpOnly; SameSite=Strict";
}

void answerText(httplib::Response& res, int status, const QByteArray& text)
{
    res.status = status;
    res.set_content(text.toStdString(), "text/plain; charset=utf-8");
}

void answerJson(httplib::Response& res, const QJsonObject& object)
{
    res.set_content(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json; charset=utf-8");
}

QString escapeHtml(const QString& text)
{
    return view::escapeHtml(text);
}

const char* const UploadMembers[25] = {
    "title",      "originalTitle", "genres",     "director",  "country",   "year",    "length",
    "csfdRating", "imdbRating",    "userRating", "watched",   "addedDate", "custom1", "custom2",
    "custom3",    "actors",        "minLength",  "maxLength", "content",   "files",   "poster",
    "url",        "note",          "hd",         "serial",
};

QString pageHead(const QString& title)
{
    return QStringLiteral("<!DOCTYPE html><html lang=\"cs\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>") +
           escapeHtml(title) +
           QStringLiteral(
               "</title><link rel=\"stylesheet\" href=\"/static/app.css\"></head><body class=\"login\">");
}

void answerHtml(httplib::Response& res, const QString& html, int status)
{
    answerPage(res, html, status);
}

QString logSafe(const QString& text)
{
    QString out;
    // The cut to 200 characters is made on the input, before escaping, so the escaped text can be
    // longer.
    for (const QChar c : text.left(200)) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                 c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            out += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

bool AddressRate::take(const std::string& address)
{
    std::lock_guard lock(m_mutex);
    const Clock::time_point now = Clock::now();
    for (auto it = m_events.begin(); it != m_events.end();) {
        // Each call sweeps every address, dropping events older than the window and erasing
        // addresses left with none, so the map holds only addresses active within the window.
        std::erase_if(it->second, [&](Clock::time_point t) { return now - t > m_window; });
        it = it->second.empty() ? m_events.erase(it) : std::next(it);
    }
    std::vector<Clock::time_point>& events = m_events[address];
    // A refused attempt is not recorded. With count 3 and a one-hour window, events at 10:00,
    // 10:10 and 10:20 refuse one at 10:30; one just after 11:00 passes once the 10:00 event has
    // aged out.
    if (int(events.size()) >= m_count)
        return false;
    events.push_back(now);
    return true;
}

} // namespace vidorka::web
