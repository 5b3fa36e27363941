/*
 * Runs the command-line detail command on a two-film list written to a temporary folder, with one
 * actor photo file and an ini, and checks the JSON it prints. SetUp must finish before run(),
 * because the command reads the list, photo folder and ini through --data-dir. Exit codes are
 * checked as well: 0 on success, 2 for a bad row and 1 for a missing list.
 */
#include "cli/CliRunner.h"
#include "core/ListIo.h"
#include "support/FilmBuilder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::test;
using namespace Qt::StringLiterals;

namespace {

class CliDetailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nineteen actors written as "name (key)": eighteen numbered ones plus one whose key looks
        // like a relative path.
        QStringList actors;
        for (int i = 1; i <= 18; ++i)
            actors.append(u"Herec %1 (%1-herec)"_s.arg(i));
        actors.append(u"Cizí (../../x)"_s);
        std::vector<FilmRecord> films = {
            film({{Col::Title, u"Zeta"_s}, {Col::Url, u"https://www.csfd.cz/film/2"_s}}),
            film({{Col::Title, u"Alfa"_s},
                  {Col::Actors, actors.join(u", "_s)},
                  {Col::Files, u"/f/Alfa/VIDEO_TS/VIDEO_TS.IFO (4702000000)|/f/Alfa.mkv (999999)|"_s},
                  {Col::Url, u"https://www.csfd.cz/film/1;https://www.imdb.com/title/tt1/"_s}}),
        };
        QString error;
        ASSERT_TRUE(writeListFile(list(), films, &error)) << error.toStdString();
        ASSERT_TRUE(QDir().mkpath(photos()));
        // Left empty, because only its name 3.jpg matters. Both QFile objects close when SetUp
        // returns.
        QFile photo(photos() + u"/3.jpg"_s);
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        QFile ini(m_dir.filePath(u"Vidorka.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[hlavní]\r\nzobrazovat_velikost=1\r\n");
    }

    QString list() const { return m_dir.filePath(u"Filmy.xls"_s); }
    QString photos() const { return m_dir.filePath(u"obrázky/herci"_s); }
    QJsonObject run(const QStringList& options)
    {
        const CliRun result = cli(QStringList{u"detail"_s, list(), u"--data-dir"_s, m_dir.path()} + options);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out).object();
    }

    QTemporaryDir m_dir;
};

TEST_F(CliDetailTest, RowInTheOpenedGridsOrderWithTheActorsLine)
{
    // The list opens sorted by title: row 1 is "Alfa".
    const QJsonObject out = run({u"--row"_s, u"1"_s});
    EXPECT_EQ(out.keys(), (QStringList{u"actorsLine"_s, u"actorsTooltip"_s, u"cast"_s, u"csfd"_s, u"files"_s,
                                       u"imdb"_s, u"title"_s}));
    EXPECT_EQ(out[u"title"_s].toString(), u"Alfa"_s);
    EXPECT_TRUE(out[u"actorsLine"_s].toString().endsWith(u"Herec 16..."_s));
    EXPECT_EQ(out[u"actorsTooltip"_s].toString(), u"...Herec 17, Herec 18, Cizí"_s);
    // cast stays empty without --sidebar.
    EXPECT_EQ(out[u"cast"_s].toArray(), QJsonArray());
    // Sizes are in MB of 10^6 bytes, rounded down: 4702000000 gives 4702 and 999999 gives 0. The
    // IFO path is shown as its VIDEO_TS folder name.
    EXPECT_EQ(out[u"files"_s].toArray(), (QJsonArray{u"VIDEO_TS (4702MB)"_s, u"Alfa.mkv (0MB)"_s}));
    EXPECT_EQ(out[u"csfd"_s].toString(), u"https://www.csfd.cz/film/1"_s);
    EXPECT_EQ(out[u"imdb"_s].toString(), u"https://www.imdb.com/title/tt1/"_s);

    // 80 px wider: two more names fit, the tooltip holds the last.
    EXPECT_EQ(run({u"--row"_s, u"1"_s, u"--width"_s, u"858"_s})[u"actorsTooltip"_s].toString(), u"...Cizí"_s);
}

TEST_F(CliDetailTest, SidebarListsTheCastWithPhotosFoundByTheirIdOnly)
{
    const QJsonArray cast = run({u"--row"_s, u"1"_s, u"--sidebar"_s})[u"cast"_s].toArray();
    ASSERT_EQ(cast.size(), 19);
    EXPECT_EQ(cast[2].toObject()[u"name"_s].toString(), u"Herec 3"_s);
    EXPECT_EQ(cast[2].toObject()[u"key"_s].toString(), u"3-herec"_s);
    // Key 3-herec finds 3.jpg, so only the leading number of the key is used.
    EXPECT_EQ(cast[2].toObject()[u"photo"_s].toString(), photos() + u"/3.jpg"_s);
    EXPECT_TRUE(cast[0].toObject()[u"photo"_s].isNull());
    EXPECT_EQ(cast[18].toObject()[u"key"_s].toString(), u"../../x"_s);
    // The path-like key gets no photo.
    EXPECT_TRUE(cast[18].toObject()[u"photo"_s].isNull());
    // Row 2 is Zeta, which has a single address, so imdb is empty.
    EXPECT_TRUE(run({u"--row"_s, u"2"_s, u"--sidebar"_s})[u"imdb"_s].toString().isEmpty());
}

TEST_F(CliDetailTest, BadRowsAreUsageErrors)
{
    // Row 0, a row past the two films and a non-number are each usage errors with exit code 2 and
    // a message.
    for (const QString& row : {u"0"_s, u"3"_s, u"x"_s}) {
        const CliRun result = cli({u"detail"_s, list(), u"--row"_s, row, u"--data-dir"_s, m_dir.path()});
        EXPECT_EQ(result.exitCode, 2) << row.toStdString();
        EXPECT_FALSE(result.err.isEmpty());
    }
    EXPECT_EQ(cli({u"detail"_s, m_dir.filePath(u"chybí.xls"_s), u"--row"_s, u"1"_s}).exitCode, 1);
}

} // namespace
