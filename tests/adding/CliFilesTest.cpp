/*
 * Drives the files check and files relocate commands on lists written into a temporary folder,
 * then compares their JSON reports and the lists they write. Entries follow the cell form built by
 * entry. put creates real files of a given size, so the missing files are exactly the listed paths
 * that are never put. Check takes its answers from the command line, and relocate searches a new
 * folder for listed files.
 */
#include "cli/CliRunner.h"
#include "core/ListIo.h"
#include "support/FilmBuilder.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;

namespace {

class CliFilesTest : public ::testing::Test
{
protected:
    QString at(const QString& relative) const { return dir.filePath(relative); }
    QString put(const QString& relative, int size)
    {
        test::writeFile(at(relative), QByteArray(size, 'x'));
        return at(relative);
    }
    // Builds one cell entry, e.g. entry("/t/ok.avi", 3) gives "/t/ok.avi (3)|"; the trailing bar
    // ends each entry in a Files cell.
    static QString entry(const QString& path, int size)
    {
        return path + QStringLiteral(" (") + QString::number(size) + QStringLiteral(")|");
    }
    QTemporaryDir dir;
};

TEST_F(CliFilesTest, CheckAnswersFromTheScriptAndWritesTheList)
{
    const QString ok = put(QStringLiteral("ok.avi"), 3);
    // These two paths are listed but never created, so check asks one question about each.
    const QString gone1 = at(QStringLiteral("gone1.avi")), gone2 = at(QStringLiteral("gone2.avi"));
    ASSERT_TRUE(
        writeListFile(at(QStringLiteral("in.xls")),
                      {test::film({{Col::Title, QStringLiteral("Žluťoučký kůň")},
                                   {Col::Files, entry(ok, 3) + entry(gone1, 2)}}),
                       test::film({{Col::Title, QStringLiteral("Druhý")}, {Col::Files, entry(gone2, 2)}})}));
    // Answers are used in question order: the first goes to gone1 in the first film, the second to
    // gone2 in the second.
    const test::CliRun run =
        test::cli({QStringLiteral("files"), QStringLiteral("check"), at(QStringLiteral("in.xls")),
                   QStringLiteral("--mode"), QStringLiteral("1"), QStringLiteral("--answers"),
                   QStringLiteral("Odebrat soubor,Odebrat film"), QStringLiteral("--out"),
                   at(QStringLiteral("out.xls")), QStringLiteral("--data-dir"), at(QStringLiteral("data"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonObject json = run.json();
    // Rows are counted from 1: the second film is dropped by the second answer, while the first
    // answer removed only gone1's entry, reported without its trailing bar.
    EXPECT_EQ(json.value(QStringLiteral("removedRows")).toArray(), QJsonArray{2});
    EXPECT_EQ(json.value(QStringLiteral("removedEntries")).toArray(), QJsonArray{entry(gone1, 2).chopped(1)});
    const QJsonArray questions = json.value(QStringLiteral("questions")).toArray();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0].toObject().value(QStringLiteral("film")).toString(),
              QStringLiteral("Žluťoučký kůň"));
    EXPECT_EQ(questions[0].toObject().value(QStringLiteral("path")).toString(), gone1);
    const auto written = readListFile(at(QStringLiteral("out.xls")));
    ASSERT_TRUE(written);
    ASSERT_EQ(written->films.size(), 1u);
    // The one remaining row keeps only the entry of the file that exists.
    EXPECT_EQ(written->films[0][Col::Files], entry(ok, 3));

    // An answer the command does not accept ends with exit code 2.
    const test::CliRun bad =
        test::cli({QStringLiteral("files"), QStringLiteral("check"), at(QStringLiteral("in.xls")),
                   QStringLiteral("--answers"), QStringLiteral("Smazat")});
    EXPECT_EQ(bad.exitCode, 2);
}

TEST_F(CliFilesTest, RelocateReportsMovesAndFilesNotFound)
{
    // Both folders hold a CD1.avi, but only the one under A has the listed size of 7 bytes, and
    // that one is the move reported below.
    put(QStringLiteral("new/B/CD1.avi"), 5);
    put(QStringLiteral("new/A/CD1.avi"), 7);
    const QString old1 = at(QStringLiteral("old/CD1.avi")), lost = at(QStringLiteral("old/lost.avi"));
    ASSERT_TRUE(writeListFile(
        at(QStringLiteral("in.xls")),
        {test::film({{Col::Title, QStringLiteral("A")}, {Col::Files, entry(old1, 7) + entry(lost, 1)}})}));
    // lost.avi exists nowhere under new, so it is reported as not found and its entry stays in the
    // output unchanged.
    const test::CliRun run =
        test::cli({QStringLiteral("files"), QStringLiteral("relocate"), at(QStringLiteral("in.xls")),
                   at(QStringLiteral("new")), QStringLiteral("--only-missing"), QStringLiteral("--out"),
                   at(QStringLiteral("out.xls"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonObject json = run.json();
    const QJsonArray moves = json.value(QStringLiteral("moves")).toArray();
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0].toObject().value(QStringLiteral("row")).toInt(), 1);
    EXPECT_EQ(moves[0].toObject().value(QStringLiteral("old")).toString(), old1);
    EXPECT_EQ(moves[0].toObject().value(QStringLiteral("new")).toString(),
              at(QStringLiteral("new/A/CD1.avi")));
    EXPECT_EQ(json.value(QStringLiteral("notFound")).toArray(), QJsonArray{lost});
    const auto written = readListFile(at(QStringLiteral("out.xls")));
    ASSERT_TRUE(written);
    // The moved entry keeps its recorded size and its place ahead of the lost entry.
    EXPECT_EQ(written->films[0][Col::Files], entry(at(QStringLiteral("new/A/CD1.avi")), 7) + entry(lost, 1));
}

} // namespace
