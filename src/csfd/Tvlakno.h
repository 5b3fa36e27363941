#pragma once

#include "csfd/FilmKeyIndex.h"
#include "csfd/FilmLoader.h"
#include "csfd/ImdbIds.h"
#include "csfd/LoadRequest.h"
#include "csfd/Retry.h"
#include "csfd/Search.h"
#include "csfd/SiteCheck.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace vidorka {

class Clock;
class ErrorLog;
class FilmList;
class Prompter;
class UiDispatcher;
struct Endpoints;

namespace csfd {

enum class RunMode
{
    BatchSearch,
    SingleSearch,
    AddFromDialog,
    AddFromAddresses,
    UpdateAll,
    UpdateMarked,
};
bool isSearchMode(RunMode mode);
bool isAddMode(RunMode mode);
bool isUpdateMode(RunMode mode);

enum class BarState
{
    Normal,
    Error,
    Paused,
};

// What the loading window "Načítání dat", its wait window "Čekání" and the finishing window
// "Dokončování" show. Changed on the UI thread only; a window shows it and forwards its buttons to
// LoadingRun.
struct LoadingProgress
{
    bool shown = false;
    QString caption;   // "Načítání dat" or "Načítání dat (pozastaveno)"
    QString text;      // e.g. "Probíhá načítání dat o filmu (3/10)"
    int percent = 0;   // the bar, 0..100
    int processed = 0; // the taskbar shows processed of total
    int total = 0;
    BarState bar = BarState::Normal;
    bool enabled = true;      // the window is disabled while "Čekání" is shown
    bool abortEnabled = true; // "Přerušit"
    bool pauseEnabled = true; // the second button
    QString pauseCaption;     // "Pozastavit" or "Pokračovat"
    bool finishing = false;   // "Dokončování" is shown
    bool waiting = false;     // "Čekání" is shown
    int waitSeconds = 0;      // its bar, 0..WaitSeconds
};

// The ČSFD login of a run, read when the run starts.
struct LoginSettings
{
    bool stahovat_moje_hodnoceni = false;
    QString login;
    QString heslo;
};

// What the main window does for a run, on the UI thread. Every member has a do-nothing default.
class LoadingHost
{
public:
    virtual ~LoadingHost() = default;
    virtual void progressChanged(const LoadingProgress&) {}
    virtual void setCurrentFilm(int /*row*/) {}
    virtual void setFiltering(bool /*on*/) {}
    virtual int topVisibleRow() const { return 0; }
    virtual void Povolit_stahovani(bool /*state*/) {}
    virtual LoginSettings loginSettings() const { return {}; }
    // The modal "Přihlášení na ČSFD"; asked when the login is on and no password is known.
    virtual void showLoginDialog() {}
    // A failed login: the credentials are not stored on exit.
    virtual void loginFailed() {}
    // Before the run is started again after a failed login that the user wants to repeat.
    virtual void forgetPassword() {}
    // Pridat_soubor, Usporadat_soubory and Neignorovat of the adding code.
    virtual void addFileToFilm(FilmList& /*films*/, int /*row*/, const QString& /*entry*/) {}
    virtual void orderFilmFiles(FilmList& /*films*/, int /*row*/) {}
    virtual void unignore(const QString& /*entry*/) {}
    // The finish step's part that belongs to the main window and the add dialog: re-sort, make the
    // current film current again, the top row (update runs), enabling and focus, the dialog's buttons.
    struct Finish
    {
        RunMode mode = RunMode::UpdateAll;
        bool keepDialogOpen = false;
        bool listHasFilms = false;
        bool filmRun = false; // an add or update run that changed the list
        int topRow = 0;       // the top visible row remembered at the start (update runs)
        bool firstRunOnNewList = false;
    };
    virtual void runFinished(const Finish&) {}
};

// The add dialog's table for the search modes. The table is the dialog's; the run touches it only
// on the UI thread, while the dialog is disabled.
struct SearchJob
{
    std::vector<AddRow>* table = nullptr;
    bool series = false;
    int currentRow = 0; // single search: the row that receives the results (0-based)
    QString text;       // single search: the search field, else the row's title is searched
    std::function<QString(const QString&)> cleanTitle;
    // Sorts the table by title, ascending, keeping the dialog's own row data along; without it the
    // run sorts the rows itself.
    std::function<void()> sortByTitle;
    std::function<void(int row)> highlight; // before the search of a row
    std::function<void(int row)> assigned;  // after the search of a row: Priradit_film, resolved
    std::function<void(int row)> resolved;  // a row served by copying the row above
};

// The run state shared by the UI thread and the loading thread. The UI thread sets only the
// requests while a thread runs; everything else it reads after the thread has ended.
struct RunState
{
    RunMode runMode = RunMode::UpdateAll;
    int totalCount = 0;
    std::atomic_int processedCount{0};
    std::atomic_bool pauseRequested{false};
    std::atomic_bool paused{false};
    std::atomic_bool abortRequested{false};
    std::atomic_bool runActive{false};
    std::atomic_bool loginRetry{false};
    bool keepDialogOpen = false;
    bool waitDue = false;        // the last thread stopped for the forced wait
    bool stoppedRefused = false; // the run stopped after three refused pages in a row
    QString stoppedCheck;        // the run stopped because of the site's check, with this message

    // Carried from one thread of the run to the next.
    QStringList addressQueue;
    int itemCursor = 0;   // dialog items: the next item; batch search: the last searched row
    int updateCursor = 0; // update of marked films: the last row done
    QString seriesUrl;    // the series row of this run, by its url
    bool firstItemDone = false;
    int refusedPages = 0;
    // The check answers of the run (made by the start of the run).
    std::shared_ptr<CheckSession> checks;

    // Outcomes, for the caller.
    QList<int> failedRows; // update runs: film rows whose page could not be fetched
    QStringList failedAddresses;
    int added = 0;
    int merged = 0;
    int alreadyListed = 0;
    int filmPages = 0; // film pages requested by the run (for the figures)
};

// Everything a run works with; owned by the caller, outliving the run.
struct LoadingSetup
{
    const Endpoints* endpoints = nullptr;
    QString dataDir;
    Prompter* prompter = nullptr;
    ErrorLog* errorLog = nullptr;
    UiDispatcher* dispatcher = nullptr;
    const Clock* clock = nullptr;
    FilmList* films = nullptr;
    LoadingHost* host = nullptr;
    FilmFileRules rules;
    FilmLoadSettings loadSettings;
    bool offline = false;     // no posters, photos and IMDb pages
    int forcedWaitEvery = 60; // items of one thread before the forced wait; 0: never
};

// Texts of the loading window and of its wait and finishing windows.
namespace LoadingTexts {
inline const QString Caption = QStringLiteral("Načítání dat");
inline const QString PausedCaption = QStringLiteral("Načítání dat (pozastaveno)");
inline const QString Pause = QStringLiteral("Pozastavit");
inline const QString Continue = QStringLiteral("Pokračovat");
inline const QString Abort = QStringLiteral("Přerušit");
inline const QString WaitCaption = QStringLiteral("Čekání");
inline const QString WaitLabel = QStringLiteral("Čekání kvůli zmírnění zátěže ČSFD. Hrozil by dočasný ban.");
inline const QString NoWait = QStringLiteral("Nečekat");
inline const QString StopLoading = QStringLiteral("Přerušit načítání");
inline const QString FinishingCaption = QStringLiteral("Dokončování");
inline const QString FinishingLabel = QStringLiteral("Probíhá dokončování operace...");
inline const QString Login = QStringLiteral("Probíhá přihlašování na ČSFD");
inline const QString Series = QStringLiteral("Probíhá načítání dat o seriálu");
inline const QString Film = QStringLiteral("Probíhá načítání dat o filmu");
inline const QString Throttled = QStringLiteral("ČSFD žádá o zpomalení, další pokus za %1 s");
inline const QString RefusedCaption = QStringLiteral("Načítání dat");
inline const QString Refused =
    QStringLiteral("ČSFD třikrát za sebou místo požadované stránky poslalo ochranu proti robotům. "
                   "Načítání bylo zastaveno, zkuste to prosím později.");
} // namespace LoadingTexts

// The address the login page's form posts to (it starts with loginBase + "/login?service="); empty
// when the page has no login form.
QString loginFormTarget(const QByteArray& page, const QString& loginBase);
// Whether the answer to the login form shows a logged-in site page.
bool loginAccepted(const QByteArray& answer);

// Tvlakno ("the thread"): one thread of a loading run, from the login to the end of its loop. Lives
// on the loading thread; hands every change of the film table, the add dialog and the progress to
// the UI thread through the dispatcher and waits for it.
class Tvlakno final
{
public:
    // progress applies a change of the window's state on the UI thread.
    Tvlakno(const LoadingSetup& setup, RunState& state, SearchJob* search, const DialogLoadRequest* dialog,
            const DialogHandBack* handBack, const LoginSettings& login,
            std::function<void(const std::function<void(LoadingProgress&)>&)> progress);
    Tvlakno(const Tvlakno&) = delete;
    Tvlakno& operator=(const Tvlakno&) = delete;

    void run();

private:
    enum class Step
    {
        Done,    // one item done
        EndLoop, // nothing left to do (update of marked films without a further marked row)
    };

    void ui(const std::function<void()>& fn);
    void show(const std::function<void(LoadingProgress&)>& change);
    void login();
    Step searchItem();
    Step filmItem();
    Step dialogItem();
    Step addressItem();
    Step updateItem();
    // The IMDb ids of the films an update will load, asked in batches before their pages.
    void askImdbIdsForUpdate();
    // Loads the film row (a new or an existing one) and applies it; false when the page failed.
    bool loadRow(int row, LoadMode mode, const FilmLoadRequest& request);
    int newRow(const QString& shortAddress, const QString& fileEntry);
    void removeNewRow(int row);
    void merge(int target, const DialogItem& item);

    const LoadingSetup& m_setup;
    RunState& m_state;
    SearchJob* m_search;
    const DialogLoadRequest* m_dialog;
    const DialogHandBack* m_handBack;
    LoginSettings m_login;
    std::function<void(const std::function<void(LoadingProgress&)>&)> m_progress;
    ConnectionHandle m_connection;
    std::unique_ptr<FilmLoader> m_loader;
    std::unique_ptr<ImdbIds> m_imdbIds;
    FilmKeyIndex m_keys; // add modes only
    RetryEnvironment m_env;
    BarState m_shownBar = BarState::Normal;
    bool m_loggedIn = false;
    int m_sinceWait = 0;
    QString m_itemText; // the progress text of the current item, shown again after a check
};

} // namespace csfd
} // namespace vidorka
