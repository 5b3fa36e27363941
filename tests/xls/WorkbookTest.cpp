/*
 * Tests the xls writer and reader (writeSheet, readFirstSheet) by writing rows into a fresh
 * temporary directory and reading them back, either directly or through external tools (xlrd
 * through a Python script, Gnumeric's ssconvert). Results are compared with expectSameCells. The
 * tests that need an external tool skip themselves when it is absent. The failure tests check that
 * writeSheet returns false, fills in the error text and leaves a file already written byte for
 * byte unchanged.
 */
#include "core/xls/Workbook.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace vidorka::xls;

namespace {

// Appends piece until the text reaches or passes length, then cuts it to exactly length UTF-16
// units; piece "ab" with length 5 gives "ababa".
QString repeated(QStringView piece, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

// 26 columns of Czech text with the awkward cases: a 20,000- and a 32,767-character cell, an
// ASCII-only long cell (8-bit strings), repeated texts (shared), gaps, an empty row, line breaks,
// a character outside the BMP, and a last column used only once.
std::vector<Row> sampleRows()
{
    std::vector<Row> rows;
    // Each of the 40 rows has 26 slots, but the loop fills only columns 0 to 24, so column 25
    // stays empty except where row 7 sets it.
    for (int r = 0; r < 40; ++r) {
        Row row(26);
        for (int c = 0; c < 25; ++c)
            row[c] = QStringLiteral("Příliš žluťoučký kůň %1/%2").arg(r).arg(c);
        row[3] = QString();              // a gap
        row[4] = QStringLiteral("1999"); // repeated text
        rows.push_back(row);
    }
    rows[2][10] = repeated(u"Čeština – dlouhý děj filmu s háčky a čárkami. ", 20000);
    rows[3][11] = repeated(u"ěščřžýáíé", 32767);
    rows[4][12] = repeated(u"plain ascii text ", 32767);
    rows[5][13] = QStringLiteral("řádek 1\r\nřádek 2\n\ttab 🎬 ÿ");
    // Replaces everything the loop put into row 6, leaving 26 empty strings.
    rows[6] = Row(26); // an empty row in the middle
    rows[7][25] = QStringLiteral("Z");
    return rows;
}

Row padded(Row row, std::size_t width)
{
    // Only grows the row, adding empty strings, because width is always at least the row's own
    // size.
    row.resize(std::max(row.size(), width));
    return row;
}

void expectSameCells(const std::vector<Row>& expected, const std::vector<Row>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        // Both rows are padded to the wider one, so a reader that drops trailing empty cells still
        // compares equal.
        const std::size_t width = std::max(expected[r].size(), actual[r].size());
        EXPECT_EQ(padded(expected[r], width), padded(actual[r], width)) << "row " << r;
    }
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing target never equals the
    // bytes saved earlier.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class WorkbookFile : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Created anew for each test and removed with the fixture, so tests never see each other's
    // files.
    QTemporaryDir dir;
};

TEST_F(WorkbookFile, RoundTripKeepsEveryCell)
{
    const std::vector<Row> rows = sampleRows();
    QString error;
    ASSERT_TRUE(writeSheet(path(u"a.xls"_qs), rows, 26, &error)) << error.toStdString();
    const std::optional<Sheet> sheet = readFirstSheet(path(u"a.xls"_qs), &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    // The count comes from the 26 passed to writeSheet, not from the widest row, which uses 26
    // columns only in row 7.
    EXPECT_EQ(sheet->columnCount, 26);
    expectSameCells(rows, sheet->rows);
}

TEST_F(WorkbookFile, XlrdReadsWhatWeWrite)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    // A nonzero exit, or a failure to start python3, means the module is unavailable, and the test
    // skips instead of failing.
    if (QProcess::execute(python, {u"-c"_qs, u"import xlrd"_qs}) != 0)
        GTEST_SKIP() << "python3-xlrd is not installed";
    const std::vector<Row> rows = sampleRows();
    ASSERT_TRUE(writeSheet(path(u"a.xls"_qs), rows, 26));

    QProcess xlrd;
    // The macro is glued to the path literal at compile time; the script must print JSON with
    // "ncols" and "rows".
    xlrd.start(python, {QStringLiteral(VIDORKA_XLS_TEST_DIR "/xlrd_dump.py"), path(u"a.xls"_qs)});
    ASSERT_TRUE(xlrd.waitForFinished(60000));
    ASSERT_EQ(xlrd.exitCode(), 0) << xlrd.readAllStandardError().toStdString();
    // Output that is not a JSON object gives an empty object, so ncols reads as 0 and the row
    // comparison fails cleanly.
    const QJsonObject dump = QJsonDocument::fromJson(xlrd.readAllStandardOutput()).object();
    EXPECT_EQ(dump[u"ncols"].toInt(), 26);
    std::vector<Row> read;
    for (const QJsonValue& row : dump[u"rows"].toArray()) {
        Row cells;
        for (const QJsonValue& cell : row.toArray())
            cells.push_back(cell.toString());
        read.push_back(cells);
    }
    expectSameCells(rows, read);
}

// Gnumeric opens our file and writes its own; reading that back must give the same cells.
TEST_F(WorkbookFile, GnumericReadsWhatWeWrite)
{
    const QString ssconvert = QStandardPaths::findExecutable(u"ssconvert"_qs);
    if (ssconvert.isEmpty())
        GTEST_SKIP() << "gnumeric's ssconvert is not installed";
    const std::vector<Row> rows = sampleRows();
    ASSERT_TRUE(writeSheet(path(u"ours.xls"_qs), rows, 26));
    QProcess convert;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points HOME at the temporary directory, so anything ssconvert writes under HOME stays there.
    env.insert(u"HOME"_qs, dir.path());
    convert.setProcessEnvironment(env);
    convert.start(ssconvert, {u"-T"_qs, u"Gnumeric_Excel:excel_biff8"_qs, path(u"ours.xls"_qs),
                              path(u"gnumeric.xls"_qs)});
    ASSERT_TRUE(convert.waitForFinished(120000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    QString error;
    const std::optional<Sheet> sheet = readFirstSheet(path(u"gnumeric.xls"_qs), &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    expectSameCells(rows, sheet->rows);
}

TEST_F(WorkbookFile, EmptyTextsWriteNoCells)
{
    // Two rows holding only empty strings produce no cells, so the reader returns no rows at all.
    ASSERT_TRUE(writeSheet(path(u"e.xls"_qs), {Row(26), Row(26)}, 26));
    const std::optional<Sheet> sheet = readFirstSheet(path(u"e.xls"_qs));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->rows.empty());

    // Even with no rows the written file must still be readable.
    ASSERT_TRUE(writeSheet(path(u"n.xls"_qs), {}, 26));
    EXPECT_TRUE(readFirstSheet(path(u"n.xls"_qs)));
}

// The width of the list survives even when its last columns are empty everywhere.
TEST_F(WorkbookFile, ColumnCountCoversEmptyTrailingColumns)
{
    Row row(26);
    row[0] = QStringLiteral("Film");
    ASSERT_TRUE(writeSheet(path(u"w.xls"_qs), {row}, 26));
    const std::optional<Sheet> sheet = readFirstSheet(path(u"w.xls"_qs));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->columnCount, 26);
    EXPECT_EQ(sheet->rows.at(0).at(0), QStringLiteral("Film"));
}

// A write that fails part-way (here: the file size limit, as a full disk would) leaves the old
// list byte for byte as it was.
TEST_F(WorkbookFile, FailedWriteLeavesOldFileIntact)
{
    const QString target = path(u"list.xls"_qs);
    ASSERT_TRUE(writeSheet(target, {{QStringLiteral("starý seznam")}}, 1));
    const QByteArray before = fileBytes(target);

    std::vector<Row> big;
    for (int i = 0; i < 300; ++i) // distinct texts, so nothing is shared away
        big.push_back({repeated(QStringLiteral("%1 velký obsah ").arg(i), 5000)});

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered, so the old value can be set back afterwards.
    small.rlim_cur = 64 * 1024;
    // Without this, writing past the limit raises SIGXFSZ and kills the test process; ignored, the
    // write returns an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = writeSheet(target, big, 2, &error);
    // Restored before any check, so a failing expectation cannot leave later tests under the small
    // limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(fileBytes(target), before);
    // Only list.xls remains, so the failed write left no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"list.xls"_qs});
}

TEST_F(WorkbookFile, UnwritableTargetsFailWithReason)
{
    QString error;
    // The parent directory does not exist.
    EXPECT_FALSE(writeSheet(path(u"missing/list.xls"_qs), {{QStringLiteral("x")}}, 1, &error));
    EXPECT_FALSE(error.isEmpty());

    const QString target = path(u"list.xls"_qs);
    ASSERT_TRUE(writeSheet(target, {{QStringLiteral("x")}}, 1));
    const QByteArray before = fileBytes(target);
    error.clear();
    // More rows than a worksheet holds, and a text longer than a cell can be.
    EXPECT_FALSE(writeSheet(target, std::vector<Row>(65537, Row{QStringLiteral("r")}), 1, &error));
    EXPECT_FALSE(error.isEmpty());
    // A 32,767-character cell round-trips in sampleRows; 65,536 characters must be refused.
    EXPECT_FALSE(writeSheet(target, {{QString(65536, u'x')}}, 1, &error));
    // Neither rejected write touched the existing file.
    EXPECT_EQ(fileBytes(target), before);
}

} // namespace
