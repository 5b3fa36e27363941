#include "csfd/ImdbIds.h"

#include "csfd/HttpConnection.h"
#include "csfd/Retry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUrl>
#include <chrono>
#include <thread>

namespace vidorka::csfd {

namespace {

const QString KeptFile = QStringLiteral("imdb z wikidat.json");
constexpr int MaxThrottledAnswers = 3;

bool isFilmId(const QString& id)
{
    static const QRegularExpression digits(QStringLiteral("^[1-9]\\d{0,9}$"));
    return digits.match(id).hasMatch();
}

} // namespace

QByteArray imdbIdQuery(const QStringList& ids)
{
    QByteArray values;
    for (const QString& id : ids)
        values += " \"" + id.toLatin1() + '"';
    return "SELECT ?csfd ?item ?imdb WHERE { VALUES ?csfd {" + values +
           " } ?item wdt:P2529 ?csfd . OPTIONAL { ?item wdt:P345 ?imdb . } }";
}

std::map<QString, ImdbIdAnswer> readImdbIdResults(const QByteArray& json, const QStringList& asked)
{
    std::map<QString, ImdbIdAnswer> answers;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    const QJsonValue bindings =
        doc.object().value(QStringLiteral("results")).toObject().value(QStringLiteral("bindings"));
    if (error.error != QJsonParseError::NoError || !bindings.isArray()) {
        for (const QString& id : asked)
            answers[id] = {};
        return answers;
    }
    std::map<QString, std::pair<QSet<QString>, QSet<QString>>> found; // items and IMDb ids per film
    static const QRegularExpression imdbId(QStringLiteral("^tt\\d{1,10}$"));
    for (const QJsonValue& row : bindings.toArray()) {
        const QJsonObject binding = row.toObject();
        const auto value = [&](const char* name) {
            return binding.value(QLatin1String(name)).toObject().value(QStringLiteral("value")).toString();
        };
        // A single film's query may leave the film id out of its answer.
        const QString film = asked.size() == 1 ? asked.front() : value("csfd");
        if (!asked.contains(film))
            continue;
        auto& [items, ids] = found[film];
        items.insert(value("item"));
        if (const QString id = value("imdb"); !id.isEmpty())
            ids.insert(id);
    }
    for (const QString& id : asked) {
        ImdbIdAnswer& answer = answers[id];
        const auto it = found.find(id);
        if (it == found.end()) {
            answer.kind = ImdbIdAnswer::Kind::None;
        } else if (it->second.first.size() > 1 || it->second.second.size() > 1) {
            answer.kind = ImdbIdAnswer::Kind::Ambiguous;
        } else if (it->second.second.isEmpty()) {
            answer.kind = ImdbIdAnswer::Kind::None;
        } else if (const QString imdb = *it->second.second.cbegin(); imdbId.match(imdb).hasMatch()) {
            answer.kind = ImdbIdAnswer::Kind::Found;
            answer.imdbId = imdb;
        } else {
            answer.kind = ImdbIdAnswer::Kind::None; // not an IMDb title id
        }
    }
    return answers;
}

ImdbIds::ImdbIds(QString wikidataBase, QString projectAddress, QString dataDir, const std::atomic_bool* abort)
    : m_base(std::move(wikidataBase)), m_projectAddress(std::move(projectAddress)), m_abort(abort)
{
    if (!dataDir.isEmpty())
        m_file = QDir(dataDir).filePath(KeptFile);
}

ImdbIds::~ImdbIds() = default;

void ImdbIds::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    QFile file(m_file);
    if (m_file.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject kept = QJsonDocument::fromJson(file.read(16 * 1024 * 1024)).object();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        Kept k;
        k.at = qint64(entry.value(QStringLiteral("at")).toDouble());
        const QString imdb = entry.value(QStringLiteral("imdb")).toString();
        if (entry.value(QStringLiteral("ambiguous")).toBool())
            k.answer.kind = ImdbIdAnswer::Kind::Ambiguous;
        else if (imdb.isEmpty())
            k.answer.kind = ImdbIdAnswer::Kind::None;
        else
            k.answer = {ImdbIdAnswer::Kind::Found, imdb};
        if (isFilmId(it.key()))
            m_kept[it.key()] = k;
    }
}

void ImdbIds::save()
{
    if (m_file.isEmpty())
        return;
    const qint64 oldest = QDateTime::currentSecsSinceEpoch() - qint64(KeepDays) * 24 * 3600;
    QJsonObject kept;
    for (const auto& [id, k] : m_kept) {
        if (k.at < oldest)
            continue;
        QJsonObject entry{{QStringLiteral("at"), double(k.at)}};
        if (k.answer.kind == ImdbIdAnswer::Kind::Ambiguous)
            entry.insert(QStringLiteral("ambiguous"), true);
        entry.insert(QStringLiteral("imdb"), k.answer.kind == ImdbIdAnswer::Kind::Found
                                                 ? QJsonValue(k.answer.imdbId)
                                                 : QJsonValue(QJsonValue::Null));
        kept.insert(id, entry);
    }
    QSaveFile file(m_file);
    const QByteArray text = QJsonDocument(kept).toJson(QJsonDocument::Compact);
    // Answers that cannot be kept are only asked again next time.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
        file.commit();
}

ImdbIdAnswer ImdbIds::lookUp(const QString& id)
{
    const std::map<QString, ImdbIdAnswer> answers = lookUp(QStringList{id});
    const auto it = answers.find(id);
    return it == answers.end() ? ImdbIdAnswer{} : it->second;
}

std::map<QString, ImdbIdAnswer> ImdbIds::lookUp(const QStringList& ids)
{
    load();
    std::map<QString, ImdbIdAnswer> answers;
    QStringList missing;
    const qint64 oldest = QDateTime::currentSecsSinceEpoch() - qint64(KeepDays) * 24 * 3600;
    for (const QString& id : ids) {
        if (!isFilmId(id) || answers.count(id) || missing.contains(id))
            continue;
        if (const auto k = m_kept.find(id); k != m_kept.end() && k->second.at >= oldest)
            answers[id] = k->second.answer;
        else
            missing << id;
    }
    bool asked = false;
    for (qsizetype at = 0; at < missing.size(); at += BatchSize) {
        ask(missing.mid(at, BatchSize), answers);
        asked = true;
    }
    if (asked)
        save();
    return answers;
}

void ImdbIds::ask(const QStringList& ids, std::map<QString, ImdbIdAnswer>& answers)
{
    if (m_unreachable) {
        for (const QString& id : ids)
            answers[id] = {};
        return;
    }
    if (!m_connection)
        m_connection = std::make_unique<HttpConnection>(HttpConnection::Kind::Wikidata, m_projectAddress);
    const QString address =
        m_base + QStringLiteral("/sparql?query=") +
        QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(imdbIdQuery(ids)))) +
        QStringLiteral("&format=json");
    HttpConnection::Response r;
    for (int throttled = 0;; ++throttled) {
        r = m_connection->get(address);
        const std::optional<int> wait = throttleSeconds(r, QDateTime::currentDateTimeUtc());
        if (r.ok || !wait || throttled >= MaxThrottledAnswers)
            break;
        // A client that ignores Retry-After is shut out for a day.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(*wait);
        while (std::chrono::steady_clock::now() < until) {
            if (m_abort && m_abort->load())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (m_abort && m_abort->load())
            break;
    }
    m_unreachable = !r.ok;
    const std::map<QString, ImdbIdAnswer> read =
        r.ok ? readImdbIdResults(r.body, ids) : std::map<QString, ImdbIdAnswer>{};
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QString& id : ids) {
        const auto it = read.find(id);
        const ImdbIdAnswer answer = it == read.end() ? ImdbIdAnswer{} : it->second;
        answers[id] = answer;
        if (answer.kind != ImdbIdAnswer::Kind::Failed)
            m_kept[id] = {answer, now};
    }
}

} // namespace vidorka::csfd
