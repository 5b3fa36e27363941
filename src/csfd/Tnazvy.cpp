#include "csfd/Tnazvy.h"

#include "core/Clock.h"
#include "core/Prompter.h"
#include "core/UiDispatcher.h"

namespace vidorka::csfd {

std::optional<QByteArray> downloadTitlesPage(HttpConnection& connection, const QString& url,
                                             Prompter& prompter, const std::function<void(BarState)>& bar)
{
    constexpr int AttemptsPerRound = 6;
    for (;;) {
        for (int attempt = 0; attempt < AttemptsPerRound; ++attempt) {
            HttpConnection::Response response = connection.get(url);
            if (!response.ok)
                continue;
            if (response.body.isEmpty())
                return std::nullopt;
            // An anti-bot challenge is a failed attempt: its markers are not the film's.
            if (isTitlesPage(response.body))
                return std::move(response.body);
        }
        if (bar)
            bar(BarState::Error);
        Question q;
        q.caption = TitlesTexts::QuestionCaption;
        q.text = TitlesTexts::Question;
        q.icon = MessageIcon::Error;
        q.buttons = ButtonSet::YesNo;
        q.defaultButton = Answer::Yes;
        q.cancelButton = Answer::No;
        const bool again = prompter.ask(q) == Answer::Yes;
        if (bar)
            bar(BarState::Normal);
        if (!again)
            return std::nullopt;
    }
}

Tnazvy::Tnazvy(const Endpoints& endpoints, Prompter& prompter, TitlesFilm film, ProgressChange progress)
    : m_endpoints(endpoints), m_prompter(prompter), m_film(std::move(film)), m_progress(std::move(progress))
{}

void Tnazvy::run()
{
    m_progress([](LoadingProgress& p) { p.text = TitlesTexts::Progress; });
    // A film without a ČSFD address has no page to ask for.
    if (m_film.url.isEmpty())
        return;
    ConnectionHandle connection = HttpConnection::open(HttpConnection::Kind::Csfd, m_endpoints);
    const std::optional<QByteArray> body =
        downloadTitlesPage(*connection, m_film.url, m_prompter, [this](BarState state) {
            m_progress([state](LoadingProgress& p) { p.bar = state; });
        });
    if (!body)
        return;
    m_fetched = true;
    m_rows = alternativeTitles(*body, m_film);
    m_progress([](LoadingProgress& p) { p.percent = 100; });
}

TitlesRun::TitlesRun(Setup setup, bool threads, QObject* parent)
    : ProgressSource(parent), m_setup(setup), m_threads(threads)
{}

TitlesRun::~TitlesRun()
{
    // The owner waits for the end of a run; this only keeps a late destruction from leaving a
    // running thread behind.
    joinWorker();
}

void TitlesRun::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void TitlesRun::change(const std::function<void(LoadingProgress&)>& fn)
{
    fn(m_progress);
    emit progressChanged();
}

bool TitlesRun::start(TitlesFilm film)
{
    if (m_active)
        return false;
    joinWorker();
    m_active = true;
    m_pauseRequested = false;
    m_abortRequested = false;
    m_rows.clear();
    change([](LoadingProgress& p) {
        p = LoadingProgress{};
        p.caption = LoadingTexts::Caption;
        p.pauseCaption = LoadingTexts::Pause;
        p.abortEnabled = p.pauseEnabled = true;
        p.total = 1;
        p.shown = true;
    });

    auto body = [this, film = std::move(film)] {
        Tnazvy thread(*m_setup.endpoints, *m_setup.prompter, film,
                      [this](const std::function<void(LoadingProgress&)>& fn) {
                          m_setup.dispatcher->runBlocking([this, &fn] { change(fn); });
                      });
        thread.run();
        QList<TitleRow> rows = thread.rows();
        m_setup.dispatcher->runBlocking([this, &rows] { threadEnded(std::move(rows)); });
    };
    if (m_threads)
        m_worker = std::thread(body);
    else
        body();
    return true;
}

void TitlesRun::threadEnded(QList<TitleRow> rows)
{
    m_rows = std::move(rows);
    m_setup.clock->after(FinishDelayMs, this, [this] { finishStep(); });
}

void TitlesRun::finishStep()
{
    if (!m_active)
        return;
    joinWorker();
    m_active = false;
    // The request was not used by this run; a later loading run must not start paused.
    m_pauseRequested = false;
    m_abortRequested = false;
    change([](LoadingProgress& p) {
        p.shown = false;
        p.finishing = false;
    });
    emit finished();
}

void TitlesRun::pauseOrContinue()
{
    if (!m_active || !m_progress.pauseEnabled)
        return;
    const bool pause = m_progress.pauseCaption != LoadingTexts::Continue;
    m_pauseRequested = pause;
    change([pause](LoadingProgress& p) {
        p.pauseCaption = pause ? LoadingTexts::Continue : LoadingTexts::Pause;
    });
}

void TitlesRun::Prerusit()
{
    if (!m_active)
        return;
    m_pauseRequested = false;
    m_abortRequested = true;
    change([](LoadingProgress& p) { p.finishing = true; });
}

} // namespace vidorka::csfd
