#include "CliRunner.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vidorka::test::cli;
using vidorka::test::CliRun;

namespace {

// How every subcommand reads its command line: long options only, a single-dash word is an ordinary
// argument, "--" ends the options, each option once ("--help" is the help table's: CliHelpTest).
TEST(CliCommandLine, FormsOfArguments)
{
    QTemporaryDir tmp;
    const QString missing = tmp.filePath(u"chybí.xls"_s);
    struct Case
    {
        QStringList arguments;
        int exitCode;
        QByteArray inOutput; // part of stdout (exit 0) or stderr
    };
    const QList<Case> cases = {
        // Words with one dash are arguments, not bundles of options.
        {{u"title"_s, u"match"_s, u"-ab"_s, u"-ab"_s}, 0, "\"shoda\": 1"},
        {{u"title"_s, u"clean"_s, u"--fast"_s}, 0, "\"title\""},
        {{u"entries"_s, u"add"_s, u"a (1)|"_s, u"-b (2)"_s}, 0, "-b (2)|"},
        {{u"list"_s, u"show"_s, u"-abc"_s}, 2, "-abc: "},
        {{u"scan"_s, tmp.path(), u"-v"_s}, 2, "usage: vidorka-cli scan"},
        // A value that begins with a dash stays the option's value.
        {{u"scan"_s, tmp.path(), u"--mask"_s, u"-x"_s}, 0, "\"reports\": []"},
        // "--" ends the options.
        {{u"sort"_s, missing, u"--column"_s, u"0"_s, u"--"_s, u"--descending"_s},
         2,
         "unexpected argument: --descending"},
        // "--name=value" is the same as "--name value".
        {{u"sort"_s, missing, u"--column=21"_s}, 2, "not a column the grid sorts: 21"},
        // No built-in version of the subcommands, no unknown options, each option once.
        {{u"list"_s, u"show"_s, missing, u"--verbose"_s}, 2, "usage: vidorka-cli list"},
        {{u"settings"_s, u"show"_s, u"--version"_s}, 2, "usage: vidorka-cli settings"},
        {{u"csfd"_s, u"search"_s, u"--title"_s, u"a"_s, u"--title"_s, u"b"_s},
         2,
         "--title is given more than once"},
        {{u"csfd"_s, u"film"_s, u"--update=yes"_s, u"--page"_s, missing}, 2, "usage: vidorka-cli csfd"},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(c.arguments, {{u"VIDORKA_DATA_DIR"_s, tmp.path()}});
        const std::string context = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << context << run.err.toStdString();
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.out.contains(c.inOutput)) << context << run.out.toStdString();
            EXPECT_FALSE(QJsonDocument::fromJson(run.out).isNull()) << context;
        } else {
            EXPECT_TRUE(run.out.isEmpty()) << context;
            EXPECT_TRUE(run.err.startsWith("vidorka-cli: ")) << context << run.err.toStdString();
            EXPECT_EQ(run.err.count('\n'), 1) << context << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(c.inOutput)) << context << run.err.toStdString();
        }
    }
}

} // namespace
