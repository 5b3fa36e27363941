/*
 * Runs the command-line program's list subcommands in a child process against workbooks written
 * into a temporary folder. The show action must print one JSON object whose films array holds one
 * member per column for each titled row. The convert action must rewrite an older, shorter layout
 * into the full one. Anything that is not a readable workbook, including a missing path, must exit
 * with code 2, print nothing on stdout, write one line on stderr and create no output file.
 */
#include "CliRunner.h"
#include "core/ListIo.h"
#include "core/xls/Workbook.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;
using test::cli;
using test::CliRun;

namespace {} // namespace

TEST(CliList, ShowPrintsTheFilmsAsOpeningReadsThem)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(u"Stary.xls"_s);
    xls::Row old(25, u"x"_s);
    old[0] = u"Vesničko má středisková"_s;
    old[5] = u"(1985)"_s;
    // The second row has an empty title, so show is expected to drop it. columnsFound must still
    // report the 25 columns the sheet had, and the list must be reported as modified.
    ASSERT_TRUE(xls::writeSheet(path, {old, xls::Row{QString(), u"no title"_s}}, 25));

    const CliRun run = cli({u"list"_s, u"show"_s, path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject out = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(out.keys(), QStringList({u"columnsFound"_s, u"films"_s, u"modified"_s}));
    EXPECT_EQ(out[u"columnsFound"_s].toInt(), 25);
    EXPECT_TRUE(out[u"modified"_s].toBool());
    const QJsonArray films = out[u"films"_s].toArray();
    ASSERT_EQ(films.size(), 1);
    const QJsonObject film = films[0].toObject();
    // One member per column, whatever column count the sheet itself had.
    EXPECT_EQ(film.size(), ColumnCount);
    EXPECT_EQ(film[u"title"_s].toString(), u"Vesničko má středisková"_s);
    // The year cell was written as (1985); the parentheses are expected to be gone once the list
    // is opened.
    EXPECT_EQ(film[u"year"_s].toString(), u"1985"_s);
    EXPECT_EQ(film[u"changed"_s].toString(), QString());
    // Members keep the column order.
    const QByteArray text = run.out;
    // This is compared on the raw output because a parsed QJsonObject does not keep member order.
    EXPECT_LT(text.indexOf("\"title\""), text.indexOf("\"originalTitle\""));
    EXPECT_LT(text.indexOf("\"hd\""), text.indexOf("\"changed\""));
}

TEST(CliList, ConvertWritesTheFullLayoutAndRefusesWhatIsNoWorkbook)
{
    QTemporaryDir tmp;
    const QString in = tmp.filePath(u"in.xls"_s);
    xls::Row old(24, u"y"_s);
    old[0] = u"Kolja"_s;
    ASSERT_TRUE(xls::writeSheet(in, {old}, 24));
    const QString out = tmp.filePath(u"out.xls"_s);
    const CliRun run = cli({u"list"_s, u"convert"_s, in, out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::optional<LoadedList> converted = readListFile(out);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->columnsFound, ColumnCount);
    ASSERT_EQ(converted->films.size(), 1u);
    EXPECT_EQ(converted->films[0][Col::Title], u"Kolja"_s);
    EXPECT_EQ(converted->films[0][Col::AddedDate], QString()); // the column the 24-column layout lacked
    // AddedDate is empty while Custom3 still holds the old y, so conversion fills the missing
    // column with an empty cell and the old cells keep their values.
    EXPECT_EQ(converted->films[0][Col::Custom3], u"y"_s);

    const QString text = tmp.filePath(u"text.xls"_s);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // This is semicolon-separated text saved under an .xls name, so the extension alone must not
    // make it pass as a workbook.
    f.write("Název;Rok\nKolja;1996\n");
    f.close();
    for (const QStringList& arguments :
         {QStringList{u"list"_s, u"show"_s, text},
          QStringList{u"list"_s, u"convert"_s, text, tmp.filePath(u"new.xls"_s)},
          QStringList{u"list"_s, u"show"_s, tmp.filePath(u"missing.xls"_s)}}) {
        const CliRun refused = cli(arguments);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_TRUE(refused.out.isEmpty());
        EXPECT_EQ(refused.err.count('\n'), 1) << refused.err.toStdString();
    }
    // A refused convert must not leave a partial output file behind.
    EXPECT_FALSE(QFile::exists(tmp.filePath(u"new.xls"_s)));
}
