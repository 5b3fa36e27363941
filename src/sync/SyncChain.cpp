/*
 * Runs one synchronisation of the open film list with the web service, on a worker thread.
 * SyncChain::run passes a single ChainState through Tkontrola (check and plan), then Tnahrani
 * (upload) and Tstazeni (download) when the plan asks for them, then RunEnd when the plan carries
 * a run. Tkontrola, Tnahrani and Tstazeni each log in with the fields from
 * ChainState::prepareFields and, on success, leave their session in the state; RunEnd posts on
 * that session without logging in again. Every read or change of the film model goes through
 * env.ui.runBlocking, so the model is touched on the UI thread. SyncRunner runs one such job at a
 * time.
 */
#include "sync/SyncChain.h"

#include "core/Clock.h"
#include "core/DataDir.h"
#include "core/FileOps.h"
#include "core/ListNames.h"
#include "core/Prompter.h"
#include "core/Settings.h"
#include "core/UiDispatcher.h"
#include "sync/Multipart.h"
#include "sync/WebSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <thread>

namespace vidorka::sync {

namespace {

// Gives the login a callback that clears the stored password through env.host; with no host the
// callback is empty, so the login has nothing to call.
std::function<void()> clearPasswordOf(SyncEnvironment& env)
{
    if (!env.host)
        return {};
    return [host = env.host] {
        host->clearStoredPassword();
    };
}

QString posterDir(const SyncEnvironment& env)
{
    return env.dataDir + QString::fromUtf16(DataFiles::Posters);
}

// The steps run off the UI thread, so the rows are copied inside runBlocking. The model can change
// after this copy, which is why the later edits check each row again.
std::vector<FilmRecord> snapshotRows(SyncEnvironment& env)
{
    std::vector<FilmRecord> rows;
    env.ui.runBlocking([&] { rows = env.films.films(); });
    return rows;
}

void showDone(Prompter& prompter, const QString& text)
{
    Question q;
    q.caption = QStringLiteral("Vidorka");
    q.text = text;
    q.icon = MessageIcon::Information;
    q.buttons = ButtonSet::Ok;
    prompter.ask(q);
}

// How long a check waits for another computer's synchronisation of the same list.
constexpr std::chrono::seconds MaxBusyWait{120};

// 16 random bytes as 32 hex digits, made once per SyncChain and sent as "run" with the check.
QString newRunToken()
{
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

// The folder is created first so that the first poster saved into a fresh data folder can be
// written. Returns false if either the folder or the file fails.
bool savePoster(const QString& dir, const QString& name, const QByteArray& bytes)
{
    if (!QDir().mkpath(dir))
        return false;
    return writeFileSafely(dir + u'/' + name, bytes);
}

} // namespace

// SHA-512 of the UTF-8 password as 128 lowercase hex digits; this digest, not the password, is
// what prepareFields sends.
QString passwordDigest(const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha512).toHex());
}

// Each step adds these fields before handing the form to Prihlaseni, and the same form then goes
// on to the step's request.
void ChainState::prepareFields(MultipartData& form, bool withListPath) const
{
    Pridat_udaj(form, QStringLiteral("username"), account.user);
    Pridat_udaj(form, QStringLiteral("password"), account.digest);
    if (withListPath)
        Pridat_udaj(form, QStringLiteral("listPath"), listPath);
}

bool Tkontrola::run()
{
    SyncEnvironment& env = m_state.env;
    // Cleared first, so a failed check leaves no plan from an earlier call for the later steps.
    m_state.plan = CheckPlan{};
    auto session = std::make_shared<WebSession>(env.endpoints, env.prompter);
    MultipartData form;
    m_state.prepareFields(form, true);
    if (!session->Prihlaseni(form, env.ui, clearPasswordOf(env))) {
        // The session's own error is kept; an empty one becomes "login given up".
        m_state.error =
            session->lastError().isEmpty() ? QStringLiteral("login given up") : session->lastError();
        return false;
    }
    // Asks the service to hold the list for this run; a service that does not know runs ignores it.
    Pridat_udaj(form, QStringLiteral("run"), m_state.runToken);
    std::optional<WebSession::Reply> reply;
    // The deadline is checked only after a busy reply, so a wait can run past it. For example, a
    // reply of busy 30 s at 100 s sleeps until 130 s, and a second busy reply then ends the check
    // with an error.
    const auto giveUpAt = std::chrono::steady_clock::now() + MaxBusyWait;
    for (;;) {
        reply = session->post(QStringLiteral("/check"), form, checkTexts());
        if (!reply) {
            m_state.error = QStringLiteral("check given up: ") + session->lastError();
            return false;
        }
        // A value is the number of seconds to sleep before asking again; no value means the reply
        // is the real check answer.
        const std::optional<int> busy = checkBusy(reply->body);
        if (!busy)
            break;
        // Another computer is synchronising this list: ask again once it has had a moment.
        if (std::chrono::steady_clock::now() >= giveUpAt) {
            m_state.error =
                QStringLiteral("the service stayed busy with another synchronisation of this list");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::seconds(*busy));
    }
    const std::vector<FilmRecord> rows = snapshotRows(env);
    const QDateTime now = env.clock.now();
    QString error;
    // The memory from the last finished run is read before planning. With no readable file it is
    // empty, and context.memory stays null.
    m_state.memoryBefore = readSyncMemory(syncMemoryPath(env.dataDir, m_state.listPath));
    CheckContext context;
    context.memory = m_state.memoryBefore ? &*m_state.memoryBefore : nullptr;
    // One listing of the poster folder instead of a look per film.
    std::optional<QSet<QString>> posterFiles;
    // The folder is listed on the first query only, and the set is reused for every later film; an
    // empty name is never present.
    context.posterPresent = [&posterFiles, dir = posterDir(env)](const QString& name) {
        if (!posterFiles) {
            const QStringList names = QDir(dir).entryList(QDir::Files);
            posterFiles = QSet<QString>(names.cbegin(), names.cend());
        }
        return !name.isEmpty() && posterFiles->contains(name);
    };
    // planCheck works from the reply and the row snapshot; on failure its error text becomes the
    // chain's error.
    std::optional<CheckPlan> plan =
        planCheck(reply->body, rows, env.endpoints.csfdDomain, now, &error, context);
    if (!plan) {
        m_state.error = error;
        return false;
    }
    m_state.plan = std::move(*plan);
    m_state.counts.withoutCsfdAddress = m_state.plan.withoutCsfdAddress;
    // Kept for the later steps; RunEnd in particular depends on it.
    m_state.session = std::move(session);
    if (!m_state.plan.rowsToStamp.empty()) {
        const QString stamp = TimeText::stamp(now);
        env.ui.runBlocking([&] {
            for (const auto& [row, url] : m_state.plan.rowsToStamp) {
                // The user may have edited the list during the request. A row past the end, or
                // whose address no longer matches the one planned, is skipped rather than stamped.
                if (row > env.films.filmCount() || env.films.cell(row, Col::Url) != url)
                    continue;
                env.films.setCell(row, Col::Changed, stamp);
                env.films.Prepnout_zmeneno(true);
            }
        });
    }
    if (!m_state.plan.rowsToRemove.empty()) {
        env.ui.runBlocking([&] {
            // From the bottom, so that the row numbers above stay right.
            for (auto it = m_state.plan.rowsToRemove.crbegin(); it != m_state.plan.rowsToRemove.crend();
                 ++it) {
                // Same check as for stamping. Only removals that actually happen are counted, and
                // Prepnout_zmeneno is called once, after the loop.
                if (it->first > env.films.filmCount() || env.films.cell(it->first, Col::Url) != it->second)
                    continue;
                env.films.removeFilm(it->first);
                ++m_state.counts.removedHere;
            }
            if (m_state.counts.removedHere > 0)
                env.films.Prepnout_zmeneno(true);
        });
    }
    return true;
}

bool Tnahrani::run()
{
    SyncEnvironment& env = m_state.env;
    const std::vector<FilmRecord> rows = snapshotRows(env);
    const UploadData data = buildUploadData(rows, m_state.plan.sendList, m_state.plan.removeList,
                                            posterDir(env), env.clock.now());
    MultipartData form;
    // Room estimate: the JSON plus 4096 bytes for the fields, and each poster's size plus 256
    // bytes for its part headers. For example, 10,000 bytes of JSON with posters of 100,000 and
    // 50,000 bytes reserve 164,608 bytes. A file that cannot be found counts 0.
    qsizetype expected = data.json.size() + 4096;
    for (const PosterPart& poster : data.posters)
        expected += QFileInfo(poster.path).size() + 256;
    form.reserve(expected);
    for (const PosterPart& poster : data.posters) {
        QFile file(poster.path);
        // A poster that cannot be read travels without its file; the film itself still goes.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        form.addFile(QStringLiteral("poster_") + QString::number(poster.index), poster.fileName,
                     contentTypeOfPosterName(poster.fileName), file.readAll());
    }
    // The text fields follow the posters in the body, and the login is attempted only after the
    // whole form, posters included, is built.
    m_state.prepareFields(form, true);
    Pridat_udaj(form, QStringLiteral("date"), listFileDate(m_state.listPath));
    Pridat_udaj(form, QStringLiteral("data"), QString::fromUtf8(data.json));
    if (m_state.inRun())
        Pridat_udaj(form, QStringLiteral("run"), m_state.plan.run);

    auto session = std::make_shared<WebSession>(env.endpoints, env.prompter);
    if (!session->Prihlaseni(form, env.ui, clearPasswordOf(env))) {
        m_state.error =
            session->lastError().isEmpty() ? QStringLiteral("login given up") : session->lastError();
        return false;
    }
    const std::optional<WebSession::Reply> reply =
        session->post(QStringLiteral("/import"), form, uploadTexts(env.endpoints));
    if (!reply) {
        m_state.error = QStringLiteral("upload given up: ") + session->lastError();
        return false;
    }
    // A service that says how many it took is believed (a film removed after the copy sent
    // stays removed); otherwise every film sent counts.
    const QJsonValue stored = QJsonDocument::fromJson(reply->body).object().value(QStringLiteral("stored"));
    // For example, "stored": 7 with 9 films sent counts 7. A missing or non-numeric "stored"
    // counts data.films.
    m_state.counts.sent = stored.isDouble() ? stored.toInt() : data.films;
    m_state.session = std::move(session);
    return true;
}

// Asks the service for the plan's fetchList, fetches each film's poster with its own request on
// the same session, and applies each film to the model on the UI thread as it is handled.
bool Tstazeni::run()
{
    SyncEnvironment& env = m_state.env;
    auto session = std::make_shared<WebSession>(env.endpoints, env.prompter);
    MultipartData form;
    m_state.prepareFields(form, true);
    if (!session->Prihlaseni(form, env.ui, clearPasswordOf(env))) {
        m_state.error =
            session->lastError().isEmpty() ? QStringLiteral("login given up") : session->lastError();
        return false;
    }
    Pridat_udaj(form, QStringLiteral("data"),
                QString::fromUtf8(buildDownloadRequest(m_state.plan.fetchList)));
    if (m_state.inRun())
        Pridat_udaj(form, QStringLiteral("run"), m_state.plan.run);
    const std::optional<WebSession::Reply> reply =
        session->post(QStringLiteral("/export"), form, downloadTexts(env.endpoints));
    if (!reply) {
        m_state.error = QStringLiteral("download given up: ") + session->lastError();
        return false;
    }
    QString error;
    const std::optional<std::vector<DownloadedFilm>> films = readDownloadReply(reply->body, nullptr, &error);
    if (!films) {
        m_state.error = error;
        return false;
    }

    FilmIdIndex index;
    bool indexed = false;
    const QString posters = posterDir(env);
    for (const DownloadedFilm& film : *films) {
        std::optional<QString> posterName;
        if (film.posterOnService) {
            // The poster form carries only csfdId and the run, without the credentials, and goes
            // out on the session that logged in above.
            MultipartData posterForm;
            Pridat_udaj(posterForm, QStringLiteral("csfdId"), film.csfdId);
            if (m_state.inRun())
                Pridat_udaj(posterForm, QStringLiteral("run"), m_state.plan.run);
            const std::optional<WebSession::Reply> image =
                session->post(QStringLiteral("/download-poster"), posterForm, downloadTexts(env.endpoints));
            // The name comes from the bytes' own type, never from the reply's text.
            const std::optional<ImageType> type = image ? imageTypeOf(image->body) : std::nullopt;
            if (type) {
                const QString name = film.csfdId + u'.' + type->extension;
                // A poster of unknown type, or one that fails to save, leaves posterName empty.
                // The film is still applied and counted.
                if (savePoster(posters, name, image->body))
                    posterName = name;
            }
        }
        env.ui.runBlocking([&] {
            // The id index is built once, on the UI thread, from the model as it stands at the
            // first film, and is then reused for every later film.
            if (!indexed) {
                index = FilmIdIndex(env.films.films(), env.endpoints.csfdDomain);
                indexed = true;
            }
            applyDownloadedFilm(env.films, index, film, posterName, env.endpoints);
        });
        ++m_state.counts.fetched;
    }
    // The list is marked once after all films, not once per film.
    if (!films->empty())
        env.ui.runBlocking([&] { env.films.Prepnout_zmeneno(true); });
    m_state.session = std::move(session);
    return true;
}

// Posts on m_state.session, which Tkontrola stored. SyncChain calls this only after the check has
// succeeded.
bool RunEnd::run()
{
    SyncEnvironment& env = m_state.env;
    MultipartData form;
    m_state.prepareFields(form, true);
    Pridat_udaj(form, QStringLiteral("date"), listFileDate(m_state.listPath));
    // The removals go only now, after the download: the service never deletes for a run that
    // did not finish.
    QJsonArray removed;
    for (const auto& [id, known] : m_state.plan.removedThere)
        removed.append(QJsonObject{{QStringLiteral("ID"), id}, {QStringLiteral("date"), uploadDate(known)}});
    // Only the removal list carries data; the empty movies and moviesToDelete arrays keep the same
    // data shape as an upload.
    const QJsonObject data{{QStringLiteral("movies"), QJsonArray()},
                           {QStringLiteral("moviesToDelete"), QJsonArray()},
                           {QStringLiteral("removed"), removed},
                           {QStringLiteral("removedAt"), uploadDate(TimeText::stamp(env.clock.now()))}};
    Pridat_udaj(form, QStringLiteral("data"),
                QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
    Pridat_udaj(form, QStringLiteral("run"), m_state.plan.run);
    Pridat_udaj(form, QStringLiteral("end"), QStringLiteral("1"));
    const std::optional<WebSession::Reply> reply =
        m_state.session->post(QStringLiteral("/import"), form, uploadTexts(env.endpoints));
    if (!reply) {
        m_state.error =
            QStringLiteral("the end of the synchronisation given up: ") + m_state.session->lastError();
        return false;
    }
    const QJsonObject answer = QJsonDocument::fromJson(reply->body).object();
    // A reply that parses but lacks "ended": true fails the chain, so SyncChain then records no
    // memoryAfter.
    if (!answer.value(QStringLiteral("ended")).toBool()) {
        m_state.error = QStringLiteral("the service did not end the synchronisation");
        return false;
    }
    m_state.counts.removedThere = answer.value(QStringLiteral("removed")).toInt();
    return true;
}

// Format: one "id<TAB>value" line per entry. A line whose part before the tab is empty or not all
// digits is dropped, and the value is trimmed, so "123\tabc\r" gives 123 → "abc". A file that
// cannot be opened gives nothing; an empty one gives an empty memory.
std::optional<SyncMemory> readSyncMemory(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    SyncMemory memory;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        const QString id = QString::fromLatin1(line.left(tab));
        if (tab > 0 && isDigits(id))
            memory.insert(id, QString::fromLatin1(line.mid(tab + 1)).trimmed());
    }
    return memory;
}

bool writeSyncMemory(const QString& path, const SyncMemory& memory)
{
    // Sorted as text, so the file always comes out in the same order; "10" sorts before "9". Each
    // line has the same layout that readSyncMemory parses.
    QStringList ids = memory.keys();
    std::sort(ids.begin(), ids.end());
    QByteArray text;
    for (const QString& id : ids)
        text += id.toLatin1() + '\t' + memory.value(id).toLatin1() + '\n';
    // The folder is created first, since the list's memory may be the first file in it.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return writeFileSafely(path, text);
}

// Sentences are joined with "\r". The count sentence appears only when a count is non-zero; for
// example, all counts at zero with withoutCsfdAddress 3 give the opening sentence plus the
// no-address note.
QString syncDoneText(const SyncCounts& c, const QString& webName)
{
    QString text = QStringLiteral("Synchronizace dokončena.");
    if (c.sent || c.fetched || c.removedHere || c.removedThere)
        text += QStringLiteral("\rOdesláno filmů: %1, staženo: %2, odebráno zde: %3, odebráno na %4: %5.")
                    .arg(c.sent)
                    .arg(c.fetched)
                    .arg(c.removedHere)
                    .arg(webName)
                    .arg(c.removedThere);
    if (c.withoutCsfdAddress)
        text += QStringLiteral("\rFilmy bez adresy ČSFD se nesynchronizují: %1.").arg(c.withoutCsfdAddress);
    return text;
}

SyncChain::SyncChain(SyncEnvironment& env, SyncAccount account)
    : m_state{env, std::move(account), {}, {}, {}, {}, newRunToken(), {}, {}, {}}
{}

bool SyncChain::run()
{
    SyncEnvironment& env = m_state.env;
    // Read on the UI thread before any step, because prepareFields sends it with each login.
    env.ui.runBlocking([&] { m_state.listPath = env.films.path(); });
    if (!Tkontrola(m_state).run())
        return false;
    if (m_state.plan.needsUpload() && !Tnahrani(m_state).run())
        return false;
    if (m_state.plan.needsDownload() && !Tstazeni(m_state).run())
        return false;
    // Only a plan that carries a run leads to RunEnd and to the memory snapshot.
    if (m_state.inRun()) {
        if (!RunEnd(m_state).run())
            return false;
        // Only a service that knows runs takes removals; with any other there is nothing to
        // remember.
        env.ui.runBlocking(
            [&] { m_state.memoryAfter = memoryOf(env.films.films(), env.endpoints.csfdDomain); });
    }
    // Shown only when every step has succeeded; after a failure m_state.error holds the reason and
    // no message is shown here.
    showDone(env.prompter, syncDoneText(m_state.counts, env.endpoints.webName));
    return true;
}

// The settings data is built here, from the settings as they stand at construction.
TnahraniNastaveni::TnahraniNastaveni(SyncEnvironment& env, SyncAccount account, const Settings& settings)
    : m_env(env), m_account(std::move(account)), m_data(buildSettingsData(settings))
{}

bool TnahraniNastaveni::run()
{
    // Uses its own session, separate from any chain. The credentials are added directly rather
    // than through prepareFields, so no listPath is sent.
    WebSession session(m_env.endpoints, m_env.prompter);
    MultipartData form;
    Pridat_udaj(form, QStringLiteral("username"), m_account.user);
    Pridat_udaj(form, QStringLiteral("password"), m_account.digest);
    if (!session.Prihlaseni(form, m_env.ui, clearPasswordOf(m_env))) {
        m_error = session.lastError();
        return false;
    }
    Pridat_udaj(form, QStringLiteral("data"), QString::fromUtf8(m_data));
    if (!session.post(QStringLiteral("/import-settings"), form, uploadTexts(m_env.endpoints))) {
        m_error = QStringLiteral("settings upload given up: ") + session.lastError();
        return false;
    }
    showDone(m_env.prompter, QStringLiteral("Nastavení nahráno."));
    return true;
}

// Waits, so that no worker still refers to this runner after it is gone.
SyncRunner::~SyncRunner()
{
    wait();
}

// Returns false without starting when a run is busy. The atomic exchange sets busy and tests it in
// one step, so two callers cannot both start.
bool SyncRunner::start(std::function<bool()> work, UiDispatcher& ui, std::function<void(bool)> finished)
{
    if (m_busy.exchange(true))
        return false;
    // The previous run may still be handing its end to this thread: join it later, not here.
    if (m_thread.joinable())
        m_ended.push_back(std::move(m_thread));
    // The worker runs work, then blocks until the UI thread has cleared busy and called finished.
    // A start made from inside finished therefore finds the old thread still joinable, which is
    // why that thread is parked in m_ended instead of being joined.
    m_thread = std::thread([this, work = std::move(work), &ui, finished = std::move(finished)] {
        const bool ok = work();
        // Cleared on the UI thread, so nothing new starts before this run's end is shown.
        ui.runBlocking([&] {
            m_busy.store(false);
            if (finished)
                finished(ok);
        });
    });
    return true;
}

// Joins the parked threads first, then the current one.
void SyncRunner::wait()
{
    for (std::thread& t : m_ended)
        t.join();
    m_ended.clear();
    // A thread cannot join itself (std::thread::join throws in that case), so the current thread
    // is joined only from another thread.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

} // namespace vidorka::sync
