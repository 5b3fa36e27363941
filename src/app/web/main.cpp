// vidorka-web: the synchronisation service. "vidorka-web --db FILE --listen ADDRESS:PORT" serves;
// "vidorka-web adduser NAME --db FILE" creates an account with the password read from stdin.
#include "app/cli/Help.h"
#include "sync/SyncChain.h"
#include "web/WebServer.h"
#include "web/WebStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

using namespace vidorka;

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

web::WebServer* runningServer = nullptr;

void stopOnSignal(int)
{
    if (runningServer)
        runningServer->stop();
}

int fail(int code, const QString& message)
{
    std::fputs(qUtf8Printable(QStringLiteral("vidorka-web: ") + message + u'\n'), stderr);
    return code;
}

int addUser(const QString& name, const QString& dbPath)
{
    std::string line;
    if (!std::getline(std::cin, line))
        return fail(ExitUsage, QStringLiteral("no password on standard input"));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const QString password = QString::fromStdString(line);
    if (password.size() <= 5)
        return fail(ExitUsage, QStringLiteral("the password must be longer than 5 characters"));
    QString error;
    const std::unique_ptr<web::WebStore> store = web::WebStore::open(dbPath, &error);
    if (!store)
        return fail(ExitFailure, dbPath + QStringLiteral(": ") + error);
    if (!store->addAccount(name, sync::passwordDigest(password), &error))
        return fail(ExitFailure, error);
    return ExitOk;
}

} // namespace

int main(int argc, char* argv[])
{
    if (const std::optional<std::string> help = help::requestedHelp("vidorka-web", argc, argv)) {
        std::fputs(help->c_str(), stdout);
        return ExitOk;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vidorka-web"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vidorka synchronisation service"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("db"), QStringLiteral("The database file."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("listen"), QStringLiteral("Address and port to serve on."),
                      QStringLiteral("ADDRESS:PORT"), QStringLiteral("127.0.0.1:8080")});
    parser.addOption({QStringLiteral("no-registration"), QStringLiteral("Do not offer creating accounts.")});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("adduser NAME (optional)"));
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(ExitUsage, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qUtf8Printable(parser.helpText()), stdout);
        return ExitOk;
    }
    if (!parser.isSet(QStringLiteral("db")))
        return fail(ExitUsage, QStringLiteral("--db FILE is required"));
    const QString dbPath = parser.value(QStringLiteral("db"));
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty()) {
        if (positional.size() != 2 || positional[0] != u"adduser")
            return fail(ExitUsage, QStringLiteral("usage: vidorka-web adduser NAME --db FILE"));
        return addUser(positional[1], dbPath);
    }

    const QString listen = parser.value(QStringLiteral("listen"));
    const qsizetype colon = listen.lastIndexOf(u':');
    bool portOk = false;
    const int port = colon > 0 ? listen.mid(colon + 1).toInt(&portOk) : 0;
    if (!portOk || port < 0 || port > 65535)
        return fail(ExitUsage, QStringLiteral("--listen wants ADDRESS:PORT"));
    QString host = listen.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);

    QString error;
    const std::unique_ptr<web::WebStore> store = web::WebStore::open(dbPath, &error);
    if (!store)
        return fail(ExitFailure, dbPath + QStringLiteral(": ") + error);
    web::WebServer server(*store, {!parser.isSet(QStringLiteral("no-registration"))});
    const int bound = server.bind(host, port);
    if (bound < 0)
        return fail(ExitFailure, QStringLiteral("cannot listen on ") + listen);
    // The port actually taken (useful with port 0), for whoever started us.
    std::fprintf(stdout, "listening on %s:%d\n", qUtf8Printable(host), bound);
    std::fflush(stdout);
    runningServer = &server;
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    const bool ok = server.listen();
    runningServer = nullptr;
    return ok ? ExitOk : ExitFailure;
}
