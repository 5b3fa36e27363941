#pragma once

#include <QString>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

// The web view's request handlers: they check that the list belongs to the account, read the
// store and answer with the pages of WebView, posters, thumbnails and the static files.
namespace vidorka::web {

class WebStore;

// The Content-Security-Policy of every page: scripts, styles and images only from the service.
extern const char* const PagePolicy;

void answerPage(httplib::Response& res, const QString& html, int status = 200);

// "/": the overview, or the list the address names (with the search, sort, filters and page).
void serveListPage(WebStore& store, qint64 account, const httplib::Request& req, httplib::Response& res,
                   const QString& csrf);
// "/film?list=&id=".
void serveFilmPage(WebStore& store, qint64 account, const httplib::Request& req, httplib::Response& res,
                   const QString& csrf);
// "/poster?list=&id=" as uploaded, "/thumb?list=&id=&size=s|l" scaled; both with an ETag.
void servePoster(WebStore& store, qint64 account, const httplib::Request& req, httplib::Response& res,
                 bool thumbnail);
// "/static/app.css" and "/static/app.js".
void serveStatic(const httplib::Request& req, httplib::Response& res);

} // namespace vidorka::web
