// vidorka-web: the synchronisation service. "vidorka-web --db FILE --listen ADDRESS:PORT" serves;
// "vidorka-web COMMAND ... --db FILE" administers the accounts (see Commands below).
#include "app/cli/Help.h"
#include "sync/SyncChain.h"
#include "web/WebServer.h"
#include "web/WebStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

using namespace vidorka;

namespace {

// Exit codes: 0 on success, 1 when the store or the server fails, 2 for a usage error (unknown
// command, wrong arguments or options, a bad password on standard input).
constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// The server the signal handler stops: set only while server.listen() runs in main and null
// otherwise, so a SIGINT or SIGTERM outside that span does nothing here.
web::WebServer* runningServer = nullptr;

void stopOnSignal(int)
{
    if (runningServer)
        runningServer->stop();
}

// Prefixes "vidorka-web: " and writes to stderr, then hands the code back so callers can write
// "return fail(...)".
int fail(int code, const QString& message)
{
    std::fputs(qUtf8Printable(QStringLiteral("vidorka-web: ") + message + u'\n'), stderr);
    return code;
}

// The password of an account, from the first line of standard input.
std::optional<QString> readPassword(QString* error)
{
    std::string line;
    if (!std::getline(std::cin, line)) {
        *error = QStringLiteral("no password on standard input");
        return std::nullopt;
    }
    // Drops the carriage return of a CRLF line, so a password piped from a file with Windows line
    // ends is not stored with a trailing "\r".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const QString password = QString::fromStdString(line);
    // The length is counted in UTF-16 units: "secret" (6) passes, "12345" (5) is refused.
    if (password.size() <= 5) {
        *error = QStringLiteral("the password must be longer than 5 characters");
        return std::nullopt;
    }
    return password;
}

void print(const QString& line)
{
    std::fputs(qUtf8Printable(line + u'\n'), stdout);
}

// A size with an optional K, M or G suffix (powers of 1024); -1 when it is none.
qint64 sizeOf(const QString& text)
{
    // The suffix's index picks the power: "500m" upper-cases to "500M", index 1 gives unit 1 << 20
    // and 500 * 1048576 = 524288000; "2G" gives 2 * 2^30.
    static const QString suffixes = QStringLiteral("KMG");
    QString digits = text.trimmed().toUpper();
    qint64 unit = 1;
    if (!digits.isEmpty()) {
        if (const qsizetype power = suffixes.indexOf(digits.back()); power >= 0) {
            unit = qint64(1) << (10 * (power + 1));
            digits.chop(1);
        }
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // Zero, negative, unparsable text and a bare suffix such as "K" (empty digits) give -1, and so
    // does a product that would exceed qint64, which the division checks before multiplying.
    return ok && value > 0 && value <= std::numeric_limits<qint64>::max() / unit ? value * unit : -1;
}

// Shown both after a usage error and as the positional argument's description in --help.
const char* const Commands =
    "commands (each with --db FILE):\n"
    "  adduser NAME        create an account, password on standard input\n"
    "  passwd NAME         set a new password from standard input; ends its sessions\n"
    "  deluser NAME        remove an account with its lists and posters\n"
    "  users               accounts: name, lists, films, storage, last synchronisation\n"
    "  lists NAME          the lists of an account\n"
    "  dellist NAME LIST   remove one list of an account\n"
    "  backup FILE         a consistent copy of the database, also while serving";

int runCommand(const QStringList& args, const QString& dbPath)
{
    const QString command = args.value(0);
    // Each command with its argument count; the command word itself adds one, so "dellist bob" (2
    // items) fails against the required 3.
    const struct
    {
        const char* name;
        int arguments;
    } known[] = {{"adduser", 1}, {"passwd", 1},  {"deluser", 1}, {"users", 0},
                 {"lists", 1},   {"dellist", 2}, {"backup", 1}};
    bool valid = false;
    for (const auto& k : known)
        valid = valid || (command == QLatin1String(k.name) && args.size() == k.arguments + 1);
    if (!valid)
        return fail(ExitUsage,
                    QStringLiteral("unknown command or wrong arguments\n") + QLatin1String(Commands));

    QString error;
    std::optional<QString> password;
    // The password is read and checked before the database is opened, so a missing or short
    // password ends with exit code 2 without touching the store.
    if (command == u"adduser" || command == u"passwd") {
        password = readPassword(&error);
        if (!password)
            return fail(ExitUsage, error);
    }
    const std::unique_ptr<web::WebStore> store = web::WebStore::open(dbPath, &error);
    if (!store)
        return fail(ExitFailure, dbPath + QStringLiteral(": ") + error);
    const QString name = args.value(1);
    if (command == u"adduser") {
        // The store is given the digest from sync::passwordDigest, never the text read from
        // standard input.
        if (!store->addAccount(name, sync::passwordDigest(*password), &error))
            return fail(ExitFailure, error);
    } else if (command == u"passwd") {
        if (!store->setPassword(name, sync::passwordDigest(*password)))
            return fail(ExitFailure, QStringLiteral("no account ") + name);
    } else if (command == u"deluser") {
        if (!store->deleteAccount(name))
            return fail(ExitFailure, QStringLiteral("no account ") + name);
    } else if (command == u"users") {
        // Tab-separated output; a lastSync of 0 prints "-", any other value is seconds since the
        // epoch shown as a UTC ISO date.
        print(QStringLiteral("name\tlists\tfilms\tbytes\tlast sync"));
        for (const web::WebStore::AccountInfo& a : store->accounts())
            print(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                      .arg(a.name)
                      .arg(a.lists)
                      .arg(a.films)
                      .arg(a.bytes)
                      .arg(a.lastSync
                               ? QDateTime::fromSecsSinceEpoch(a.lastSync).toUTC().toString(Qt::ISODate)
                               : QStringLiteral("-")));
    } else if (command == u"lists") {
        // An id of 0 stands for an unknown account name.
        const qint64 account = store->accountId(name);
        if (!account)
            return fail(ExitFailure, QStringLiteral("no account ") + name);
        print(QStringLiteral("films\tlist"));
        for (const web::WebStore::ListInfo& list : store->lists(account))
            print(QStringLiteral("%1\t%2").arg(list.films).arg(list.path));
    } else if (command == u"dellist") {
        const qint64 account = store->accountId(name);
        // A missing account and a missing list end with the same message and exit code 1.
        if (!account || !store->deleteList(account, args.value(2)))
            return fail(ExitFailure,
                        QStringLiteral("no list ") + args.value(2) + QStringLiteral(" of ") + name);
    } else if (command == u"backup") {
        if (!store->backup(args.value(1), &error))
            return fail(ExitFailure, args.value(1) + QStringLiteral(": ") + error);
    }
    return ExitOk;
}

} // namespace

int main(int argc, char* argv[])
{
    // Help asked through help::requestedHelp is printed and returned before QCoreApplication
    // exists or any option is parsed.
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
    parser.addOption({QStringLiteral("registration"),
                      QStringLiteral("Offer creating accounts on the web page (off by default).")});
    // Accepted for older start scripts: registration is off unless asked for.
    parser.addOption({QStringLiteral("no-registration"), QStringLiteral("Do not offer creating accounts.")});
    parser.addOption({QStringLiteral("quota"), QStringLiteral("Storage per account (K, M, G suffixes)."),
                      QStringLiteral("SIZE"), QStringLiteral("2G")});
    parser.addOption({QStringLiteral("max-body"),
                      QStringLiteral("Largest synchronisation request (K, M, G suffixes)."),
                      QStringLiteral("SIZE"), QStringLiteral("1G")});
    parser.addOption(
        {QStringLiteral("trusted-proxy"),
         QStringLiteral("Address of the reverse proxy in front; its X-Forwarded-For names the client."),
         QStringLiteral("ADDRESS")});
    parser.addOption(
        {QStringLiteral("quiet"), QStringLiteral("No access log (failed logins are still logged).")});
    parser.addPositionalArgument(QStringLiteral("command"), QString::fromLatin1(Commands));
    // parse() rather than process(), so an unknown option returns exit code 2 through fail instead
    // of Qt ending the process itself.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(ExitUsage, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qUtf8Printable(parser.helpText()), stdout);
        return ExitOk;
    }
    // Both administration and serving need the database file.
    if (!parser.isSet(QStringLiteral("db")))
        return fail(ExitUsage, QStringLiteral("--db FILE is required"));
    const QString dbPath = parser.value(QStringLiteral("db"));
    const QStringList positional = parser.positionalArguments();
    // Any positional argument switches to administration: the serving options are then parsed but
    // not used.
    if (!positional.isEmpty())
        return runCommand(positional, dbPath);

    web::WebServer::Options options;
    // Registration needs --registration, and --no-registration turns it off even when both are
    // given.
    options.registration =
        parser.isSet(QStringLiteral("registration")) && !parser.isSet(QStringLiteral("no-registration"));
    options.quotaBytes = sizeOf(parser.value(QStringLiteral("quota")));
    options.maxBodyBytes = sizeOf(parser.value(QStringLiteral("max-body")));
    // sizeOf's -1 marks an unreadable size; a default such as "2G" always passes.
    if (options.quotaBytes < 0 || options.maxBodyBytes < 0)
        return fail(ExitUsage, QStringLiteral("--quota and --max-body want a size such as 2G or 500M"));
    options.quiet = parser.isSet(QStringLiteral("quiet"));
    options.trustedProxy = parser.value(QStringLiteral("trusted-proxy"));
    // Large uploads wait beside the database, on the disk that will hold them.
    options.spoolDir = QFileInfo(dbPath).absolutePath();

    const QString listen = parser.value(QStringLiteral("listen"));
    // The last colon splits, so "[::1]:8080" keeps its IPv6 address; colon > 0 requires a
    // non-empty address, and text without a colon leaves portOk false and fails. Port 0 is
    // accepted.
    const qsizetype colon = listen.lastIndexOf(u':');
    bool portOk = false;
    const int port = colon > 0 ? listen.mid(colon + 1).toInt(&portOk) : 0;
    if (!portOk || port < 0 || port > 65535)
        return fail(ExitUsage, QStringLiteral("--listen wants ADDRESS:PORT"));
    QString host = listen.left(colon);
    // Brackets around an IPv6 address are removed before binding: "[::1]" becomes "::1".
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);

    QString error;
    const std::unique_ptr<web::WebStore> store = web::WebStore::open(dbPath, &error);
    if (!store)
        return fail(ExitFailure, dbPath + QStringLiteral(": ") + error);
    web::WebServer server(*store, options);
    // bind returns the port actually taken, or a negative value on failure.
    const int bound = server.bind(host, port);
    if (bound < 0)
        return fail(ExitFailure, QStringLiteral("cannot listen on ") + listen);
    // The port actually taken (useful with port 0), for whoever started us.
    std::fprintf(stdout, "listening on %s:%d\n", qUtf8Printable(host), bound);
    // Flushed so a process reading the output through a pipe sees the line before listen() blocks.
    std::fflush(stdout);
    // The pointer is set before the handlers are installed, so a signal arriving once they are in
    // place finds the server.
    runningServer = &server;
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    // Blocks until the server stops, by a signal or otherwise; the pointer is cleared before the
    // server object goes out of scope.
    const bool ok = server.listen();
    runningServer = nullptr;
    return ok ? ExitOk : ExitFailure;
}
