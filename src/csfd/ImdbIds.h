#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <map>
#include <memory>

namespace vidorka::csfd {

class HttpConnection;

// What Wikidata says of one ČSFD film id.
struct ImdbIdAnswer
{
    enum class Kind
    {
        Found,     // exactly one item with exactly one IMDb id
        None,      // no item, or an item without an IMDb id
        Ambiguous, // several items or several ids: no guess is made
        Failed,    // Wikidata could not be asked; not kept
    };
    Kind kind = Kind::Failed;
    QString imdbId; // "tt…" when Found
};

// The SPARQL query for the items whose ČSFD film id is one of ids, with their IMDb ids.
QByteArray imdbIdQuery(const QStringList& ids);
// The answers for the ids asked from a SPARQL 1.1 JSON result; an unreadable result fails them all.
std::map<QString, ImdbIdAnswer> readImdbIdResults(const QByteArray& json, const QStringList& asked);

// The IMDb ids of ČSFD films from Wikidata's query service, for pages without an IMDb link. Asks
// serially, in batches, honours 429's Retry-After, and keeps every answer (a "none" too) in the
// data folder for 30 days. A failure is only an answer without an id. Lives on one thread.
class ImdbIds final
{
public:
    static constexpr int BatchSize = 200;
    static constexpr int KeepDays = 30;

    // projectAddress goes into the User-Agent that Wikidata asks its clients for.
    ImdbIds(QString wikidataBase, QString projectAddress, QString dataDir, const std::atomic_bool* abort);
    ~ImdbIds();
    ImdbIds(const ImdbIds&) = delete;
    ImdbIds& operator=(const ImdbIds&) = delete;

    // The answers for the ids (plain numbers; others are left out), the kept ones first. After a
    // failed request the object asks no more (each film of a run would wait for it again).
    std::map<QString, ImdbIdAnswer> lookUp(const QStringList& ids);
    ImdbIdAnswer lookUp(const QString& id);

private:
    void ask(const QStringList& ids, std::map<QString, ImdbIdAnswer>& answers);
    void load();
    void save();

    QString m_base;
    QString m_projectAddress;
    QString m_file;
    const std::atomic_bool* m_abort;
    std::unique_ptr<HttpConnection> m_connection;
    struct Kept
    {
        ImdbIdAnswer answer;
        qint64 at = 0; // seconds since the epoch
    };
    std::map<QString, Kept> m_kept;
    bool m_loaded = false;
    bool m_unreachable = false; // a request failed: not asked again by this object
};

} // namespace vidorka::csfd
