/*
 * Checks the help tables from app/cli/Help.h against what the programs actually do. For each
 * top-level command, the --help output must list exactly the options that the command's parser
 * declares; the parser is queried by running the program with VIDORKA_CLI_LIST_OPTIONS. Further
 * tests compare the top-level names with those the program prints on a bare call, and pin the
 * first lines of help and usage errors. They also cover where asksForHelp and commandFor find a
 * help request. Finally, the service and the desktop program must answer --help with no display
 * set.
 */
#include "CliRunner.h"
#include "app/cli/Help.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using vidorka::test::cli;
using vidorka::test::CliRun;
namespace help = vidorka::help;

namespace {

QString text(std::string_view s)
{
    // The size is passed explicitly because a string_view need not end in a NUL.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The options a help text lists, as "--name" for a flag and "--name VALUE" for one with a value.
QSet<QString> listedOptions(const QByteArray& helpText)
{
    QSet<QString> options;
    const QString all = QString::fromUtf8(helpText);
    // Only text after the "Options:" heading is scanned. A help without that heading lists no
    // options, which gives an empty set.
    const qsizetype from = all.indexOf(u"\nOptions:\n"_s);
    if (from < 0)
        return options;
    // A line "  --page FILE  text" yields "--page VALUE", and "  --offline  text" yields
    // "--offline". A value is recognized only as one word after the name, followed by two spaces
    // or the end of the line.
    static const QRegularExpression line(u"^  (--[a-z0-9-]+)( \\S+)?(  |$)"_s,
                                         QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& m : line.globalMatch(all.mid(from)))
        options.insert(m.captured(1) + (m.captured(2).isEmpty() ? u""_s : u" VALUE"_s));
    return options;
}

// The options the command's parser declares, asked of the program itself.
QSet<QString> declaredOptions(const QStringList& command, int* exitCode)
{
    // With this variable set, the program is expected to print the declared options one per line.
    // The exit code is passed back so the caller can tell whether the command's parser was
    // reached.
    const CliRun run = cli(command, {{u"VIDORKA_CLI_LIST_OPTIONS"_s, u"1"_s}});
    *exitCode = run.exitCode;
    QSet<QString> options;
    for (const QByteArray& line : run.out.split('\n')) {
        // The empty piece after the final newline is skipped.
        if (!line.isEmpty())
            options.insert(QString::fromUtf8(line));
    }
    return options;
}

std::string names(const QSet<QString>& options)
{
    // The names are sorted so that a mismatch prints the same way each time; equal sets give an
    // empty string.
    QStringList sorted(options.begin(), options.end());
    sorted.sort();
    return sorted.join(u", "_s).toStdString();
}

std::vector<std::string> topLevelCommands()
{
    std::vector<std::string> names;
    // A null parent asks for the top-level commands.
    for (const help::Command* c : help::children(help::program("vidorka-cli"), nullptr))
        names.emplace_back(c->name);
    return names;
}

// Every command's --help exits 0 and lists exactly the options its parser accepts, each with a value
// placeholder when it takes a value; a group lists its subcommands. One test per top-level command,
// so that they run side by side.
class CommandHelp : public testing::TestWithParam<std::string>
{
};

TEST_P(CommandHelp, ListsTheOptionsItsParserAccepts)
{
    const help::Program& program = help::program("vidorka-cli");
    for (const help::Command& command : program.commands) {
        const QStringList words = text(command.name).split(u' ');
        // Each command whose first word is the parameter is checked, including that command's
        // subcommands.
        if (words.constFirst().toStdString() != GetParam())
            continue;
        const std::string context = words.join(u' ').toStdString();
        const CliRun shown = cli(words + QStringList{u"--help"_s});
        EXPECT_EQ(shown.exitCode, 0) << context;
        EXPECT_TRUE(shown.err.isEmpty()) << context;
        EXPECT_TRUE(shown.out.startsWith("usage: vidorka-cli " + words.join(u' ').toUtf8() + ' ')) << context;
        if (help::isGroup(program, command)) {
            for (const help::Command* sub : help::children(program, &command)) {
                // The subcommand's name without its leading word (for example "relocate" from
                // "files relocate") must appear on its own indented line, followed by two spaces.
                EXPECT_TRUE(shown.out.contains("\n  " + text(sub->name).section(u' ', 1).toUtf8() + "  "))
                    << context << ": " << sub->name;
            }
            continue;
        }
        int exitCode = -1;
        const QSet<QString> declared = declaredOptions(words, &exitCode);
        EXPECT_EQ(exitCode, 0) << context << ": the command did not reach its parser";
        const QSet<QString> listed = listedOptions(shown.out);
        // The set is copied before subtract, which changes the set it is called on. One difference
        // catches options the help leaves out; the other catches options listed in the help that
        // the parser does not accept.
        EXPECT_EQ(names(QSet<QString>(declared).subtract(listed)), "") << context << ": not in its help";
        EXPECT_EQ(names(QSet<QString>(listed).subtract(declared)), "") << context << ": not accepted";
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandHelp, testing::ValuesIn(topLevelCommands()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             // A gtest parameter name may hold only letters, digits and
                             // underscores, so a command like "a-b" becomes "a_b".
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The help's commands are the ones the program runs.
TEST(CliHelp, TopLevelCommandsAreThoseTheProgramRuns)
{
    // A bare call is a usage error, and its stderr lists the top-level commands in parentheses,
    // separated by ", ".
    const CliRun run = cli({});
    ASSERT_EQ(run.exitCode, 2);
    static const QRegularExpression list(u"\\(commands: ([^)]*)\\)"_s);
    const QRegularExpressionMatch m = list.match(QString::fromUtf8(run.err));
    ASSERT_TRUE(m.hasMatch()) << run.err.toStdString();
    const QStringList names = m.captured(1).split(u", "_s);
    const QSet<QString> ran(names.begin(), names.end());
    QSet<QString> helped;
    for (const help::Command* c : help::children(help::program("vidorka-cli"), nullptr))
        helped.insert(text(c->name));
    EXPECT_EQ(ran, helped);
}

TEST(CliHelp, HelpAndUsageErrors)
{
    struct Case
    {
        QStringList arguments;
        int exitCode;
        QByteArray start; // of stdout (exit 0) or stderr
    };
    // Help goes to stdout with exit 0 and is matched by its start. A usage error goes to stderr
    // with exit 2 as exactly one line, the "vidorka-cli: " prefix included where shown. An unknown
    // command's --help falls back to the program's help.
    const QList<Case> cases = {
        {{u"--help"_s}, 0, "usage: vidorka-cli COMMAND"},
        {{u"files"_s, u"--help"_s}, 0, "usage: vidorka-cli files COMMAND"},
        {{u"files"_s, u"relocate"_s, u"in.xls"_s, u"--help"_s},
         0,
         "usage: vidorka-cli files relocate IN.xls"},
        // A title is taken as it stands, except the help.
        {{u"title"_s, u"clean"_s, u"--help"_s}, 0, "usage: vidorka-cli title clean TEXT"},
        {{u"nothing"_s, u"--help"_s}, 0, "usage: vidorka-cli COMMAND"},
        // Usage errors stay one line on stderr.
        {{u"files"_s}, 2, "vidorka-cli: usage: vidorka-cli files check|relocate ...\n"},
        {{u"nothing"_s}, 2, "usage: vidorka-cli --version | vidorka-cli COMMAND"},
        {{u"update"_s, u"check"_s, u"--out"_s, u"x"_s}, 2, "vidorka-cli: Unknown option 'out'"},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(c.arguments);
        const std::string context = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << context << run.err.toStdString();
        EXPECT_TRUE((c.exitCode == 0 ? run.out : run.err).startsWith(c.start))
            << context << run.err.toStdString();
        if (c.exitCode != 0) {
            EXPECT_EQ(run.err.count('\n'), 1) << context;
        }
    }
}

// Where "--help" counts, and which command it is for.
TEST(CliHelp, WhichHelp)
{
    const help::Program& web = help::program("vidorka-web");
    const help::Program& tool = help::program("vidorka-cli");
    EXPECT_TRUE(help::asksForHelp({"files", "check", "--help"}));
    // Nothing after "--" counts as an option, and a single-dash "-help" is an ordinary word.
    EXPECT_FALSE(help::asksForHelp({"title", "clean", "--", "--help"}));
    EXPECT_FALSE(help::asksForHelp({"title", "clean", "-help"}));
    // The value of the service's --db is not a command.
    const help::Command* users = help::commandFor(web, {"--db", "adduser", "users", "--help"});
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->name, "users");
    // An unknown subcommand falls back to its group; --help with no command gives null, meaning
    // the program's own help.
    const help::Command* files = help::commandFor(tool, {"files", "bogus", "--help"});
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->name, "files");
    EXPECT_EQ(help::commandFor(tool, {"--help"}), nullptr);
}

// The service and the program answer --help before they need a database or a display.
TEST(CliHelp, ServiceAndProgram)
{
    struct Case
    {
        QString program;
        QStringList arguments;
        QByteArray start;
    };
    // The macros are joined with the empty literals into one UTF-16 literal holding the program
    // path.
    QList<Case> cases = {
        {u"" VIDORKA_WEB_PATH ""_s, {u"--help"_s}, "usage: vidorka-web --db FILE"},
        {u"" VIDORKA_WEB_PATH ""_s, {u"passwd"_s, u"--help"_s}, "usage: vidorka-web passwd NAME --db FILE"},
    };
#ifdef VIDORKA_GUI_PATH
    cases.append({u"" VIDORKA_GUI_PATH ""_s, {u"--help"_s}, "usage: vidorka [FILE.xls]"});
#endif
    for (const Case& c : cases) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Every display variable is removed, so a program that needed a display or a platform
        // plugin before handling --help would not exit 0.
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.remove(u"QT_QPA_PLATFORM"_s);
        process.setProcessEnvironment(env);
        process.start(c.program, c.arguments);
        // A hang is reported with the program path after 30 seconds, and the test stops rather
        // than reading a running process.
        ASSERT_TRUE(process.waitForFinished(30000)) << c.program.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(process.readAllStandardOutput().startsWith(c.start))
            << c.arguments.join(u' ').toStdString();
    }
}

} // namespace
