/*
 * Tests the BIFF reader, the number-to-text conversion and the writer's EXTSST table by building
 * workbook streams byte by byte, or reading files written by other programs, and then checking the
 * rows and `columnCount` that come back. `Bytes` chains little-endian appends and `rec` wraps a
 * body in a record header. `workbook` assembles a globals substream followed by sheet substreams,
 * and `parsed` runs `parseFirstSheet` and expects success. Further tests cut or damage streams and
 * compound files and require a refusal with a reason rather than a crash. The last test walks the
 * writer's own records to find EXTSST.
 */
#include "core/xls/BiffReader.h"

#include "core/CodePage.h"
#include "core/xls/BiffWriter.h"
#include "core/xls/NumberText.h"
#include "core/xls/Workbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::xls;

namespace {

// Little-endian record bodies for hand-made workbook streams.
struct Bytes
{
    // Accumulated output; every appender returns `*this`, so a record body is written as one chain
    // of calls.
    QByteArray b;
    Bytes& u8(int v)
    {
        b.append(char(v));
        return *this;
    }
    // Low byte first, then high byte, so 0x0809 is written as 09 08.
    Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    // Low 16 bits first, matching the little-endian order of `u16`.
    Bytes& u32(quint32 v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
    Bytes& f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        // Shifting the copied 64-bit integer, rather than copying raw bytes, keeps the output
        // little-endian whatever the host's byte order.
        return u32(quint32(bits)).u32(quint32(bits >> 32));
    }
    Bytes& raw(QByteArrayView v)
    {
        b.append(v);
        return *this;
    }
    // One byte per character, with no length prefix or option byte; callers add those themselves.
    Bytes& latin1(QStringView v) { return raw(v.toLatin1()); }
    Bytes& utf16(QStringView v)
    {
        // Two bytes per UTF-16 code unit, low byte first.
        for (QChar c : v)
            u16(c.unicode());
        return *this;
    }
    // A BIFF8 string with 16-bit length and option byte.
    Bytes& str8(QStringView v, bool wide)
    {
        // The length counts characters, not bytes; "Název" narrow gives 05 00 00 followed by five
        // bytes.
        u16(int(v.size())).u8(wide ? 1 : 0);
        return wide ? utf16(v) : latin1(v);
    }
    // The row, the column and a fixed third field of 15, which together open each cell record
    // built here.
    Bytes& cell(int row, int col) { return u16(row).u16(col).u16(15); }
};

QByteArray rec(quint16 id, const Bytes& body)
{
    // A record is its id, then its body length as 16 bits, then the body; `rec(0x000A)` is the
    // four bytes 0A 00 00 00.
    return Bytes().u16(id).u16(int(body.b.size())).raw(body.b).b;
}
QByteArray rec(quint16 id)
{
    // Empty body, used here for the EOF record 0x000A.
    return rec(id, Bytes());
}

QByteArray bof(bool biff8, int kind)
{
    Bytes b;
    // Version word 0x0600 for BIFF8 or 0x0500 for BIFF5, then the substream kind; this file uses
    // 0x0005 for globals, 0x0010 for a worksheet and 0x0020 for a chart. BIFF8 appends eight more
    // bytes.
    b.u16(biff8 ? 0x0600 : 0x0500).u16(kind).u16(0x0DBB).u16(0x07CC);
    if (biff8)
        b.u32(0).u32(6);
    return rec(0x0809, b);
}

struct SheetSpec
{
    int kind; // BOUNDSHEET sheet type: 0 worksheet, 2 chart
    QByteArray body;
};

// A workbook stream: globals (BOF, one BOUNDSHEET per sheet, globals, EOF) and the sheets.
QByteArray workbook(const QByteArray& globals, const std::vector<SheetSpec>& sheets, bool biff8 = true,
                    int wrongOffsetOf = -1)
{
    // One BOUNDSHEET (0x0085) per sheet: the 32-bit position of the sheet's BOF, a zero byte, the
    // kind, a name length of 2, an option byte in BIFF8, and the name "S0", "S1" and so on.
    auto boundSheets = [&](const std::vector<quint32>& offsets) {
        QByteArray out;
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            Bytes b;
            b.u32(offsets[i]).u8(0).u8(sheets[i].kind).u8(2);
            if (biff8)
                b.u8(0);
            b.latin1(QStringLiteral("S%1").arg(i));
            out += rec(0x0085, b);
        }
        return out;
    };
    // The first pass uses zero offsets only to measure the globals. BOUNDSHEET records have the
    // same size whatever offset they hold, so `head` is exactly as long as the final globals.
    std::vector<quint32> offsets(sheets.size());
    QByteArray head = bof(biff8, 0x0005) + boundSheets(offsets) + globals + rec(0x000A);
    QByteArray tail;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // Each sheet starts after the globals and every earlier sheet. With globals of 100 bytes
        // and a first sheet of 40 bytes, the second sheet's offset is 140.
        offsets[i] = quint32(head.size() + tail.size());
        tail += bof(biff8, sheets[i].kind == 2 ? 0x0020 : 0x0010) + sheets[i].body + rec(0x000A);
    }
    if (wrongOffsetOf >= 0)
        offsets[std::size_t(wrongOffsetOf)] = 7;
    // Rebuilt with the real offsets; same length as `head`, so every offset stays correct.
    return bof(biff8, 0x0005) + boundSheets(offsets) + globals + rec(0x000A) + tail;
}

Sheet parsed(const QByteArray& stream)
{
    QString error;
    std::optional<Sheet> sheet = parseFirstSheet(stream, &error);
    // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT; on
    // failure the empty `Sheet` lets the test go on and report its mismatches.
    EXPECT_TRUE(sheet) << error.toStdString();
    return sheet.value_or(Sheet{});
}

// Integral values print in full without an exponent, and -0 prints as "0". Other values print the
// shortest digits that round-trip. 12345678901234567 has no exact double, so the nearest one,
// ...568, is printed.
TEST(XlsNumberText, WholeNumbersPlainOthersShortest)
{
    // clang-format off
    const struct { double value; const char* text; } cases[] = {
        {1999, "1999"}, {0, "0"}, {-0.0, "0"}, {-5, "-5"}, {2.5, "2.5"}, {0.1, "0.1"},
        {1e20, "100000000000000000000"}, {123456789012345, "123456789012345"},
        {20261212123456, "20261212123456"}, {1.5e-7, "0.00000015"}, {-1.25e-10, "-0.000000000125"},
        {1234.56, "1234.56"}, {1.0 / 3, "0.3333333333333333"}, {12345678901234567.0, "12345678901234568"},
        {4.5e15, "4500000000000000"}, {1.2345e21, "1234500000000000000000"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.value), QString::fromLatin1(c.text)) << c.text;
}

// Shared strings continued over many CONTINUE records: option bytes switching 8/16-bit within a
// string, rich-text runs and phonetic data straddling record ends, a header that ends exactly at
// a record end, a string that ends exactly at one, and an empty string.
TEST(XlsReader, SharedStringsAcrossContinueRecords)
{
    // SST with 6 total and 6 unique strings. The first string declares 7 narrow characters, but
    // only "abc" fits in this record.
    QByteArray sst = rec(0x00FC, Bytes().u32(6).u32(6).u16(7).u8(0).latin1(u"abc"));
    // A CONTINUE inside a string's characters opens with a fresh option byte; 1 switches to 16-bit
    // for "čč".
    sst += rec(0x003C, Bytes().u8(1).utf16(u"čč"));
    // Option 0 returns to 8-bit for "de", which completes "abcččde" (3+2+2 = 7). The next string
    // has 4 characters with option 0x0D (16-bit, phonetic and rich), 2 runs and 6 phonetic bytes,
    // and starts with "ře".
    sst += rec(0x003C, Bytes().u8(0).latin1(u"de").u16(4).u8(0x0D).u16(2).u32(6).utf16(u"ře"));
    // Option byte 0, then "ka" completes "řeka". Five of its eight run bytes (2 runs × 4) follow
    // here.
    sst += rec(0x003C, Bytes().u8(0).latin1(u"ka").raw(QByteArray("\1\0\0\0\2", 5)));
    // No option byte here, because the record continues run data and not characters: the last 3
    // run bytes, then 2 of the 6 phonetic bytes.
    sst += rec(0x003C, Bytes().raw(QByteArray("\0\0\0", 3)).raw("XY"));
    // The remaining 4 phonetic bytes, then the header of "žž" (length 2, 16-bit), which ends
    // exactly at the record end.
    sst += rec(0x003C, Bytes().raw("ZW!!").u16(2).u8(1));
    // The characters start in a new record, so they are preceded by an option byte.
    sst += rec(0x003C, Bytes().u8(1).utf16(u"žž"));
    // An empty string, "xyz", and "ok" flagged rich (0x08) with 1 run, whose 4 bytes end the
    // record.
    sst += rec(0x003C,
               Bytes().u16(0).u8(0).u16(3).u8(0).latin1(u"xyz").u16(2).u8(0x08).u16(1).latin1(u"ok").u32(0));
    QByteArray cells;
    // LABELSST records: row 0, column i, pointing at shared string i.
    for (int i = 0; i < 6; ++i)
        cells += rec(0x00FD, Bytes().cell(0, i).u32(quint32(i)));

    const Sheet sheet = parsed(workbook(sst, {{0, cells}}));
    // The empty shared string is expected as a null `QString`, the same as an empty cell.
    const Row expected = {u"abcččde"_qs, u"řeka"_qs, u"žž"_qs, QString(), u"xyz"_qs, u"ok"_qs};
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(sheet.rows[0], expected);
    EXPECT_EQ(sheet.columnCount, 6);
}

TEST(XlsReader, EveryCellRecordBiff8)
{
    // 2.5 as an RK float: the upper 30 bits of its double.
    const double twoAndHalf = 2.5;
    quint64 bits;
    std::memcpy(&bits, &twoAndHalf, 8);
    // The high 32 bits of 2.5's double have their two low bits clear, so both RK flags are off and
    // the word is used as-is.
    const quint32 rkFloat = quint32(bits >> 32);

    QByteArray s;
    // The third u16 is one past the last column. It sets `columnCount` to 12, although no cell
    // lies beyond column 8.
    s += rec(0x0200, Bytes().u32(0).u32(6).u16(0).u16(12).u16(0)); // DIMENSIONS: 12 columns
    s += rec(0x0204, Bytes().cell(0, 0).str8(u"Žluťoučký", true));
    s += rec(0x0204, Bytes().cell(0, 1).str8(u"Název", false));
    // RSTRING (0x00D6): the string, then a run count of 1 and one 4-byte run. Only the text is
    // kept.
    s += rec(0x00D6, Bytes().cell(0, 2).str8(u"rich", false).u16(1).u32(0));
    // RK bit 1 marks an integer in the upper 30 bits, so this is 1999.
    s += rec(0x027E, Bytes().cell(1, 0).u32(1999u << 2 | 2));
    // Bit 0 also divides by 100: 12345 / 100 gives "123.45".
    s += rec(0x027E, Bytes().cell(1, 1).u32(12345u << 2 | 3));
    s += rec(0x027E, Bytes().cell(1, 2).u32(rkFloat));
    // -20 in two's complement keeps the sign in the upper bits: -20 >> 2 is -5.
    s += rec(0x027E, Bytes().cell(1, 3).u32(quint32(-5 * 4) | 2));
    // MULRK at row 2, from column 0 to last column 1, with one (format, RK) pair per cell: 1, and
    // 250 / 100 = 2.5.
    s += rec(0x00BD, Bytes().u16(2).u16(0).u16(15).u32(1u << 2 | 2).u16(15).u32(250u << 2 | 3).u16(1));
    s += rec(0x0203, Bytes().cell(3, 0).f64(0.1));
    s += rec(0x0203, Bytes().cell(3, 1).f64(1e20));
    s += rec(0x0203, Bytes().cell(3, 2).f64(1.5e-7));
    // BLANK at (3,3), followed by MULBLANK for columns 4–5; row 3 therefore reaches 6 empty-padded
    // entries.
    s += rec(0x0201, Bytes().cell(3, 3));
    s += rec(0x00BE, Bytes().u16(3).u16(4).u16(15).u16(15).u16(5));
    s += rec(0x0205, Bytes().cell(4, 0).u8(1).u8(0));
    s += rec(0x0205, Bytes().cell(4, 1).u8(0).u8(0));
    s += rec(0x0205, Bytes().cell(4, 2).u8(7).u8(1)); // #DIV/0!
    const auto formula = [](int col, const Bytes& result) {
        // The FORMULA body is the cell header, an 8-byte result, option flags, a 32-bit field and
        // a zero-length token list.
        return rec(0x0006, Bytes().cell(5, col).raw(result.b).u16(0).u32(0).u16(0));
    };
    s += formula(0, Bytes().f64(3));
    // 0xFFFF in the top two bytes marks a non-number result. Type byte 0 means a string that
    // follows in a STRING record.
    s += formula(1, Bytes().u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u16(0xFFFF));
    s += rec(0x04BC, Bytes().raw("shared formula")); // may come between FORMULA and STRING
    // STRING (0x0207) supplies the text for the pending formula at column 1.
    s += rec(0x0207, Bytes().str8(u"výsledek", true));
    s += formula(2, Bytes().u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u16(0xFFFF));
    // The STRING declares 6 characters but holds only "abc". The CONTINUE's option byte 1 supplies
    // "ďěf" as 16-bit, so the result is "abcďěf".
    s += rec(0x0207, Bytes().u16(6).u8(0).latin1(u"abc"));
    s += rec(0x003C, Bytes().u8(1).utf16(u"ďěf"));
    // Type 1 is boolean, with the value in the third byte, giving "1". Types 2 (error) and 3
    // (empty) below both yield an empty cell.
    s += formula(3, Bytes().u8(1).u8(0).u8(1).u8(0).u8(0).u8(0).u16(0xFFFF));
    s += formula(4, Bytes().u8(2).u8(0).u8(7).u8(0).u8(0).u8(0).u16(0xFFFF));
    s += formula(5, Bytes().u8(3).u8(0).u8(0).u8(0).u8(0).u8(0).u16(0xFFFF));
    s += rec(0x0201, Bytes().cell(5, 8)); // a blank cell still widens its row

    const Sheet sheet = parsed(workbook({}, {{0, s}}));
    // clang-format off
    const std::vector<Row> expected = {
        {u"Žluťoučký"_qs, u"Název"_qs, u"rich"_qs},
        {u"1999"_qs, u"123.45"_qs, u"2.5"_qs, u"-5"_qs},
        {u"1"_qs, u"2.5"_qs},
        {u"0.1"_qs, u"100000000000000000000"_qs, u"0.00000015"_qs, {}, {}, {}},
        {u"1"_qs, u"0"_qs, {}},
        {u"3"_qs, u"výsledek"_qs, u"abcďěf"_qs, u"1"_qs, {}, {}, {}, {}, {}},
    };
    // clang-format on
    EXPECT_EQ(sheet.rows, expected);
    EXPECT_EQ(sheet.columnCount, 12);
}

// The first worksheet in sheet order counts: a leading chart, an embedded chart inside the sheet
// and later sheets are passed over; a wrong sheet offset falls back to the order of the sheets.
TEST(XlsReader, FirstWorksheetOnly)
{
    // A chart substream nested inside the first worksheet. Its cell at column 5 must not appear,
    // and "A2" after its EOF must still count.
    const QByteArray embedded =
        bof(true, 0x0020) + rec(0x0204, Bytes().cell(0, 5).str8(u"chart", false)) + rec(0x000A);
    const QByteArray first = rec(0x0204, Bytes().cell(0, 0).str8(u"A", false)) + embedded +
                             rec(0x0204, Bytes().cell(1, 0).str8(u"A2", false));
    const QByteArray second = rec(0x0204, Bytes().cell(0, 0).str8(u"B", false));
    const QByteArray chart = rec(0x0204, Bytes().cell(0, 0).str8(u"C", false));
    const std::vector<Row> expected = {{u"A"_qs}, {u"A2"_qs}};
    // The leading BOUNDSHEET is a chart and is passed over; "B" in the second worksheet is never
    // read.
    EXPECT_EQ(parsed(workbook({}, {{2, chart}, {0, first}, {0, second}})).rows, expected);
    // Same workbook with the first worksheet's offset replaced by 7; the rows must not change.
    EXPECT_EQ(parsed(workbook({}, {{2, chart}, {0, first}, {0, second}}, true, 1)).rows, expected);
}

// BIFF5 keeps byte strings in the workbook's code page.
TEST(XlsReader, Biff5StringsInTheirCodePage)
{
    const struct
    {
        int codePage;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {1250, CodePage::encode(u"Žluťoučký kůň", CodePage::Windows1250), u"Žluťoučký kůň"_qs},
        {1252, QByteArray("Na\xe1zev \x96 \x80"), u"Naázev – €"_qs},
        {0, QByteArray("Caf\xe9"), u"Café"_qs}, // no CODEPAGE record: windows-1252
    };
    for (const auto& c : cases) {
        // CODEPAGE (0x0042) is written only for nonzero cases; code page 0 tests the default.
        const QByteArray globals = c.codePage ? rec(0x0042, Bytes().u16(c.codePage)) : QByteArray();
        // BIFF5 DIMENSIONS uses 16-bit rows: rows 0 to 1 and columns 0 to 3 (both ends exclusive).
        QByteArray s = rec(0x0200, Bytes().u16(0).u16(1).u16(0).u16(3).u16(0));
        // A BIFF5 LABEL has a 16-bit length and raw code-page bytes, with no option byte.
        s += rec(0x0204, Bytes().cell(0, 0).u16(int(c.bytes.size())).raw(c.bytes));
        s += rec(0x0006, Bytes().cell(0, 1).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u16(0xFFFF).u16(0).u32(0));
        s += rec(0x0207, Bytes().u16(int(c.bytes.size())).raw(c.bytes));
        s += rec(0x027E, Bytes().cell(0, 2).u32(7u << 2 | 2));
        const Sheet sheet = parsed(workbook(globals, {{0, s}}, false));
        EXPECT_EQ(sheet.rows, (std::vector<Row>{{c.text, c.text, u"7"_qs}})) << c.codePage;
        EXPECT_EQ(sheet.columnCount, 3);
    }
}

// A cell far out counts for the width, but only the columns the caller keeps are held: one cell
// in the last row and column must not make rows 256 cells wide.
TEST(XlsReader, CellsBeyondTheKeptColumnsCountForTheWidthOnly)
{
    // DIMENSIONS covering every row (0 to 65536) and every column (0 to 256).
    QByteArray s = rec(0x0200, Bytes().u32(0).u32(65536).u16(0).u16(256).u16(0)); // DIMENSIONS
    s += rec(0x0204, Bytes().cell(0, 0).str8(u"Film", false));
    s += rec(0x0204, Bytes().cell(0, 26).str8(u"za okrajem", false));
    s += rec(0x0204, Bytes().cell(65535, 255).str8(u"roh", false));
    s += rec(0x0204, Bytes().cell(65535, 25).str8(u"poslední", false));
    // Row 1, columns 20 to 40: 21 format entries, then the last column.
    Bytes blanks; // MULBLANK U2:AO2
    blanks.u16(1).u16(20);
    for (int col = 20; col <= 40; ++col)
        blanks.u16(15);
    s += rec(0x00BE, blanks.u16(40));
    const QByteArray stream = workbook({}, {{0, s}});

    QString error;
    // Only columns 0–25 are held. The far cells still raise `columnCount` to 256, but the cell at
    // column 26 is dropped and does not widen row 0.
    const std::optional<Sheet> narrow = parseFirstSheet(stream, &error, 26);
    ASSERT_TRUE(narrow) << error.toStdString();
    EXPECT_EQ(narrow->columnCount, 256);
    // The cell in row 65535 makes every row up to it exist.
    ASSERT_EQ(narrow->rows.size(), 65536u);
    EXPECT_EQ(narrow->rows[0], Row{u"Film"_qs});
    // The MULBLANK reaches column 40, but row 1 stops at the 26 kept columns.
    EXPECT_EQ(narrow->rows[1].size(), 26u);
    Row last(26);
    last[25] = u"poslední"_qs;
    EXPECT_EQ(narrow->rows[65535], last);

    const std::optional<Sheet> whole = parseFirstSheet(stream);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->columnCount, 256);
    // Without a limit, "za okrajem" at column 26 widens row 0 to 27 entries.
    EXPECT_EQ(whole->rows[0].size(), 27u);
    ASSERT_EQ(whole->rows[65535].size(), 256u);
    EXPECT_EQ(whole->rows[65535][255], u"roh");
}

TEST(XlsReader, BrokenStreamsAreRefusedWithAReason)
{
    const QByteArray cell = rec(0x0204, Bytes().cell(0, 0).str8(u"x", false));
    // The record id 0x0409 is a BIFF4 BOF, which the reader refuses.
    QByteArray biff4 = rec(0x0409, Bytes().u16(0).u16(0x0010));
    // The string declares 50 characters, but only 5 follow and no CONTINUE comes.
    QByteArray badSst = rec(0x00FC, Bytes().u32(1).u32(1).u16(50).u8(0).latin1(u"short"));
    const QByteArray sst = rec(0x00FC, Bytes().u32(1).u32(1).str8(u"s", false));
    const QByteArray sstCell = rec(0x00FD, Bytes().cell(0, 0).u32(0));
    const struct
    {
        const char* name;
        QByteArray stream;
        const char* reason;
    } cases[] = {
        {"encrypted", workbook(rec(0x002F, Bytes().u16(1)), {{0, cell}}), "password"},
        {"string index beyond the table", workbook({}, {{0, rec(0x00FD, Bytes().cell(0, 0).u32(0))}}),
         "damaged"},
        {"only a chart", workbook({}, {{2, cell}}), "no worksheet"},
        {"older version", biff4, "not an Excel"},
        {"empty", QByteArray(), "not an Excel"},
        {"string beyond its records", workbook(badSst, {{0, cell}}), "damaged"},
        {"short cell record", workbook({}, {{0, rec(0x0203, Bytes().cell(0, 0).u32(1))}}), "damaged"},
        {"sheet without its end", workbook({}, {{0, cell}}).chopped(4), "damaged"},
        {"record longer than the stream", workbook({}, {{0, cell}}).chopped(5), "damaged"},
        // Each further table used to be read again with all before it: minutes for a small file.
        {"second string table", workbook(sst + sst, {{0, sstCell}}), "damaged"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(parseFirstSheet(c.stream, &error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1StringView(c.reason))) << c.name << ": " << error.toStdString();
    }
}

// Every cut of a stream is refused (its last record, the sheet's end, is gone); damaged bytes
// anywhere, in the stream or in the compound file around it, never crash the reader.
TEST(XlsReader, TruncatedAndCorruptedInputNeverCrashes)
{
    // Strings of 3000+ 16-bit characters are about 6000 bytes each, so the shared strings must
    // span many records and give many places to cut.
    std::vector<Row> rows;
    for (int r = 0; r < 12; ++r)
        rows.push_back({QStringLiteral("Řádek %1").arg(r), QString(3000 + r, QChar(u'ž')), u"x"_qs});
    const std::optional<QByteArray> stream = buildWorkbookStream(rows, 3);
    ASSERT_TRUE(stream);
    ASSERT_TRUE(parseFirstSheet(*stream));
    // Each prefix lacks at least the final EOF, so each one must be refused.
    for (qsizetype cut = 0; cut < stream->size(); cut += 11)
        EXPECT_FALSE(parseFirstSheet(stream->left(cut))) << cut;
    for (qsizetype at = 0; at < stream->size(); at += 13) {
        QByteArray damaged = *stream;
        // XOR with 0xA5 alters every 13th byte in turn. The result may still parse, but a refusal
        // must carry a reason.
        damaged[at] = char(damaged[at] ^ 0xA5);
        QString error;
        if (!parseFirstSheet(damaged, &error)) {
            EXPECT_FALSE(error.isEmpty());
        }
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.xls"_qs);
    ASSERT_TRUE(writeSheet(path, rows, 3));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const QString broken = dir.filePath(u"broken.xls"_qs);
    // `readFirstSheet` takes a path, so each variant is first written to disk. An ASSERT inside
    // the lambda returns only from the lambda.
    const auto readVariant = [&](const QByteArray& bytes) {
        QFile out(broken);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        QString error;
        if (!readFirstSheet(broken, &error)) {
            EXPECT_FALSE(error.isEmpty());
        }
    };
    // Cuts every 509 bytes and flipped bytes every 257, across the whole compound file and not
    // only the stream inside it.
    for (qsizetype cut = 0; cut < whole.size(); cut += 509)
        readVariant(whole.left(cut));
    for (qsizetype at = 0; at < whole.size(); at += 257) {
        QByteArray damaged = whole;
        damaged[at] = char(damaged[at] ^ 0xFF);
        readVariant(damaged);
    }
}

TEST(XlsReader, FilesThatAreNoWorkbookAreRefused)
{
    QTemporaryDir dir;
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty.xls", {}},
        {"text.xls", "Název;Rok\r\nFilm;1999\r\n"},
        {"zip.xls", QByteArray("PK\3\4", 4) + QByteArray(600, 'z')},
        {"ole-header-only.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')},
    };
    for (const auto& c : cases) {
        QFile f(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        QString error;
        EXPECT_FALSE(readFirstSheet(f.fileName(), &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        // The reason must fit on one line.
        EXPECT_FALSE(error.contains(u'\n')) << c.name;
    }
    QString error;
    EXPECT_FALSE(readFirstSheet(dir.filePath(u"missing.xls"_qs), &error));
    EXPECT_FALSE(error.isEmpty());
}

// Workbooks written by other programs (see data/make_fixtures.sh).
struct Fixture
{
    const char* file;
    int columnCount;
    std::vector<Row> rows;
};

// Lets gtest name a failing case by its file instead of dumping the struct's bytes.
void PrintTo(const Fixture& fixture, std::ostream* os)
{
    *os << fixture.file;
}

QString repeated(QStringView piece, qsizetype length)
{
    QString text;
    // Appends whole pieces until the length is reached, then cuts the last one; "ascii " (6
    // characters) up to 12000 gives exactly 2000 copies.
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

// What Gnumeric's BIFF5 export keeps of a text: windows-1252 with '?' for the rest.
QString asWindows1252(QString text)
{
    for (QChar& c : text) {
        // The en dash passes because windows-1252 can encode it. Any other character above 0xFF
        // becomes '?'.
        if (c.unicode() > 0xFF && c != u'–')
            c = u'?';
    }
    return text;
}

class OtherPrograms : public ::testing::TestWithParam<Fixture>
{
};

TEST_P(OtherPrograms, ReadCellForCell)
{
    const Fixture& f = GetParam();
    QString error;
    const std::optional<Sheet> sheet =
        readFirstSheet(QStringLiteral(VIDORKA_XLS_TEST_DIR "/data/") + QString::fromLatin1(f.file), &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    EXPECT_EQ(sheet->columnCount, f.columnCount);
    ASSERT_EQ(sheet->rows.size(), f.rows.size());
    for (std::size_t r = 0; r < f.rows.size(); ++r) {
        // Copies are padded or truncated to the expected width, so only the first `columnCount`
        // cells are compared.
        Row row = sheet->rows[r];
        row.resize(std::size_t(f.columnCount));
        Row expected = f.rows[r];
        expected.resize(std::size_t(f.columnCount));
        EXPECT_EQ(row, expected) << f.file << " row " << r;
    }
}

const QString GnumericLong = repeated(u"Úplně dlouhý řádek plný háčků – ", 9000);
const Row GnumericValues = {u"Název filmu"_qs, u"1999"_qs, u"2.5"_qs, u"-0.125"_qs, u"1"_qs, u"0"_qs};
const Row GnumericFormulas = {u"3"_qs, u"Název filmu – x"_qs, {}, u"1"_qs, {}, u"12345678901234568"_qs};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Xls, OtherPrograms, ::testing::Values(
    Fixture{"xlwt.xls", 10, {
        {u"1999"_qs, u"0"_qs, u"-5"_qs, u"2.5"_qs, u"0.1"_qs, u"100000000000000000000"_qs,
         u"123456789012345"_qs, u"0.00000015"_qs, u"20261212123456"_qs, u"1234.56"_qs},
        {u"45413"_qs, u"1"_qs, u"0"_qs, u"Příliš žluťoučký kůň"_qs},
        {repeated(u"Dlouhý český text s háčky a čárkami – ", 9000), repeated(u"ascii ", 12000)},
        {{}, {}, u"Příliš žluťoučký kůň"_qs}}},
    Fixture{"gnumeric-biff8.xls", 8, {
        GnumericValues, GnumericFormulas,
        {GnumericLong, {}, {}, {}, {}, {}, {}, u"H"_qs}}},
    Fixture{"gnumeric-biff5.xls", 8, {
        GnumericValues, GnumericFormulas,
        {asWindows1252(GnumericLong), {}, {}, {}, {}, {}, {}, u"H"_qs}}},
    Fixture{"libreoffice.xls", 8, {
        {u"Pelíšky"_qs, u"1999"_qs, u"2.5"_qs, u"-0.125"_qs, u"Komedie, Drama"_qs, u"20261212123456"_qs},
        {repeated(u"Žluťoučký kůň pěl ďábelské ódy – ", 9000), {}, {}, {}, {}, {}, {}, u"H"_qs},
        {{}, u"Vesničko má středisková"_qs}}}),
    [](const ::testing::TestParamInfo<Fixture>& info) {
        // Test names must be alphanumeric: "gnumeric-biff8.xls" becomes "gnumericbiff8xls".
        std::string name = info.param.file;
        name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }), name.end());
        return name;
    });
// clang-format on

} // namespace

namespace {

// Excel finds shared strings through EXTSST: each bucket's stream position must be the start of
// that bucket's first string, inside the SST or CONTINUE record that its offset leads back to.
TEST(XlsWriter, ExtSstPointsAtEachBucketsFirstString)
{
    std::vector<Row> rows;
    // A leading number keeps each of the 2000 strings distinct. Rows with r % 3 and r % 700 both
    // nonzero contain 'ř' and need 16-bit storage; their lengths vary up to 699 padding
    // characters.
    for (int r = 0; r < 2000; ++r)
        rows.push_back({QStringLiteral("%1 %2").arg(r).arg(QString(r % 700, QChar(r % 3 ? u'ř' : u'x')))});
    const std::optional<QByteArray> stream = buildWorkbookStream(rows, 1);
    ASSERT_TRUE(stream);
    const auto* data = reinterpret_cast<const uchar*>(stream->constData());
    qsizetype pos = 0, extSst = -1;
    // Steps from header to header (4 bytes plus the body length) until the first EXTSST (0x00FF).
    while (pos + 4 <= stream->size() && extSst < 0) {
        if (qFromLittleEndian<quint16>(data + pos) == 0x00FF)
            extSst = pos;
        pos += 4 + qFromLittleEndian<quint16>(data + pos + 2);
    }
    ASSERT_GE(extSst, 0);
    // The EXTSST body begins with the number of strings per bucket; the rest is 8-byte entries,
    // hence (length − 2) / 8.
    const int perBucket = qFromLittleEndian<quint16>(data + extSst + 4);
    const int buckets = (qFromLittleEndian<quint16>(data + extSst + 2) - 2) / 8;
    // One bucket per started group: with 8 strings per bucket, 2000 strings give 250 buckets.
    ASSERT_EQ(buckets, (2000 + perBucket - 1) / perBucket);
    for (int b = 0; b < buckets; ++b) {
        // Each entry holds the string's absolute stream position, its offset from the start of its
        // record's header, and 2 more bytes.
        const uchar* entry = data + extSst + 6 + 8 * b;
        const quint32 at = qFromLittleEndian<quint32>(entry);
        const quint16 offset = qFromLittleEndian<quint16>(entry + 4);
        // Going back `offset` bytes from the string must land on a record id, and that id must be
        // SST or CONTINUE.
        const quint16 recordId = qFromLittleEndian<quint16>(data + at - offset);
        EXPECT_TRUE(recordId == 0x00FC || recordId == 0x003C) << b;
        const int r = b * perBucket;
        // Bucket b starts with row b·perBucket. Its string header holds the character count and
        // then the option byte, which is 1 exactly when 'ř' is present: row 0 ("0 ") gives 0, and
        // row 1 ("1 ř") gives 1.
        EXPECT_EQ(qFromLittleEndian<quint16>(data + at), rows[std::size_t(r)][0].size()) << b;
        EXPECT_EQ(data[at + 2], r % 3 && r % 700 ? 1 : 0) << b;
    }
}

} // namespace
