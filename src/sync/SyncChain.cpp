#include "sync/SyncChain.h"

#include "core/Clock.h"
#include "core/DataDir.h"
#include "core/Prompter.h"
#include "core/Settings.h"
#include "core/UiDispatcher.h"
#include "sync/Multipart.h"
#include "sync/WebSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vidorka::sync {

namespace {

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

bool savePoster(const QString& dir, const QString& name, const QByteArray& bytes)
{
    if (!QDir().mkpath(dir))
        return false;
    QSaveFile file(dir + u'/' + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

QString passwordDigest(const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha512).toHex());
}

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
    m_state.plan = CheckPlan{};
    WebSession session(env.endpoints, env.prompter);
    MultipartData form;
    m_state.prepareFields(form, true);
    if (!session.Prihlaseni(form, env.ui, clearPasswordOf(env))) {
        m_state.error =
            session.lastError().isEmpty() ? QStringLiteral("login given up") : session.lastError();
        return false;
    }
    const std::optional<WebSession::Reply> reply = session.post(QStringLiteral("/check"), form, checkTexts());
    if (!reply) {
        m_state.error = QStringLiteral("check given up: ") + session.lastError();
        return false;
    }
    const std::vector<FilmRecord> rows = snapshotRows(env);
    const QDateTime now = env.clock.now();
    QString error;
    std::optional<CheckPlan> plan = planCheck(reply->body, rows, env.endpoints.csfdDomain, now, &error);
    if (!plan) {
        m_state.error = error;
        return false;
    }
    m_state.plan = std::move(*plan);
    if (!m_state.plan.rowsToStamp.empty()) {
        const QString stamp = TimeText::stamp(now);
        env.ui.runBlocking([&] {
            for (const auto& [row, url] : m_state.plan.rowsToStamp) {
                if (row > env.films.filmCount() || env.films.cell(row, Col::Url) != url)
                    continue;
                env.films.setCell(row, Col::Changed, stamp);
                env.films.Prepnout_zmeneno(true);
            }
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
    m_state.prepareFields(form, true);
    Pridat_udaj(form, QStringLiteral("date"), listFileDate(m_state.listPath));
    Pridat_udaj(form, QStringLiteral("data"), QString::fromUtf8(data.json));

    WebSession session(env.endpoints, env.prompter);
    if (!session.Prihlaseni(form, env.ui, clearPasswordOf(env))) {
        m_state.error =
            session.lastError().isEmpty() ? QStringLiteral("login given up") : session.lastError();
        return false;
    }
    if (!session.post(QStringLiteral("/import"), form, uploadTexts(env.endpoints))) {
        m_state.error = QStringLiteral("upload given up: ") + session.lastError();
        return false;
    }
    m_state.counts.sent = int(m_state.plan.sendList.size());
    m_state.counts.removed = int(m_state.plan.removeList.size());
    return true;
}

bool Tstazeni::run()
{
    SyncEnvironment& env = m_state.env;
    WebSession session(env.endpoints, env.prompter);
    MultipartData form;
    m_state.prepareFields(form, true);
    if (!session.Prihlaseni(form, env.ui, clearPasswordOf(env))) {
        m_state.error =
            session.lastError().isEmpty() ? QStringLiteral("login given up") : session.lastError();
        return false;
    }
    Pridat_udaj(form, QStringLiteral("data"),
                QString::fromUtf8(buildDownloadRequest(m_state.plan.fetchList)));
    const std::optional<WebSession::Reply> reply =
        session.post(QStringLiteral("/export"), form, downloadTexts(env.endpoints));
    if (!reply) {
        m_state.error = QStringLiteral("download given up: ") + session.lastError();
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
            MultipartData posterForm;
            Pridat_udaj(posterForm, QStringLiteral("csfdId"), film.csfdId);
            const std::optional<WebSession::Reply> image =
                session.post(QStringLiteral("/download-poster"), posterForm, downloadTexts(env.endpoints));
            // The name comes from the bytes' own type, never from the reply's text.
            const std::optional<ImageType> type = image ? imageTypeOf(image->body) : std::nullopt;
            if (type) {
                const QString name = film.csfdId + u'.' + type->extension;
                if (savePoster(posters, name, image->body))
                    posterName = name;
            }
        }
        env.ui.runBlocking([&] {
            if (!indexed) {
                index = FilmIdIndex(env.films.films(), env.endpoints.csfdDomain);
                indexed = true;
            }
            applyDownloadedFilm(env.films, index, film, posterName, env.endpoints);
        });
        ++m_state.counts.fetched;
    }
    if (!films->empty())
        env.ui.runBlocking([&] { env.films.Prepnout_zmeneno(true); });
    return true;
}

SyncChain::SyncChain(SyncEnvironment& env, SyncAccount account)
    : m_state{env, std::move(account), {}, {}, {}, {}}
{}

bool SyncChain::run()
{
    SyncEnvironment& env = m_state.env;
    env.ui.runBlocking([&] { m_state.listPath = env.films.path(); });
    if (!Tkontrola(m_state).run())
        return false;
    if (m_state.plan.needsUpload() && !Tnahrani(m_state).run())
        return false;
    if (m_state.plan.needsDownload() && !Tstazeni(m_state).run())
        return false;
    showDone(env.prompter, QStringLiteral("Synchronizace dokončena."));
    return true;
}

TnahraniNastaveni::TnahraniNastaveni(SyncEnvironment& env, SyncAccount account, const Settings& settings)
    : m_env(env), m_account(std::move(account)), m_data(buildSettingsData(settings))
{}

bool TnahraniNastaveni::run()
{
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

SyncRunner::~SyncRunner()
{
    wait();
}

bool SyncRunner::start(std::function<bool()> work, UiDispatcher& ui, std::function<void(bool)> finished)
{
    if (m_busy.exchange(true))
        return false;
    // The previous run may still be handing its end to this thread: join it later, not here.
    if (m_thread.joinable())
        m_ended.push_back(std::move(m_thread));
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

void SyncRunner::wait()
{
    for (std::thread& t : m_ended)
        t.join();
    m_ended.clear();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

} // namespace vidorka::sync
