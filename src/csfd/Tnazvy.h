#pragma once

#include "csfd/AlternativeTitles.h"
#include "csfd/HttpConnection.h"
#include "csfd/ProgressSource.h"
#include "csfd/Tvlakno.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace vidorka {

class Clock;
class Prompter;
class UiDispatcher;
struct Endpoints;

namespace csfd {

namespace TitlesTexts {
inline const QString Progress = QStringLiteral("Probíhá načítání názvů");
inline const QString Question =
    QStringLiteral("Nepodařilo se stáhnout data z ČSFD. Přejete si to zkusit znovu?");
inline const QString QuestionCaption = QStringLiteral("Stahování dat");
} // namespace TitlesTexts

// The film page for the alternative titles, with the retry of this run: a failed request (or an
// answer that is not a film page) is repeated at once, without reset, pause or log entry, up to 5
// times; then the user is asked (Yes/No) and Yes allows six more attempts. An empty body is given
// up at once. Nothing when given up. bar shows the progress bar's state while the user is asked.
std::optional<QByteArray> downloadTitlesPage(HttpConnection& connection, const QString& url,
                                             Prompter& prompter,
                                             const std::function<void(BarState)>& bar = {});

// Tnazvy ("the names"): the worker of the alternative titles. Fetches the film's page and reads the
// names it offers. Lives on its own thread; hands the progress to the UI thread through progress.
class Tnazvy final
{
public:
    using ProgressChange = std::function<void(const std::function<void(LoadingProgress&)>&)>;

    // film is a copy taken on the UI thread when the run started.
    Tnazvy(const Endpoints& endpoints, Prompter& prompter, TitlesFilm film, ProgressChange progress);
    Tnazvy(const Tnazvy&) = delete;
    Tnazvy& operator=(const Tnazvy&) = delete;

    void run();

    // After run: the names found and whether the page was fetched.
    const QList<TitleRow>& rows() const { return m_rows; }
    bool fetched() const { return m_fetched; }

private:
    const Endpoints& m_endpoints;
    Prompter& m_prompter;
    TitlesFilm m_film;
    ProgressChange m_progress;
    QList<TitleRow> m_rows;
    bool m_fetched = false;
};

// The alternative-titles run of the progress window "Načítání dat": the start step, the thread
// Tnazvy, and the finish step 600 ms after it. Pause and abort do not interrupt the one page: abort
// shows "Dokončování" until the page has been processed. Lives on the UI thread.
class TitlesRun final : public ProgressSource
{
    Q_OBJECT

public:
    static constexpr int FinishDelayMs = 600;

    // Owned by the caller, outliving the run.
    struct Setup
    {
        const Endpoints* endpoints = nullptr;
        Prompter* prompter = nullptr;
        UiDispatcher* dispatcher = nullptr;
        const Clock* clock = nullptr;
    };

    // With threads off, the thread body runs at once on the calling thread (the command-line tool,
    // tests); the dispatcher must then run inline.
    explicit TitlesRun(Setup setup, bool threads = true, QObject* parent = nullptr);
    ~TitlesRun() override;

    // The start step for one film; false while a run is active.
    bool start(TitlesFilm film);
    // The progress window's second button: its caption changes, the run does not use the request.
    void pauseOrContinue() override;
    // "Přerušit", Esc or closing the progress window.
    void Prerusit() override;

    const LoadingProgress& progress() const override { return m_progress; }
    bool active() const override { return m_active; }
    // After finished(): the names found, none when the page was given up or offers none.
    const QList<TitleRow>& rows() const { return m_rows; }

signals:
    // The finish step has run, on the UI thread.
    void finished();

private:
    void change(const std::function<void(LoadingProgress&)>& fn);
    void threadEnded(QList<TitleRow> rows);
    void finishStep();
    void joinWorker();

    Setup m_setup;
    bool m_threads;
    bool m_active = false;
    std::atomic_bool m_pauseRequested{false};
    std::atomic_bool m_abortRequested{false};
    LoadingProgress m_progress;
    QList<TitleRow> m_rows;
    std::thread m_worker;
};

} // namespace csfd
} // namespace vidorka
