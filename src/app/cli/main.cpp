/*
 * Runs the command-line program: it answers a help request first, then creates the Qt application
 * object, answers `--version`, and dispatches the first argument through the `Subcommands` table
 * to that command's run function. On Windows builds, a command that needs a GUI application gets
 * one made by `cli::makeGuiApplication`. Otherwise a plain `QCoreApplication` is used. No
 * arguments, or an unknown first argument, prints the usage line and returns `cli::ExitUsage`.
 */
#include "app/cli/CliAdding.h"
#include "app/cli/CliBrowsing.h"
#include "app/cli/CliCsfd.h"
#include "app/cli/CliDetail.h"
#include "app/cli/CliFiles.h"
#include "app/cli/CliGrid.h"
#include "app/cli/CliLauncher.h"
#include "app/cli/CliList.h"
#include "app/cli/CliMedia.h"
#include "app/cli/CliOutput.h"
#include "app/cli/CliPlay.h"
#include "app/cli/CliPortable.h"
#include "app/cli/CliSettings.h"
#include "app/cli/CliSync.h"
#include "app/cli/CliUpdate.h"
#include "app/cli/CliWatched.h"
#include "app/cli/Help.h"
#include "core/Version.h"
#ifdef VIDORKA_CLI_WINDOWS
#include "app/cli/CliPrint.h"
#endif

#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

using namespace vidorka;

namespace {

// One dispatch entry: the first argument must equal `name` exactly, and `run` gets the arguments
// after it and returns the process exit code.
struct Subcommand
{
    // Each entry views a `u""` literal with static storage, so the view stays valid for the whole
    // run.
    QStringView name;
    int (*run)(const QStringList& arguments);
};

// clang-format off
const Subcommand Subcommands[] = {
    {u"add", cli::runAdd},
    {u"copy", cli::runCopy},
    {u"countries", cli::runCountries},
    {u"csfd", cli::runCsfd},
    {u"detail", cli::runDetail},
    {u"entries", cli::runEntries},
    {u"export", cli::runExport},
    {u"files", cli::runFiles},
    {u"filter", cli::runFilter},
    {u"grid", cli::runGrid},
    {u"launcher", cli::runLauncher},
    {u"list", cli::runList},
    {u"media", cli::runMedia},
    {u"play", cli::runPlay},
    {u"portable", cli::runPortable},
    {u"print-pdf", cli::runPrintPdf},
    {u"rename-plan", cli::runRenamePlan},
    {u"scan", cli::runScan},
    {u"scan-watched", cli::runScanWatched},
    {u"settings", cli::runSettings},
    {u"sort", cli::runSort},
    {u"stats", cli::runStats},
    {u"sync", cli::runSync},
    {u"template", cli::runTemplate},
    {u"title", cli::runTitle},
    {u"update", cli::runUpdate},
    {u"watched", cli::runWatched},
};
// clang-format on

void printUsage()
{
    // The command names are joined in table order with ", " between them, giving "add, copy,
    // countries, ..." with no trailing separator.
    QByteArray commands;
    for (const Subcommand& subcommand : Subcommands)
        commands += (commands.isEmpty() ? "" : ", ") + subcommand.name.toUtf8();
    // Usage goes to stderr, so stdout stays free for command output.
    std::fprintf(stderr, "usage: vidorka-cli --version | vidorka-cli COMMAND ... (commands: %s)\n",
                 commands.constData());
}

} // namespace

int main(int argc, char* argv[])
{
    // Help is read from the raw argv before any application object exists, so it works without a
    // display.
    if (const std::optional<std::string> help = help::requestedHelp("vidorka-cli", argc, argv)) {
        std::fputs(help->c_str(), stdout);
        return cli::ExitOk;
    }
    // Commands that measure text or print through the web view need a GUI application, which must
    // be the first application object.
    QStringList raw;
    // This copy skips the program path and is decoded from the local 8-bit encoding; it only
    // decides which kind of application to build.
    for (int i = 1; i < argc; ++i)
        raw.append(QString::fromLocal8Bit(argv[i]));
    // The application lives until `main` returns, so it outlasts the subcommand's run.
    std::unique_ptr<QCoreApplication> app;
#ifdef VIDORKA_CLI_WINDOWS
    if (cli::needsGuiApplication(raw))
        app = cli::makeGuiApplication(argc, argv, raw.constFirst() == u"print-pdf");
#endif
    // Either no GUI application was requested or this build has no Windows branch, so a plain core
    // application is made.
    if (!app)
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vidorka-cli"));
    // The arguments are read again from the application once it exists; `mid(1)` drops the program
    // path.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        printUsage();
        return cli::ExitUsage;
    }
    if (arguments.constFirst() == u"--version") {
        std::fputs(qUtf8Printable(programVersion() + u'\n'), stdout);
        return cli::ExitOk;
    }
    // The match is case-sensitive and on the whole string, so "scan-watched" reaches only its own
    // entry and never "scan".
    for (const Subcommand& subcommand : Subcommands) {
        if (arguments.constFirst() == subcommand.name)
            return subcommand.run(arguments.mid(1));
    }
    // The first argument matched no entry, so it is a usage error.
    printUsage();
    return cli::ExitUsage;
}
