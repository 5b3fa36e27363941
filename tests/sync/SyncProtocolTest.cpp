/*
 * Tests the sync protocol helpers one at a time. Covered: turning the login answer into a kind and
 * a message, building multipart bodies, finding film ids in URLs, parsing service dates, planning
 * a check from the service's reply, building upload and settings JSON, reading and applying
 * downloaded films, detecting poster types, the one-run-at-a-time runner, and the account prompt
 * and settings group. The anonymous-namespace helpers build rows, dates and replies compactly.
 * Tests share no state: each builds its own records, list, clock and prompter, so any one can run
 * alone.
 */
#include "sync/SyncProtocol.h"

#include "core/Clock.h"
#include "core/Endpoints.h"
#include "core/Settings.h"
#include "support/FilmBuilder.h"
#include "support/InlineUiDispatcher.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"
#include "sync/Multipart.h"
#include "sync/SyncChain.h"
#include "sync/SyncCommand.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <atomic>
#include <future>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::sync;
using test::film;

namespace {

// Passed to csfdIdOfUrl, FilmIdIndex and planCheck; url() builds addresses under the same host so
// the rows built here match.
const QString Domain = QStringLiteral("csfd.cz");

QString url(const QString& id)
{
    return QStringLiteral("https://www.csfd.cz/film/") + id;
}

// The change time is a 14-digit yyyyMMddHHmmss stamp or empty; an empty one is replaced by the
// check time during planning (see EmptyChangeTimeTakesTheCheckTime).
FilmRecord row(const QString& id, const QString& changed, const QString& title = QStringLiteral("Film"))
{
    return film({{Col::Title, title}, {Col::Url, url(id)}, {Col::Changed, changed}});
}

QDateTime at(const char* text)
{
    // Text in any other layout gives an invalid QDateTime, so callers always pass this exact
    // format.
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Builds the smallest reply planCheck accepts, {"movies":[{"csfdId":..,"date":..}]}; a reply
// without a "movies" array is rejected (see MalformedRepliesFailAndBadFilmsAreSkipped).
QByteArray checkReply(std::initializer_list<std::pair<const char*, const char*>> films)
{
    QJsonArray movies;
    for (const auto& [id, date] : films)
        movies.append(QJsonObject{{QStringLiteral("csfdId"), QString::fromLatin1(id)},
                                  {QStringLiteral("date"), QString::fromLatin1(date)}});
    return QJsonDocument(QJsonObject{{QStringLiteral("movies"), movies}}).toJson();
}

} // namespace

// "-" means exhausted and a single digit is the count of attempts left, with the Czech plural
// chosen by count: 2 and 4 take "Zbývají … pokusy", 1 takes "pokus", and 0 and 5 take "pokusů".
// "OK", "12" and an empty body all count as success with no text.
TEST(LoginAnswer, MessagesFollowTheCountOfAttemptsLeft)
{
    const struct
    {
        QByteArray body;
        LoginAnswer::Kind kind;
        QString text;
    } cases[] = {
        {"-", LoginAnswer::Exhausted,
         QStringLiteral("Všechny pokusy o přihlášení byly vyčerpány.\rVynulování proběhne o půlnoci.")},
        {"2", LoginAnswer::WrongAccount,
         QStringLiteral("Neexistující účet či špatné heslo. Zbývají 2 pokusy.")},
        {"4", LoginAnswer::WrongAccount,
         QStringLiteral("Neexistující účet či špatné heslo. Zbývají 4 pokusy.")},
        {"1", LoginAnswer::WrongAccount, QStringLiteral("Neexistující účet či špatné heslo. Zbývá 1 pokus.")},
        {"0", LoginAnswer::WrongAccount,
         QStringLiteral("Neexistující účet či špatné heslo. Zbývá 0 pokusů.")},
        {"5", LoginAnswer::WrongAccount,
         QStringLiteral("Neexistující účet či špatné heslo. Zbývá 5 pokusů.")},
        {"OK", LoginAnswer::Success, QString()},
        {"12", LoginAnswer::Success, QString()},
        {"", LoginAnswer::Success, QString()},
    };
    for (const auto& c : cases) {
        const LoginAnswer answer = readLoginAnswer(c.body);
        // The body is streamed so a failure names the case that broke.
        EXPECT_EQ(answer.kind, c.kind) << c.body.constData();
        EXPECT_EQ(loginFailureText(answer), c.text) << c.body.constData();
    }
}

// A text field carries UTF-8 charset and 8bit transfer headers with its raw UTF-8 value. A file's
// bytes go in unchanged, even a NUL, a CRLF or a "--" run, and the body closes with the final
// boundary.
TEST(Multipart, TextFieldsTravelAs8bitUtf8AndFilesVerbatim)
{
    MultipartData form;
    Pridat_udaj(form, QStringLiteral("username"), QStringLiteral("Žluťoučký kůň"));
    // The explicit length of 9 keeps the embedded NUL and the bytes after it, which the const
    // char* constructor alone would cut off.
    const QByteArray poster("\xFF\xD8\xFF\x00\r\n--x", 9);
    form.addFile(QStringLiteral("poster_0"), QStringLiteral("12.jpg"), "image/jpeg", poster);
    const QByteArray body = form.body();
    const QByteArray b = form.boundary();

    EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=" + b);
    const QByteArray expectedField = "--" + b +
                                     "\r\nContent-Disposition: form-data; name=\"username\"\r\n"
                                     "Content-Type: text/plain; charset=utf-8\r\n"
                                     "Content-Transfer-Encoding: 8bit\r\n\r\n" +
                                     QStringLiteral("Žluťoučký kůň").toUtf8() + "\r\n";
    EXPECT_TRUE(body.startsWith(expectedField));
    EXPECT_TRUE(body.contains("name=\"poster_0\"; filename=\"12.jpg\"\r\nContent-Type: image/jpeg\r\n"));
    // The file bytes are followed directly by CRLF and the closing boundary, so the last part
    // added is the last in the body.
    EXPECT_TRUE(body.contains("\r\n\r\n" + poster + "\r\n--" + b + "--\r\n"));
    EXPECT_TRUE(body.endsWith("--" + b + "--\r\n"));
}

// The id is the digits right after "/film/", and they count only when followed by '-', ';' or the
// end. "123/" and a foreign host give no id.
TEST(FilmMatch, IdIsFollowedByDashSemicolonOrEnd)
{
    const struct
    {
        const char* url;
        const char* id;
    } cases[] = {
        {"https://www.csfd.cz/film/123", "123"},
        {"https://www.csfd.cz/film/123-pelisky/", "123"},
        {"https://www.csfd.cz/film/123;https://www.imdb.com/title/tt0120737/", "123"},
        {"https://www.csfd.cz/film/123/", ""},
        {"https://www.csfd.cz/film/abc", ""},
        {"https://example.com/film/123", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csfdIdOfUrl(QString::fromLatin1(c.url), Domain), QString::fromLatin1(c.id)) << c.url;

    // id 123 does not match a row of id 1234; the first row of an id counts.
    const FilmIdIndex index(
        {row(QStringLiteral("1234"), {}), row(QStringLiteral("123"), {}), row(QStringLiteral("123"), {})},
        Domain);
    // Row numbers are 1-based: 1234 sits in row 1 and the first 123 in row 2, so the duplicate in
    // row 3 is never returned; "12" is no prefix match and gives 0.
    EXPECT_EQ(index.row(QStringLiteral("123")), 2);
    EXPECT_EQ(index.row(QStringLiteral("1234")), 1);
    EXPECT_EQ(index.row(QStringLiteral("12")), 0);
}

// Eight digits are a date at midnight. A date with time may use a space or 'T' and loses its
// milliseconds. Impossible days, hour 24, a zone suffix and non-digits give no stamp.
TEST(ServiceDate, EightDigitsAreADateOtherwiseDateAndTimeWithoutMilliseconds)
{
    const struct
    {
        const char* text;
        const char* stamp; // empty: not a date
    } cases[] = {
        {"20240102", "20240102000000"},
        {"2024-01-02 03:04:05", "20240102030405"},
        {"2024-01-02 03:04:05.678", "20240102030405"},
        {"2024-01-02T03:04:05", "20240102030405"},
        {"2024-02-30 03:04:05", ""},
        {"2024-01-02 24:00:00", ""},
        {"2024-01-02 03:04:05Z", ""},
        {"20241350", ""},
        {"2024010x", ""},
        {"yesterday", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serviceDateStamp(QString::fromLatin1(c.text)).value_or(QString()),
                  QString::fromLatin1(c.stamp))
            << c.text;
    // uploadDate turns a stamp back into the "yyyy-MM-dd HH:mm:ss" form the service sends.
    EXPECT_EQ(uploadDate(QStringLiteral("20240102030405")), QStringLiteral("2024-01-02 03:04:05"));
    // The stamp is checked against the calendar: 29 February passes in 2024 and fails in 2023.
    EXPECT_TRUE(isValidStamp(QStringLiteral("20240229235959")));
    EXPECT_FALSE(isValidStamp(QStringLiteral("20230229235959")));
}

TEST(Check, BuildsSendRemoveAndFetchLists)
{
    // 1: newer on the service; 2: only local; 3: newer locally; 4: only on the service; 5: equal.
    const std::vector<FilmRecord> rows{row(QStringLiteral("1"), QStringLiteral("20240101120000")),
                                       row(QStringLiteral("2"), QStringLiteral("20240101120000")),
                                       row(QStringLiteral("3"), QStringLiteral("20240301120000")),
                                       row(QStringLiteral("5"), QStringLiteral("20240101120000"))};
    // Traced: film 1 is older locally (Jan vs Feb), so it is fetched. Film 3 is newer locally (1
    // Mar vs 1 Feb midnight), so it is sent. Film 2 is only local, so it is sent. Film 4 is only
    // remote, so it is fetched. Film 5 differs by 999 ms only; they are dropped, so it lands in no
    // list.
    const QByteArray reply = checkReply({{"1", "2024-02-01 00:00:00"},
                                         {"3", "20240201"},
                                         {"4", "2024-02-01 00:00:00"},
                                         {"5", "2024-01-01 12:00:00.999"}});
    const std::optional<CheckPlan> plan = planCheck(reply, rows, Domain, at("2024-06-01 00:00:00"));
    ASSERT_TRUE(plan);
    // In this case the film the service knows (3) is listed before the local-only one (2), though
    // row 2 comes first.
    EXPECT_EQ(plan->sendList, QStringList({url(QStringLiteral("3")), url(QStringLiteral("2"))}));
    EXPECT_EQ(plan->removeList, QStringList({QStringLiteral("4")}));
    EXPECT_EQ(plan->fetchList, QStringList({QStringLiteral("1"), QStringLiteral("4")}));
    // No row has an empty change time, so nothing needs stamping.
    EXPECT_TRUE(plan->rowsToStamp.empty());
}

TEST(Check, EveryLocalFilmTheServiceLacksIsSentEvenWhenCountsMatch)
{
    // Local A, B and remote A, C: the table has as many rows as the service has films.
    const std::vector<FilmRecord> rows{row(QStringLiteral("10"), QStringLiteral("20240101120000")),
                                       row(QStringLiteral("20"), QStringLiteral("20240101120000")),
                                       film({{Col::Title, QStringLiteral("Bez adresy")}})};
    const QByteArray reply = checkReply({{"10", "2024-01-01 12:00:00"}, {"30", "2024-01-01 12:00:00"}});
    const std::optional<CheckPlan> plan = planCheck(reply, rows, Domain, at("2024-06-01 00:00:00"));
    ASSERT_TRUE(plan);
    // Film 20 is sent though the counts match, so planning compares ids rather than counts; the
    // row without a URL is never sent.
    EXPECT_EQ(plan->sendList, QStringList({url(QStringLiteral("20"))}));
    EXPECT_EQ(plan->fetchList, QStringList({QStringLiteral("30")}));
}

TEST(Check, EmptyChangeTimeTakesTheCheckTime)
{
    const std::vector<FilmRecord> rows{row(QStringLiteral("1"), {}), row(QStringLiteral("2"), {})};
    const QByteArray reply = checkReply({{"1", "2024-02-01 00:00:00"}});
    // The last argument is the check time that replaces empty change times, here 2024-06-01.
    const std::optional<CheckPlan> plan = planCheck(reply, rows, Domain, at("2024-06-01 00:00:00"));
    ASSERT_TRUE(plan);
    // Both rows are now later than the service: film 1 goes up, film 2 is new to the service.
    EXPECT_EQ(plan->sendList, QStringList({url(QStringLiteral("1")), url(QStringLiteral("2"))}));
    // Each pair is a 1-based row number and its URL, so the caller can write the check time back
    // into those rows.
    ASSERT_EQ(plan->rowsToStamp.size(), 2u);
    EXPECT_EQ(plan->rowsToStamp[0], std::make_pair(1, url(QStringLiteral("1"))));
    EXPECT_EQ(plan->rowsToStamp[1], std::make_pair(2, url(QStringLiteral("2"))));
}

TEST(Check, MalformedRepliesFailAndBadFilmsAreSkipped)
{
    const std::vector<FilmRecord> rows{row(QStringLiteral("1"), QStringLiteral("20240101120000"))};
    // Invalid JSON, HTML, an object without "movies", a top-level array and a "movies" object each
    // make the whole plan fail.
    for (const QByteArray& bad :
         {QByteArray("{"), QByteArray("<html>error</html>"), QByteArray("{\"films\":[]}"),
          QByteArray("[1,2]"), QByteArray("{\"movies\":{}}")})
        EXPECT_FALSE(planCheck(bad, rows, Domain, at("2024-06-01 00:00:00"))) << bad.constData();

    // A bad date leaves its film alone on both sides; a bad id is ignored.
    const QByteArray reply =
        checkReply({{"1", "last tuesday"}, {"7x", "2024-01-01 00:00:00"}, {"../8", "2024-01-01 00:00:00"}});
    const std::optional<CheckPlan> plan = planCheck(reply, rows, Domain, at("2024-06-01 00:00:00"));
    ASSERT_TRUE(plan);
    // The unreadable date of film 1 and the two non-numeric ids count as skipped; local film 1 is
    // then neither sent nor fetched.
    EXPECT_EQ(plan->skippedFilms, 3);
    EXPECT_TRUE(plan->sendList.isEmpty());
    EXPECT_TRUE(plan->fetchList.isEmpty());
    EXPECT_TRUE(plan->removeList.isEmpty());
}

// The reply adds a "removed" list of tombstones and an optional "run". Film 2 is taken as deleted
// locally only with a run, a memory, and a service date equal to the remembered one; otherwise it
// is fetched. Film 1 is deleted here when a run exists and its tombstone is later than the local
// change; otherwise it is sent.
TEST(Check, RemovalsNeedARunAMemoryAndNoLaterChange)
{
    // Local film 1; the service holds 2 and a tombstone of 1.
    const std::vector<FilmRecord> rows{row(QStringLiteral("1"), QStringLiteral("20240101120000"))};
    const struct
    {
        const char* name;
        bool run;           // the service knows runs
        const char* memory; // 2's change time at the last sync; nullptr: first sync
        const char* date2;  // 2's date on the service
        const char* removed1;
        bool removeThere2;
        bool removeHere1;
    } cases[] = {
        {"removed here, unchanged there", true, "20240101120000", "2024-01-01 12:00:00",
         "2024-03-01 00:00:00", true, true},
        {"first sync", true, nullptr, "2024-01-01 12:00:00", "2024-03-01 00:00:00", false, true},
        {"changed there since", true, "20240101120000", "2024-02-01 00:00:00", "2024-03-01 00:00:00", false,
         true},
        {"changed here after the removal", true, "20240101120000", "2024-01-01 12:00:00",
         "2023-12-01 00:00:00", true, false},
        {"service without runs", false, "20240101120000", "2024-01-01 12:00:00", "2024-03-01 00:00:00", false,
         false},
    };
    for (const auto& c : cases) {
        // The raw string is left open so the next line can close the object with or without the
        // "run" member.
        QByteArray reply = R"({"movies":[{"csfdId":"2","date":")" + QByteArray(c.date2) +
                           R"("}],"removed":[{"csfdId":"1","date":")" + QByteArray(c.removed1) + R"("}])";
        reply += c.run ? R"(,"run":"abc"})" : "}";
        SyncMemory memory;
        if (c.memory)
            memory.insert(QStringLiteral("2"), QString::fromLatin1(c.memory));
        CheckContext context;
        // The memory is local to the loop body, so the pointer is valid for the planCheck call
        // below.
        context.memory = c.memory ? &memory : nullptr;
        const std::optional<CheckPlan> plan =
            planCheck(reply, rows, Domain, at("2024-06-01 00:00:00"), nullptr, context);
        ASSERT_TRUE(plan) << c.name;
        EXPECT_EQ(!plan->removedThere.empty(), c.removeThere2) << c.name;
        // Film 2 is either marked as removed locally or fetched, never both.
        EXPECT_EQ(plan->fetchList.contains(QStringLiteral("2")), !c.removeThere2) << c.name;
        EXPECT_EQ(!plan->rowsToRemove.empty(), c.removeHere1) << c.name;
        // Film 1 is either removed here or sent, never both.
        EXPECT_EQ(plan->sendList.contains(url(QStringLiteral("1"))), !c.removeHere1) << c.name;
    }
}

// The upload JSON is one line with line breaks escaped. Its members follow the column order, then
// "date". A row's date comes from its stamp, or from the given time when the stamp is empty. Ids
// to delete become {"ID":…} objects, and only posters whose files exist are listed.
TEST(Upload, JsonHasTheMembersInOrderNoRawLineFeedAndPostersThatExist)
{
    QTemporaryDir dir;
    // The poster directory has a non-ASCII name, so path handling must keep UTF-8 intact.
    test::writeFile(dir.filePath(QStringLiteral("obrázky/1.jpg")), "\xFF\xD8\xFF");
    FilmRecord a =
        row(QStringLiteral("1"), QStringLiteral("20240102030405"), QStringLiteral("Pelíšky \"1\""));
    a[Col::Content] = QStringLiteral("První řádek\nDruhý řádek");
    a[Col::Poster] = QStringLiteral("1.jpg");
    FilmRecord b = row(QStringLiteral("2"), {});
    b[Col::Poster] = QStringLiteral("chybí.jpg");
    const UploadData data =
        buildUploadData({a, b}, {url(QStringLiteral("1")), url(QStringLiteral("2"))}, {QStringLiteral("9")},
                        dir.filePath(QStringLiteral("obrázky")), at("2024-06-01 10:11:12"));

    EXPECT_FALSE(data.json.contains('\n'));
    EXPECT_TRUE(data.json.contains("První řádek\\nDruhý řádek"));
    const QJsonObject root = QJsonDocument::fromJson(data.json).object();
    const QJsonArray movies = root.value(QStringLiteral("movies")).toArray();
    ASSERT_EQ(movies.size(), 2);
    // Member order: the 25 columns by their field names, then "date".
    QStringList names;
    // Col::Serial is the last column, so the loop covers every column index from 0.
    for (int col = 0; col <= Col::Serial; ++col)
        names << FieldNames[std::size_t(col)].toString();
    names << QStringLiteral("date");
    qsizetype from = 0;
    for (const QString& name : names) {
        // Each search starts at the previous match, so a member found out of order, or missing,
        // gives a result below from and fails. The local `at` hides the helper of the same name.
        const qsizetype at = data.json.indexOf('"' + name.toUtf8() + "\":", from);
        ASSERT_GE(at, from) << qPrintable(name);
        from = at;
    }
    EXPECT_EQ(movies[0].toObject().value(QStringLiteral("title")).toString(),
              QStringLiteral("Pelíšky \"1\""));
    EXPECT_EQ(movies[0].toObject().value(QStringLiteral("date")).toString(),
              QStringLiteral("2024-01-02 03:04:05"));
    // Row b had no change time, so it takes the time passed in, 2024-06-01 10:11:12.
    EXPECT_EQ(movies[1].toObject().value(QStringLiteral("date")).toString(),
              QStringLiteral("2024-06-01 10:11:12"));
    EXPECT_EQ(root.value(QStringLiteral("moviesToDelete")).toArray(),
              QJsonArray({QJsonObject{{QStringLiteral("ID"), QStringLiteral("9")}}}));
    // Row b's poster file does not exist, so only row a's is listed; index is its position in
    // "movies".
    ASSERT_EQ(data.posters.size(), 1u);
    EXPECT_EQ(data.posters[0].index, 0);
    EXPECT_EQ(data.posters[0].fileName, QStringLiteral("1.jpg"));
}

namespace {

// Each text member is set to "<member>-<id>", so a test can see which JSON member reached which
// column and for which film.
QJsonObject downloadedFilm(const QString& id, const QString& imdbId)
{
    QJsonObject o;
    for (const char* m : {"title",   "originalTitle", "genre",      "director",   "country",   "year",
                          "length",  "csfdRating",    "imdbRating", "userRating", "watched",   "addedDate",
                          "custom1", "custom2",       "custom3",    "actors",     "minLength", "maxLength",
                          "content", "poster",        "note",       "hd",         "serial"})
        o.insert(QLatin1String(m), QString::fromLatin1(m) + u'-' + id);
    o.insert(QStringLiteral("csfdId"), id);
    o.insert(QStringLiteral("imdbId"), imdbId);
    o.insert(QStringLiteral("date"), QStringLiteral("2024-05-06 07:08:09"));
    return o;
}

} // namespace

TEST(Download, FilmsAreAppliedByIdAndIncompleteOnesSkipped)
{
    QJsonObject missing = downloadedFilm(QStringLiteral("5"), {});
    missing.remove(QStringLiteral("note"));
    QJsonObject badImdb = downloadedFilm(QStringLiteral("6"), QStringLiteral("tt1"));
    QJsonObject badDate = downloadedFilm(QStringLiteral("7"), {});
    badDate.insert(QStringLiteral("date"), QStringLiteral("zítra"));
    const QJsonArray movies{downloadedFilm(QStringLiteral("123"), QStringLiteral("0120737")), missing,
                            badImdb, badDate, downloadedFilm(QStringLiteral("9"), {})};
    int skipped = 0;
    const std::optional<std::vector<DownloadedFilm>> films =
        readDownloadReply(QJsonDocument(QJsonObject{{QStringLiteral("movies"), movies}}).toJson(), &skipped);
    ASSERT_TRUE(films);
    // Skipped are film 5 (no "note"), film 6 (imdbId "tt1") and film 7 (date "zítra"); films 123
    // and 9 remain.
    EXPECT_EQ(skipped, 3);
    ASSERT_EQ(films->size(), 2u);
    // A body that is not JSON gives no list at all.
    EXPECT_FALSE(readDownloadReply("x"));

    const Endpoints endpoints;
    const test::TestClock clock(at("2024-06-01 00:00:00"));
    FilmList list(clock);
    list.appendFilm(row(QStringLiteral("1234"), QStringLiteral("20200101000000"), QStringLiteral("Jiný")));
    FilmRecord mine = row(QStringLiteral("123"), QStringLiteral("20200101000000"), QStringLiteral("Starý"));
    mine[Col::Url] = QStringLiteral("https://www.csfd.cz/film/123-pelisky/");
    mine[Col::Files] = QStringLiteral("/filmy/a.mkv (10)|");
    mine[Col::Poster] = QStringLiteral("123.jpg");
    list.appendFilm(mine);
    // The index is built before applying, so film 123 is found in row 2 through its URL slug
    // "123-pelisky/", while row 1 (id 1234) is left alone.
    FilmIdIndex index(list.films(), endpoints.csfdDomain);

    // With no poster given, the row keeps "123.jpg". The local Files column is also kept. The URL
    // is rebuilt from the id plus an IMDb link from imdbId, and Changed becomes the service date
    // as a stamp.
    applyDownloadedFilm(list, index, (*films)[0], std::nullopt, endpoints);
    // Film 9 has no row, so it is appended as row 3 with a URL built from its id and the poster
    // name passed here.
    applyDownloadedFilm(list, index, (*films)[1], QStringLiteral("9.png"), endpoints);
    ASSERT_EQ(list.filmCount(), 3);
    EXPECT_EQ(list.cell(1, Col::Title), QStringLiteral("Jiný"));
    EXPECT_EQ(list.cell(2, Col::Title), QStringLiteral("title-123"));
    EXPECT_EQ(list.cell(2, Col::Genres), QStringLiteral("genre-123"));
    EXPECT_EQ(list.cell(2, Col::Content), QStringLiteral("content-123"));
    EXPECT_EQ(list.cell(2, Col::Files), QStringLiteral("/filmy/a.mkv (10)|"));
    EXPECT_EQ(list.cell(2, Col::Poster), QStringLiteral("123.jpg"));
    EXPECT_EQ(list.cell(2, Col::Url),
              QStringLiteral("https://www.csfd.cz/film/123;http://www.imdb.com/title/tt0120737/combined"));
    EXPECT_EQ(list.cell(2, Col::Changed), QStringLiteral("20240506070809"));
    EXPECT_EQ(list.cell(3, Col::Url), QStringLiteral("https://www.csfd.cz/film/9"));
    EXPECT_EQ(list.cell(3, Col::Poster), QStringLiteral("9.png"));
    EXPECT_EQ(list.cell(3, Col::Serial), QStringLiteral("serial-9"));
}

// The type is read from the leading bytes alone; markup, a MIME type written as text, and empty
// input give no type.
TEST(Posters, TypeComesFromTheBytes)
{
    const struct
    {
        QByteArray bytes;
        const char* extension;
    } cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0", 4), "jpg"},
        {QByteArray("\x89PNG\r\n\x1A\n....", 12), "png"},
        {"GIF89a...", "gif"},
        {QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), "webp"},
        {"<svg onload=x>", ""},
        {"image/jpeg", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::optional<ImageType> type = imageTypeOf(c.bytes);
        EXPECT_EQ(type ? type->extension : QString(), QString::fromLatin1(c.extension))
            << c.bytes.constData();
    }
}

// Sorting column, sorting direction and go-to-row are written one above the stored value (5 gives
// "6"). Rating 8 is not written as "8". Booleans become "1" or "0", and all 22 members are
// strings, names included.
TEST(SettingsData, DisplaySettingsAsStrings)
{
    Settings s;
    s.razeni_sloupec = 5;
    s.razeni = 1;
    s.prejit_na_radek_pod_mysi = 2;
    s.hodnoceni = 8;
    s.vlastni2 = true;
    s.vlastni2_nazev = QStringLiteral("Půjčeno \"komu\"");
    const QJsonObject o = QJsonDocument::fromJson(buildSettingsData(s)).object();
    EXPECT_EQ(o.size(), 22);
    EXPECT_EQ(o.value(QStringLiteral("sorting_column")).toString(), QStringLiteral("6"));
    EXPECT_EQ(o.value(QStringLiteral("sorting_direction")).toString(), QStringLiteral("2"));
    EXPECT_EQ(o.value(QStringLiteral("go_to_row_under_cursor")).toString(), QStringLiteral("3"));
    EXPECT_EQ(o.value(QStringLiteral("rating")).toString(), QStringLiteral("3"));
    EXPECT_EQ(o.value(QStringLiteral("custom_2")).toString(), QStringLiteral("1"));
    EXPECT_EQ(o.value(QStringLiteral("custom_1")).toString(), QStringLiteral("0"));
    EXPECT_EQ(o.value(QStringLiteral("custom_2_name")).toString(), QStringLiteral("Půjčeno \"komu\""));
    for (auto it = o.begin(); it != o.end(); ++it)
        EXPECT_TRUE(it.value().isString()) << qPrintable(it.key());
}

// start refuses a second job while one runs. The end handler gets the job's result through the UI
// dispatcher, and wait blocks until the run is over.
TEST(SyncRunner, OneRunAtATimeAndTheEndIsHandedOver)
{
    test::InlineUiDispatcher ui;
    SyncRunner runner;
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::atomic_int ends{0};
    std::atomic_bool result{false};
    ASSERT_TRUE(runner.start(
        [open] {
            open.wait();
            return true;
        },
        ui,
        [&](bool ok) {
            result = ok;
            ++ends;
        }));
    EXPECT_TRUE(runner.busy());
    // Refused because the first job is still blocked on the gate; the empty end handler is never
    // called.
    EXPECT_FALSE(runner.start([] { return true; }, ui, {}));
    gate.set_value();
    runner.wait();
    EXPECT_FALSE(runner.busy());
    EXPECT_EQ(ends.load(), 1);
    EXPECT_TRUE(result.load());
    // The next run may start once the first has ended.
    ASSERT_TRUE(runner.start([] { return false; }, ui, [&](bool ok) { result = ok; }));
    runner.wait();
    EXPECT_FALSE(result.load());
}

// With a login but no stored password digest, the command asks one question instead of syncing.
// Answers 0, 1 and 2 map to GoToWeb, OpenSettings and Nothing; the cancel and default button is 1.
// Once a digest is stored it returns Run and asks nothing.
TEST(SyncCommand, AnIncompleteAccountIsExplainedInsteadOfASynchronisation)
{
    const Endpoints endpoints;
    Settings settings;
    settings.vidorka_com_login = QStringLiteral("eva");
    const struct
    {
        int answer;
        SyncStart start;
    } cases[] = {{0, SyncStart::GoToWeb}, {1, SyncStart::OpenSettings}, {2, SyncStart::Nothing}};
    for (const auto& c : cases) {
        // The prompter answers the next question with the scripted button index and records each
        // question asked.
        test::ScriptedPrompter prompter({c.answer});
        EXPECT_EQ(Synchronizovat(settings, prompter, endpoints), c.start);
        ASSERT_EQ(prompter.questions().size(), 1);
        const Question& q = prompter.questions()[0];
        EXPECT_EQ(q.caption, QStringLiteral("Synchronizace"));
        EXPECT_EQ(q.text, QStringLiteral(
                              "Vidorka je možné synchronizovat s webovou aplikací Vidorka.com, díky níž si "
                              "můžete seznam prohlížet na televizi či na tabletu.\rPro synchronizaci je "
                              "třeba, aby aplikace byla propojena s webem Vidorka.com, kde je třeba mít "
                              "účet.\rPokud přihlašovací údaje již máte, zadejte je v nastavení."));
        EXPECT_EQ(q.captions, QStringList({QStringLiteral("&Jít na Vidorka.com"),
                                           QStringLiteral("&Otevřít nastavení"), QStringLiteral("&Zavřít")}));
        EXPECT_EQ(q.cancelButton, 1);
        EXPECT_EQ(q.defaultButton, 1);
    }
    settings.vidorka_com_heslo = passwordDigest(QStringLiteral("heslo123"));
    test::ScriptedPrompter silent;
    EXPECT_EQ(Synchronizovat(settings, silent, endpoints), SyncStart::Run);
    EXPECT_TRUE(silent.questions().isEmpty());
}

// The password field is enabled only while a login is set. In this test a five-character password
// is not stored, and the six-character one is stored as a 128-digit hex SHA-512 of its UTF-8
// bytes. Upload is enabled only once a digest exists.
TEST(SyncCommand, AccountGroupStoresTheDigestOfPasswordsLongerThanFive)
{
    Settings settings;
    AccountGroup group(settings, Endpoints());
    EXPECT_FALSE(group.passwordEnabled());
    group.loginEdited(QStringLiteral("eva"));
    EXPECT_TRUE(group.passwordEnabled());
    EXPECT_EQ(group.loginHint(), QStringLiteral("eva"));

    group.passwordEdited(QStringLiteral("12345"));
    EXPECT_TRUE(settings.vidorka_com_heslo.isEmpty());
    EXPECT_FALSE(group.uploadEnabled());

    group.passwordEdited(QStringLiteral("příliš"));
    EXPECT_EQ(
        settings.vidorka_com_heslo,
        QString::fromLatin1(
            QCryptographicHash::hash(QStringLiteral("příliš").toUtf8(), QCryptographicHash::Sha512).toHex()));
    EXPECT_EQ(settings.vidorka_com_heslo.size(), 128);
    EXPECT_TRUE(group.uploadEnabled());
    EXPECT_EQ(group.uploadCaption(), QStringLiteral("Nahrát nastavení na Vidorka.com"));
    // A stored digest never shows in the field.
    EXPECT_TRUE(AccountGroup(settings, Endpoints()).initialPasswordText().isEmpty());

    // Clearing the login disables both the password field and upload.
    group.loginEdited(QString());
    EXPECT_FALSE(group.passwordEnabled());
    EXPECT_FALSE(group.uploadEnabled());
    // clearPassword empties the stored digest.
    group.clearPassword();
    EXPECT_TRUE(settings.vidorka_com_heslo.isEmpty());
}
