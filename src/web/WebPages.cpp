/*
 * Installs the browser-facing routes: the login, registration and logout forms, posters and
 * thumbnails, film and list pages, and static files. Each POST route first checks a double-submit
 * token: formToken issues a random value as a cookie and as a hidden field, and formTokenMatches
 * requires the two to agree. Logins go through webLogin, which asks the store, logs failures and,
 * on success, sets the session cookie and redirects. The page helper shows the login form to any
 * request without a live session.
 */
#include "sync/SyncChain.h"
#include "sync/SyncProtocol.h"
#include "web/AccountNames.h"
#include "web/WebCommon.h"
#include "web/WebServer.h"
#include "web/WebStore.h"
#include "web/WebViewRoutes.h"

#include <QCollator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>

namespace vidorka::web {

namespace {

const char* const FormCookie = "vidorka_form";

bool isFormToken(const QString& token)
{
    // Exactly 32 lower-case hex digits, which is how toHex writes 16 random bytes; anything else
    // counts as no token.
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{32}$"));
    return re.match(token).hasMatch();
}

// The token every form of a page carries, the same as the form cookie. Another site can neither
// read the cookie nor make the browser send it (SameSite=Strict), so its forms never match.
QString formToken(const httplib::Request& req, httplib::Response& res)
{
    QString token = cookieValue(req, FormCookie);
    // A missing or malformed cookie is replaced by a fresh one, while a valid one is reused, so
    // pages already open keep matching.
    if (!isFormToken(token)) {
        QByteArray bytes(16, '\0');
        QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
        token = QString::fromLatin1(bytes.toHex());
        // Without Max-Age, the cookie lasts for the browser session.
        res.set_header("Set-Cookie", std::string(FormCookie) + '=' + token.toStdString() +
                                         "; Path=/; Secure; HttpOnly; SameSite=Strict");
    }
    return token;
}

bool formTokenMatches(const httplib::Request& req)
{
    const QString cookie = cookieValue(req, FormCookie);
    // An empty or absent field never matches, because the cookie must first pass isFormToken.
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

    // The registration form appears only when registration is on, and its minlength of 6 agrees
    // with the server's own password check.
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
        // A name whose key is empty is refused before the store is asked, so it is neither counted
        // by the store nor logged.
        if (accountNameKey(name).isEmpty())
            return nameProblemText(NameProblem::Empty);
        const LoginCheck check = store.login(name, sync::passwordDigest(password), QDate::currentDate(),
                                             QString::fromStdString(req.remote_addr));
        // Every result other than Ok is logged, with throttled ones marked, just as the API's
        // refusals are.
        if (check.kind != LoginCheck::Ok)
            logFailedLogin(name, req.remote_addr, check.kind == LoginCheck::Throttled);
        switch (check.kind) {
        case LoginCheck::Throttled:
            return QStringLiteral("Z této adresy bylo příliš mnoho neúspěšných přihlášení. Zkuste to znovu "
                                  "za %1 s.")
                .arg(check.retryAfter);
        case LoginCheck::Exhausted:
            // The shared failure text may carry carriage returns, which are turned into spaces for
            // the page.
            return sync::loginFailureText({sync::LoginAnswer::Exhausted, 0}).replace(u'\r', u' ');
        case LoginCheck::Wrong:
            return sync::loginFailureText({sync::LoginAnswer::WrongAccount, check.attemptsLeft});
        case LoginCheck::Ok:
            break;
        }
        // Recorded in the worker's note so that the access log line names the account.
        GuardedServer::note().account = name.toStdString();
        res.set_header("Set-Cookie", sessionCookieHeader(store.createSession(check.accountId)));
        // A 303 makes the browser follow with a GET of /, so a reload does not resend the
        // password. An empty return tells callers the login succeeded.
        res.set_redirect("/", 303);
        return {};
    };

    // A form without the page's token came from elsewhere (or from a page older than the cookie).
    auto refuseForeignForm = [loginPage](const httplib::Request& req, httplib::Response& res) {
        if (formTokenMatches(req))
            return false;
        // The re-shown form carries the current token, so the next attempt can match.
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
        // On failure the login page is shown again with the message and status 403; on success,
        // webLogin has already set the redirect.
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
        // The rate is taken before the name and password are checked, so invalid attempts also use
        // up the address's allowance.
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
        // A size of 5 or less is refused, which agrees with the form's minlength of 6.
        if (password.size() <= 5) {
            refuse(QStringLiteral("Heslo musí mít alespoň 6 znaků."), 400);
            return;
        }
        // A false from addAccount is answered as a login already taken, with status 409.
        if (!store.addAccount(name, sync::passwordDigest(password))) {
            refuse(QStringLiteral("Tento login je již obsazen."), 409);
            return;
        }
        // The new account is logged in at once, with the same cookie and redirect as /login.
        webLogin(name, password, req, res);
    });

    s.Post("/logout", [&store, refuseForeignForm](const httplib::Request& req, httplib::Response& res) {
        if (refuseForeignForm(req, res))
            return;
        store.endSession(sessionToken(req));
        // An empty value with Max-Age=0 makes the browser delete the session cookie, and the store
        // has already ended the session.
        res.set_header("Set-Cookie", std::string(SessionCookie) + "=; Path=/; Max-Age=0; Secure; HttpOnly");
        res.set_redirect("/", 303);
    });

    s.Get("/poster", [&store](const httplib::Request& req, httplib::Response& res) {
        servePoster(store, store.sessionAccount(sessionToken(req)), req, res, false);
    });

    // The web view's film pages, thumbnails and script and style.
    s.Get("/thumb", [&store](const httplib::Request& req, httplib::Response& res) {
        // Differs from /poster only in passing true as servePoster's last argument.
        servePoster(store, store.sessionAccount(sessionToken(req)), req, res, true);
    });
    auto page = [&store, loginPage](const httplib::Request& req, httplib::Response& res, auto serve) {
        const qint64 account = store.sessionAccount(sessionToken(req));
        // The token is taken before the session check, so both the login page and the pages handed
        // to serve carry it.
        const QString token = formToken(req, res);
        if (!account) {
            answerHtml(res, loginPage({}, token));
            return;
        }
        GuardedServer::note().account = store.accountName(account).toStdString();
        serve(store, account, req, res, token);
    };
    s.Get("/film",
          [page](const httplib::Request& req, httplib::Response& res) { page(req, res, serveFilmPage); });
    // The pattern allows only lower-case letters before .css or .js, so no dot, slash or folder
    // can be named.
    s.Get(R"(/static/[a-z]+\.(css|js))",
          [](const httplib::Request& req, httplib::Response& res) { serveStatic(req, res); });
    s.Get("/",
          [page](const httplib::Request& req, httplib::Response& res) { page(req, res, serveListPage); });
}

} // namespace vidorka::web
