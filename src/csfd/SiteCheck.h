#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace vidorka::csfd {

// The proof-of-work check page that ČSFD may send (status 200) instead of any page asked for, as
// its script "anubis_challenge" describes it.
struct CheckPage
{
    bool denied = false;  // the challenge is null: the site's error or deny page
    bool readable = true; // false: the challenge is no JSON object the program understands
    QString algorithm;
    int difficulty = 0;
    QString id;
    QString randomData;
    QDateTime issuedAt;      // invalid when the page gives none
    QString basePrefix;      // the path the check's own addresses start with
    int refreshSeconds = -1; // what the page's meta refresh asks, -1: none
    QString reason;          // the text of the page's first <p>
};

// The check page in body, or nothing when body is no check page.
std::optional<CheckPage> readCheckPage(const QByteArray& body);
// The text of the first <p> of a page, tags removed and blanks simplified.
QString paragraphText(const QByteArray& body);
// The seconds of a Refresh value ("5; url=…"), -1 when it has none.
int refreshSeconds(const QByteArray& value);

// Lowercase hex SHA-256 of the bytes.
QByteArray sha256Hex(const QByteArray& bytes);

struct ProofOfWork
{
    bool found = false;
    quint64 nonce = 0;
    QByteArray hash; // lowercase hex
    qint64 elapsedMs = 0;
};

// The first decimal nonce (counting from 0) whose SHA-256 of data + nonce starts with difficulty
// hex zeros. Gives up after timeLimitMs or when abort is set.
ProofOfWork solveProofOfWork(const QByteArray& data, int difficulty, qint64 timeLimitMs,
                             const std::atomic_bool* abort);

// The check answers of one run, shared by all its ČSFD connections (a reset connection and the
// creator connection included): the pass cookies, the count of solved checks, the run's abort flag
// and the reason to stop the run. Lives on the thread of the run's connections; the counts may be
// read by the owner after the run.
class CheckSession final
{
public:
    static constexpr int MaxSolves = 20;

    // dataDir: where the pass cookies are kept between runs (empty: in memory only).
    explicit CheckSession(QString dataDir = {});

    void setAbortFlag(const std::atomic_bool* abort) { m_abort = abort; }
    // Told true while a check is being answered, false afterwards.
    void setShowChecking(std::function<void(bool)> show) { m_showChecking = std::move(show); }

    int answered() const;
    // Not empty: the run is to stop with this message; every further ČSFD request fails at once.
    QString stopMessage() const;

    // For the connections.
    bool aborted() const { return m_abort && m_abort->load(); }
    const std::atomic_bool* abortFlag() const { return m_abort; }
    // Sleeps in short steps; false when the run was aborted meanwhile.
    bool sleepMs(qint64 ms) const;
    void showChecking(bool on) const;
    // Whether one more solve is allowed; when not, the run is stopped.
    bool startSolve();
    void passed(const QStringList& passCookies);
    void stop(const QString& message);
    // The pass cookies still valid, in cookie-file lines.
    QStringList passCookies() const;

private:
    QString m_file;
    const std::atomic_bool* m_abort = nullptr;
    std::function<void(bool)> m_showChecking;
    mutable std::mutex m_mutex;
    int m_solves = 0;
    int m_answered = 0;
    QString m_stop;
    QStringList m_cookies;
};

namespace CheckTexts {
inline const QString Checking = QStringLiteral("Ověřování u ČSFD…");
inline const QString Unknown = QStringLiteral("ČSFD požaduje ověření, které program neumí");
inline const QString Unreadable = QStringLiteral("ČSFD poslalo stránku ověření, které program nerozumí");
inline const QString Denied = QStringLiteral("ČSFD odmítlo požadavek");
inline const QString TooHard = QStringLiteral("ČSFD požaduje příliš náročné ověření (obtížnost %1)");
inline const QString TooLong = QStringLiteral("Ověření u ČSFD trvalo příliš dlouho");
inline const QString NotPassed = QStringLiteral("ČSFD nepřijalo odpověď na ověření");
inline const QString Aborted = QStringLiteral("Ověřování u ČSFD bylo přerušeno");
inline const QString PassRefused =
    QStringLiteral("ČSFD nepřijalo ověření, které program úspěšně splnil, a požaduje ho znovu. "
                   "Načítání bylo zastaveno, zkuste to prosím později.");
inline const QString TooMany =
    QStringLiteral("ČSFD požadovalo ověření příliš často (%1krát během jednoho načítání). "
                   "Načítání bylo zastaveno, zkuste to prosím později.");
} // namespace CheckTexts

} // namespace vidorka::csfd
