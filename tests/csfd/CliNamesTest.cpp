// "vidorka-cli csfd names": the rows of "Změnit název" as JSON, from a fake ČSFD or a saved page.
#include "CraftedPages.h"
#include "cli/CliRunner.h"
#include "support/FakeHttpServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vidorka::test::CliRun;
using vidorka::test::FakeHttpServer;

namespace {

// Builds a film page whose names list holds three entries, two of which share the name "Cosy
// Dens", so the command's handling of a repeated name shows in its output.
QByteArray filmPage()
{
    // The heading and names list come after a long blank stretch, as in the other crafted pages,
    // not at the start of the page.
    QString p =
        u"<html><head><meta property=\"og:title\" content=\"Pelíšky (1999)\">"_s + QString(5200, u' ');
    p += u"<h1>Pelíšky</h1><div class=\"origin\">Česko, 1999</div>\n<ul class=\"film-names\">\n"_s;
    const QList<std::pair<QString, QString>> names = {
        {u"USA"_s, u"Cosy Dens"_s}, {u"Kanada"_s, u"Cosy Dens"_s}, {u"Kosovo"_s, u"Jazvine"_s}};
    // Each entry carries the country as both the title and the alt of its flag image, and the name
    // after a tab, with a newline before </li>.
    for (const auto& [country, name] : names)
        p += u"<li><img src=\"//img/f.svg\" class=\"flag\" title=\"%1\" alt=\"%1\"/>\t%2\n</li>\n"_s.arg(
            country, name);
    return (p + u"</ul></body></html>"_s).toUtf8();
}

// Runs the command with the given arguments after "csfd names". VIDORKA_CSFD_BASE is set to the
// given base, so site and relative addresses go to that server.
CliRun names(const QStringList& arguments, const QString& base)
{
    return vidorka::test::cli(QStringList{u"csfd"_s, u"names"_s} + arguments,
                              {{u"VIDORKA_CSFD_BASE"_s, base}});
}

QJsonArray rowsOf(const CliRun& run)
{
    // Output that is not a JSON object parses to an empty object, so the key check below fails and
    // the test does not crash.
    const QJsonObject out = QJsonDocument::fromJson(run.out).object();
    // The object must hold exactly one key, "rows"; any extra key fails the check.
    EXPECT_EQ(out.keys(), QStringList{u"rows"_s});
    return out[u"rows"_s].toArray();
}

QJsonObject row(const QString& flag, const QString& country, const QString& name)
{
    return QJsonObject{{u"flag"_s, flag}, {u"country"_s, country}, {u"name"_s, name}};
}

TEST(CliNames, RowsAsTheDialogListsThem)
{
    FakeHttpServer server;
    server.page(u"/film/1-pelisky/"_s, filmPage());
    // The first row comes from the heading and the origin line and has a two-letter flag. A
    // country with no code, such as Kosovo, gets an empty flag. The Kanada entry never appears,
    // because its name repeats the USA one.
    const QJsonObject main = row(u"CZ"_s, u"Česko"_s, u"Pelíšky"_s);
    const QJsonObject usa = row(u"US"_s, u"USA"_s, u"Cosy Dens"_s);
    const QJsonObject kosovo = row(QString(), u"Kosovo"_s, u"Jazvine"_s);
    struct Case
    {
        QStringList arguments;
        QJsonArray rows;
    };
    // A --title equal to a row's name drops that row. With --column 1 the row matching --original
    // is dropped instead, and the heading row comes back.
    const QList<Case> cases = {
        // The address on the site's own host is fetched from the configured base.
        {{u"--url"_s, u"https://www.csfd.cz/film/1-pelisky/"_s}, {main, usa, kosovo}},
        {{u"--url"_s, u"/film/1-pelisky/"_s, u"--title"_s, u"Pelíšky"_s}, {usa, kosovo}},
        {{u"--url"_s, u"/film/1-pelisky/"_s, u"--title"_s, u"Pelíšky"_s, u"--original"_s, u"Cosy Dens"_s,
          u"--column"_s, u"1"_s},
         {main, kosovo}},
    };
    for (const Case& c : cases) {
        const CliRun run = names(c.arguments, server.base());
        // The joined arguments label each failure message.
        const std::string context = c.arguments.join(u' ').toStdString();
        ASSERT_EQ(run.exitCode, 0) << context << run.err.toStdString();
        EXPECT_EQ(rowsOf(run), c.rows) << context << run.out.toStdString();
    }
    // Every case downloads the page again, so nothing is kept between runs.
    EXPECT_EQ(server.hits(u"/film/1-pelisky/"_s), 3);
}

TEST(CliNames, FailuresGiveOneLineAndExitCode2)
{
    // The folder and the files written into it are removed when the test ends.
    QTemporaryDir tmp;
    const QString antiBotFile = tmp.filePath(u"anubis.html"_s);
    {
        // The inner block closes the file before the command reads it.
        QFile f(antiBotFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(vidorka::test::craftedAntiBotPage().toUtf8());
    }
    // Serves the challenge page in place of the film page.
    FakeHttpServer challenging;
    challenging.page(u"/film/1-pelisky/"_s, vidorka::test::craftedAntiBotPage().toUtf8());
    // Cases that should not reach the network use a base that refuses connections. The second case
    // shows that a fetch from this base reports "could not be downloaded", so an unexpected fetch
    // would give the wrong message.
    const QString refused = FakeHttpServer::refusedBase();
    struct Case
    {
        QStringList arguments;
        QString base;
        QString message;
    };
    // A saved challenge page is read but rejected as not a film page, while a served one fails as
    // a download. A --title without an address or a page, and a --column of 2, are both usage
    // errors.
    const QList<Case> cases = {
        {{u"--url"_s, u"/film/1-pelisky/"_s}, challenging.base(), u"could not be downloaded"_s},
        {{u"--url"_s, u"/film/1-pelisky/"_s}, refused, u"could not be downloaded"_s},
        {{u"--page"_s, antiBotFile}, refused, u"not a film page"_s},
        {{u"--page"_s, tmp.filePath(u"missing.html"_s)}, refused, u"cannot read"_s},
        {{u"--url"_s, u"ftp://csfd.example/film/1/"_s}, refused, u"not a film address"_s},
        {{u"--title"_s, u"Pelíšky"_s}, refused, u"usage"_s},
        {{u"--page"_s, antiBotFile, u"--column"_s, u"2"_s}, refused, u"usage"_s},
    };
    for (const Case& c : cases) {
        const CliRun run = names(c.arguments, c.base);
        const std::string context = c.arguments.join(u' ').toStdString();
        // Each failure exits with 2, writes nothing to standard output, and writes exactly one
        // line holding the expected message to standard error.
        EXPECT_EQ(run.exitCode, 2) << context;
        EXPECT_TRUE(run.out.isEmpty()) << context;
        EXPECT_EQ(run.err.count('\n'), 1) << context << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.message)) << context << run.err.toStdString();
    }
    // Six attempts, then the unattended answer gives the page up.
    EXPECT_EQ(challenging.hits(u"/film/1-pelisky/"_s), 6);
}

} // namespace
