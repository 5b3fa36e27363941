#include "CliRunner.h"
#include "core/CodePage.h"
#include "core/ListIo.h"
#include "output/Rtf.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;
using test::cli;

namespace {

class CliOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        dir = m_tmp.path() + u'/';
        list = dir + u"seznam.xls"_s;
        std::vector<FilmRecord> films(3);
        const QString titles[] = {u"Pelíšky"_s, u"Tom & Jerry"_s, u"Kolja"_s};
        for (int i = 0; i < 3; ++i) {
            films[std::size_t(i)][Col::Title] = titles[i];
            films[std::size_t(i)][Col::Year] = QString::number(1996 + i);
            films[std::size_t(i)][Col::Watched] = u"0"_s;
        }
        ASSERT_TRUE(writeListFile(list, films));
        CharFormat bold;
        bold.bold = true;
        test::writeFile(dir + u"rok.rtf"_s, writeRtf(RichDocument(u"%nazev (%rok)"_s, bold)));
        test::writeFile(dir + u"rok-oddělovač.rtf"_s, writeRtf(RichDocument(u"*"_s, CharFormat{})));
    }

    QTemporaryDir m_tmp;
    QString dir;
    QString list;
};

TEST_F(CliOutputTest, CopyPrintsTheThreeClipboardForms)
{
    const test::CliRun named =
        cli({u"copy"_s, list, u"--template"_s, u"rok"_s, u"--rows"_s, u"3,1"_s, u"--data-dir"_s, dir});
    ASSERT_EQ(named.exitCode, 0) << named.err.constData();
    const QJsonObject json = named.json();
    EXPECT_EQ(json[u"plain"_s].toString(), u"Pelíšky (1996)\n*\nKolja (1998)"_s);
    EXPECT_TRUE(json[u"html"_s].toString().contains(u"font-weight:bold;\">Pelíšky (1996)</span>"_s));
    const std::optional<RichDocument> rtf = readRtf(json[u"rtf"_s].toString().toLatin1());
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->plainText(), json[u"plain"_s].toString());
    EXPECT_TRUE(rtf->runs().front().format.bold);

    // Without a template: the one the settings name, here none, so the default; all films.
    const test::CliRun all = cli({u"copy"_s, list, u"--data-dir"_s, dir});
    ASSERT_EQ(all.exitCode, 0) << all.err.constData();
    EXPECT_EQ(all.json()[u"plain"_s].toString(), u"Pelíšky\nTom & Jerry\nKolja"_s);
    EXPECT_TRUE(all.json()[u"html"_s].toString().contains(u"Tom &amp; Jerry"_s));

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
        arguments << u"--data-dir"_s << dir;
        const test::CliRun run = cli(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << qPrintable(c.arguments.join(u' '));
        EXPECT_FALSE(run.err.isEmpty());
    }
}

TEST_F(CliOutputTest, TemplateShowListsTheRuns)
{
    const test::CliRun run =
        cli({u"template"_s, u"show"_s, QStringLiteral(VIDORKA_OUTPUT_TEST_DATA "/wordpad.rtf")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonObject json = run.json();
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

    test::writeFile(dir + u"x.rtf"_s, "not rtf");
    EXPECT_EQ(cli({u"template"_s, u"show"_s, dir + u"x.rtf"_s}).exitCode, 1);
    EXPECT_EQ(cli({u"template"_s, u"list"_s, dir + u"x.rtf"_s}).exitCode, 2);
}

TEST_F(CliOutputTest, ExportWritesThePage)
{
    test::writeFile(dir + u"obrázky/p.png"_s,
                    QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQD"
                                           "wAEhQGAhKmMIQAAAABJRU5ErkJggg=="));
    std::optional<LoadedList> films = readListFile(list);
    ASSERT_TRUE(films);
    films->films[1][Col::Poster] = u"p.png"_s;
    films->films[1][Col::OriginalTitle] = u"<Tom>"_s;
    ASSERT_TRUE(writeListFile(list, films->films));
    test::writeFile(dir + u"extra.htm"_s, u"<i>Disk</i>\n%vlastni1"_s.toUtf8());
    const QString out = dir + u"out.htm"_s;

    const test::CliRun run = cli({u"export"_s, list, u"--out"_s, out, u"--no-pages"_s, u"--original-title"_s,
                                  u"--extra"_s, dir + u"extra.htm"_s, u"--data-dir"_s, dir});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.json()[u"films"_s].toInt(), 3);
    const QString page = CodePage::decode(test::readFile(out), CodePage::Windows1250);
    EXPECT_TRUE(page.contains(u"<h1>Tom &amp; Jerry (&lt;Tom&gt;)</h1>"_s)) << qPrintable(page);
    EXPECT_TRUE(page.contains(u"<img src=\"data:image/png;base64,"_s));
    EXPECT_EQ(page.count(u"<i>Disk</i><br>"_s), 3);
    EXPECT_EQ(page.count(u"<div class=\"film\">"_s), 3);
    EXPECT_TRUE(QFile::exists(dir + u"tisk-šablona.htm"_s));

    EXPECT_EQ(cli({u"export"_s, list, u"--out"_s, out, u"--no-pages"_s, u"--rows"_s, u"2"_s, u"--no-poster"_s,
                   u"--data-dir"_s, dir})
                  .json()[u"films"_s]
                  .toInt(),
              1);
    EXPECT_FALSE(CodePage::decode(test::readFile(out), CodePage::Windows1250).contains(u"<img"_s));
    EXPECT_EQ(cli({u"export"_s, list, u"--out"_s, out, u"--data-dir"_s, dir}).exitCode, 2);
    EXPECT_EQ(cli({u"export"_s, list, u"--no-pages"_s, u"--data-dir"_s, dir}).exitCode, 2);
}

} // namespace
