#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class QJsonObject;

namespace vidorka::web {

// What the service's API and its web view share: cookies, replies, page frames, log texts.

extern const char* const SessionCookie;

// A cookie of the request, empty when it has none.
QString cookieValue(const httplib::Request& req, const char* name);
QString sessionToken(const httplib::Request& req);
std::string sessionCookieHeader(const QString& token);

void answerText(httplib::Response& res, int status, const QByteArray& text);
void answerJson(httplib::Response& res, const QJsonObject& object);

QString escapeHtml(const QString& text);
QString pageHead(const QString& title);
void answerHtml(httplib::Response& res, const QString& html, int status = 200);

// The upload's members in column order (the names of the upload, "genres" plural).
extern const char* const UploadMembers[25];

// A text as a log line may carry it: control characters and quotes escaped, at most 200 characters.
QString logSafe(const QString& text);

// At most count events per address in a window (registrations), kept in memory. Thread-safe.
class AddressRate final
{
public:
    using Clock = std::chrono::steady_clock;
    AddressRate(int count, Clock::duration window) : m_count(count), m_window(window) {}

    // Counts an event of the address; false when it had its count in the window already.
    bool take(const std::string& address);

private:
    const int m_count;
    const Clock::duration m_window;
    std::mutex m_mutex;
    std::map<std::string, std::vector<Clock::time_point>> m_events;
};

} // namespace vidorka::web
