/*
 * Runs FilmLoader::load end to end against a fake HTTP server. The FilmLoading fixture points the
 * ČSFD, image and IMDb bases at that one server. It serves a crafted film page, a poster, two
 * creator pages (only one with a photo) and an IMDb page, and it counts the calls to the two file
 * hooks. Each test changes the film or the routes, serves the page, then calls load. It checks the
 * row's cells, the files written under the temporary root, the prompter's questions and the
 * server's hit counts.
 */
#include "csfd/FilmLoader.h"

#include "CraftedPages.h"
#include "RealPages.h"
#include "core/Endpoints.h"
#include "core/ErrorLog.h"
#include "core/FilmList.h"
#include "csfd/Retry.h"
#include "support/FakeHttpServer.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::csfd;
using vidorka::test::CraftedFilm;
using vidorka::test::FakeHttpServer;

namespace {

// The address the loader should fetch for the default poster: the page's image source without its
// "//img" prefix and without its "?h180" query.
const QString PosterRoute =
    QStringLiteral("/cache/resized/w140/files/images/film/posters/160/123/160123456_abc.jpg");
// The photo route that the first creator page in SetUp points to.
const QString PhotoRoute =
    QStringLiteral("/cache/resized/w100h132crop/files/images/creator/photos/10/20/1020_x.jpg");

class FilmLoading : public ::testing::Test
{
protected:
    QTemporaryDir root;
    // Ends in '/' because fileText appends relative paths to it directly.
    QString dataDir = root.filePath(QStringLiteral("data")) + u'/';
    FakeHttpServer server;
    Endpoints endpoints;
    vidorka::test::TestClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    // The log file lives in the root, so allFiles would list it if anything were logged.
    ErrorLog log{root.filePath(QStringLiteral("chyby.log")), clock};
    vidorka::test::ScriptedPrompter prompter;
    // Shared with the retry environment through its pointer. GivenUpPosterAndImdbKeepTheLoad
    // checks that giving up does not set it.
    std::atomic_bool abort{false};
    RetryEnvironment env{prompter, &log, {}, &abort};
    // Counted by the hooks set up in load. The tests expect one Zkontrolovat_HD call in add mode
    // and none in the update-mode tests.
    int hdChecks = 0;
    int orderings = 0;
    FilmLoadSettings settings;
    CraftedFilm film;

    void SetUp() override
    {
        QDir().mkpath(dataDir);
        // All three bases share the fake server, so every request can be counted. The page's IMDb
        // link ends in "combined", and the loader turns it into the /title/tt1/ route served
        // below.
        endpoints.csfdBase = endpoints.csfdImageBase = endpoints.imdbBase = server.base();
        film.imdbAddress = server.base() + QStringLiteral("/title/tt1/combined");
        server.page(PosterRoute, "POSTER");
        // The first actor has a photo on PhotoRoute and the second shows the empty-image picture,
        // so herci/1.jpg is the only photo file expected.
        server.page(QStringLiteral("/tvurce/1-miroslav-donutil/"),
                    vidorka::test::craftedCreatorPage(QStringLiteral("Miroslav Donutil"),
                                                      QStringLiteral("10/20/1020_x.jpg"))
                        .toUtf8());
        server.page(PhotoRoute, "PHOTO");
        server.page(QStringLiteral("/tvurce/2-jiri-kodet/"),
                    vidorka::test::craftedCreatorPage(QStringLiteral("Jiří Kodet"), QString()).toUtf8());
        // A rating of 7.8 here is stored as "78".
        server.page(QStringLiteral("/title/tt1/"),
                    "<script>{\"aggregateRating\":{\"ratingValue\":7.8}}</script>");
    }

    // Registers the current film page. Calling it again after changing film replaces the page,
    // which NamesFromThePageNeverLeaveTheirFolders relies on.
    void servePage()
    {
        server.page(QStringLiteral("/film/1"), vidorka::test::craftedFilmPage(film).toUtf8());
    }

    // Makes a new loader on each call, so changes to settings between loads take effect. The hooks
    // only count their calls, and offline is passed to the loader before loading.
    FilmLoadResult load(FilmRecord& row, const FilmLoadRequest& request, bool offline = false)
    {
        FilmFileRules rules;
        rules.Zkontrolovat_HD = [this](FilmRecord&) {
            ++hdChecks;
        };
        rules.Usporadat_soubory = [this](FilmRecord&) {
            ++orderings;
        };
        FilmLoader loader(endpoints, dataDir, env, rules, settings);
        loader.setOffline(offline);
        ConnectionHandle csfd = HttpConnection::open(HttpConnection::Kind::Csfd, endpoints);
        return loader.load(row, csfd, request);
    }

    // A marked row that holds only the film's address. AddMode expects load to clear the mark.
    FilmRecord newRow() const
    {
        FilmRecord r;
        r[Col::Url] = server.base() + QStringLiteral("/film/1");
        r.marked = true;
        return r;
    }

    QByteArray fileText(const QString& relative) const
    {
        QFile f(dataDir + relative);
        // A file that is not there reads as "<missing>", so the comparison with the expected
        // contents fails.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QStringList allFiles() const
    {
        QStringList files;
        // Lists every file below the root, data and log alike, relative to it and sorted, so one
        // comparison shows that no other file was written.
        QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(root.path()).relativeFilePath(it.next()));
        files.sort();
        return files;
    }
};

TEST_F(FilmLoading, AddModeFillsTheRowAndSavesPosterPhotoAndImdbRating)
{
    servePage();
    settings.nazev_podle_souboru = true;
    FilmLoadRequest request;
    request.fromDialog = true;
    request.dialogTitle = QStringLiteral("Pelíšky");
    // The entry is a path followed by a number in parentheses. With nazev_podle_souboru set, the
    // title becomes the file name without its extension: "Pelisky.1999".
    request.dialogFileEntry = QStringLiteral("/home/eva/Filmy/Pelisky.1999.mkv (734003200)");
    FilmRecord row = newRow();
    const FilmLoadResult result = load(row, request);

    ASSERT_TRUE(result.loaded);
    EXPECT_TRUE(result.csfdRatingStored);
    EXPECT_TRUE(result.imdbRatingStored);
    EXPECT_EQ(row[Col::Title], u"Pelisky.1999");
    EXPECT_EQ(row[Col::Poster], u"160123456_abc.jpg");
    EXPECT_EQ(fileText(QStringLiteral("obrázky/160123456_abc.jpg")), "POSTER");
    EXPECT_EQ(fileText(QStringLiteral("obrázky/herci/1.jpg")), "PHOTO");
    EXPECT_EQ(row[Col::ImdbRating], u"78");
    // The IMDb address found on the page is appended to the ČSFD address after a semicolon.
    EXPECT_EQ(row[Col::Url],
              server.base() + QStringLiteral("/film/1;") + server.base() + QStringLiteral("/title/tt1/"));
    EXPECT_EQ(hdChecks, 1);
    EXPECT_EQ(orderings, 0);
    EXPECT_FALSE(row.marked);
    // Only the poster and the first actor's photo are written, and no log file appears.
    EXPECT_EQ(allFiles(), (QStringList{QStringLiteral("data/obrázky/160123456_abc.jpg"),
                                       QStringLiteral("data/obrázky/herci/1.jpg")}));
    EXPECT_TRUE(prompter.questions().isEmpty());
    // The creator pages and photos come with the ČSFD Referer; the IMDb page without one.
    for (const FakeHttpServer::Request& r : server.requests()) {
        if (r.path.startsWith(u"/tvurce/") || r.path == PhotoRoute) {
            EXPECT_EQ(r.referer, server.base().toUtf8());
        }
        if (r.path == u"/title/tt1/") {
            EXPECT_TRUE(r.referer.isEmpty());
        }
    }

    // Without the setting the dialog's chosen title is used.
    settings.nazev_podle_souboru = false;
    row = newRow();
    ASSERT_TRUE(load(row, request).loaded);
    EXPECT_EQ(row[Col::Title], u"Pelíšky");
}

TEST_F(FilmLoading, RealCreatorPages)
{
    // Saved pages from the site, read by realPageBytes; the test is skipped when either is absent.
    const QByteArray withPhoto = vidorka::test::realPageBytes("creator-4929-mads-mikkelsen-2026-03.html");
    const QByteArray withoutPhoto =
        vidorka::test::realPageBytes("creator-500749-sven-mikkelsen-2026-03.html");
    if (withPhoto.isEmpty() || withoutPhoto.isEmpty())
        GTEST_SKIP() << "real creator pages absent";
    servePage();
    server.page(QStringLiteral("/tvurce/1-miroslav-donutil/"), withPhoto);
    // The photo route named by the saved page that has a photo. The page without a photo must add
    // no file.
    server.page(QStringLiteral(
                    "/cache/resized/w100h132crop/files/images/creator/photos/166/233/166233275_783acc.jpg"),
                "MADS");
    server.page(QStringLiteral("/tvurce/2-jiri-kodet/"), withoutPhoto);
    FilmRecord row = newRow();
    ASSERT_TRUE(load(row, FilmLoadRequest{}).loaded);
    EXPECT_EQ(fileText(QStringLiteral("obrázky/herci/1.jpg")), "MADS");
    EXPECT_EQ(QDir(dataDir + QStringLiteral("obrázky/herci")).entryList(QDir::Files),
              QStringList{QStringLiteral("1.jpg")});
}

TEST_F(FilmLoading, FilesOnDiskAreNotFetchedAgain)
{
    servePage();
    // Puts a poster and an actor photo on disk first, the photo with a different extension, plus a
    // stray file.
    QDir().mkpath(dataDir + QStringLiteral("obrázky/herci"));
    QFile(dataDir + QStringLiteral("obrázky/160123456_abc.jpg")).open(QIODevice::WriteOnly);
    QFile(dataDir + QStringLiteral("obrázky/herci/1.png")).open(QIODevice::WriteOnly);
    QFile(dataDir + QStringLiteral("obrázky/herci/leftover")).open(QIODevice::WriteOnly);
    FilmRecord row = newRow();
    ASSERT_TRUE(load(row, FilmLoadRequest{}).loaded);
    EXPECT_EQ(row[Col::Poster], u"160123456_abc.jpg");
    EXPECT_EQ(server.hits(PosterRoute), 0);
    // A photo under any extension counts, so the first creator page is not fetched. The second
    // actor has no photo, so its page is fetched.
    EXPECT_EQ(server.hits(QStringLiteral("/tvurce/1-miroslav-donutil/")), 0);
    EXPECT_EQ(server.hits(QStringLiteral("/tvurce/2-jiri-kodet/")), 1); // shows "empty-image"
    // The stray file in the photo folder is removed, while 1.png stays.
    EXPECT_FALSE(QFile::exists(dataDir + QStringLiteral("obrázky/herci/leftover")));
    EXPECT_EQ(QDir(dataDir + QStringLiteral("obrázky/herci")).entryList(QDir::Files),
              QStringList{QStringLiteral("1.png")});
}

TEST_F(FilmLoading, NamesFromThePageNeverLeaveTheirFolders)
{
    // The dot segments climb out of "posters", so the fetch lands on the route served below. Only
    // the last name, x.jpg, becomes the saved file, and it goes inside obrázky.
    film.posterPath = QStringLiteral("/../../x.jpg");
    servePage();
    server.page(QStringLiteral("/cache/resized/w140/files/images/x.jpg"), "HOSTILE"); // where "../" lead
    // This creator photo path climbs out with "../" segments, and allFiles shows that no file
    // comes of it.
    server.page(
        QStringLiteral("/tvurce/1-miroslav-donutil/"),
        vidorka::test::craftedCreatorPage(QStringLiteral("M"), QStringLiteral("10/20/p.jpg/../../../../evil"))
            .toUtf8());
    FilmRecord row = newRow();
    ASSERT_TRUE(load(row, FilmLoadRequest{}).loaded);
    EXPECT_EQ(row[Col::Poster], u"x.jpg");
    EXPECT_EQ(allFiles(), QStringList{QStringLiteral("data/obrázky/x.jpg")});

    // A path with no file name at its end keeps the old poster cell and writes nothing new.
    film.posterPath = QStringLiteral("/1/..");
    servePage();
    row = newRow();
    row[Col::Poster] = QStringLiteral("old.jpg");
    ASSERT_TRUE(load(row, FilmLoadRequest{}).loaded);
    EXPECT_EQ(row[Col::Poster], u"old.jpg");
    EXPECT_EQ(allFiles(), QStringList{QStringLiteral("data/obrázky/x.jpg")});
}

TEST_F(FilmLoading, EmptyPageFailsTheLoadQuietly)
{
    // An empty body fails the load with a single request, no question and no log entry, and the
    // row stays as it was.
    server.page(QStringLiteral("/film/1"), QByteArray());
    FilmRecord row = newRow();
    const FilmRecord before = row;
    EXPECT_FALSE(load(row, FilmLoadRequest{}).loaded);
    EXPECT_EQ(row.cells, before.cells);
    EXPECT_TRUE(prompter.questions().isEmpty());
    EXPECT_FALSE(QFile::exists(log.filePath()));
    EXPECT_EQ(server.hits(QStringLiteral("/film/1")), 1);
}

TEST_F(FilmLoading, GivenUpPosterAndImdbKeepTheLoad)
{
    servePage();
    // The poster and the IMDb page both answer with status 500.
    FakeHttpServer::Route broken;
    broken.status = 500;
    server.route(PosterRoute, broken);
    server.route(QStringLiteral("/title/tt1/"), broken);
    prompter.addAnswer(Answer::No);     // the poster
    prompter.addAnswer(Answer::Ignore); // the IMDb page
    FilmRecord row = newRow();
    row[Col::Poster] = QStringLiteral("old.jpg");
    row[Col::ImdbRating] = QStringLiteral("55");
    // Each failing address is tried six times before its single question. No and Ignore give up on
    // it without failing the load, so the old poster and rating stay and no IMDb address is joined
    // to the ČSFD one.
    const FilmLoadResult result = load(row, FilmLoadRequest{LoadMode::Update, false, false, {}, {}});
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(row[Col::Poster], u"old.jpg");
    EXPECT_EQ(row[Col::Url], server.base() + QStringLiteral("/film/1"));
    EXPECT_EQ(row[Col::ImdbRating], u"55");
    ASSERT_EQ(prompter.questions().size(), 2);
    EXPECT_EQ(prompter.questions()[0].buttons, ButtonSet::YesNo);
    EXPECT_EQ(prompter.questions()[1].text,
              u"Nepodařilo se stáhnout data z IMDb. Přejete si to zkusit znovu?");
    EXPECT_EQ(server.hits(PosterRoute), 6);
    EXPECT_EQ(server.hits(QStringLiteral("/title/tt1/")), 6);
    EXPECT_EQ(hdChecks, 0); // update mode
    EXPECT_FALSE(abort.load());
}

TEST_F(FilmLoading, FolderThatCannotBeMadeIsAskedAbout)
{
    servePage();
    QFile blocker(dataDir + QStringLiteral("obrázky")); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    prompter.addAnswer(Answer::Yes); // poster folder: try again (still failing)
    prompter.addAnswer(Answer::No);
    prompter.addAnswer(Answer::No); // the first actor's photo
    FilmRecord row = newRow();
    ASSERT_TRUE(load(row, FilmLoadRequest{}).loaded);
    // The poster cell is filled with the file name even though the file could not be saved.
    EXPECT_EQ(row[Col::Poster], u"160123456_abc.jpg");
    // The poster folder is asked about twice, answered Yes and then No. The third question, about
    // the first actor's photo, uses the same caption and text.
    ASSERT_EQ(prompter.questions().size(), 3);
    for (const Question& q : prompter.questions()) {
        EXPECT_EQ(q.caption, u"Vytvoření složky");
        EXPECT_EQ(q.text, u"Nepodařilo se vytvořit složku pro obrázky. Přejete si to zkusit znovu?");
    }
}

TEST_F(FilmLoading, LoggedInSeriesInUpdateMode)
{
    film.headingSuffix = QStringLiteral(" (TV seriál)");
    film.ownStars = QStringLiteral("star star-100 active");
    // 9000 blank characters before the crafted page match a logged-in page, whose unsearched start
    // FilmPageTest puts at 12000 characters.
    const QString page = QString(9000, u' ') + vidorka::test::craftedFilmPage(film);
    server.page(QStringLiteral("/film/1/recenze/"), page.toUtf8());
    settings.stahovat_moje_hodnoceni = true;
    settings.passwordStored = true;
    FilmRecord row = newRow();
    // Offline, only the ratings page is fetched. Its address is the film's path plus "recenze/"
    // and the modal window query, and the star-100 class gives a user rating of 5.
    const FilmLoadResult result = load(row, FilmLoadRequest{LoadMode::Update, true, false, {}, {}}, true);
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(server.requests().value(0).target, u"/film/1/recenze/?name=ratingAndFanclub&do=modalWindow");
    EXPECT_EQ(row[Col::Serial], u"1");
    EXPECT_EQ(row[Col::UserRating], u"5");
    EXPECT_EQ(orderings, 1);
    EXPECT_EQ(hdChecks, 0);
    EXPECT_EQ(server.requests().size(), 1); // offline: no poster, photos or IMDb
}

} // namespace
