// "watched" keeps the companion lists as the program writes them; "play --dry-run" says what
// playing would do without starting anything.
#include "cli/CliRunner.h"
#include "core/ListIo.h"
#include "support/FilmBuilder.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// dir must stay declared before list and data: their initializers read its path, and members are
// built in declaration order.
struct CliWatchedPlayTest : ::testing::Test
{
    QTemporaryDir dir;
    QString list = dir.filePath(u"Filmy.xls"_s);
    QString data = dir.filePath(u"data"_s);

    // Runs one watched action on the list; path is appended only when given, so show and search
    // run with just the list and the data folder.
    test::CliRun watched(const QString& action, const QString& path = {})
    {
        QStringList arguments{u"watched"_s, action, list};
        if (!path.isEmpty())
            arguments << path;
        return test::cli(arguments + QStringList{u"--data-dir"_s, data});
    }
};

} // namespace

TEST_F(CliWatchedPlayTest, WatchedListsChangeAndTheSearchOffersOnlyNewFiles)
{
    const QString folder = dir.filePath(u"sledovana"_s);
    // Listed.avi is already in the list and Ignored.avi gets ignored below, so only the new file
    // is left for the search to find.
    test::writeFile(folder + u"/Listed.avi"_s, "x");
    test::writeFile(folder + u"/Nový film.mkv"_s, "x");
    test::writeFile(folder + u"/Ignored.avi"_s, "x");
    ASSERT_TRUE(writeListFile(
        list, {test::film({{Col::Title, u"Listed"_s}, {Col::Files, folder + u"/Listed.avi (1)|"_s}})}));

    ASSERT_EQ(watched(u"add"_s, folder).exitCode, 0);
    ASSERT_EQ(watched(u"add"_s, folder).exitCode, 0); // no duplicates
    const test::CliRun ignored = watched(u"ignore"_s, folder + u"/Ignored.avi"_s);
    ASSERT_EQ(ignored.exitCode, 0) << ignored.err.constData();
    // Each action prints the whole state: a single watched folder after two adds, and the one
    // ignored file.
    EXPECT_EQ(ignored.json().value(u"watched"_s).toArray(), QJsonArray{folder});
    EXPECT_EQ(ignored.json().value(u"ignored"_s).toArray(), QJsonArray{folder + u"/Ignored.avi"_s});

    const test::CliRun search = watched(u"search"_s);
    ASSERT_EQ(search.exitCode, 0) << search.err.constData();
    const QJsonArray finds = search.json().value(u"finds"_s).toArray();
    ASSERT_EQ(finds.size(), 1);
    // The JSON is checked as UTF-8 bytes, so the accented name written above must come through
    // unchanged.
    EXPECT_TRUE(QJsonDocument(finds).toJson().contains("Nov\xc3\xbd film"))
        << QJsonDocument(finds).toJson().constData();

    ASSERT_EQ(watched(u"unignore"_s, folder + u"/Ignored.avi"_s).exitCode, 0);
    const test::CliRun removed = watched(u"remove"_s, folder);
    // Unignoring and removing bring both companion lists back to empty.
    EXPECT_TRUE(removed.json().value(u"watched"_s).toArray().isEmpty());
    EXPECT_TRUE(watched(u"show"_s).json().value(u"ignored"_s).toArray().isEmpty());
}

TEST_F(CliWatchedPlayTest, PlayDryRunOpensAsksToAttachOrReportsTheMissingFile)
{
    test::useTestPlayer(dir.filePath(u"player"_s));
    const QString file = dir.filePath(u"a/Kolja.avi"_s);
    test::writeFile(file, "x");
    const QString gone = dir.filePath(u"a/Gone.avi"_s);
    ASSERT_TRUE(
        writeListFile(list, {test::film({{Col::Title, u"Kolja"_s}, {Col::Files, file + u" (1)|"_s}}),
                             test::film({{Col::Title, u"Bez souboru"_s}}),
                             test::film({{Col::Title, u"Chybí"_s}, {Col::Files, gone + u" (1)|"_s}})}));
    // Rows are counted from 1: a present file opens, a row without files asks to attach one, and a
    // missing listed file is reported with its path.
    const struct
    {
        int row;
        QString action, path;
    } cases[] = {{1, u"open"_s, file}, {2, u"askAttach"_s, {}}, {3, u"askMissing"_s, gone}};
    for (const auto& c : cases) {
        const test::CliRun run =
            test::cli({u"play"_s, list, u"--row"_s, QString::number(c.row), u"--dry-run"_s});
        ASSERT_EQ(run.exitCode, 0) << c.row << run.err.constData();
        EXPECT_EQ(run.json().value(u"action"_s).toString(), c.action) << c.row;
        EXPECT_EQ(run.json().value(u"path"_s).toString(), c.path) << c.row;
    }
    const test::CliRun opened = test::cli({u"play"_s, list, u"--row"_s, u"1"_s, u"--dry-run"_s});
    // The dry run still reports the player arguments, which name the file.
    EXPECT_TRUE(QJsonDocument(opened.json().value(u"arguments"_s).toArray()).toJson().contains("Kolja.avi"));
    // A row past the three in the list ends with exit code 2.
    EXPECT_EQ(test::cli({u"play"_s, list, u"--row"_s, u"9"_s, u"--dry-run"_s}).exitCode, 2);
}
