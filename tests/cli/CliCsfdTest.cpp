/*
 * Tests the csfd subcommands of the command-line program against crafted pages, either written to
 * a temporary file or served by a local fake HTTP server. Each test points the program at those
 * pages through environment variables that replace the site, image, IMDb and Wikidata bases. It
 * then checks the JSON on stdout, the requests the server saw, and the files left in the data
 * folder. Failures are checked by their exit code and by a one-line message on stderr. The file's
 * own cli wrapper always supplies a site base first, so that no run reaches a real address by
 * default.
 */
#include "CliRunner.h"
#include "CraftedPages.h"
#include "core/FilmColumns.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "support/FakeHttpServer.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;
using test::CliRun;
using vidorka::test::CraftedFilm;
using vidorka::test::CraftedResult;
using vidorka::test::FakeHttpServer;

namespace {

const QString Base = u"https://csfd.example"_s;

// Runs the program against the crafted site, with more variables (name, value).
CliRun cli(const QStringList& arguments, QList<std::pair<QString, QString>> environment = {})
{
    // The default base is prepended, so a caller's own VIDORKA_CSFD_BASE comes later in the list;
    // the tests that pass one expect their value to take effect.
    environment.prepend({u"VIDORKA_CSFD_BASE"_s, Base});
    return test::cli(arguments, environment);
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QString& text)
{
    // Opening WriteOnly truncates the file, so a name reused across loop cases holds only the
    // latest page. The QFile is closed when the function returns, which flushes the text before
    // the caller hands the path to the program.
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return path;
}

QStringList filesUnder(const QString& folder)
{
    // Paths are relative to the folder and sorted, so a comparison with a literal list does not
    // depend on the order the iterator visits files.
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QList<CraftedResult> numbered(int n)
{
    // For i = 2 this yields slug "2-film-2", title "Film 2", no other name and info "2002". The
    // year always equals 2000 + i, so a title can name one year and pick out exactly one result.
    QList<CraftedResult> results;
    for (int i = 1; i <= n; ++i)
        results.append({u"%1-film-%1"_s.arg(i), u"Film %1"_s.arg(i), QString(), QString::number(2000 + i)});
    return results;
}

// The four string members of one search slot, in the order that CraftedResult literals use: title,
// other name, info, address.
struct Slot
{
    QString title, otherName, info, address;
};

void expectSlots(const QJsonArray& found, const QList<Slot>& expected, const QString& context)
{
    // The size is asserted first so that the index into found below stays in range. On a mismatch
    // the ASSERT returns only from this helper.
    ASSERT_EQ(found.size(), expected.size()) << context.toStdString();
    for (qsizetype k = 0; k < expected.size(); ++k) {
        const QJsonObject slot = found[k].toObject();
        // QJsonObject::keys() is sorted, so the expected list is alphabetical. Equality means the
        // slot has exactly these four members and no others.
        EXPECT_EQ(slot.keys(), QStringList({u"address"_s, u"info"_s, u"otherName"_s, u"title"_s}));
        EXPECT_EQ(slot[u"title"_s].toString(), expected[k].title) << context.toStdString() << k;
        EXPECT_EQ(slot[u"otherName"_s].toString(), expected[k].otherName) << context.toStdString() << k;
        EXPECT_EQ(slot[u"info"_s].toString(), expected[k].info) << context.toStdString() << k;
        EXPECT_EQ(slot[u"address"_s].toString(), expected[k].address) << context.toStdString() << k;
    }
}

TEST(CliCsfdSearch, ResultPageFromAFile)
{
    struct Case
    {
        QString title;
        QList<CraftedResult> results;
        QString query, address;
        QList<Slot> expected;
        int chosen;
        bool more;
    };
    const QString film = Base + u"/film/"_s;
    // In the first case, six results give only four slots and "more" is true. "chosen" is 2, the
    // slot whose info 2003 matches the year in the title. The Pelíšky case shows the query keeping
    // its diacritics while the address drops them. "Tom & Jerry" shows the ampersand sent as %26
    // and spaces as "+".
    const QList<Case> cases = {
        {u"Film 2003"_s,
         numbered(6),
         u"Film 2003"_s,
         Base + u"/hledat/?q=Film+2003"_s,
         {{u"Film 1"_s, {}, u"2001"_s, film + u"1-film-1/"_s},
          {u"Film 2"_s, {}, u"2002"_s, film + u"2-film-2/"_s},
          {u"Film 3"_s, {}, u"2003"_s, film + u"3-film-3/"_s},
          {u"Film 4"_s, {}, u"2004"_s, film + u"4-film-4/"_s}},
         2,
         true},
        {u"Pelíšky"_s,
         {{u"1-pelisky"_s, u"Pelíšky"_s, u"Cosy Dens"_s, u"1999"_s}},
         u"Pelíšky"_s,
         Base + u"/hledat/?q=Pelisky"_s,
         {{u"Pelíšky"_s, u"Cosy Dens"_s, u"1999"_s, film + u"1-pelisky/"_s}},
         0,
         false},
        {u"Tom & Jerry"_s, {}, u"Tom & Jerry"_s, Base + u"/hledat/?q=Tom+%26+Jerry"_s, {}, 0, false},
        // A file name is cleaned before it is sent.
        {u"Pelisky.1999.1080p.x264"_s,
         {},
         u"Pelisky 1999"_s,
         Base + u"/hledat/?q=Pelisky+1999"_s,
         {},
         0,
         false},
    };
    QTemporaryDir tmp;
    for (const Case& c : cases) {
        const QString page = writeFile(tmp, u"search.html"_s, vidorka::test::craftedSearchPage(c.results));
        const CliRun run = cli({u"csfd"_s, u"search"_s, u"--title"_s, c.title, u"--page"_s, page});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject out = QJsonDocument::fromJson(run.out).object();
        EXPECT_EQ(out[u"query"_s].toString(), c.query);
        EXPECT_EQ(out[u"address"_s].toString(), c.address);
        expectSlots(out[u"slots"_s].toArray(), c.expected, c.title);
        EXPECT_EQ(out[u"chosen"_s], QJsonValue(c.chosen)) << c.title.toStdString();
        EXPECT_EQ(out[u"more"_s], QJsonValue(c.more)) << c.title.toStdString();
        // The members in the documented order.
        const QByteArray text = run.out;
        // The keys are found in the raw text rather than the parsed object, because only the
        // serialized text keeps member order.
        EXPECT_LT(text.indexOf("\"query\""), text.indexOf("\"address\""));
        EXPECT_LT(text.indexOf("\"address\""), text.indexOf("\"slots\""));
        EXPECT_LT(text.indexOf("\"slots\""), text.indexOf("\"chosen\""));
        EXPECT_LT(text.indexOf("\"chosen\""), text.indexOf("\"more\""));
    }
}

TEST(CliCsfdSearch, FetchesFromTheSiteBase)
{
    FakeHttpServer server;
    server.page(
        u"/hledat/"_s,
        vidorka::test::craftedSearchPage({{u"1-pelisky"_s, u"Pelíšky"_s, QString(), u"1999"_s}}).toUtf8());
    // Only the title is given, with no --page, so the search page must be fetched from the
    // overriding base.
    const CliRun run = cli({u"csfd"_s, u"search"_s, u"--title"_s, u"Pelíšky 1999"_s},
                           {{u"VIDORKA_CSFD_BASE"_s, server.base()}});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Exactly one request is expected, and its query has the diacritics removed. The slot
    // addresses must then be built on the server's base, not on the default one.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].target, u"/hledat/?q=Pelisky+1999"_s);
    const QJsonObject out = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(out[u"address"_s].toString(), server.base() + u"/hledat/?q=Pelisky+1999"_s);
    expectSlots(out[u"slots"_s].toArray(),
                {{u"Pelíšky"_s, {}, u"1999"_s, server.base() + u"/film/1-pelisky/"_s}}, u"fetched"_s);
    EXPECT_EQ(out[u"chosen"_s], QJsonValue(0));
}

void expectFilmRow(const QByteArray& json, const std::map<QString, QString>& cells)
{
    const QJsonObject out = QJsonDocument::fromJson(json).object();
    // One member per grid column; a missing or extra field changes the count.
    ASSERT_EQ(out.size(), ColumnCount);
    // Every member, in column order.
    qsizetype last = -1;
    // Each name is looked for at two-space indent after a newline, which is the top level of the
    // indented output. A missing name gives -1, which is not greater than the previous position.
    // So the check fails both on a missing member and on a member out of column order.
    for (QStringView name : FieldNames) {
        const qsizetype at = json.indexOf("\n  \"" + name.toUtf8() + "\":");
        EXPECT_GT(at, last) << name.toString().toStdString();
        last = at;
    }
    // Only the cells listed by the caller are compared; the rest only need to exist in order.
    for (const auto& [name, value] : cells)
        EXPECT_EQ(out[name].toString(), value) << name.toStdString();
}

TEST(CliCsfdFilm, PageFromAFileOffline)
{
    CraftedFilm film;
    film.imdbAddress = u"https://www.imdb.com/title/tt1/combined"_s;
    QTemporaryDir tmp;
    const QString page = writeFile(tmp, u"film.html"_s, vidorka::test::craftedFilmPage(film));
    const QString dataDir = tmp.filePath(u"data"_s);
    // The data folder is created up front so that the settings file can be written into it, and so
    // that filesUnder later sees only what ends up there.
    QDir().mkpath(dataDir);

    // The settings of the data folder shape the row: without them, then with the original title
    // not to be kept.
    for (const bool keepOriginal : {true, false}) {
        Settings settings;
        // The flag is the inverse of keepOriginal. When it is set, the expected originalTitle cell
        // is empty.
        settings.neukladat_originalni_nazev = !keepOriginal;
        MemorySecretStore secrets;
        ASSERT_TRUE(SettingsFile::write(dataDir + u"/Vidorka.ini"_s, settings, secrets));
        // The --url is on the real site's host. The expected url cell shows it moved onto Base,
        // joined by ";" to the IMDb address with its "combined" part dropped.
        const CliRun run =
            cli({u"csfd"_s, u"film"_s, u"--page"_s, page, u"--url"_s,
                 u"https://www.csfd.cz/film/1-pelisky/"_s, u"--offline"_s, u"--data-dir"_s, dataDir});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Offline, the IMDb rating and poster stay empty even though the page names an IMDb
        // address.
        expectFilmRow(run.out,
                      {{u"title"_s, u"Pelíšky"_s},
                       {u"originalTitle"_s, keepOriginal ? u"Cosy Dens"_s : QString()},
                       {u"genres"_s, u"Komedie, Drama"_s},
                       {u"director"_s, u"Jan Hřebejk"_s},
                       {u"country"_s, u"Česko"_s},
                       {u"year"_s, u"1999"_s},
                       {u"length"_s, u"115"_s},
                       {u"csfdRating"_s, u"87"_s},
                       {u"imdbRating"_s, QString()},
                       {u"actors"_s, u"Miroslav Donutil (1-miroslav-donutil), Jiří Kodet (2-jiri-kodet)"_s},
                       {u"poster"_s, QString()},
                       {u"url"_s, Base + u"/film/1-pelisky/;https://www.imdb.com/title/tt1/"_s},
                       {u"serial"_s, u"0"_s}});
        // Nothing downloaded, nothing written beside the settings.
        EXPECT_EQ(filesUnder(dataDir), QStringList{u"Vidorka.ini"_s});
    }
}

TEST(CliCsfdFilm, FetchesPagePosterPhotoAndImdbRating)
{
    FakeHttpServer server;
    CraftedFilm film;
    // The IMDb address is on the fake server, so the rating page at /title/tt1/ is served locally.
    // Its ratingValue 7.8 is expected in the row as "78".
    film.imdbAddress = server.base() + u"/title/tt1/combined"_s;
    server.page(u"/film/1-pelisky/"_s, vidorka::test::craftedFilmPage(film).toUtf8());
    server.page(u"/cache/resized/w140/files/images/film/posters/160/123/160123456_abc.jpg"_s, "POSTER");
    server.page(u"/tvurce/1-miroslav-donutil/"_s,
                vidorka::test::craftedCreatorPage(u"Miroslav Donutil"_s, u"10/20/1020_x.jpg"_s).toUtf8());
    server.page(u"/cache/resized/w100h132crop/files/images/creator/photos/10/20/1020_x.jpg"_s, "PHOTO");
    server.page(u"/tvurce/2-jiri-kodet/"_s,
                vidorka::test::craftedCreatorPage(u"Jiří Kodet"_s, QString()).toUtf8());
    server.page(u"/title/tt1/"_s, "<script>{\"aggregateRating\":{\"ratingValue\":7.8}}</script>");
    QTemporaryDir tmp;

    // The address on the site's own host is fetched from the configured base.
    const CliRun run = cli({u"csfd"_s, u"film"_s, u"--url"_s, u"https://www.csfd.cz/film/1-pelisky/"_s,
                            u"--data-dir"_s, tmp.path()},
                           {{u"VIDORKA_CSFD_BASE"_s, server.base()},
                            {u"VIDORKA_CSFD_IMAGE_BASE"_s, server.base()},
                            {u"VIDORKA_IMDB_BASE"_s, server.base()}});
    // The poster is saved under its own file name. The first actor's photo is saved as
    // herci/1.jpg, the number from "1-miroslav-donutil". The second actor's creator page has no
    // photo, so no file is saved for that actor.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    expectFilmRow(run.out,
                  {{u"title"_s, u"Pelíšky"_s},
                   {u"csfdRating"_s, u"87"_s},
                   {u"imdbRating"_s, u"78"_s},
                   {u"poster"_s, u"160123456_abc.jpg"_s},
                   {u"url"_s, server.base() + u"/film/1-pelisky/;"_s + server.base() + u"/title/tt1/"_s}});
    EXPECT_EQ(filesUnder(tmp.path()),
              (QStringList{u"obrázky/160123456_abc.jpg"_s, u"obrázky/herci/1.jpg"_s}));
    // The film page is requested exactly once, even though the poster, the actors and IMDb are all
    // fetched too.
    EXPECT_EQ(server.hits(u"/film/1-pelisky/"_s), 1);
}

TEST(CliCsfdImdbId, AsksWikidataOnceAndKeepsTheAnswers)
{
    FakeHttpServer server;
    server.page(
        u"/sparql"_s,
        R"({"head":{"vars":["csfd","item","imdb"]},"results":{"bindings":[)"
        R"({"csfd":{"value":"2294"},"item":{"value":"http://www.wikidata.org/entity/Q172241"},"imdb":{"value":"tt0111161"}},)"
        R"({"csfd":{"value":"7"},"item":{"value":"http://www.wikidata.org/entity/Q1"},"imdb":{"value":"tt1"}},)"
        R"({"csfd":{"value":"7"},"item":{"value":"http://www.wikidata.org/entity/Q2"},"imdb":{"value":"tt2"}}]}})");
    QTemporaryDir tmp;
    // Id 2294 has one binding. Id 7 has two bindings with different IMDb ids, so its answer is
    // null and it is listed as ambiguous. Id 1 has no binding and also maps to null.
    const QJsonObject expected{
        {u"ids"_s,
         QJsonObject{{u"2294"_s, u"tt0111161"_s}, {u"1"_s, QJsonValue::Null}, {u"7"_s, QJsonValue::Null}}},
        {u"ambiguous"_s, QJsonArray{u"7"_s}}};
    const QStringList arguments{u"csfd"_s, u"imdb-id"_s,    u"2294"_s, u"1"_s,
                                u"7"_s,    u"--data-dir"_s, tmp.path()};
    const CliRun run = cli(arguments, {{u"VIDORKA_WIKIDATA_BASE"_s, server.base()}});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.json(), expected);
    // All three ids are answered by a single SPARQL request.
    EXPECT_EQ(server.hits(u"/sparql"_s), 1);

    // Kept answers come first: nothing is asked, even of an address that does not answer.
    const CliRun kept = cli(arguments, {{u"VIDORKA_WIKIDATA_BASE"_s, FakeHttpServer::refusedBase()}});
    ASSERT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    EXPECT_EQ(kept.json(), expected);

    // Id 5 was never kept, so it needs the unreachable service; this is a failure with exit 1, not
    // a usage error.
    const CliRun unreachable = cli({u"csfd"_s, u"imdb-id"_s, u"5"_s, u"--data-dir"_s, tmp.path()},
                                   {{u"VIDORKA_WIKIDATA_BASE"_s, FakeHttpServer::refusedBase()}});
    EXPECT_EQ(unreachable.exitCode, 1);
    // "tt1" is not accepted as an id and a missing id list is a usage error, both exit 2. These
    // runs use the default base only.
    EXPECT_EQ(cli({u"csfd"_s, u"imdb-id"_s, u"tt1"_s}).exitCode, 2);
    EXPECT_EQ(cli({u"csfd"_s, u"imdb-id"_s}).exitCode, 2);
}

TEST(CliCsfd, FailuresGiveOneLineAndExitCode2)
{
    QTemporaryDir tmp;
    const QString filmPage = writeFile(tmp, u"film.html"_s, vidorka::test::craftedFilmPage({}));
    const QString refused = FakeHttpServer::refusedBase();
    // The site answers with its anti-bot page.
    const QString antiBot = writeFile(tmp, u"anubis.html"_s, vidorka::test::craftedAntiBotPage());
    FakeHttpServer challenging;
    challenging.page(u"/hledat/"_s, vidorka::test::craftedAntiBotPage().toUtf8());
    challenging.page(u"/film/1-pelisky/"_s, vidorka::test::craftedAntiBotPage().toUtf8());
    struct Case
    {
        QStringList arguments;
        QString base;
        QString message; // part of the message
    };
    // The first case shows that --offline does not stop the program from fetching the page named
    // by --url. A refused base therefore still fails the download. An anti-bot answer is reported
    // as "not a ... page" when read from a file, but as "could not be downloaded" when served.
    const QList<Case> cases = {
        {{u"film"_s, u"--url"_s, u"/film/1-pelisky/"_s, u"--offline"_s, u"--data-dir"_s, tmp.path()},
         refused,
         u"could not be downloaded"_s},
        {{u"search"_s, u"--title"_s, u"Pelíšky"_s}, refused, u"could not be downloaded"_s},
        {{u"search"_s, u"--title"_s, u"Pelíšky"_s, u"--page"_s, filmPage},
         Base,
         u"not a search result page"_s},
        {{u"film"_s, u"--page"_s, tmp.filePath(u"missing.html"_s), u"--data-dir"_s, tmp.path()},
         Base,
         u"cannot read"_s},
        {{u"film"_s, u"--url"_s, u"ftp://csfd.example/film/1/"_s, u"--data-dir"_s, tmp.path()},
         Base,
         u"not a film address"_s},
        {{u"film"_s, u"--page"_s, antiBot, u"--offline"_s, u"--data-dir"_s, tmp.path()},
         Base,
         u"not a film page"_s},
        {{u"search"_s, u"--title"_s, u"Pelíšky"_s, u"--page"_s, antiBot},
         Base,
         u"not a search result page"_s},
        {{u"search"_s, u"--title"_s, u"Pelíšky"_s}, challenging.base(), u"could not be downloaded"_s},
        {{u"film"_s, u"--url"_s, u"/film/1-pelisky/"_s, u"--offline"_s, u"--data-dir"_s, tmp.path()},
         challenging.base(),
         u"could not be downloaded"_s},
        {{u"film"_s, u"--offline"_s}, Base, u"usage"_s},
        {{u"search"_s, u"--title"_s}, Base, u"usage"_s},
        {{u"search"_s, u"--title"_s, u"  "_s}, Base, u"empty"_s},
        {{u"film"_s, u"--page"_s, filmPage, u"--fast"_s}, Base, u"usage"_s},
        {{u"rate"_s}, Base, u"usage"_s},
    };
    for (const Case& c : cases) {
        // "csfd" is added in front of each case. The case's base is passed after the default, so
        // it is the one expected to apply.
        const CliRun run = cli(QStringList{u"csfd"_s} + c.arguments, {{u"VIDORKA_CSFD_BASE"_s, c.base}});
        const std::string context = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 2) << context;
        EXPECT_TRUE(run.out.isEmpty()) << context;
        EXPECT_TRUE(run.err.startsWith("vidorka-cli: ")) << context << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << context << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.message)) << context << run.err.toStdString();
    }
}

} // namespace
