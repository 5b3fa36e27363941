// vidorka-cli sync plan / sync run, the latter against vidorka-web on 127.0.0.1.
#include "core/ListIo.h"
#include "support/FilmBuilder.h"
#include "support/TestFiles.h"
#include "sync/SyncChain.h"
#include "web/WebServer.h"
#include "web/WebStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace vidorka;
using test::film;

namespace {

// exitCode is -1 when the process did not exit normally; json is an empty object when stdout is
// not a JSON object.
struct CliResult
{
    int exitCode = -1;
    QJsonObject json;
    QByteArray err;
};

// Runs the CLI and writes input to its stdin, then closes it so a password read sees the end.
// VIDORKA_WEB_BASE is set only when webBase is given.
CliResult cli(const QStringList& arguments, const QByteArray& input = {}, const QString& webBase = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!webBase.isEmpty())
        env.insert(QStringLiteral("VIDORKA_WEB_BASE"), webBase);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VIDORKA_CLI_PATH), arguments);
    process.write(input);
    process.closeWriteChannel();
    // Waits up to 60 s; a hang fails the check but the result is still read.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QJsonDocument::fromJson(process.readAllStandardOutput()).object(),
            process.readAllStandardError()};
}

FilmRecord row(const char* id, const char* title)
{
    // Every row has the same Changed time, so only the address and title differ between rows.
    return film({{Col::Title, QString::fromUtf8(title)},
                 {Col::Url, QStringLiteral("https://www.csfd.cz/film/") + QString::fromLatin1(id)},
                 {Col::Changed, QStringLiteral("20240101120000")}});
}

QStringList texts(const QJsonValue& v)
{
    QStringList out;
    // Items that are not strings come out as empty strings.
    for (const QJsonValue& item : v.toArray())
        out << item.toString();
    return out;
}

} // namespace

TEST(SyncCli, PlanPrintsTheThreeLists)
{
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("Moje.xls"));
    // The list holds films 1 and 2, the reply films 1 and 3. The plan is expected to send 2, list
    // 3 under remove, and fetch 1 and 3.
    ASSERT_TRUE(writeListFile(list, {row("1", "Jedna"), row("2", "Dva")}));
    const QString reply = dir.filePath(QStringLiteral("reply.json"));
    test::writeFile(
        reply,
        R"({"movies":[{"csfdId":"1","date":"2025-01-01 00:00:00"},{"csfdId":"3","date":"20240101"}]})");

    const CliResult run =
        cli({QStringLiteral("sync"), QStringLiteral("plan"), list, QStringLiteral("--check"), reply});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(texts(run.json.value(QStringLiteral("send"))),
              QStringList{QStringLiteral("https://www.csfd.cz/film/2")});
    EXPECT_EQ(texts(run.json.value(QStringLiteral("remove"))), QStringList{QStringLiteral("3")});
    EXPECT_EQ(texts(run.json.value(QStringLiteral("fetch"))),
              QStringList({QStringLiteral("1"), QStringLiteral("3")}));

    // A reply that is not JSON gives exit code 1; a plan without --check gives 2.
    test::writeFile(reply, "x");
    EXPECT_EQ(cli({QStringLiteral("sync"), QStringLiteral("plan"), list, QStringLiteral("--check"), reply})
                  .exitCode,
              1);
    EXPECT_EQ(cli({QStringLiteral("sync"), QStringLiteral("plan"), list}).exitCode, 2);
}

TEST(SyncCli, RunSendsTheListAndWritesWhatCameBack)
{
    QTemporaryDir dir;
    std::unique_ptr<web::WebStore> store = web::WebStore::open(dir.filePath(QStringLiteral("web.sqlite")));
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->addAccount(QStringLiteral("eva"), sync::passwordDigest(QStringLiteral("heslo123"))));
    web::WebServer server(*store, {});
    // Port 0 lets the system choose; the server runs on its own thread until stop.
    const int port = server.bind(QStringLiteral("127.0.0.1"), 0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen(); });
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

    const QString first = dir.filePath(QStringLiteral("a/Moje.xls"));
    // Writing an empty file first creates the folder a.
    test::writeFile(first, {});
    FilmRecord withoutAddress = row("9", "Bez adresy");
    withoutAddress[Col::Url].clear();
    ASSERT_TRUE(writeListFile(first, {row("1", "Jedna"), row("2", "Dva"), withoutAddress}));
    const QStringList args{QStringLiteral("sync"),
                           QStringLiteral("run"),
                           first,
                           QStringLiteral("--user"),
                           QStringLiteral("eva"),
                           QStringLiteral("--data-dir"),
                           dir.filePath(QStringLiteral("data-a"))};
    // The password goes in on stdin.
    CliResult run = cli(args, "heslo123\n", base);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.json.value(QStringLiteral("sent")).toInt(), 2);
    EXPECT_EQ(run.json.value(QStringLiteral("fetched")).toInt(), 0);
    // The film without an address is not sent but is counted.
    EXPECT_EQ(run.json.value(QStringLiteral("withoutCsfdAddress")).toInt(), 1);

    // A film added to the service's copy from elsewhere comes down and is written into the file.
    const qint64 list = store->listId(store->accountId(QStringLiteral("eva")), first);
    // Stored on the service's side as if uploaded from another computer.
    web::WebStore::Upload upload;
    upload.films.push_back({QStringLiteral("3"),
                            R"({"title":"Tři \"uvozovky\"","url":"https://www.csfd.cz/film/3","serial":"0"})",
                            QStringLiteral("2024-03-03 03:03:03"),
                            std::nullopt,
                            {}});
    ASSERT_TRUE(store->storeUpload(list, upload));
    run = cli(args, "heslo123\n", base);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.json.value(QStringLiteral("fetched")).toInt(), 1);
    const std::optional<LoadedList> read = readListFile(first);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->films.size(), 4u);
    // The fetched film is added after the three rows already there; its date "2024-03-03 03:03:03"
    // is written as "20240303030303".
    EXPECT_EQ(read->films[3][Col::Title], QStringLiteral("Tři \"uvozovky\""));
    EXPECT_EQ(read->films[3][Col::Changed], QStringLiteral("20240303030303"));

    // A new computer (its own data folder) with an empty list of the same path fetches
    // everything and removes nothing.
    ASSERT_TRUE(writeListFile(first, {}));
    QStringList newComputer = args;
    // Replaces the --data-dir value, which must stay the last argument.
    newComputer.last() = dir.filePath(QStringLiteral("data-b"));
    run = cli(newComputer, "heslo123\n", base);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    // Films 1, 2 and 3 are on the service; the film without an address was never sent, so it does
    // not come back.
    EXPECT_EQ(run.json, QJsonObject({{QStringLiteral("sent"), 0},
                                     {QStringLiteral("fetched"), 3},
                                     {QStringLiteral("removedHere"), 0},
                                     {QStringLiteral("removedThere"), 0},
                                     {QStringLiteral("withoutCsfdAddress"), 0}}));
    EXPECT_EQ(readListFile(first)->films.size(), 3u);

    // A wrong password fails with the service's message.
    run = cli(args, "spatne\n", base);
    EXPECT_EQ(run.exitCode, 1);
    // The message is the service's text, passed through on stderr.
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(QStringLiteral("Zbývají 4 pokusy.")));

    // stop must come before join, or join waits forever for listen to return.
    server.stop();
    serving.join();
}
