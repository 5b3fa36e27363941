/*
 * Tests RTF reading and writing for the rich-text film templates. The reader is checked against
 * fixture files and inline RTF written the way three other programs write it. The tests cover code
 * pages, Unicode escapes, skipped destinations, refusal of non-RTF input and cut-off files. The
 * writer must round-trip every document exactly in 7-bit bytes, and pandoc and unrtf must both be
 * able to read its output. The helpers fmt, coloured and doc build the expected RichDocument run
 * by run, for comparing whole documents.
 */
#include "output/Rtf.h"

#include "RichTextPrint.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Builds an uncoloured format; sizes are in half points, so 22 is an 11-point font.
CharFormat fmt(const QString& font, int halfPoints, bool bold = false, bool italic = false,
               bool underline = false)
{
    CharFormat f;
    f.font = font;
    f.halfPoints = halfPoints;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    return f;
}

// Only a format with hasColor set prints or compares its rgb, so a colour is given through this
// helper.
CharFormat coloured(CharFormat f, quint32 rgb)
{
    f.hasColor = true;
    f.rgb = rgb;
    return f;
}

RichDocument doc(std::initializer_list<TextRun> runs)
{
    RichDocument d;
    for (const TextRun& run : runs)
        d.append(run.text, run.format);
    return d;
}

// Fixture files come from the folder that VIDORKA_OUTPUT_TEST_DATA names; a read failure shows up
// as an empty optional.
std::optional<RichDocument> readFixture(const char* name)
{
    return readRtf(test::readFile(QStringLiteral(VIDORKA_OUTPUT_TEST_DATA "/") + QString::fromLatin1(name)));
}

// Templates as three other programs write them: their text, fonts, sizes, colours and styles.
TEST(RtfReaderTest, ReadsTemplatesWrittenByOtherPrograms)
{
    // Text in the default font after a styled run must form its own run, so each change of bold,
    // italic, underline, colour or font starts a new run.
    const CharFormat calibri = fmt(u"Calibri"_s, 22);
    const std::optional<RichDocument> wordpad = readFixture("wordpad.rtf");
    ASSERT_TRUE(wordpad);
    EXPECT_EQ(*wordpad,
              doc({{u"%nazev"_s, fmt(u"Calibri"_s, 22, true)},
                   {u" (%rok)\n"_s, calibri},
                   {u"Český žluťoučký kůň"_s, coloured(fmt(u"Calibri"_s, 22, false, true), 0xFF0000)},
                   {u", "_s, calibri},
                   {u"%rezie"_s, fmt(u"Calibri"_s, 22, false, false, true)},
                   {u" {x}\n"_s, fmt(u"Arial"_s, 20)}}));

    // Skipped destinations (info, style sheet, theme data…), \u with its fallback, per-font code pages.
    const std::optional<RichDocument> word = readFixture("word.rtf");
    ASSERT_TRUE(word);
    EXPECT_EQ(*word, doc({{u"%nazev"_s, coloured(fmt(u"Calibri"_s, 28, true), 0x0000FF)},
                          {u"– režie: "_s, calibri},
                          {u"%rezie"_s, fmt(u"Calibri"_s, 22, false, true)},
                          {u"Да"_s, fmt(u"Times New Roman Cyr"_s, 22)},
                          {u"\n"_s, calibri}}));

    // TextEdit: a font table without groups, \uc0.
    const std::optional<RichDocument> textEdit = readRtf(QByteArray(
        "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss"
        "\\fcharset0 Helvetica;\\f1\\fnil\\fcharset0 "
        "Menlo-Regular;}\n{\\colortbl;\\red255\\green255\\blue255;}\n"
        "{\\*\\expandedcolortbl;;}\n\\pard\\tx566\\pardirnatural\\partightenfactor0\n\n\\f0\\fs24 \\cf0 "
        "%nazev "
        "\\uc0\\u268 \\f1 x}"));
    ASSERT_TRUE(textEdit);
    EXPECT_EQ(*textEdit,
              doc({{u"%nazev Č"_s, fmt(u"Helvetica"_s, 24)}, {u"x"_s, fmt(u"Menlo-Regular"_s, 24)}}));

    const std::optional<RichDocument> libre = readFixture("libreoffice.rtf");
    ASSERT_TRUE(libre);
    EXPECT_EQ(*libre, doc({{u"%nazev"_s, fmt(u"Carlito"_s, 22, true, false, true)},
                           {u" – "_s, fmt(u"Carlito"_s, 22)},
                           {u"Žluťoučký"_s, coloured(fmt(u"Carlito"_s, 22, false, true), 0xC9211E)},
                           {u"\n\n"_s, fmt(u"Liberation Serif"_s, 24)}}));
}

TEST(RtfReaderTest, SmallCases)
{
    struct Case
    {
        const char* rtf;
        QString text;
    };
    // Unicode escapes take signed 16-bit values, so a negative one has 65536 added: -3913 gives
    // 61623, which is U+F0B7. In the pair case, -10179 and -8704 give 0xD83D and 0xDE00, a
    // surrogate pair that forms U+1F600.
    const Case cases[] = {
        // multi-byte code page: the bytes of one character come in two \'xx
        {"{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 MS Gothic;}}\\f0 \\'93\\'fa\\'96\\'7b}",
         u"日本"_s},
        // \uc2 skips two fallback characters; \uc0 none; a negative \u is the unit above 32767
        {"{\\rtf1\\uc2 a\\u268 CCb\\uc0\\u269 c\\u-3913 }", u"aČbčc\uF0B7"_s},
        // a surrogate pair written as two \u
        {"{\\rtf1\\u-10179?\\u-8704?}", u"\U0001F600"_s},
        // escaped braces and backslash, \line and \tab, optional hyphen, non-breaking space
        {"{\\rtf1 \\{a\\}\\\\b\\line c\\tab d\\-e\\~f}", u"{a}\\b\nc\td"
                                                         "e\u00A0f"_s},
        // \bin data is skipped as bytes, even when they look like braces
        {"{\\rtf1 a{\\*\\blipuid x}{\\pict\\bin3 }}{b}c}", u"ac"_s},
        // unknown starred destination, text after the final brace ignored
        {"{\\rtf1 x{\\*\\unknownthing hidden}y}trailing", u"xy"_s},
        // the document page applies to a font without a character set
        {"{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\f0 \\'8a\\'e8}", u"Šč"_s},
    };
    // Only the plain text is compared here, so format details cannot hide a wrong character.
    for (const Case& c : cases) {
        const std::optional<RichDocument> d = readRtf(QByteArray(c.rtf));
        ASSERT_TRUE(d) << c.rtf;
        EXPECT_EQ(d->plainText(), c.text) << c.rtf;
    }
}

TEST(RtfReaderTest, RefusesWhatIsNotRtf)
{
    QString error;
    // Text without the RTF header is refused, with a message written through the optional error
    // out-parameter. Empty input is refused too.
    EXPECT_FALSE(readRtf(QByteArray("plain %nazev"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(readRtf(QByteArray()));
    // A cut file still gives what it holds.
    const std::optional<RichDocument> cut =
        readRtf(QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\b abc\\'"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->plainText(), u"abc"_s);
}

TEST(RtfWriterTest, RoundTripsEveryFormatAndCharacter)
{
    // The cases cover the empty document, a single run, every style with a colour, braces, tabs,
    // backslashes, text outside one byte and outside the BMP, and runs of blank lines. The last
    // case has an empty font name and a font name with accented letters.
    const std::vector<RichDocument> documents = {
        RichDocument(),
        doc({{u"%nazev"_s, fmt(u"Calibri"_s, 22)}}),
        doc({{u"Příliš žluťoučký kůň úpěl ďábelské ódy\n"_s, fmt(u"Calibri"_s, 22, true)},
             {u"{tab}\t\\back\\ "_s, coloured(fmt(u"Times New Roman"_s, 17, false, true, true), 0x123456)},
             {u"€ – „uvozovky“ 日本 \U0001F600\n\n"_s, coloured(fmt(u"Arial"_s, 48), 0xFF0000)},
             {u"  leading blanks after a format"_s, coloured(fmt(u"Arial"_s, 48, true), 0x00FF00)}}),
        doc({{u"no font"_s, fmt(QString(), 24)}, {u"Čeština"_s, fmt(u"Písmo Česky"_s, 20)}}),
    };
    for (const RichDocument& d : documents) {
        const QByteArray rtf = writeRtf(d);
        const std::optional<RichDocument> back = readRtf(rtf);
        ASSERT_TRUE(back) << rtf.constData();
        EXPECT_EQ(*back, d) << rtf.constData();
        // Every byte must be below 0x80, so characters beyond ASCII, font names included, must be
        // written as escapes.
        for (const char c : rtf)
            ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "RTF is 7-bit";
    }
}

// Other programs read what we write: pandoc's and unrtf's RTF readers.
TEST(RtfWriterTest, OutsideReadersSeeTextAndStyles)
{
    const RichDocument d = doc({{u"Pelíšky"_s, fmt(u"Calibri"_s, 22, true)},
                                {u" (1999) "_s, fmt(u"Calibri"_s, 22)},
                                {u"Žluťoučký"_s, fmt(u"Calibri"_s, 22, false, true)},
                                {u"\nDruhý řádek {x}"_s, fmt(u"Calibri"_s, 22)}});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"t.rtf"_s);
    test::writeFile(path, writeRtf(d));

    // QProcess runs pandoc from PATH. If it cannot start, waitForFinished returns false and the
    // assertion fails.
    QProcess pandoc;
    pandoc.start(u"pandoc"_s, {u"-f"_s, u"rtf"_s, u"-t"_s, u"html"_s, path});
    ASSERT_TRUE(pandoc.waitForFinished(60000));
    const QString html = QString::fromUtf8(pandoc.readAllStandardOutput());
    EXPECT_TRUE(html.contains(u"<strong>Pelíšky</strong> (1999) <em>Žluťoučký</em>"_s)) << qPrintable(html);
    EXPECT_TRUE(html.contains(u"<p>Druhý řádek {x}</p>"_s)) << qPrintable(html);

    QProcess unrtf;
    unrtf.start(u"unrtf"_s, {u"--html"_s, path});
    ASSERT_TRUE(unrtf.waitForFinished(60000));
    const QString out = QString::fromUtf8(unrtf.readAllStandardOutput());
    // unrtf writes accented letters as HTML entities, so í and š are matched in that form. The
    // font name must also come through.
    EXPECT_TRUE(out.contains(u"<b>Pel&iacute;&scaron;ky</b>"_s)) << qPrintable(out);
    EXPECT_TRUE(out.contains(u"Calibri"_s));
}

} // namespace
