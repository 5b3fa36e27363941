// The web view through vidorka-web's routes on 127.0.0.1: thumbnails with their cache and tags,
// compression, the pages' policy and lists of other accounts.
#include "sync/SyncChain.h"
#include "web/Thumbnails.h"
#include "web/WebServer.h"
#include "web/WebStore.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

using namespace vidorka;

namespace {

// Encodes a solid image of the given size as PNG in memory, to serve as an uploaded poster.
QByteArray pngPoster(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class WebViewServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = web::WebStore::open(dir.filePath(QStringLiteral("web.sqlite")));
        ASSERT_TRUE(store);
        ASSERT_TRUE(
            store->addAccount(QStringLiteral("eva"), sync::passwordDigest(QStringLiteral("heslo123"))));
        ASSERT_TRUE(
            store->addAccount(QStringLiteral("jan"), sync::passwordDigest(QStringLiteral("heslo123"))));
        list = store->listId(store->accountId(QStringLiteral("eva")), QStringLiteral("/home/eva/Moje.xls"));
        otherList =
            store->listId(store->accountId(QStringLiteral("jan")), QStringLiteral("/home/jan/Jeho.xls"));
        for (const qint64 id : {list, otherList}) {
            web::WebStore::Upload upload;
            upload.films.push_back({QStringLiteral("10"),
                                    R"({"title":"Pelíšky","content":"Vánoce"})",
                                    QStringLiteral("20240101"),
                                    web::StoredPoster{"image/png", pngPoster(1000, 1500)},
                                    {}});
            ASSERT_TRUE(store->storeUpload(id, upload));
        }
        cookie = {
            {"Cookie", "vidorka_session=" +
                           store->createSession(store->accountId(QStringLiteral("eva"))).toStdString()}};
        server = std::make_unique<web::WebServer>(*store, web::WebServer::Options{});
        // Port 0 lets the system pick a free port, and bind returns the one it got.
        port = server->bind(QStringLiteral("127.0.0.1"), 0);
        ASSERT_GT(port, 0);
        // listen blocks, so it runs on a thread; TearDown calls stop before join so the thread can
        // end.
        serving = std::thread([this] { server->listen(); });
    }
    void TearDown() override
    {
        // server stays null when SetUp stopped at an earlier assertion, hence the checks.
        if (server)
            server->stop();
        if (serving.joinable())
            serving.join();
    }

    httplib::Result get(const std::string& path, httplib::Headers extra = {})
    {
        httplib::Client client("127.0.0.1", port);
        // Decompression is off, so tests see the Content-Encoding header and the raw body.
        client.set_decompress(false);
        httplib::Headers headers = cookie;
        // Headers is a multimap, so insert adds the extra headers beside the cookie instead of
        // replacing it.
        headers.insert(extra.begin(), extra.end());
        return client.Get(path, headers);
    }

    QTemporaryDir dir;
    std::unique_ptr<web::WebStore> store;
    std::unique_ptr<web::WebServer> server;
    std::thread serving;
    qint64 list = 0;
    qint64 otherList = 0;
    int port = 0;
    httplib::Headers cookie;
};

} // namespace

TEST_F(WebViewServer, ThumbnailIsScaledCachedAndTagged)
{
    const std::string path = "/thumb?list=" + std::to_string(list) + "&id=10&size=s";
    const httplib::Result first = get(path);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("Content-Type"), "image/jpeg");
    QImage thumb;
    ASSERT_TRUE(thumb.loadFromData(QByteArray::fromStdString(first->body)));
    // The thumbnail's width is the one thumbnailWidth gives for size s.
    EXPECT_EQ(thumb.width(), web::thumbnailWidth(QStringLiteral("s")));
    EXPECT_EQ(thumb.height(), 360);
    const QDir cache(dir.filePath(QStringLiteral("web-miniatury")));
    // One scaled copy is cached on disk, in a folder that neither group nor others may read.
    EXPECT_EQ(cache.entryList(QDir::Files).size(), 1);
    EXPECT_EQ(QFileInfo(cache.path()).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::ExeOther),
              QFile::Permissions());

    const std::string etag = first->get_header_value("ETag");
    ASSERT_FALSE(etag.empty());
    // Sending the tag back gives 304 with an empty body while the poster is unchanged.
    const httplib::Result again = get(path, {{"If-None-Match", etag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());

    // A new poster is a new version: a new tag, and the old scaled copy goes.
    web::WebStore::Upload upload;
    upload.films.push_back({QStringLiteral("10"),
                            R"({"title":"Pelíšky"})",
                            QStringLiteral("20250101"),
                            web::StoredPoster{"image/png", pngPoster(300, 300)},
                            {}});
    ASSERT_TRUE(store->storeUpload(list, upload));
    // The old tag now gets a full 200 with a new tag, and the cache still holds a single file.
    const httplib::Result changed = get(path, {{"If-None-Match", etag}});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_NE(changed->get_header_value("ETag"), etag);
    EXPECT_EQ(cache.entryList(QDir::Files).size(), 1);

    // The address with the version is kept for long; an unknown size or another's list is refused.
    const std::string version = store->posterVersion(list, QStringLiteral("10")).toStdString();
    const httplib::Result versioned = get(path + "&v=" + version);
    ASSERT_TRUE(versioned);
    // An address naming the current version may be cached as immutable, because another version
    // means another address.
    EXPECT_NE(versioned->get_header_value("Cache-Control").find("immutable"), std::string::npos);
    EXPECT_EQ(get("/thumb?list=" + std::to_string(list) + "&id=10&size=xl")->status, 404);
    // Eva's session cannot reach jan's list: the thumbnail and the film page both answer 404.
    EXPECT_EQ(get("/thumb?list=" + std::to_string(otherList) + "&id=10&size=s")->status, 404);
    EXPECT_EQ(get("/film?list=" + std::to_string(otherList) + "&id=10")->status, 404);
}

TEST_F(WebViewServer, PagesAreCompressedAndAllowNoInlineCode)
{
    const httplib::Result page =
        get("/film?list=" + std::to_string(list) + "&id=10", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Encoding"), "gzip");
    const std::string policy = page->get_header_value("Content-Security-Policy");
    // The policy must not allow inline code and must allow scripts only from the same origin.
    EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos) << policy;
    EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;

    for (const char* file : {"/static/app.js", "/static/app.css"}) {
        const httplib::Result served = get(file, {{"Accept-Encoding", "gzip"}});
        ASSERT_TRUE(served);
        EXPECT_EQ(served->status, 200) << file;
        EXPECT_EQ(served->get_header_value("Content-Encoding"), "gzip") << file;
        // Each static file also answers its own ETag with 304.
        EXPECT_EQ(get(file, {{"If-None-Match", served->get_header_value("ETag")}})->status, 304) << file;
    }
    // Any other file under /static is 404.
    EXPECT_EQ(get("/static/other.js")->status, 404);

    // The plain page, as the browser test also reads it.
    httplib::Client client("127.0.0.1", port);
    // This client sends no Accept-Encoding, so the body is plain; the unaccented query pelisky
    // finds Pelíšky.
    const httplib::Result plain = client.Get("/?list=" + std::to_string(list) + "&q=pelisky", cookie);
    ASSERT_TRUE(plain);
    EXPECT_NE(plain->body.find("Pelíšky</a>"), std::string::npos);
}
