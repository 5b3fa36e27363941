#include "csfd/SiteCheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <chrono>
#include <thread>

namespace vidorka::csfd {

namespace {

// The pass cookies in cookie-file lines, kept in the data folder between runs.
const QString PassCookieFile = QStringLiteral("ověření ČSFD.txt");

// The JSON text of the script with the given id, or nothing when the page has no such script.
std::optional<QString> scriptJson(const QString& page, const QString& id)
{
    const QRegularExpression re(QStringLiteral("<script\\b[^>]*\\bid=[\"']?%1[\"']?[^>]*>(.*?)</script>")
                                    .arg(QRegularExpression::escape(id)),
                                QRegularExpression::DotMatchesEverythingOption |
                                    QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(page);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).trimmed();
}

// Any JSON value: the document parser takes only objects and arrays, so the value goes in one.
std::optional<QJsonValue> parseJsonValue(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson('[' + text.toUtf8() + ']', &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

qint64 cookieExpiry(const QString& line)
{
    return line.section(u'\t', 4, 4).toLongLong();
}

bool isCookieLine(const QString& line)
{
    return line.count(u'\t') >= 6 &&
           (!line.startsWith(u'#') || line.startsWith(QStringLiteral("#HttpOnly_")));
}

// domain, path and name: a newer cookie with the same key replaces the older one.
QString cookieKey(const QString& line)
{
    return line.section(u'\t', 0, 0) + u'\t' + line.section(u'\t', 2, 2) + u'\t' + line.section(u'\t', 5, 5);
}

} // namespace

QString paragraphText(const QByteArray& body)
{
    const QString page = QString::fromUtf8(body);
    static const QRegularExpression p(QStringLiteral("<p\\b[^>]*>(.*?)</p>"),
                                      QRegularExpression::DotMatchesEverythingOption |
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    const QRegularExpressionMatch m = p.match(page);
    if (!m.hasMatch())
        return {};
    QString text = m.captured(1);
    text.remove(tag);
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.simplified().left(300);
}

int refreshSeconds(const QByteArray& value)
{
    static const QRegularExpression seconds(QStringLiteral("^\\s*(\\d{1,6})"));
    const QRegularExpressionMatch m = seconds.match(QString::fromLatin1(value));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

std::optional<CheckPage> readCheckPage(const QByteArray& body)
{
    if (!body.contains("anubis_challenge"))
        return std::nullopt;
    const QString page = QString::fromUtf8(body);
    const std::optional<QString> json = scriptJson(page, QStringLiteral("anubis_challenge"));
    if (!json)
        return std::nullopt;

    CheckPage check;
    check.reason = paragraphText(body);
    if (const std::optional<QString> prefix = scriptJson(page, QStringLiteral("anubis_base_prefix"))) {
        const std::optional<QJsonValue> value = parseJsonValue(*prefix);
        if (value && value->isString())
            check.basePrefix = value->toString();
        // A path of plain segments only: the pass address must stay on the host of the page asked
        // for ("@host" or "//host" would move it elsewhere).
        static const QRegularExpression path(QStringLiteral("^(/[A-Za-z0-9._~-]+)*$"));
        if (!path.match(check.basePrefix).hasMatch()) {
            check.basePrefix.clear();
            check.readable = false;
        }
    }
    static const QRegularExpression meta(
        QStringLiteral("<meta\\b[^>]*http-equiv=[\"']?refresh[\"']?[^>]*\\bcontent=[\"']([^\"']*)[\"']"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = meta.match(page); m.hasMatch())
        check.refreshSeconds = refreshSeconds(m.captured(1).toLatin1());

    const std::optional<QJsonValue> value = parseJsonValue(*json);
    if (value && value->isNull()) {
        check.denied = true;
        return check;
    }
    if (!value || !value->isObject() || !check.readable) {
        check.readable = false;
        return check;
    }
    const QJsonObject rules = value->toObject().value(QStringLiteral("rules")).toObject();
    const QJsonObject challenge = value->toObject().value(QStringLiteral("challenge")).toObject();
    check.algorithm = rules.value(QStringLiteral("algorithm")).toString();
    const QJsonValue difficulty = rules.value(QStringLiteral("difficulty"));
    check.difficulty = difficulty.isUndefined() ? 0 : difficulty.toInt(-1);
    check.id = challenge.value(QStringLiteral("id")).toString();
    check.randomData = challenge.value(QStringLiteral("randomData")).toString();
    // The site writes nanoseconds; milliseconds are all that the waits need.
    static const QRegularExpression fraction(QStringLiteral("(\\.\\d{3})\\d+"));
    QString issuedAt = challenge.value(QStringLiteral("issuedAt")).toString();
    issuedAt.replace(fraction, QStringLiteral("\\1"));
    check.issuedAt = QDateTime::fromString(issuedAt, Qt::ISODateWithMs);
    if (check.difficulty < 0 || check.id.isEmpty() || check.randomData.isEmpty())
        check.readable = false;
    return check;
}

QByteArray sha256Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

namespace {

bool startsWithZeros(const QByteArrayView digest, int count)
{
    for (int i = 0; i < count / 2; ++i)
        if (digest[i] != 0)
            return false;
    return count % 2 == 0 || (quint8(digest[count / 2]) >> 4) == 0;
}

} // namespace

ProofOfWork solveProofOfWork(const QByteArray& data, int difficulty, qint64 timeLimitMs,
                             const std::atomic_bool* abort)
{
    ProofOfWork proof;
    QElapsedTimer timer;
    timer.start();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char digits[24];
    for (quint64 nonce = 0;; ++nonce) {
        if ((nonce & 0x3ff) == 0 && nonce > 0 && (timer.elapsed() > timeLimitMs || (abort && abort->load())))
            break;
        const int length =
            std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(nonce));
        hash.reset();
        hash.addData(data);
        hash.addData(QByteArrayView(digits, length));
        if (startsWithZeros(hash.resultView(), difficulty)) {
            proof.found = true;
            proof.nonce = nonce;
            proof.hash = hash.result().toHex();
            break;
        }
    }
    proof.elapsedMs = timer.elapsed();
    return proof;
}

CheckSession::CheckSession(QString dataDir)
{
    if (dataDir.isEmpty())
        return;
    m_file = QDir(dataDir).filePath(PassCookieFile);
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A bounded read: the file is ours, but a damaged one must not hold up a run.
    for (const QByteArray& raw : file.read(64 * 1024).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (isCookieLine(line) && cookieExpiry(line) > now)
            m_cookies << line;
    }
}

int CheckSession::answered() const
{
    std::lock_guard lock(m_mutex);
    return m_answered;
}

QString CheckSession::stopMessage() const
{
    std::lock_guard lock(m_mutex);
    return m_stop;
}

bool CheckSession::sleepMs(qint64 ms) const
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (aborted())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(50, ms - timer.elapsed())));
    }
    return !aborted();
}

void CheckSession::showChecking(bool on) const
{
    if (m_showChecking)
        m_showChecking(on);
}

bool CheckSession::startSolve()
{
    std::lock_guard lock(m_mutex);
    if (m_solves >= MaxSolves) {
        if (m_stop.isEmpty())
            m_stop = CheckTexts::TooMany.arg(MaxSolves);
        return false;
    }
    ++m_solves;
    return true;
}

void CheckSession::stop(const QString& message)
{
    std::lock_guard lock(m_mutex);
    if (m_stop.isEmpty())
        m_stop = message;
}

void CheckSession::passed(const QStringList& passCookies)
{
    std::lock_guard lock(m_mutex);
    ++m_answered;
    for (const QString& line : passCookies) {
        if (!isCookieLine(line))
            continue;
        const QString key = cookieKey(line);
        m_cookies.removeIf([&](const QString& old) { return cookieKey(old) == key; });
        m_cookies << line;
    }
    if (m_file.isEmpty())
        return;
    // Cookies without an expiry end with the run, as a browser ends them with its session.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QByteArray text;
    for (const QString& line : std::as_const(m_cookies))
        if (cookieExpiry(line) > now)
            text += line.toUtf8() + '\n';
    QSaveFile file(m_file);
    // A pass that cannot be kept only costs a solve in the next run.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
        file.commit();
}

QStringList CheckSession::passCookies() const
{
    std::lock_guard lock(m_mutex);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList valid;
    for (const QString& line : m_cookies)
        if (cookieExpiry(line) == 0 || cookieExpiry(line) > now)
            valid << line;
    return valid;
}

} // namespace vidorka::csfd
