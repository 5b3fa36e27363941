/*
 * Turns the web view's requests into answers. Each handler first checks, through the store, that
 * the named list is one of the account's lists, then reads films, settings and posters from
 * WebStore and renders them with the view functions. Pages go out through answerPage with a strict
 * policy and no caching. Posters, thumbnails and the two static files carry an ETag and get 304
 * when the client already holds that tag. Thumbnails are kept in a folder beside the store's
 * database, named by list, film, size and poster version.
 */
#include "web/WebViewRoutes.h"

#include "web/Thumbnails.h"
#include "web/WebStore.h"
#include "web/WebView.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <httplib.h>
#include <map>

namespace vidorka::web {

// Scripts, styles, images and fetches may come only from the service, forms may post only to it,
// and no page may be framed, so inline script and style are refused and the pages load app.js and
// app.css.
const char* const PagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "connect-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

namespace {

QString param(const httplib::Request& req, const char* name)
{
    // A missing parameter reads as an empty string, and toLongLong of it, or of any non-number,
    // gives 0.
    return QString::fromStdString(req.get_param_value(name));
}

// Searches only the account's own lists, so another account's list id gives nullopt just as an
// unknown id does; every handler goes through this check.
std::optional<view::ListEntry> ownedList(WebStore& store, qint64 account, qint64 list)
{
    for (const WebStore::ListInfo& info : store.lists(account)) {
        if (info.id == list)
            return view::ListEntry{info.id, info.path, info.films, store.listDate(info.id)};
    }
    return std::nullopt;
}

QJsonObject settingsOf(WebStore& store, qint64 account)
{
    // Empty or invalid stored JSON gives an empty object rather than an error.
    return QJsonDocument::fromJson(store.settings(account)).object();
}

view::Film viewFilm(StoredFilm stored)
{
    // The poster version stays empty here: serveFilmPage fills it in, and the list page asks for
    // it only for the films it shows.
    return {stored.csfdId, QJsonDocument::fromJson(stored.json).object(), stored.hasPoster, {}};
}

// Answers 304 when the client holds this version; otherwise sets the tag.
bool notModified(const httplib::Request& req, httplib::Response& res, const std::string& etag)
{
    // The tag is set on both answers; the comparison is exact, so a header listing several tags or
    // a weak tag never matches.
    res.set_header("ETag", etag);
    if (req.get_header_value("If-None-Match") == etag) {
        res.status = 304;
        return true;
    }
    return false;
}

} // namespace

void answerPage(httplib::Response& res, const QString& html, int status)
{
    res.status = status;
    // No other site may frame the pages (a framed login or logout form could be clicked unseen).
    res.set_header("Content-Security-Policy", PagePolicy);
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Cache-Control", "no-store");
    res.set_content(html.toStdString(), "text/html; charset=utf-8");
}

void serveListPage(WebStore& store, qint64 account, const httplib::Request& req, httplib::Response& res,
                   const QString& csrf)
{
    const std::vector<WebStore::ListInfo> lists = store.lists(account);
    qint64 chosen = param(req, "list").toLongLong();
    // With no list parameter, chosen ends as the id of the only list with films, or 0 when none or
    // several have films: lists A (3 films), B (0), C (5) give A after A, then 0 after C, so the
    // overview is shown.
    int withFilms = 0;
    for (const WebStore::ListInfo& info : lists) {
        if (info.films > 0) {
            ++withFilms;
            if (!req.has_param("list"))
                chosen = withFilms == 1 ? info.id : 0;
        }
    }
    const std::optional<view::ListEntry> list = chosen ? ownedList(store, account, chosen) : std::nullopt;
    if (!list) {
        // An address naming a list the account does not own gets 404, while no list in the address
        // falls back to the overview.
        if (req.has_param("list")) {
            answerPage(res, view::notFoundPage(QStringLiteral("Tento seznam tu není."), csrf), 404);
            return;
        }
        std::vector<view::ListEntry> entries;
        for (const WebStore::ListInfo& info : lists)
            entries.push_back({info.id, info.path, info.films, store.listDate(info.id)});
        answerPage(res, view::overviewPage(entries, csrf));
        return;
    }
    std::vector<view::Film> films;
    for (StoredFilm& stored : store.films(list->id))
        films.push_back(viewFilm(std::move(stored)));
    // cast=vysledky asks for the results fragment only; the poster callback runs inside this call,
    // while list and store are still alive.
    const view::Query query = view::parseQuery([&](const char* name) { return param(req, name); });
    answerPage(res, view::listPage(*list, films, settingsOf(store, account), query, csrf,
                                   req.get_param_value("cast") == "vysledky",
                                   [&](const QString& id) { return store.posterVersion(list->id, id); }));
}

void serveFilmPage(WebStore& store, qint64 account, const httplib::Request& req, httplib::Response& res,
                   const QString& csrf)
{
    const std::optional<view::ListEntry> list = ownedList(store, account, param(req, "list").toLongLong());
    std::optional<StoredFilm> stored = list ? store.film(list->id, param(req, "id")) : std::nullopt;
    if (!stored) {
        answerPage(res, view::notFoundPage(QStringLiteral("Tento film tu není."), csrf), 404);
        return;
    }
    view::Film film = viewFilm(std::move(*stored));
    film.posterVersion = store.posterVersion(list->id, film.csfdId);
    answerPage(res, view::detailPage(*list, film, settingsOf(store, account), csrf));
}

void servePoster(WebStore& store, qint64 account, const httplib::Request& req, httplib::Response& res,
                 bool thumbnail)
{
    const std::optional<view::ListEntry> list = ownedList(store, account, param(req, "list").toLongLong());
    const QString id = param(req, "id");
    // When thumbnailWidth gives 0 the version is not asked and stays empty, so the request ends in
    // the same 404 as a missing poster.
    const int width = thumbnail ? thumbnailWidth(param(req, "size")) : 0;
    const QString version = list && (!thumbnail || width) ? store.posterVersion(list->id, id) : QString();
    if (version.isEmpty()) {
        res.status = 404;
        res.set_content("no poster", "text/plain; charset=utf-8");
        return;
    }
    res.set_header("X-Content-Type-Options", "nosniff");
    // An address naming the current version never changes; others are checked again daily.
    res.set_header("Cache-Control", param(req, "v") == version ? "private, max-age=31536000, immutable"
                                                               : "private, max-age=86400");
    // The size is part of the tag, so the two thumbnail sizes and the original (empty size) never
    // share one: list 7, film 123, version abc, size s gives "7-123-abc-s".
    const QString tag = QString::number(list->id) + u'-' + id + u'-' + version + u'-' + param(req, "size");
    if (notModified(req, res, '"' + tag.toStdString() + '"'))
        return;
    // The poster is read only when this loader runs; if it is gone by then, the second 404 below
    // answers.
    auto load = [&]() -> std::optional<Thumbnail> {
        const std::optional<StoredPoster> poster = store.poster(list->id, id);
        if (!poster)
            return std::nullopt;
        return Thumbnail{poster->bytes, poster->contentType};
    };
    std::optional<Thumbnail> image;
    if (thumbnail) {
        // For a database /data/web.db the folder is /data/web-miniatury, and list 7, film 123,
        // size l, version abc is stored as 7-123-l-abc.jpg; the prefix without the version is
        // passed separately.
        const QFileInfo db(store.databasePath());
        const QString cacheDir =
            db.absolutePath() + u'/' + db.completeBaseName() + QStringLiteral("-miniatury");
        const QString prefix = QString::number(list->id) + u'-' + id + u'-' + param(req, "size") + u'-';
        image = cachedThumbnail(cacheDir, prefix, prefix + version + QStringLiteral(".jpg"), width, load);
    } else {
        image = load();
    }
    if (!image) {
        res.status = 404;
        res.set_content("no poster", "text/plain; charset=utf-8");
        return;
    }
    res.set_content(image->bytes.toStdString(), image->contentType.toStdString());
}

void serveStatic(const httplib::Request& req, httplib::Response& res)
{
    struct File
    {
        std::string bytes;
        std::string type;
        std::string etag;
    };
    // Built once, on the first call, from the Qt resources; a resource that fails to open is left
    // out and answered 404. The ETag is the first 16 hex digits of the bytes' SHA-256, so it
    // changes with the file.
    static const std::map<std::string, File> files = [] {
        std::map<std::string, File> out;
        const std::pair<const char*, const char*> known[] = {{"app.css", "text/css; charset=utf-8"},
                                                             {"app.js", "text/javascript; charset=utf-8"}};
        for (const auto& [name, type] : known) {
            QFile file(QStringLiteral(":/web/static/") + QLatin1String(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            const QByteArray hash =
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16);
            out[name] = {bytes.toStdString(), type, '"' + hash.toStdString() + '"'};
        }
        return out;
    }();
    // Only the last path segment is looked up, so "/static/app.js" finds "app.js"; without a slash
    // rfind gives npos, and npos + 1 wraps to 0, taking the whole path.
    const std::string name = req.path.substr(req.path.rfind('/') + 1);
    const auto it = files.find(name);
    if (it == files.end()) {
        res.status = 404;
        res.set_content("not found", "text/plain; charset=utf-8");
        return;
    }
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Cache-Control", "public, max-age=3600");
    if (notModified(req, res, it->second.etag))
        return;
    res.set_content(it->second.bytes, it->second.type);
}

} // namespace vidorka::web
