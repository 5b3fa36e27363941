/*
 * Loads one film into its row. load builds the page address, adding the rating window when logged
 * in, downloads it with retries, and hands the body to loadFromPage. loadFromPage takes the
 * dialog's title, parses the page into the row, saves the poster, runs the file rules, saves actor
 * photos over a creator connection kept across films, and fetches the IMDb rating from an address
 * found in the url, on the page or through Wikidata. The offline flag skips each download after
 * the page. Folder creation and file writes run through retryUntilDone with a caption and a
 * question.
 */
#include "csfd/FilmLoader.h"

#include "core/DataDir.h"
#include "core/Endpoints.h"
#include "core/ErrorLog.h"
#include "core/FileOps.h"
#include "core/FilmList.h"
#include "core/Prompter.h"
#include "csfd/ImdbIds.h"
#include "csfd/PageKinds.h"
#include "csfd/PageText.h"
#include "csfd/Retry.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vidorka::csfd {

namespace {
const QString CreateFolderCaption = QStringLiteral("Vytvoření složky");
const QString PosterFolderQuestion =
    QStringLiteral("Nepodařilo se vytvořit složku pro obrázky. Přejete si to zkusit znovu?");
const QString PhotoFolderQuestion =
    QStringLiteral("Nepodařilo se vytvořit složku pro fotky herců. Přejete si to zkusit znovu?");
} // namespace

QString plainFileName(const QString& name)
{
    // lastIndexOf gives -1 when a separator is absent, so the larger of the two plus 1 cuts after
    // whichever separator comes last. Example: "a\b/c.jpg" gives "c.jpg", and "c.jpg" stays whole.
    QString plain = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    plain.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    // These would name a folder rather than a file.
    if (plain == u"." || plain == u"..")
        return {};
    return plain;
}

FilmLoader::FilmLoader(const Endpoints& endpoints, QString dataDir, RetryEnvironment& env,
                       FilmFileRules rules, FilmLoadSettings settings)
    : m_endpoints(endpoints), m_dataDir(std::move(dataDir)), m_env(env), m_rules(std::move(rules)),
      m_settings(settings)
{
    // A trailing "/" lets later code append folder names directly. An empty folder is left empty.
    if (!m_dataDir.isEmpty() && !m_dataDir.endsWith(u'/'))
        m_dataDir += u'/';
}

FilmLoader::~FilmLoader() = default;

FilmLoadResult FilmLoader::load(FilmRecord& row, ConnectionHandle& csfd, const FilmLoadRequest& request)
{
    QString address =
        rebaseCsfdAddress(csfdPartOfUrl(row[Col::Url]), m_endpoints.csfdBase, m_endpoints.csfdDomain);
    // When logged in, parseFilmPage also starts reading further in, at 12000 characters instead of
    // 3000.
    if (request.loggedIn)
        address += QStringLiteral("/recenze/?name=ratingAndFanclub&do=modalWindow");
    const std::optional<QByteArray> body =
        downloadWithRetry(csfd, address, DownloadTarget::FilmPage, m_env, address, isFilmPage);
    // An empty body counts as a failure: loaded stays false and the row is left untouched.
    if (!body || body->isEmpty())
        return {};
    return loadFromPage(row, *body, csfd, request);
}

FilmLoadResult FilmLoader::loadFromPage(FilmRecord& row, QByteArrayView page, ConnectionHandle& csfd,
                                        const FilmLoadRequest& request)
{
    FilmLoadResult result;
    // Set once the page is in hand, even if later downloads fail.
    result.loaded = true;

    // Set before parsing, because parseFilmPage fills the title from the page heading only when
    // the title is empty, so the dialog's choice wins.
    if (request.mode == LoadMode::Add && request.fromDialog) {
        if (!request.dialogFileEntry.isEmpty() && m_settings.nazev_podle_souboru)
            row[Col::Title] = titleFromFileEntry(request.dialogFileEntry);
        else
            row[Col::Title] = request.dialogTitle;
    }

    FilmPageOptions options;
    options.mode = request.mode;
    options.loggedIn = request.loggedIn;
    options.neukladatOriginalniNazev = m_settings.neukladat_originalni_nazev;
    // The own rating is read only when the setting is on, the run is logged in and a password is
    // stored.
    options.ownRating = m_settings.stahovat_moje_hodnoceni && request.loggedIn && m_settings.passwordStored;
    options.imdbBase = m_endpoints.imdbBase;
    FilmPageFinds finds;
    parseFilmPage(page, row, options, finds);
    result.csfdRatingStored = finds.csfdRatingStored;

    if (!finds.posterPath.isEmpty() && !m_offline)
        loadPoster(row, finds.posterPath, csfd);

    // parseFilmPage writes "1" here when the page heading says "TV seriál" or "(seriál)".
    if (row[Col::Serial] == u"1" && m_rules.Usporadat_soubory)
        m_rules.Usporadat_soubory(row);
    if (request.mode == LoadMode::Add && m_rules.Zkontrolovat_HD)
        m_rules.Zkontrolovat_HD(row);

    if (!finds.actors.isEmpty() && !m_offline) {
        // Created on first use and reused by later films. Its check session is copied from the
        // run's ČSFD connection whenever the two differ.
        if (!m_creator)
            m_creator = std::make_unique<HttpConnection>(HttpConnection::Kind::Creator, m_endpoints.csfdBase);
        if (m_creator->checkSession() != csfd->checkSession())
            m_creator->setCheckSession(csfd->checkSession());
        for (const FilmPageFinds::Actor& actor : finds.actors)
            loadActorPhoto(actor, *m_creator);
    }

    // Film pages carry no IMDb link since the site's 2020 redesign: Wikidata knows the id.
    if (finds.imdbAddress.isEmpty() && !m_offline && m_imdbIds)
        finds.imdbAddress = imdbAddressFromWikidata(row);
    // The address comes from the url after ";", from the page, or from Wikidata.
    if (!finds.imdbAddress.isEmpty() && !m_offline)
        result.imdbRatingStored = loadImdbRating(row, finds.imdbAddress);

    row.marked = false;
    return result;
}

QString csfdFilmId(const QString& url)
{
    // Example: ".../film/2294-name/" gives "2294".
    static const QRegularExpression film(QStringLiteral("/film/(\\d+)"));
    const QRegularExpressionMatch m = film.match(csfdPartOfUrl(url));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString creatorPhotoPath(QByteArrayView page)
{
    // Only the profile header is decoded; it lies past the first 5000 characters of the page.
    const int from = SkipUnits(page, 1, 4999);
    const int marker = PosStart("creator-profile-header", page, from);
    if (!marker)
        return {}; // not a creator page (an anti-bot page, for one)
    // PosStart counts from the start position, so "from + marker - 1" turns its result into an
    // index into the whole page.
    const int h = from + marker - 1;
    const int end = PosStart("/h1", page, SkipUnits(page, h, 30));
    if (!end)
        return {};
    const QString text = Text(Copy(page, h, SkipUnits(page, h, 30) + end - 1 - h));
    QStringView header = CopyFrom(text, 31);
    header = Copy(header, 1, int(header.size()) - 50);
    if (Pos(u"empty-image", header))
        return {};
    const int at = Pos(u"creator/photos", header);
    if (!at)
        return {};
    QStringView path = CopyFrom(header, at + 15); // after "creator/photos/"
    if (const int quote = Pos(u"\"", path))
        path = Copy(path, 1, quote - 1);
    return path.toString();
}

QString FilmLoader::imdbAddressFromWikidata(FilmRecord& row)
{
    const QString id = csfdFilmId(row[Col::Url]);
    // A url that already has a ";" carries an IMDb address, so Wikidata is not asked.
    if (id.isEmpty() || row[Col::Url].contains(u';'))
        return {};
    const ImdbIdAnswer answer = m_imdbIds->lookUp(id);
    // Ambiguous answers are logged. Every other answer that is not Found is dropped silently.
    if (answer.kind == ImdbIdAnswer::Kind::Ambiguous && m_env.errorLog)
        m_env.errorLog->append(QStringLiteral("IMDb id z Wikidat\r\nČSFD id: ") + id,
                               QStringLiteral("Wikidata uvádí více filmů nebo více IMDb id; hodnocení IMDb "
                                              "nebylo načteno"));
    if (answer.kind != ImdbIdAnswer::Kind::Found)
        return {};
    // Kept in the row like an address found on the page, so that updates need not ask again.
    const QString address = m_endpoints.imdbBase + QStringLiteral("/title/") + answer.imdbId + u'/';
    // Appended after ";" so that the next parseFilmPage reads it from the url.
    row[Col::Url] += u';' + address;
    return address;
}

bool FilmLoader::ensureFolder(const QString& path, const QString& question)
{
    // A folder that already exists counts as done. mkpath also creates missing parent folders.
    return retryUntilDone(m_env.prompter, CreateFolderCaption, question,
                          [&] { return QFileInfo(path).isDir() || QDir().mkpath(path); });
}

bool FilmLoader::saveFile(const QString& path, const QByteArray& bytes, const QString& caption,
                          const QString& question)
{
    return retryUntilDone(m_env.prompter, caption, question, [&] { return writeFileSafely(path, bytes); });
}

void FilmLoader::loadPoster(FilmRecord& row, const QString& path, ConnectionHandle& csfd)
{
    QString name = CopyFrom(path, LastPos(u"/", path) + 1).toString();
    // LastPos gives 0 when the text is absent. Example: path "/1/abc.jpg?h=1" gives name
    // "abc.jpg?h=1", the "?" is found at 8, and Copy keeps "abc.jpg".
    if (const int query = LastPos(u"?", name))
        name = Copy(name, 1, query - 1).toString();
    name = plainFileName(name);
    if (name.isEmpty())
        return;
    const QString folder = m_dataDir + QString::fromUtf16(DataFiles::Posters);
    const QString file = folder + u'/' + name;
    // A poster already on disk is not downloaded again.
    if (QFileInfo::exists(file)) {
        row[Col::Poster] = name;
        return;
    }
    const QString address =
        m_endpoints.csfdImageBase + QStringLiteral("/cache/resized/w140/files/images/film/posters") + path;
    const std::optional<QByteArray> bytes =
        downloadWithRetry(csfd, address, DownloadTarget::Poster, m_env, path, isSitePage);
    if (!bytes || bytes->isEmpty())
        return;
    // The cell is set as soon as the bytes arrive, before the folder and save steps.
    row[Col::Poster] = name;
    if (!ensureFolder(folder, PosterFolderQuestion))
        return;
    saveFile(file, *bytes, QStringLiteral("Uložení obrázku"),
             QStringLiteral("Nepodařilo se uložit obrázek. Přejete si to zkusit znovu?"));
}

void FilmLoader::loadActorPhoto(const FilmPageFinds::Actor& actor, HttpConnection& creator)
{
    // The id names the photo file: only a plain number may do that.
    if (actor.id.isEmpty() ||
        !std::all_of(actor.id.cbegin(), actor.id.cend(), [](QChar c) { return c.isDigit(); }))
        return;
    const QString postersFolder = m_dataDir + QString::fromUtf16(DataFiles::Posters);
    const QString folder = m_dataDir + QString::fromUtf16(DataFiles::ActorPhotos);
    QDir photos(folder);
    if (photos.exists()) {
        // Left-overs without an extension are never valid photos. A failed deletion is harmless:
        // the file is tried again with the next actor.
        for (const QString& name : photos.entryList(QDir::Files | QDir::Hidden))
            if (!name.contains(u'.'))
                photos.remove(name);
        // Any file named after the id with any extension counts as a saved photo, so no download
        // is made.
        if (!photos.entryList({actor.id + QStringLiteral(".*")}, QDir::Files).isEmpty())
            return;
    }

    const HttpConnection::Response page =
        creator.get(m_endpoints.csfdBase + QStringLiteral("/tvurce/") + actor.key + u'/');
    if (!page.ok)
        return;
    const QString path = creatorPhotoPath(page.body);
    if (path.isEmpty())
        return;
    // The first "." starts the extension. Example: "12/3456.jpg" gives "jpg".
    const int dot = Pos(u".", path);
    if (!dot)
        return;
    const QString extension = CopyFrom(path, dot + 1).toString();
    const QString fileName = plainFileName(actor.id + u'.' + extension);
    if (fileName != actor.id + u'.' + extension)
        return; // an extension with separators or control characters
    const HttpConnection::Response image =
        creator.get(m_endpoints.csfdImageBase +
                    QStringLiteral("/cache/resized/w100h132crop/files/images/creator/photos/") + path);
    // An anti-bot page is not saved as a photo.
    if (!image.ok || image.body.isEmpty() || isAntiBotPage(image.body))
        return;
    // Both folders are made, the posters folder first. Declining either one stops the save.
    if (!ensureFolder(postersFolder, PosterFolderQuestion) || !ensureFolder(folder, PhotoFolderQuestion))
        return;
    saveFile(folder + u'/' + fileName, image.body, QStringLiteral("Uložení fotky"),
             QStringLiteral("Nepodařilo se uložit fotku herce. Přejete si to zkusit znovu?"));
}

bool FilmLoader::loadImdbRating(FilmRecord& row, QString address)
{
    address.remove(QStringLiteral("combined"));
    // Created on first use and kept for the following films.
    if (!m_imdb)
        m_imdb = std::make_unique<HttpConnection>(HttpConnection::Kind::Imdb, QString());
    const std::optional<QByteArray> body =
        downloadWithRetry(m_imdb, address, DownloadTarget::ImdbPage, m_env, address);
    if (!body) {
        // The url is cut back to its ČSFD part, so the stored IMDb address is dropped and looked
        // for again next time.
        row[Col::Url] = csfdPartOfUrl(row[Col::Url]);
        return false;
    }
    const QString rating = parseImdbRating(QByteArrayView(*body));
    row[Col::ImdbRating] = rating;
    // True only when a rating was parsed. An empty rating still clears the column.
    return !rating.isEmpty();
}

} // namespace vidorka::csfd
