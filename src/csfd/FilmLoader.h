#pragma once

#include "csfd/FilmPage.h"
#include "csfd/HttpConnection.h"

#include <QString>
#include <functional>

namespace vidorka {

struct Endpoints;
struct FilmRecord;

namespace csfd {

struct RetryEnvironment;
class ImdbIds;

// Rules of the film's files that loading calls out to (owned by the adding and media code). Either
// may be empty.
struct FilmFileRules
{
    std::function<void(FilmRecord&)> Zkontrolovat_HD;   // recompute the HD count (add mode)
    std::function<void(FilmRecord&)> Usporadat_soubory; // order a series' files
};

// One film to load.
struct FilmLoadRequest
{
    LoadMode mode = LoadMode::Add;
    bool loggedIn = false;
    // Add mode from the add dialog (not for pasted addresses): the dialog's chosen result title and
    // the file entry of its first row (empty when the film did not come from a file).
    bool fromDialog = false;
    QString dialogTitle;
    QString dialogFileEntry;
};

// The settings that loading reads.
struct FilmLoadSettings
{
    bool nazev_podle_souboru = false;
    bool neukladat_originalni_nazev = false;
    bool stahovat_moje_hodnoceni = false;
    bool passwordStored = false;
};

struct FilmLoadResult
{
    bool loaded = false;           // false: the film page could not be fetched; the row is unchanged
    bool csfdRatingStored = false; // give column 7 its percentage bar (unless it has one, update mode)
    bool imdbRatingStored = false; // the same for column 8
};

// Loads one film's ČSFD page into a row, saves its poster and actor photos in the data folder and
// fetches its IMDb rating. Lives on the loading thread; the row is the thread's copy, applied to
// the film table by the caller.
class FilmLoader final
{
public:
    FilmLoader(const Endpoints& endpoints, QString dataDir, RetryEnvironment& env, FilmFileRules rules,
               FilmLoadSettings settings);
    ~FilmLoader();
    FilmLoader(const FilmLoader&) = delete;
    FilmLoader& operator=(const FilmLoader&) = delete;

    // csfd is the run's ČSFD connection (its cookies carry a login).
    FilmLoadResult load(FilmRecord& row, ConnectionHandle& csfd, const FilmLoadRequest& request);

    // Without downloads of posters, photos and the IMDb page (the page itself is still parsed).
    void setOffline(bool offline) { m_offline = offline; }
    // Where the IMDb id of a page without an IMDb link is asked for (none: not asked).
    void setImdbIds(ImdbIds* ids) { m_imdbIds = ids; }

    // The steps after the page download, for a page already in hand.
    FilmLoadResult loadFromPage(FilmRecord& row, QByteArrayView page, ConnectionHandle& csfd,
                                const FilmLoadRequest& request);

private:
    void loadPoster(FilmRecord& row, const QString& path, ConnectionHandle& csfd);
    void loadActorPhoto(const FilmPageFinds::Actor& actor, HttpConnection& creator);
    bool loadImdbRating(FilmRecord& row, QString address);
    QString imdbAddressFromWikidata(FilmRecord& row);
    bool ensureFolder(const QString& path, const QString& question);
    bool saveFile(const QString& path, const QByteArray& bytes, const QString& caption,
                  const QString& question);

    const Endpoints& m_endpoints;
    QString m_dataDir;
    RetryEnvironment& m_env;
    FilmFileRules m_rules;
    FilmLoadSettings m_settings;
    bool m_offline = false;
    ImdbIds* m_imdbIds = nullptr;
    // Kept across the films of a run, so that their connections stay alive.
    std::unique_ptr<HttpConnection> m_creator;
    ConnectionHandle m_imdb;
};

// The ČSFD film id of a stored address ("…/film/2294-…"), empty when it has none.
QString csfdFilmId(const QString& url);

// A file name taken from outside reduced to a plain name: the part after the last separator,
// without control characters; empty when nothing usable is left ("", ".", "..").
QString plainFileName(const QString& name);

// The photo of a creator page: its path after "creator/photos/" in the page's header; empty when
// the page is no creator page or shows no photo.
QString creatorPhotoPath(QByteArrayView page);

} // namespace csfd
} // namespace vidorka
