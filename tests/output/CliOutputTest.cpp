/*
 * Runs the command-line program through the cli helper and checks its JSON output, exit codes and
 * written files for the copy, template show, export and print-pdf commands. Each CliOutputTest
 * starts from a fresh temporary data folder holding a three-film list, a bold "rok" template and
 * its "*" separator, and every call passes --data-dir so the program reads that folder.
 * CliPagesTest rewrites the list as 24 films of uneven length so page cutting and PDF printing can
 * be checked. Its tests return early, after checking exit code 2, when the build has no window
 * support. The PDF checks depend on the external pdftotext and pdfinfo tools.
 */
#include "CliRunner.h"
#include "core/CodePage.h"
#include "core/ListIo.h"
#include "output/Rtf.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;
using test::cli;

namespace {

class CliOutputTest : public ::testing::Test
{
protected:
    // ASSERT here stops the test before any command runs when the temporary folder could not be
    // made, since every path below lives in it.
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        dir = m_tmp.path() + u'/';
        list = dir + u"seznam.xls"_s;
        // Three films with the years 1996, 1997 and 1998 (1996 + i), all unwatched, so rows 1 to 3
        // are Pelíšky, Tom & Jerry and Kolja.
        std::vector<FilmRecord> films(3);
        // The ampersand in "Tom & Jerry" lets later checks tell HTML escaping apart from the plain
        // form.
        const QString titles[] = {u"Pelíšky"_s, u"Tom & Jerry"_s, u"Kolja"_s};
        for (int i = 0; i < 3; ++i) {
            films[std::size_t(i)][Col::Title] = titles[i];
            films[std::size_t(i)][Col::Year] = QString::number(1996 + i);
            films[std::size_t(i)][Col::Watched] = u"0"_s;
        }
        ASSERT_TRUE(writeListFile(list, films));
        CharFormat bold;
        bold.bold = true;
        // The "rok" template prints the title and year in bold; the file named after it with
        // "-oddělovač" supplies the "*" that the copy command puts between blocks.
        test::writeFile(dir + u"rok.rtf"_s, writeRtf(RichDocument(u"%nazev (%rok)"_s, bold)));
        test::writeFile(dir + u"rok-oddělovač.rtf"_s, writeRtf(RichDocument(u"*"_s, CharFormat{})));
    }

    QTemporaryDir m_tmp;
    QString dir;
    QString list;
};

TEST_F(CliOutputTest, CopyPrintsTheThreeClipboardForms)
{
    // The rows 3 and 1 are marked, and marked films come out in list order, so Pelíšky precedes
    // Kolja with the separator on its own line between them.
    const test::CliRun named =
        cli({u"copy"_s, list, u"--template"_s, u"rok"_s, u"--rows"_s, u"3,1"_s, u"--data-dir"_s, dir});
    ASSERT_EQ(named.exitCode, 0) << named.err.constData();
    const QJsonObject json = named.json();
    EXPECT_EQ(json[u"plain"_s].toString(), u"Pelíšky (1996)\n*\nKolja (1998)"_s);
    EXPECT_TRUE(json[u"html"_s].toString().contains(u"font-weight:bold;\">Pelíšky (1996)</span>"_s));
    // The RTF form is read back and must give the same text as the plain form, with its first run
    // still bold.
    const std::optional<RichDocument> rtf = readRtf(json[u"rtf"_s].toString().toLatin1());
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->plainText(), json[u"plain"_s].toString());
    EXPECT_TRUE(rtf->runs().front().format.bold);

    // Without a template: the one the settings name, here none, so the default; all films.
    const test::CliRun all = cli({u"copy"_s, list, u"--data-dir"_s, dir});
    ASSERT_EQ(all.exitCode, 0) << all.err.constData();
    // With no template named, each block is the title alone.
    EXPECT_EQ(all.json()[u"plain"_s].toString(), u"Pelíšky\nTom & Jerry\nKolja"_s);
    // The plain form keeps "&" as written while the HTML form escapes it.
    EXPECT_TRUE(all.json()[u"html"_s].toString().contains(u"Tom &amp; Jerry"_s));

    // Naming "rok" in the settings file's [hlavní] section makes it the default, so --rows 2 alone
    // gives the second film with its year, and no separator since only one film is copied.
    test::writeFile(dir + u"Vidorka.ini"_s, "[hlavní]\r\nsablona=rok\r\n");
    EXPECT_EQ(cli({u"copy"_s, list, u"--rows"_s, u"2"_s, u"--data-dir"_s, dir}).json()[u"plain"_s].toString(),
              u"Tom & Jerry (1997)"_s);
}

TEST_F(CliOutputTest, CopyRefusesBadArguments)
{
    struct Case
    {
        QStringList arguments;
        int exitCode;
    };
    // In these cases a row beyond the three films, a non-number, a template path leaving the
    // folder or a missing list argument exit with 2, while a template or list file that is not
    // there exits with 1.
    const Case cases[] = {
        {{u"copy"_s, list, u"--rows"_s, u"4"_s}, 2},
        {{u"copy"_s, list, u"--rows"_s, u"x"_s}, 2},
        {{u"copy"_s, list, u"--template"_s, u"../rok"_s}, 2},
        {{u"copy"_s, list, u"--template"_s, u"chybí"_s}, 1},
        {{u"copy"_s, dir + u"chybí.xls"_s}, 1},
        {{u"copy"_s}, 2},
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments;
        // The data folder is appended to every case so that only the listed arguments differ; the
        // case is printed on failure.
        arguments << u"--data-dir"_s << dir;
        const test::CliRun run = cli(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << qPrintable(c.arguments.join(u' '));
        // Every refusal also writes a message to standard error.
        EXPECT_FALSE(run.err.isEmpty());
    }
}

TEST_F(CliOutputTest, TemplateShowListsTheRuns)
{
    const test::CliRun run =
        cli({u"template"_s, u"show"_s, QStringLiteral(VIDORKA_OUTPUT_TEST_DATA "/wordpad.rtf")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonObject json = run.json();
    // The runs split the text wherever the character format changes; the first one is bold Calibri
    // at 11 points with no colour, so its colour is null, and the third run is red.
    EXPECT_EQ(json[u"plain"_s].toString(), u"%nazev (%rok)\nČeský žluťoučký kůň, %rezie {x}\n"_s);
    const QJsonArray runs = json[u"runs"_s].toArray();
    ASSERT_EQ(runs.size(), 6);
    const QJsonObject first = runs[0].toObject();
    EXPECT_EQ(first[u"text"_s].toString(), u"%nazev"_s);
    EXPECT_EQ(first[u"font"_s].toString(), u"Calibri"_s);
    EXPECT_EQ(first[u"size"_s].toDouble(), 11.0);
    EXPECT_TRUE(first[u"bold"_s].toBool());
    EXPECT_TRUE(first[u"color"_s].isNull());
    EXPECT_EQ(runs[2].toObject()[u"color"_s].toString(), u"#ff0000"_s);

    // A file that is not RTF makes show fail with 1, while "template list" given a file exits with
    // the argument-error code 2.
    test::writeFile(dir + u"x.rtf"_s, "not rtf");
    EXPECT_EQ(cli({u"template"_s, u"show"_s, dir + u"x.rtf"_s}).exitCode, 1);
    EXPECT_EQ(cli({u"template"_s, u"list"_s, dir + u"x.rtf"_s}).exitCode, 2);
}

TEST_F(CliOutputTest, ExportWritesThePage)
{
    // A small PNG image is placed in the data folder's obrázky subfolder, where the poster name
    // p.png is looked up.
    test::writeFile(dir + u"obrázky/p.png"_s,
                    QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQD"
                                           "wAEhQGAhKmMIQAAAABJRU5ErkJggg=="));
    std::optional<LoadedList> films = readListFile(list);
    ASSERT_TRUE(films);
    films->films[1][Col::Poster] = u"p.png"_s;
    // The second film gets the poster and an original title with angle brackets, which must be
    // escaped in the page.
    films->films[1][Col::OriginalTitle] = u"<Tom>"_s;
    ASSERT_TRUE(writeListFile(list, films->films));
    // The extra fragment's line break becomes "<br>" and its %vlastni1 is empty here; the page
    // repeats the fragment once for each of the three films.
    test::writeFile(dir + u"extra.htm"_s, u"<i>Disk</i>\n%vlastni1"_s.toUtf8());
    const QString out = dir + u"out.htm"_s;

    const test::CliRun run = cli({u"export"_s, list, u"--out"_s, out, u"--no-pages"_s, u"--original-title"_s,
                                  u"--extra"_s, dir + u"extra.htm"_s, u"--data-dir"_s, dir});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.json()[u"films"_s].toInt(), 3);
    // The page is written in Windows-1250, so it is decoded from that code page before searching.
    const QString page = CodePage::decode(test::readFile(out), CodePage::Windows1250);
    EXPECT_TRUE(page.contains(u"<h1>Tom &amp; Jerry (&lt;Tom&gt;)</h1>"_s)) << qPrintable(page);
    // The poster is embedded in the page as a base64 data URI rather than linked.
    EXPECT_TRUE(page.contains(u"<img src=\"data:image/png;base64,"_s));
    EXPECT_EQ(page.count(u"<i>Disk</i><br>"_s), 3);
    EXPECT_EQ(page.count(u"<div class=\"film\">"_s), 3);
    // The export also leaves tisk-šablona.htm in the data folder.
    EXPECT_TRUE(QFile::exists(dir + u"tisk-šablona.htm"_s));

    // --rows 2 exports just the one marked film, and --no-poster drops every image from the page.
    EXPECT_EQ(cli({u"export"_s, list, u"--out"_s, out, u"--no-pages"_s, u"--rows"_s, u"2"_s, u"--no-poster"_s,
                   u"--data-dir"_s, dir})
                  .json()[u"films"_s]
                  .toInt(),
              1);
    EXPECT_FALSE(CodePage::decode(test::readFile(out), CodePage::Windows1250).contains(u"<img"_s));
    // Export without --out is an argument error.
    EXPECT_EQ(cli({u"export"_s, list, u"--no-pages"_s, u"--data-dir"_s, dir}).exitCode, 2);
}

TEST_F(CliOutputTest, CopyAndExportTakeTheFilterOptions)
{
    // Shown: the years 1997 and 1998; --rows marks among all films, as the user marks.
    const test::CliRun copied = cli(
        {u"copy"_s, list, u"--year"_s, u"1997-2000"_s, u"--today"_s, u"20240101"_s, u"--data-dir"_s, dir});
    ASSERT_EQ(copied.exitCode, 0) << copied.err.constData();
    EXPECT_EQ(copied.json()[u"plain"_s].toString(), u"Tom & Jerry\nKolja"_s);
    // "kol" matches "Kolja" although the case differs.
    EXPECT_EQ(
        cli({u"copy"_s, list, u"--title"_s, u"kol"_s, u"--data-dir"_s, dir}).json()[u"plain"_s].toString(),
        u"Kolja"_s);
    // The filter hides Pelíšky, yet marking row 1 still copies it, because rows count among all
    // films, not the shown ones.
    EXPECT_EQ(cli({u"copy"_s, list, u"--title"_s, u"kol"_s, u"--rows"_s, u"1"_s, u"--data-dir"_s, dir})
                  .json()[u"plain"_s]
                  .toString(),
              u"Pelíšky"_s);
    // A year range given backwards is accepted rather than refused.
    EXPECT_EQ(cli({u"copy"_s, list, u"--year"_s, u"2000-1999"_s, u"--data-dir"_s, dir}).exitCode, 0);
    // --hd takes only known values, so "maybe" exits with 2.
    EXPECT_EQ(cli({u"copy"_s, list, u"--hd"_s, u"maybe"_s, u"--data-dir"_s, dir}).exitCode, 2);

    const QString out = dir + u"out.htm"_s;
    // "j" matches both "Tom & Jerry" and "Kolja", so two films are exported and Pelíšky is left
    // out.
    const test::CliRun exported = cli(
        {u"export"_s, list, u"--out"_s, out, u"--no-pages"_s, u"--title"_s, u"j"_s, u"--data-dir"_s, dir});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.constData();
    EXPECT_EQ(exported.json()[u"films"_s].toInt(), 2);
    const QString page = CodePage::decode(test::readFile(out), CodePage::Windows1250);
    EXPECT_FALSE(page.contains(u"Pelíšky"_s));
    EXPECT_TRUE(page.contains(u"<h1>Kolja</h1>"_s));
}

// A list whose blocks differ in height: plots of many lengths, each ending in a word of its own.
class CliPagesTest : public CliOutputTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first to make the folder, templates and separator; only the list is
        // then rewritten.
        CliOutputTest::SetUp();
        std::vector<FilmRecord> films(FilmCount);
        for (int i = 0; i < FilmCount; ++i) {
            FilmRecord& f = films[std::size_t(i)];
            // The "<" in each title checks escaping, and "ř" checks a character outside Latin-1.
            f[Col::Title] = u"Film %1 <ř>"_s.arg(i + 1);
            f[Col::Actors] = u"Herec A (1), Herec B (2)"_s;
            // The plot sentence repeats 5 + (i·13) mod 45 times, giving 5, 18, 31 and 44 for the
            // first four films, so block heights vary; the unique "konec" word shows where each
            // film's text ends.
            f[Col::Content] = u"Příliš žluťoučký kůň úpěl ďábelské ódy. "_s.repeated(5 + (i * 13) % 45) +
                              u"konec%1"_s.arg(i + 1);
        }
        ASSERT_TRUE(writeListFile(list, films));
    }

    static constexpr int FilmCount = 24;
};

// pdftotext's text of one page.
QString pdfPage(const QString& pdf, int page)
{
    QProcess p;
    // Extracts a single page to standard output ("-"); simplified() collapses line breaks and
    // blank runs so phrases can be matched across lines.
    p.start(u"pdftotext"_s, {u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), pdf, u"-"_s});
    // The wait is bounded at 60 seconds; a tool that never starts leaves the output empty.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Reads the "Pages:" line of pdfinfo's report and returns -1 when it is not found.
int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(u"pdfinfo"_s, {pdf});
    p.waitForFinished(60000);
    const QRegularExpressionMatch m =
        QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Without the windows, the commands that measure or print say so and exit with 2.
bool withoutWindows(const QString& list, const QString& dir)
{
#ifdef VIDORKA_CLI_WINDOWS
    // With window support the commands can run, so the caller goes on with its checks.
    Q_UNUSED(list);
    Q_UNUSED(dir);
    return false;
#else
    // Without window support both commands must exit with 2 and leave no file behind; returning
    // true makes the caller stop there.
    EXPECT_EQ(cli({u"export"_s, list, u"--out"_s, dir + u"x.htm"_s, u"--data-dir"_s, dir}).exitCode, 2);
    EXPECT_EQ(cli({u"print-pdf"_s, list, u"--out"_s, dir + u"x.pdf"_s, u"--data-dir"_s, dir}).exitCode, 2);
    EXPECT_FALSE(QFile::exists(dir + u"x.htm"_s) || QFile::exists(dir + u"x.pdf"_s));
    return true;
#endif
}

TEST_F(CliPagesTest, ExportCutsPagesByMeasuredHeights)
{
    if (withoutWindows(list, dir))
        return;
    const QString out = dir + u"out.htm"_s;
    const test::CliRun run = cli({u"export"_s, list, u"--out"_s, out, u"--data-dir"_s, dir});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QString page = CodePage::decode(test::readFile(out), CodePage::Windows1250);
    // Group 1 is empty for a "film" block and "1" for a "film1" block, which starts a new page;
    // group 2 is the film number, which must rise by one each time.
    const QRegularExpression start(
        u"<div class=\"film(1?)\"><a class=\"obrazek\"></a><h1>Film (\\d+) &lt;ř&gt;</h1>"_s);
    int expected = 1;
    int breaks = 0;
    for (const QRegularExpressionMatch& m : start.globalMatch(page)) {
        EXPECT_EQ(m.captured(2).toInt(), expected++);
        breaks += m.captured(1).isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(expected - 1, FilmCount);
    // Blocks of 150 to 400 px: between 3 and 7 on a page of 1067.
    EXPECT_GE(breaks, FilmCount / 7);
    EXPECT_LE(breaks, FilmCount / 3);
    // A block that starts a page must never be empty.
    EXPECT_FALSE(page.contains(u"film1\">"_s + u"</div>"_s));
}

TEST_F(CliPagesTest, PrintPdfKeepsTextAndNeverSplitsAFilm)
{
    if (withoutWindows(list, dir))
        return;
    const QString pdf = dir + u"tisk.pdf"_s;
    // "&b" separates the header's parts and "&p" stands for the page number, so page 3 shows
    // "Strana 3".
    const test::CliRun run = cli({u"print-pdf"_s, list, u"--out"_s, pdf, u"--header"_s,
                                  u"Vlevo&bSeznam filmů&bStrana &p"_s, u"--data-dir"_s, dir});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const int pages = run.json()[u"pages"_s].toInt();
    // The page count reported in JSON must match the one pdfinfo reads from the file.
    EXPECT_EQ(pdfPages(pdf), pages);
    ASSERT_GT(pages, 2);
    int nextFilm = 1;
    for (int p = 1; p <= pages; ++p) {
        const QString text = pdfPage(pdf, p);
        EXPECT_TRUE(text.contains(u"Vlevo"_s) && text.contains(u"Seznam filmů"_s)) << p;
        EXPECT_TRUE(text.contains(u"Strana %1"_s.arg(p))) << p;
        // the default footer "&p / &P" (pdftotext drops its narrow blanks)
        EXPECT_TRUE(QString(text).remove(u' ').contains(u"%1/%2"_s.arg(p).arg(pages))) << p;
        // Every film on the page starts and ends here, in order.
        const QRegularExpression title(u"Film (\\d+) <ř>"_s);
        for (const QRegularExpressionMatch& m : title.globalMatch(text)) {
            const int film = m.captured(1).toInt();
            EXPECT_EQ(film, nextFilm++);
            // Finding a film's own "konec" word on the page where its title appears shows the film
            // was not split across pages.
            EXPECT_TRUE(text.contains(u"konec%1"_s.arg(film))) << "film " << film << " split at page " << p;
        }
    }
    // Every film was seen exactly once, in order, over all pages.
    EXPECT_EQ(nextFilm - 1, FilmCount);

    // Without pagination as well: the printing keeps each film on one page.
    const test::CliRun flat =
        cli({u"print-pdf"_s, list, u"--out"_s, pdf, u"--no-pages"_s, u"--no-cast"_s, u"--data-dir"_s, dir});
    ASSERT_EQ(flat.exitCode, 0) << flat.err.constData();
    for (int p = 1; p <= flat.json()[u"pages"_s].toInt(); ++p) {
        const QString text = pdfPage(pdf, p);
        for (const QRegularExpressionMatch& m : QRegularExpression(u"Film (\\d+) <ř>"_s).globalMatch(text))
            EXPECT_TRUE(text.contains(u"konec"_s + m.captured(1)));
        // --no-cast leaves out the "Hrají" line of each film.
        EXPECT_FALSE(text.contains(u"Hrají"_s));
    }
    // print-pdf without --out is an argument error.
    EXPECT_EQ(cli({u"print-pdf"_s, list, u"--data-dir"_s, dir}).exitCode, 2);
}

} // namespace
