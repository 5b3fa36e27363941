/*
 * Tests the HTML print export: the print template is checked, repaired and split, each film's
 * block is filled with escaped values, posters are embedded, blocks are packed into pages, and the
 * Ttisk worker writes the page. The ExportTest fixture makes a temporary folder, has
 * checkPrintTemplate write or repair the template there, and keeps the film block that the fill
 * helper passes to fillExportBlock. RecordingHost stands in for the window: it supplies the input,
 * logs each host call as text and measures text by length, so the tests can compare the exact
 * order of calls.
 */
#include "core/CodePage.h"
#include "output/ExportPage.h"
#include "output/Ttisk.h"
#include "support/InlineUiDispatcher.h"
#include "support/TestFiles.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Builds a FilmRecord with only the listed columns set, so every column a test leaves out stays
// empty.
FilmRecord film(std::initializer_list<std::pair<int, QString>> cells)
{
    FilmRecord f;
    for (const auto& [col, text] : cells)
        f[col] = text;
    return f;
}

// Gives count actors as "Herec i (i-herec)" joined by ", ", so tests can check both the 20-name
// cap and the removal of the bracketed part.
QString actors(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(u"Herec %1 (%1-herec)"_s.arg(i));
    return list.join(u", "_s);
}

// The poster test expects these bytes to be reported as image/png, whatever the file's extension.
const QByteArray Png = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

class ExportTest : public ::testing::Test
{
protected:
    // Each test gets its own folder, and checkPrintTemplate writes the built-in template into it,
    // so block always starts as the built-in film block.
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        dir = m_tmp.path() + u'/';
        const std::optional<PrintTemplate> t = checkPrintTemplate(dir);
        ASSERT_TRUE(t);
        block = t->block;
    }

    // Fills the fixture's block, which a test may have edited first, with the temporary folder as
    // the poster base and an optional media source.
    FilledBlock fill(const FilmRecord& f, ExportOptions options = {}, ExportMediaSource* media = nullptr)
    {
        return fillExportBlock(block, f, options, dir, media);
    }

    QTemporaryDir m_tmp;
    QString dir;
    QString block;
};

TEST_F(ExportTest, BuiltInTemplateIsWrittenWhenMissingOrBroken)
{
    // The template file is stored in Windows-1250 with CRLF line ends, so it is decoded with that
    // code page before any text check.
    const QString path = dir + u"tisk-šablona.htm"_s;
    const QByteArray builtIn = test::readFile(path);
    EXPECT_EQ(builtIn, builtInPrintTemplate());
    EXPECT_TRUE(builtIn.contains("<meta charset=\"windows-1250\">\r\n"));
    EXPECT_TRUE(CodePage::decode(builtIn, CodePage::Windows1250)
                    .contains(u"<b>Žánr:</b> <a class=\"zanr\"></a><br />"_s));

    // The split gives head lines, one film block joined onto a single line, and tail lines; the
    // script sits in the tail.
    const PrintTemplate t = splitPrintTemplate(CodePage::decode(builtIn, CodePage::Windows1250));
    EXPECT_TRUE(t.head.last().contains(u"hledani"_s));
    EXPECT_TRUE(
        t.block.startsWith(u"<div class=\"film\"><a class=\"obrazek\"></a><h1></h1><div class=\"udaje\">"_s));
    EXPECT_TRUE(t.block.endsWith(u"</div><br />"_s)) << qPrintable(t.block);
    EXPECT_EQ(t.tail.first(), u"<script>"_s);
    EXPECT_EQ(t.tail.last(), u"</html>"_s);

    // The user's template stays while it keeps the element; without it, it is replaced.
    const QByteArray own =
        CodePage::encode(u"<html>\r\n<div class=\"film\">\r\n<h1></h1><div class=\"dalsi_udaje\"></div>\r\n"
                         "</div>\r\n</html>\r\n"_s,
                         CodePage::Windows1250);
    // Kept: it has both the film div and the dalsi_udaje element, so checkPrintTemplate leaves the
    // bytes unchanged.
    test::writeFile(path, own);
    ASSERT_TRUE(checkPrintTemplate(dir));
    EXPECT_EQ(test::readFile(path), own);
    // The first lacks the dalsi_udaje element and the second lacks the film div; either is
    // replaced by the built-in bytes.
    for (const QByteArray& broken : {QByteArray("<html><div class=\"film\">\r\n<h1></h1>\r\n</div></html>"),
                                     QByteArray("<html><div class=\"dalsi_udaje\"></div></html>")}) {
        test::writeFile(path, broken);
        ASSERT_TRUE(checkPrintTemplate(dir));
        EXPECT_EQ(test::readFile(path), builtIn) << broken.constData();
    }
}

TEST_F(ExportTest, FilmBlockEndsWhereItsDivsClose)
{
    struct Case
    {
        QString text;
        QString block;
        QStringList tail;
    };
    // The first case shows that text after the opening div on its line is dropped and that lines
    // are joined with no separator. The second shows that the film's closing </div> and anything
    // after it on that line are left out of both block and tail. The third shows that with no
    // closing tag the block runs to the end and the tail is empty.
    const Case cases[] = {
        {u"head\n<div class=\"film\">ignored\n<div>a</div>\n<div>\nb\n</div>\n</div>\nafter"_s,
         u"<div class=\"film\"><div>a</div><div>b</div>"_s,
         {u"after"_s}},
        {u"<div class=\"film\">\r\n<h1></h1>\r\n</div><p>same line</p>\r\nx\r\n"_s,
         u"<div class=\"film\"><h1></h1>"_s,
         {u"x"_s}},
        {u"<div class=\"film\">\nno end"_s, u"<div class=\"film\">no end"_s, {}},
    };
    for (const Case& c : cases) {
        const PrintTemplate t = splitPrintTemplate(c.text);
        EXPECT_EQ(t.block, c.block) << qPrintable(c.text);
        EXPECT_EQ(t.tail, c.tail) << qPrintable(c.text);
    }
}

TEST_F(ExportTest, FilmValuesAreEscapedAndNeverScannedAgain)
{
    // Puts a fragment right after the dalsi_udaje opening; each of its line ends, whether CRLF, LF
    // or CR, becomes <br>, as the expected output shows.
    block.replace(u"dalsi_udaje\">"_s,
                  u"dalsi_udaje\">"_s +
                      fragmentForBlock(u"<i>%moje</i>\r\n%poznamka\n%vlastni1\r%soubory %HD"_s));
    // The values hold markup and placeholder names on purpose: the title's %moje and the note's
    // %vlastni1 must come out as literal text, not replaced.
    const FilmRecord f = film({{Col::Title, u"Tom & <Jerry> %moje"_s},
                               {Col::Genres, u"<script>alert(1)</script>"_s},
                               {Col::Year, u"1999"_s},
                               {Col::CsfdRating, u"90"_s},
                               {Col::UserRating, u"4"_s},
                               {Col::Note, u"a<b %vlastni1"_s},
                               {Col::Custom1, u"X"_s},
                               {Col::Files, u"/f/a&b.mkv (10)|/f/c.mkv (20)|"_s},
                               {Col::Content, u"Děj\r\n%rok <b>tučně</b>"_s}});
    const QString html = fill(f).html;
    EXPECT_TRUE(html.contains(u"<h1>Tom &amp; &lt;Jerry&gt; %moje</h1>"_s)) << qPrintable(html);
    EXPECT_TRUE(html.contains(u"<a class=\"zanr\">&lt;script&gt;alert(1)&lt;/script&gt;</a>"_s));
    EXPECT_TRUE(html.contains(u"<a class=\"csfd\">90%</a>"_s));
    EXPECT_TRUE(html.contains(u"<a class=\"imdb\"></a>"_s));
    // %moje takes the user rating and %poznamka the escaped note. %soubory splits the files on
    // '|', drops each " (size)" part and joins them with <br>. %HD becomes empty because no media
    // source is given.
    EXPECT_TRUE(html.contains(
        u"<div class=\"dalsi_udaje\"><i>4</i><br>a&lt;b %vlastni1<br>X<br>/f/a&amp;b.mkv<br>/f/c.mkv </div>"_s))
        << qPrintable(html);
    // The plot's CRLF becomes a single space, and its %rok stays as written.
    EXPECT_TRUE(
        html.contains(u"<p class=\"obsah\"><b>Obsah:</b> <a>Děj %rok &lt;b&gt;tučně&lt;/b&gt;</a></p>"_s));
    // The escaped genre must not leave any live script tag, and the built-in block holds none
    // either.
    EXPECT_EQ(html.count(u"<script"_s), 0);
}

TEST_F(ExportTest, TitleCastAndPlotFollowTheOptions)
{
    const FilmRecord full = film({{Col::Title, u"Pelíšky"_s},
                                  {Col::OriginalTitle, u"Cosy Dens"_s},
                                  {Col::Actors, actors(25)},
                                  {Col::Content, u"Děj."_s}});
    ExportOptions options;
    FilledBlock filled = fill(full, options);
    EXPECT_TRUE(filled.html.contains(u"<h1>Pelíšky</h1>"_s));
    // With 25 actors only the first 20 names appear, each without its " (n-herec)" part, and "..."
    // is added.
    EXPECT_EQ(filled.castText, actors(20).remove(QRegularExpression(u" \\(\\d+-herec\\)"_s)) + u"..."_s);
    EXPECT_TRUE(filled.html.contains(u"<a>Herec 1, Herec 2, "_s));
    EXPECT_EQ(filled.plotText, u"Děj."_s);

    // The original title is added in brackets only when it is set. The loop then checks that an
    // empty original, or one equal to the title, leaves the heading bare.
    options.originalTitle = true;
    EXPECT_TRUE(fill(full, options).html.contains(u"<h1>Pelíšky (Cosy Dens)</h1>"_s));
    for (const QString& original : {QString(), u"Pelíšky"_s}) {
        FilmRecord f = full;
        f[Col::OriginalTitle] = original;
        EXPECT_TRUE(fill(f, options).html.contains(u"<h1>Pelíšky</h1>"_s));
    }

    // Exactly 20 actors gives no ellipsis, so the cap applies only above 20.
    FilmRecord twenty = full;
    twenty[Col::Actors] = actors(20);
    EXPECT_FALSE(fill(twenty).castText.endsWith(u"..."_s));

    // Turning cast off removes the hraji element and leaves castText empty. An empty plot drops
    // the obsah paragraph even with default options, while the cast stays.
    options.cast = false;
    filled = fill(full, options);
    EXPECT_FALSE(filled.html.contains(u"hraji"_s));
    EXPECT_TRUE(filled.castText.isEmpty());
    FilmRecord noPlot = full;
    noPlot[Col::Content].clear();
    filled = fill(noPlot);
    EXPECT_FALSE(filled.html.contains(u"obsah"_s));
    EXPECT_TRUE(filled.html.contains(u"class=\"hraji\""_s));
}

TEST_F(ExportTest, PosterIsEmbeddedWithTheTypeOfItsBytes)
{
    // Posters are read from the obrázky subfolder. The .jpg file holds the PNG bytes, and the .png
    // file holds text, so the type comes from the content, not the extension.
    test::writeFile(dir + u"obrázky/p.jpg"_s, Png);
    test::writeFile(dir + u"obrázky/text.png"_s, "not an image");
    // The data URI's base64 is broken into lines by CRLF, so those are removed before comparing it
    // with the unbroken encoding.
    const QString uri = posterDataUri(dir, u"p.jpg"_s);
    EXPECT_EQ(QString(uri).remove(u"\r\n"_s),
              u"data:image/png;base64,"_s + QString::fromLatin1(Png.toBase64()));
    EXPECT_EQ(posterDataUri(dir, u"../obrázky/p.jpg"_s), uri); // reduced to the plain name
    // A non-image file, a missing file, or a name that reduces to nothing usable each give an
    // empty string instead of a broken URI.
    EXPECT_TRUE(posterDataUri(dir, u"text.png"_s).isEmpty());
    EXPECT_TRUE(posterDataUri(dir, u"chybí.jpg"_s).isEmpty());
    EXPECT_TRUE(posterDataUri(dir, u".."_s).isEmpty());

    QByteArray big = Png;
    big.append(QByteArray(300, 'x'));
    test::writeFile(dir + u"obrázky/big.png"_s, big);
    const QStringList lines = posterDataUri(dir, u"big.png"_s).split(u"\r\n"_s);
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines[1].size(), 76);

    const FilmRecord f = film({{Col::Title, u"A"_s}, {Col::Poster, u"p.jpg"_s}});
    EXPECT_TRUE(fill(f).html.contains(u"<a class=\"obrazek\"><img src=\""_s + uri + u"\" /></a>"_s));
    // With the poster option off, no img tag is emitted even though the poster file exists.
    ExportOptions noPoster;
    noPoster.poster = false;
    EXPECT_FALSE(fill(f, noPoster).html.contains(u"<img"_s));
}

TEST_F(ExportTest, MediaPlaceholdersComeFromTheSourceOrStayEmpty)
{
    // %jazyky sits beside %jazyky_kanaly_formaty, so the output checks that the longer name is
    // replaced whole and not cut short by the shorter one.
    block.replace(u"dalsi_udaje\">"_s,
                  u"dalsi_udaje\">%hd|%jazyky_kanaly_formaty|%jazyky|%cz_sk|%audio_format"_s);
    struct Source : ExportMediaSource
    {
        int calls = 0;
        // Gets the block with its placeholders still present, so a source can see which values the
        // template asks for.
        ExportMediaValues values(const FilmRecord&, const QString& b) override
        {
            ++calls;
            EXPECT_TRUE(b.contains(u"%jazyky"_s));
            return {u"1080p"_s,   u"1920"_s,  u"1080"_s, u"DD"_s, u"5.1"_s,
                    u"CZ5.1DD"_s, u"CZ5.1"_s, u"CZ"_s,   u"CZ"_s};
        }
    } source;
    const FilmRecord f = film({{Col::Title, u"A"_s}});
    // %hd takes the first value, %jazyky_kanaly_formaty the sixth and %audio_format the fourth.
    // The source is asked once per fill, not once per placeholder.
    EXPECT_TRUE(fill(f, {}, &source).html.contains(u">1080p|CZ5.1DD|CZ|CZ|DD</div>"_s));
    EXPECT_EQ(source.calls, 1);
    // Without a source, every media placeholder is replaced by an empty string instead of being
    // left in the text.
    EXPECT_TRUE(fill(f).html.contains(u"dalsi_udaje\">||||</div>"_s));
}

TEST(PageAssemblerTest, PagesHoldWhatFitsAndEveryFilmOnce)
{
    struct Case
    {
        std::vector<int> heights;
        QString classes; // 1 for film1, 0 for film, in order
    };
    // The page height is 1067: 400+400+267 fits while 400+400+268 does not. A block gets class
    // film1 when it is the last on a page that another page follows. With five blocks of 400, each
    // page holds two, so blocks 1 and 3 are marked and block 4, ending the document, is not. In
    // the third case the lone 1500 block fills page one, so 10 then 1500 gives a break after block
    // 1.
    const Case cases[] = {
        {{400, 400, 400, 400, 400}, u"01010"_s},
        {{400, 400, 267}, u"000"_s},  // exactly 1067 fits
        {{400, 400, 268}, u"010"_s},  // one more does not
        {{1500, 10, 1500}, u"110"_s}, // a block higher than a page stands alone
        {{100}, u"0"_s},
    };
    for (const Case& c : cases) {
        // true turns paging on; the flat assembler below shows that with false the heights are
        // ignored.
        PageAssembler pages(true);
        for (std::size_t i = 0; i < c.heights.size(); ++i)
            pages.add(u"<div class=\"film\"><h1>%1</h1>\r\n <br /><br> \r\n"_s.arg(i), c.heights[i]);
        // finish returns Windows-1250 bytes, so they are decoded before the regex scan.
        const QString body = CodePage::decode(pages.finish(), CodePage::Windows1250);
        QString classes;
        const QRegularExpression start(u"<div class=\"film(1?)\"><h1>(\\d+)</h1>"_s);
        int expectedFilm = 0;
        // Collects the class of each block in output order and checks that the h1 numbers run 0,
        // 1, 2… with none missing or repeated.
        for (const QRegularExpressionMatch& m : start.globalMatch(body)) {
            classes += m.captured(1).isEmpty() ? u'0' : u'1';
            EXPECT_EQ(m.captured(2).toInt(), expectedFilm++);
        }
        EXPECT_EQ(classes, c.classes);
        // A page's last block loses its trailing line breaks; the others keep them.
        EXPECT_EQ(body.count(u"</h1></div>"_s), c.classes.count(u'1'));
        // Each block is closed by exactly one </div> added by the assembler, since the blocks
        // given to add have no closing tag. Only blocks marked film1 lose their breaks; the
        // document's final block keeps them.
        EXPECT_EQ(body.count(u"</div>"_s), qsizetype(c.heights.size()));
    }
    // Without paging, two 2000-high blocks stay unmarked and are just closed and joined.
    PageAssembler flat(false);
    flat.add(u"<div class=\"film\">a"_s, 2000);
    flat.add(u"<div class=\"film\">b"_s, 2000);
    EXPECT_EQ(flat.finish(), "<div class=\"film\">a</div><div class=\"film\">b</div>");
}

// Stands in for the window: it returns the input, records each host call as text in events, and
// can run onProgress to act in the middle of a generation.
class RecordingHost : public TtiskHost
{
public:
    ExportInput input;
    QStringList events;
    std::function<void(int)> onProgress;
    // Counts measureText calls; the test expects two for each film.
    int measured = 0;

    ExportInput exportInput() override { return input; }
    void generationStarted() override { events.append(u"started"_s); }
    void generationProgress(int percent) override
    {
        events.append(u"%1%"_s.arg(percent));
        if (onProgress)
            onProgress(percent);
    }
    void generationFinished(const QString& path) override { events.append(u"finished "_s + path); }
    int measureText(const QString& text) override
    {
        ++measured;
        // 10 units per started 100 characters, so the 250-character plot measures 30 and an empty
        // text 0.
        return 10 * int((text.size() + 99) / 100);
    }
};

TEST_F(ExportTest, TtiskWritesThePageReportsProgressAndRestarts)
{
    RecordingHost host;
    // Four films make progress go up in steps of 25%. The plot is 250 characters long, so it
    // measures above zero.
    for (int i = 1; i <= 4; ++i)
        host.input.films.push_back(film({{Col::Title, u"Film %1 ř"_s.arg(i)},
                                         {Col::Actors, actors(3)},
                                         {Col::Content, QString(250, u'x')}}));
    // The extra-data fragment is added to every film; its %vlastni1 is empty here, leaving "Disk:
    // " four times.
    host.input.fragment = u"Disk: %vlastni1"_s;
    test::InlineUiDispatcher dispatcher;
    Ttisk worker(dir, dispatcher, host);
    // The first request starts a generation; run then carries it out on this thread through the
    // inline dispatcher.
    ASSERT_TRUE(worker.requestGeneration());
    worker.run();
    const QString page = dir + u"tisk.htm"_s;
    EXPECT_EQ(host.events,
              (QStringList{u"started"_s, u"25%"_s, u"50%"_s, u"75%"_s, u"100%"_s, u"finished "_s + page}));
    // The page is written to tisk.htm in the given folder, and finished reports that path.
    EXPECT_EQ(host.measured, 8);
    EXPECT_FALSE(worker.running());
    const QByteArray bytes = test::readFile(page);
    EXPECT_TRUE(bytes.contains("<h1>Film 4 \xF8</h1>")); // windows-1250
    const QString text = CodePage::decode(bytes, CodePage::Windows1250);
    EXPECT_EQ(text.count(u"<h1>Film"_s), 4);
    EXPECT_EQ(text.count(u"Disk: "_s), 4);
    // body in one line between the head and the tail
    EXPECT_TRUE(text.contains(u"<br /><br /></div>\r\n<div class=\"film\"><a class=\"obrazek\">"_s))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(u"</div>\r\n<script>\r\n"_s));

    // A restart during the run: the film in hand is finished, then one whole new generation.
    host.events.clear();
    // requestGeneration is called only at 50% of the first generation; the second one's 50% must
    // not restart again.
    host.onProgress = [&](int percent) {
        EXPECT_TRUE(worker.running());
        if (percent == 50 && host.events.count(u"started"_s) == 1) {
            EXPECT_FALSE(worker.requestGeneration()); // no second thread: a restart
        }
    };
    worker.run();
    EXPECT_EQ(worker.generations(), 2);
    // The interrupted generation reports finished with an empty path, then a fresh generation runs
    // all four films and reports the page.
    EXPECT_EQ(host.events, (QStringList{u"started"_s, u"25%"_s, u"50%"_s, u"finished "_s, u"started"_s,
                                        u"25%"_s, u"50%"_s, u"75%"_s, u"100%"_s, u"finished "_s + page}));

    // An abort: nothing is written or shown.
    QFile::remove(page);
    host.events.clear();
    // Aborting at the first progress step ends the run at once: finished comes with an empty path
    // and no page is written.
    host.onProgress = [&](int) {
        worker.requestAbort();
    };
    worker.run();
    EXPECT_EQ(host.events, (QStringList{u"started"_s, u"25%"_s, u"finished "_s}));
    EXPECT_FALSE(QFile::exists(page));
}

} // namespace
