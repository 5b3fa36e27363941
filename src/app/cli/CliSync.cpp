/*
 * Implements sync plan and sync run. plan reads a saved check reply and prints the send, remove
 * and fetch lists that sync::planCheck derives from it for the loaded list. run loads the list
 * into a FilmList and hands SyncChain a user name and a digest of the password read from standard
 * input. After a successful chain it writes the list, only if the list changed, and then the sync
 * memory, in that order. Everything runs on one thread: InlineDispatcher runs hand-overs directly,
 * and prompts go to an UnattendedPrompter.
 */
#include "app/cli/CliSync.h"

#include "app/cli/CliCommon.h"
#include "core/Clock.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/ListNames.h"
#include "core/Prompter.h"
#include "core/UiDispatcher.h"
#include "sync/SyncChain.h"
#include "sync/SyncProtocol.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

namespace vidorka::cli {

namespace {

// The command line is the only thread: hand-overs run at once.
class InlineDispatcher final : public UiDispatcher
{
public:
    // fn has finished by the time runBlocking returns, because it runs on the calling thread.
    void runBlocking(const std::function<void()>& fn) override { fn(); }
};

nlohmann::ordered_json texts(const QStringList& list)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

int plan(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("vidorka-cli sync plan FILE.xls --check REPLY.json"));
    line.addValueOption(QStringLiteral("check"));
    // arguments still begin with "plan", so the list file is the second positional word.
    if (!line.parse(arguments) || line.positional().size() != 2 || !line.isSet(QStringLiteral("check")))
        return line.usageError();
    int exitCode = ExitOk;
    const std::optional<LoadedList> list = openList(line.positional()[1], ExitFailure, &exitCode);
    if (!list)
        return exitCode;
    QFile replyFile(line.value(QStringLiteral("check")));
    if (!replyFile.open(QIODevice::ReadOnly))
        return fail(ExitFailure, replyFile.fileName() + QStringLiteral(": ") + replyFile.errorString());
    const Endpoints endpoints = Endpoints::fromEnvironment();
    QString error;
    // The reply is checked against the list's films, the CSFD domain from the environment's
    // endpoints and the current time.
    const std::optional<sync::CheckPlan> plan = sync::planCheck(
        replyFile.readAll(), list->films, endpoints.csfdDomain, Clock::system().now(), &error);
    if (!plan)
        return fail(ExitFailure, replyFile.fileName() + QStringLiteral(": ") + error);
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Each list is printed as a JSON array of strings, in the plan's order.
    out["send"] = texts(plan->sendList);
    out["remove"] = texts(plan->removeList);
    out["fetch"] = texts(plan->fetchList);
    printJson(out);
    return ExitOk;
}

int run(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("vidorka-cli sync run FILE.xls --user NAME [--data-dir DIR] "
                                    "(the password on standard input)"));
    line.addValueOption(QStringLiteral("user"));
    line.addDataDirOption();
    // arguments still begin with "run", so the list file is the second positional word.
    if (!line.parse(arguments) || line.positional().size() != 2 || !line.isSet(QStringLiteral("user")))
        return line.usageError();
    // The absolute path is used to load the list, to write it back and to name the sync memory, so
    // a relative and an absolute argument for the same file share one memory.
    const QString path = QFileInfo(line.positional()[1]).absoluteFilePath();
    int exitCode = ExitOk;
    std::optional<LoadedList> list = openList(path, ExitFailure, &exitCode);
    if (!list)
        return exitCode;
    std::string password;
    // Only the first line of standard input is read. A trailing carriage return, as in "pw\r" from
    // a CRLF pipe, is dropped; an empty line gives an empty password.
    if (!std::getline(std::cin, password))
        return fail(ExitUsage, QStringLiteral("no password on standard input"));
    if (!password.empty() && password.back() == '\r')
        password.pop_back();

    FilmList films(Clock::system());
    // The films are moved into the FilmList, and list->films is not used after this.
    films.setFilms(std::move(list->films));
    films.setPath(path);
    InlineDispatcher ui;
    UnattendedPrompter prompter(true);
    sync::SyncEnvironment env{films,          ui,     prompter, Clock::system(), Endpoints::fromEnvironment(),
                              line.dataDir(), nullptr};
    sync::SyncChain chain(
        env, {line.value(QStringLiteral("user")), sync::passwordDigest(QString::fromStdString(password))});
    if (!chain.run())
        return fail(ExitFailure, QStringLiteral("synchronisation failed: ") + chain.error());
    // An unchanged list is not rewritten.
    if (films.listModified()) {
        QString error;
        if (!writeListFile(path, films.films(), &error))
            return fail(ExitFailure, path + QStringLiteral(": ") + error);
    }
    // The list file holds what the chain ended with: now the memory may say so.
    if (chain.memory() && !sync::writeSyncMemory(syncMemoryPath(line.dataDir(), path), *chain.memory()))
        return fail(ExitFailure,
                    syncMemoryPath(line.dataDir(), path) + QStringLiteral(": cannot be written"));
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // The counts are read after the chain has run; withoutCsfdAddress is reported but does not
    // fail the command.
    const sync::SyncCounts& counts = chain.counts();
    out["sent"] = counts.sent;
    out["fetched"] = counts.fetched;
    out["removedHere"] = counts.removedHere;
    out["removedThere"] = counts.removedThere;
    out["withoutCsfdAddress"] = counts.withoutCsfdAddress;
    printJson(out);
    return ExitOk;
}

} // namespace

int runSync(const QStringList& arguments)
{
    // The subcommand word is left in arguments for plan and run to parse.
    if (!arguments.isEmpty() && arguments.constFirst() == u"plan")
        return plan(arguments);
    if (!arguments.isEmpty() && arguments.constFirst() == u"run")
        return run(arguments);
    // An empty argument list or an unknown subcommand gives this combined usage with ExitUsage.
    return fail(ExitUsage,
                QStringLiteral("usage: vidorka-cli sync plan FILE.xls --check REPLY.json | sync run "
                               "FILE.xls --user NAME [--data-dir DIR]"));
}

} // namespace vidorka::cli
