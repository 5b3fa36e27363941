#include "sync/SyncChain.h"
#include "sync/SyncProtocol.h"
#include "web/AccountNames.h"
#include "web/WebCommon.h"
#include "web/WebServer.h"
#include "web/WebStore.h"

#include <QCollator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>

namespace vidorka::web {

namespace {

QString watchedText(const QString& watched, bool withDate)
{
    if (watched == u"0" || watched.isEmpty())
        return {};
    if (!withDate || watched.size() != 6)
        return QStringLiteral("ano");
    if (watched.endsWith(u"00"))
        return watched.left(4);
    return watched.mid(4, 2) + u'/' + watched.left(4);
}
const char* const FormCookie = "vidorka_form";

bool isFormToken(const QString& token)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{32}$"));
    return re.match(token).hasMatch();
}

// The token every form of a page carries, the same as the form cookie. Another site can neither
// read the cookie nor make the browser send it (SameSite=Strict), so its forms never match.
QString formToken(const httplib::Request& req, httplib::Response& res)
{
    QString token = cookieValue(req, FormCookie);
    if (!isFormToken(token)) {
        QByteArray bytes(16, '\0');
        QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
        token = QString::fromLatin1(bytes.toHex());
        res.set_header("Set-Cookie", std::string(FormCookie) + '=' + token.toStdString() +
                                         "; Path=/; Secure; HttpOnly; SameSite=Strict");
    }
    return token;
}

bool formTokenMatches(const httplib::Request& req)
{
    const QString cookie = cookieValue(req, FormCookie);
    return isFormToken(cookie) && cookie == QString::fromStdString(req.get_param_value("form"));
}

QString formTokenInput(const QString& token)
{
    return QStringLiteral("<input type=\"hidden\" name=\"form\" value=\"") + escapeHtml(token) +
           QStringLiteral("\">");
}

} // namespace

void WebServer::installWebView()
{
    httplib::Server& s = *m_server;
    WebStore& store = m_store;
    const bool registration = m_options.registration;

    auto loginPage = [registration](const QString& message, const QString& token) {
        QString html = pageHead(QStringLiteral("Vidorka"));
        html += QStringLiteral("<h1>Vidorka</h1>");
        if (!message.isEmpty())
            html += QStringLiteral("<p><strong>") + escapeHtml(message) + QStringLiteral("</strong></p>");
        html +=
            QStringLiteral("<form method=\"post\" action=\"/login\"><h2>Přihlášení</h2>") +
            formTokenInput(token) +
            QStringLiteral("<label>Login: <input name=\"name\" required></label><br>"
                           "<label>Heslo: <input name=\"password\" type=\"password\" required></label><br>"
                           "<input type=\"submit\" value=\"Přihlásit se\"></form>");
        if (registration)
            html += QStringLiteral("<form method=\"post\" action=\"/register\"><h2>Registrace</h2>") +
                    formTokenInput(token) +
                    QStringLiteral(
                        "<label>Login: <input name=\"name\" required></label><br>"
                        "<label>Heslo: <input name=\"password\" type=\"password\" minlength=\"6\" "
                        "required></label><br><input type=\"submit\" value=\"Registrovat se\"></form>");
        return html + QStringLiteral("</body></html>");
    };

    auto webLogin = [this, &store](const QString& name, const QString& password, const httplib::Request& req,
                                   httplib::Response& res) -> QString {
        if (accountNameKey(name).isEmpty())
            return nameProblemText(NameProblem::Empty);
        const LoginCheck check = store.login(name, sync::passwordDigest(password), QDate::currentDate(),
                                             QString::fromStdString(req.remote_addr));
        if (check.kind != LoginCheck::Ok)
            logFailedLogin(name, req.remote_addr, check.kind == LoginCheck::Throttled);
        switch (check.kind) {
        case LoginCheck::Throttled:
            return QStringLiteral("Z této adresy bylo příliš mnoho neúspěšných přihlášení. Zkuste to znovu "
                                  "za %1 s.")
                .arg(check.retryAfter);
        case LoginCheck::Exhausted:
            return sync::loginFailureText({sync::LoginAnswer::Exhausted, 0}).replace(u'\r', u' ');
        case LoginCheck::Wrong:
            return sync::loginFailureText({sync::LoginAnswer::WrongAccount, check.attemptsLeft});
        case LoginCheck::Ok:
            break;
        }
        GuardedServer::note().account = name.toStdString();
        res.set_header("Set-Cookie", sessionCookieHeader(store.createSession(check.accountId)));
        res.set_redirect("/", 303);
        return {};
    };

    // A form without the page's token came from elsewhere (or from a page older than the cookie).
    auto refuseForeignForm = [loginPage](const httplib::Request& req, httplib::Response& res) {
        if (formTokenMatches(req))
            return false;
        answerHtml(
            res, loginPage(QStringLiteral("Formulář vypršel. Zkuste to prosím znovu."), formToken(req, res)),
            403);
        return true;
    };

    s.Post("/login", [loginPage, webLogin, refuseForeignForm](const httplib::Request& req,
                                                              httplib::Response& res) {
        if (refuseForeignForm(req, res))
            return;
        const QString message = webLogin(QString::fromStdString(req.get_param_value("name")),
                                         QString::fromStdString(req.get_param_value("password")), req, res);
        if (!message.isEmpty())
            answerHtml(res, loginPage(message, formToken(req, res)), 403);
    });

    AddressRate& registrations = *m_registrations;
    s.Post("/register", [&store, &registrations, registration, loginPage, webLogin,
                         refuseForeignForm](const httplib::Request& req, httplib::Response& res) {
        if (refuseForeignForm(req, res))
            return;
        auto refuse = [&](const QString& message, int status) {
            answerHtml(res, loginPage(message, formToken(req, res)), status);
        };
        if (!registration) {
            refuse(QStringLiteral("Registrace je vypnuta."), 403);
            return;
        }
        if (!registrations.take(req.remote_addr)) {
            refuse(QStringLiteral("Z této adresy bylo registrací příliš mnoho. Zkuste to později."), 429);
            return;
        }
        const QString name = QString::fromStdString(req.get_param_value("name"));
        const QString password = QString::fromStdString(req.get_param_value("password"));
        if (const NameProblem problem = checkAccountName(accountNameKey(name));
            problem != NameProblem::None) {
            refuse(nameProblemText(problem), 400);
            return;
        }
        if (password.size() <= 5) {
            refuse(QStringLiteral("Heslo musí mít alespoň 6 znaků."), 400);
            return;
        }
        if (!store.addAccount(name, sync::passwordDigest(password))) {
            refuse(QStringLiteral("Tento login je již obsazen."), 409);
            return;
        }
        webLogin(name, password, req, res);
    });

    s.Post("/logout", [&store, refuseForeignForm](const httplib::Request& req, httplib::Response& res) {
        if (refuseForeignForm(req, res))
            return;
        store.endSession(sessionToken(req));
        res.set_header("Set-Cookie", std::string(SessionCookie) + "=; Path=/; Max-Age=0; Secure; HttpOnly");
        res.set_redirect("/", 303);
    });

    s.Get("/poster", [&store](const httplib::Request& req, httplib::Response& res) {
        const qint64 account = store.sessionAccount(sessionToken(req));
        const qint64 list = QString::fromStdString(req.get_param_value("list")).toLongLong();
        const QString id = QString::fromStdString(req.get_param_value("id"));
        bool owned = false;
        for (const WebStore::ListInfo& info : store.lists(account))
            owned = owned || info.id == list;
        const std::optional<StoredPoster> poster = owned ? store.poster(list, id) : std::nullopt;
        if (!poster) {
            answerText(res, 404, "no poster");
            return;
        }
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_content(poster->bytes.toStdString(), poster->contentType.toStdString());
    });

    s.Get("/", [&store, loginPage](const httplib::Request& req, httplib::Response& res) {
        const qint64 account = store.sessionAccount(sessionToken(req));
        const QString token = formToken(req, res);
        if (!account) {
            answerHtml(res, loginPage({}, token));
            return;
        }
        GuardedServer::note().account = store.accountName(account).toStdString();
        const std::vector<WebStore::ListInfo> lists = store.lists(account);
        const qint64 chosen = req.has_param("list")
                                  ? QString::fromStdString(req.get_param_value("list")).toLongLong()
                                  : (lists.size() == 1 ? lists.front().id : 0);
        QString html = pageHead(QStringLiteral("Vidorka"));
        html += QStringLiteral("<form method=\"post\" action=\"/logout\">") + formTokenInput(token) +
                QStringLiteral("<input type=\"submit\" value=\"Odhlásit se\"></form><h1>Seznamy</h1><ul>");
        const WebStore::ListInfo* shown = nullptr;
        for (const WebStore::ListInfo& info : lists) {
            html += QStringLiteral("<li><a href=\"/?list=") + QString::number(info.id) +
                    QStringLiteral("\">") + escapeHtml(info.path) + QStringLiteral("</a> (") +
                    QString::number(info.films) + QStringLiteral(")</li>");
            if (info.id == chosen)
                shown = &info;
        }
        html += QStringLiteral("</ul>");
        if (shown) {
            const QJsonObject settings = QJsonDocument::fromJson(store.settings(account)).object();
            auto on = [&](const char* key) {
                return settings.value(QLatin1String(key)).toString() == u"1";
            };
            const QString rating = settings.value(QStringLiteral("rating")).toString(QStringLiteral("2"));
            struct Column
            {
                QString caption;
                QString member;
            };
            std::vector<Column> columns{{QStringLiteral("Název"), QStringLiteral("title")}};
            if (on("original_title"))
                columns.push_back({QStringLiteral("Originální název"), QStringLiteral("originalTitle")});
            columns.push_back({QStringLiteral("Žánr"), QStringLiteral("genres")});
            columns.push_back({QStringLiteral("Rok"), QStringLiteral("year")});
            if (on("both_ratings") || rating != u"3")
                columns.push_back({QStringLiteral("Hodnocení ČSFD"), QStringLiteral("csfdRating")});
            if (on("both_ratings") || rating == u"3")
                columns.push_back({QStringLiteral("Hodnocení IMDb"), QStringLiteral("imdbRating")});
            if (on("user_rating"))
                columns.push_back({QStringLiteral("Moje hodnocení"), QStringLiteral("userRating")});
            if (on("watched"))
                columns.push_back({on("watched_date") ? QStringLiteral("Zhlédnuto") : QStringLiteral("Zh."),
                                   QStringLiteral("watched")});
            if (on("added_date"))
                columns.push_back({QStringLiteral("Přidáno"), QStringLiteral("addedDate")});
            for (int k = 1; k <= 3; ++k) {
                const QString key = QStringLiteral("custom_%1").arg(k);
                if (on(key.toLatin1().constData()))
                    columns.push_back({settings.value(key + QStringLiteral("_name")).toString(),
                                       QStringLiteral("custom%1").arg(k)});
            }
            if (on("note"))
                columns.push_back({QStringLiteral("Poznámka"), QStringLiteral("note")});

            std::vector<std::pair<StoredFilm, QJsonObject>> films;
            for (StoredFilm& film : store.films(shown->id)) {
                QJsonObject object = QJsonDocument::fromJson(film.json).object();
                films.emplace_back(std::move(film), std::move(object));
            }
            // The remembered sort column of the program, else the title.
            int sortColumn = 0;
            bool descending = false;
            if (on("remember_sorting")) {
                sortColumn = settings.value(QStringLiteral("sorting_column")).toString().toInt() - 1;
                descending = settings.value(QStringLiteral("sorting_direction")).toString() == u"2";
                if (sortColumn < 0 || sortColumn >= int(std::size(UploadMembers)))
                    sortColumn = 0;
            }
            const QString sortMember = QLatin1String(UploadMembers[sortColumn]);
            QCollator collator{QLocale(QLocale::Czech)};
            collator.setNumericMode(true);
            std::stable_sort(films.begin(), films.end(), [&](const auto& a, const auto& b) {
                const int c = collator.compare(a.second.value(sortMember).toString(),
                                               b.second.value(sortMember).toString());
                return descending ? c > 0 : c < 0;
            });

            html += QStringLiteral("<h2>") + escapeHtml(shown->path) +
                    QStringLiteral("</h2><table><tr><th></th>");
            for (const Column& c : columns)
                html += QStringLiteral("<th>") + escapeHtml(c.caption) + QStringLiteral("</th>");
            html += QStringLiteral("</tr>");
            for (const auto& [film, object] : films) {
                html += QStringLiteral("<tr><td>");
                if (film.hasPoster)
                    html += QStringLiteral("<img alt=\"\" src=\"/poster?list=") + QString::number(shown->id) +
                            QStringLiteral("&amp;id=") + film.csfdId + QStringLiteral("\">");
                html += QStringLiteral("</td>");
                for (const Column& c : columns) {
                    QString value = object.value(c.member).toString();
                    if (c.member == u"watched")
                        value = watchedText(value, on("watched_date"));
                    html += QStringLiteral("<td>") + escapeHtml(value) + QStringLiteral("</td>");
                }
                html += QStringLiteral("</tr>");
            }
            html += QStringLiteral("</table>");
        }
        answerHtml(res, html + QStringLiteral("</body></html>"));
    });
}

} // namespace vidorka::web
