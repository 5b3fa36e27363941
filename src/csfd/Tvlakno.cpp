#include "csfd/Tvlakno.h"

#include "core/Clock.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/Prompter.h"
#include "core/UiDispatcher.h"
#include "csfd/PageKinds.h"
#include "csfd/PageText.h"

#include <QUrl>
#include <cmath>

namespace vidorka::csfd {

bool isSearchMode(RunMode mode)
{
    return mode == RunMode::BatchSearch || mode == RunMode::SingleSearch;
}

bool isAddMode(RunMode mode)
{
    return mode == RunMode::AddFromDialog || mode == RunMode::AddFromAddresses;
}

bool isUpdateMode(RunMode mode)
{
    return mode == RunMode::UpdateAll || mode == RunMode::UpdateMarked;
}

namespace {
// Three refused pages in a row: the site keeps answering with its anti-bot page, and going on
// would only hammer it.
constexpr int RefusedPagesLimit = 3;
} // namespace

Tvlakno::Tvlakno(const LoadingSetup& setup, RunState& state, SearchJob* search,
                 const DialogLoadRequest* dialog, const DialogHandBack* handBack, const LoginSettings& login,
                 std::function<void(const std::function<void(LoadingProgress&)>&)> progress)
    : m_setup(setup), m_state(state), m_search(search), m_dialog(dialog), m_handBack(handBack),
      m_login(login),
      m_progress(std::move(progress)), m_env{*setup.prompter, setup.errorLog, {}, &state.abortRequested}
{
    // Only changes of the bar's state go to the UI thread, not one hand-over per request.
    m_env.progress = [this](ProgressState s) {
        const BarState bar = s == ProgressState::Error ? BarState::Error : BarState::Normal;
        if (bar == m_shownBar)
            return;
        m_shownBar = bar;
        show([bar](LoadingProgress& p) { p.bar = bar; });
    };
    m_env.throttled = [this](int secondsLeft) {
        const QString text = secondsLeft > 0 ? LoadingTexts::Throttled.arg(secondsLeft) : m_itemText;
        show([&](LoadingProgress& p) { p.text = text; });
    };
}

void Tvlakno::ui(const std::function<void()>& fn)
{
    m_setup.dispatcher->runBlocking(fn);
}

void Tvlakno::show(const std::function<void(LoadingProgress&)>& change)
{
    ui([&] { m_progress(change); });
}

void Tvlakno::run()
{
    m_connection = HttpConnection::open(HttpConnection::Kind::Csfd, *m_setup.endpoints);
    if (!m_state.checks)
        m_state.checks = std::make_shared<CheckSession>(m_setup.dataDir);
    m_state.checks->setAbortFlag(&m_state.abortRequested);
    m_state.checks->setShowChecking([this](bool on) {
        const QString text = on ? CheckTexts::Checking : m_itemText;
        show([&](LoadingProgress& p) { p.text = text; });
    });
    m_connection->setCheckSession(m_state.checks);
    m_loader = std::make_unique<FilmLoader>(*m_setup.endpoints, m_setup.dataDir, m_env, m_setup.rules,
                                            m_setup.loadSettings);
    m_loader->setOffline(m_setup.offline);
    if (!m_setup.offline) {
        const Endpoints& e = *m_setup.endpoints;
        m_imdbIds =
            std::make_unique<ImdbIds>(e.wikidataBase, e.webBase, m_setup.dataDir, &m_state.abortRequested);
        m_loader->setImdbIds(m_imdbIds.get());
    }
    m_env.refusedPages = m_state.refusedPages;
    m_sinceWait = 0;
    m_loggedIn = false;
    m_state.waitDue = false;

    const RunMode mode = m_state.runMode;
    if (isAddMode(mode))
        ui([&] { m_keys.build(*m_setup.films); });
    if (!isSearchMode(mode) && m_login.stahovat_moje_hodnoceni && !m_login.heslo.isEmpty())
        login();

    if (isUpdateMode(mode) && m_imdbIds && m_state.processedCount == 0 && m_state.updateCursor == 0)
        askImdbIdsForUpdate();

    const bool seriesText = (mode == RunMode::AddFromDialog && m_dialog && m_dialog->series) ||
                            (isSearchMode(mode) && m_search && m_search->series);
    while (!m_state.loginRetry && !m_state.abortRequested && m_state.processedCount < m_state.totalCount) {
        const int processed = m_state.processedCount;
        const int total = m_state.totalCount;
        QString text = LoadingTexts::Film;
        if (seriesText)
            text = LoadingTexts::Series;
        else if (total >= 2)
            text += QStringLiteral(" (%1/%2)").arg(processed + 1).arg(total);
        const bool last = total == processed + 1;
        m_itemText = text;
        show([&](LoadingProgress& p) {
            p.text = text;
            if (last)
                p.abortEnabled = p.pauseEnabled = false;
        });

        const Step step = isSearchMode(mode) ? searchItem() : filmItem();
        if (const QString stop = m_state.checks->stopMessage(); !stop.isEmpty()) {
            m_state.stoppedCheck = stop;
            Question q;
            q.caption = LoadingTexts::RefusedCaption;
            q.text = stop;
            q.icon = MessageIcon::Error;
            q.buttons = ButtonSet::Ok;
            m_setup.prompter->ask(q);
            break;
        }
        if (step == Step::EndLoop || m_state.abortRequested)
            break;
        if (m_env.refusedPages >= RefusedPagesLimit) {
            m_state.stoppedRefused = true;
            Question q;
            q.caption = LoadingTexts::RefusedCaption;
            q.text = LoadingTexts::Refused;
            q.icon = MessageIcon::Error;
            q.buttons = ButtonSet::Ok;
            m_setup.prompter->ask(q);
            break;
        }

        ++m_sinceWait;
        const int done = ++m_state.processedCount;
        const int percent = int(std::nearbyint(double(done) / total * 100));
        show([&](LoadingProgress& p) {
            p.percent = percent;
            p.processed = done;
            p.total = total;
        });
        if (m_state.pauseRequested) {
            m_state.paused = true;
            m_state.pauseRequested = false;
            show([](LoadingProgress& p) {
                p.caption = LoadingTexts::PausedCaption;
                p.bar = BarState::Paused;
            });
            break;
        }
        if (done < total && m_setup.forcedWaitEvery > 0 && m_sinceWait == m_setup.forcedWaitEvery) {
            m_state.paused = true;
            m_state.waitDue = true;
            show([](LoadingProgress& p) {
                p.caption = LoadingTexts::PausedCaption;
                p.bar = BarState::Paused;
                p.enabled = false;
            });
            break;
        }
    }
    m_state.refusedPages = m_env.refusedPages;
    m_state.checks->setShowChecking({});
    m_loader.reset();
    m_imdbIds.reset();
    m_connection.reset();
}

QString loginFormTarget(const QByteArray& page, const QString& loginBase)
{
    const QByteArray marker = QString(loginBase + QStringLiteral("/login?service=")).toUtf8();
    const qsizetype at = page.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype end = page.indexOf('"', at);
    return QString::fromUtf8(page.mid(at, end < 0 ? -1 : end - at));
}

bool loginAccepted(const QByteArray& answer)
{
    // The challenge page has no "Přihlásit" either: it is no proof of a login.
    const QByteArrayView head = Copy(answer, 1, SkipUnits(answer, 1, 10000) - 1);
    return isSitePage(answer) && !Pos("Přihlásit", head);
}

void Tvlakno::login()
{
    const Endpoints& e = *m_setup.endpoints;
    const QString address = e.csfdBase + QStringLiteral("/prihlaseni/");
    const std::optional<QByteArray> page =
        downloadWithRetry(m_connection, address, DownloadTarget::LoginPage, m_env, address, isSitePage);
    if (!page)
        return;
    show([](LoadingProgress& p) { p.text = LoadingTexts::Login; });
    const QString target = loginFormTarget(*page, e.csfdLoginBase);
    if (target.isEmpty())
        return; // no login form on the page: the run goes on without the login
    const auto field = [](const QString& v) {
        return QUrl::toPercentEncoding(v);
    };
    const QByteArray form = "nick=" + field(m_login.login) + "&password=" + field(m_login.heslo) +
                            "&send=" + field(QStringLiteral("Přihlásit se")) + "&_do=loginForm-submit";
    HttpConnection::Response answer;
    for (;;) {
        answer = m_connection->post(target, form, "application/x-www-form-urlencoded");
        // A check that could not be passed is no login: asked about below, as a refused one.
        if (answer.ok || answer.checkFailed)
            break;
        if (!askRetry(*m_setup.prompter, QStringLiteral("Odesílání dat"),
                      QStringLiteral("Nepodařilo se odeslat data na ČSFD. Přejete si to zkusit znovu?")))
            return;
    }
    if (loginAccepted(answer.body)) {
        m_loggedIn = true;
        return;
    }
    if (askRetry(*m_setup.prompter, QStringLiteral("Přihlášení"),
                 QStringLiteral("Nepodařilo se přihlásit na ČSFD. Přejete si to zkusit znovu?")))
        m_state.loginRetry = true;
    ui([&] { m_setup.host->loginFailed(); });
}

Tvlakno::Step Tvlakno::searchItem()
{
    std::vector<AddRow>& table = *m_search->table;
    const QString& base = m_setup.endpoints->csfdBase;
    int row = -1;
    QString text;
    AddRow copy;
    if (m_state.runMode == RunMode::SingleSearch) {
        ui([&] {
            row = m_search->currentRow;
            if (row < 0 || row >= int(table.size()))
                return;
            text = m_search->text.isEmpty() ? table[std::size_t(row)].title : m_search->text;
            copy = table[std::size_t(row)];
            if (m_search->highlight)
                m_search->highlight(row);
        });
    } else {
        ui([&] {
            const int last = m_state.itemCursor;
            copyEqualTitles(table, last, m_search->resolved);
            for (int r = std::max(last + 1, 0); r < int(table.size()); ++r) {
                if (table[std::size_t(r)].waiting) {
                    row = r;
                    break;
                }
            }
            if (row < 0)
                return;
            text = table[std::size_t(row)].title;
            copy = table[std::size_t(row)];
            if (m_search->highlight)
                m_search->highlight(row);
        });
    }
    if (row < 0 || row >= int(table.size()) || text.trimmed().isEmpty())
        return Step::EndLoop;
    const bool found = searchRow(copy, text, m_search->cleanTitle, m_connection, m_env, base);
    ui([&] {
        if (m_state.runMode == RunMode::BatchSearch)
            m_state.itemCursor = row;
        if (!found)
            return; // given up: the row keeps its results and still waits
        copy.waiting = false;
        table[std::size_t(row)] = copy;
        if (m_search->assigned)
            m_search->assigned(row);
    });
    return Step::Done;
}

Tvlakno::Step Tvlakno::filmItem()
{
    switch (m_state.runMode) {
    case RunMode::AddFromDialog:
        return dialogItem();
    case RunMode::AddFromAddresses:
        return addressItem();
    default:
        return updateItem();
    }
}

int Tvlakno::newRow(const QString& shortAddress, const QString& fileEntry)
{
    const QDateTime now = m_setup.clock->now();
    FilmRecord film;
    if (!fileEntry.isEmpty())
        film[Col::Files] = fileEntry + u'|';
    film[Col::AddedDate] = TimeText::date(now.date());
    film[Col::Changed] = TimeText::stamp(now);
    film[Col::Url] = shortAddress;
    int row = 0;
    ui([&] {
        row = m_setup.films->appendFilm(film);
        m_keys.add(row, shortAddress);
        if (!fileEntry.isEmpty())
            m_setup.host->unignore(fileEntry);
    });
    return row;
}

void Tvlakno::removeNewRow(int row)
{
    m_keys.remove(row, m_setup.films->cell(row, Col::Url));
    m_setup.films->removeFilm(row);
}

bool Tvlakno::loadRow(int row, LoadMode mode, const FilmLoadRequest& request)
{
    FilmRecord copy;
    ui([&] {
        copy = m_setup.films->film(row);
        m_setup.host->setCurrentFilm(row);
    });
    if (mode == LoadMode::Update)
        copy[Col::Changed] = TimeText::stamp(m_setup.clock->now());
    ++m_state.filmPages;
    if (!m_loader->load(copy, m_connection, request).loaded)
        return false;
    ui([&] {
        FilmList& films = *m_setup.films;
        if (isAddMode(m_state.runMode) && films.cell(row, Col::Url) != copy[Col::Url]) {
            m_keys.remove(row, films.cell(row, Col::Url));
            m_keys.add(row, copy[Col::Url]);
        }
        for (int c = 0; c < ColumnCount; ++c) {
            if (films.cell(row, c) != copy[c])
                films.setCell(row, c, copy[c]);
        }
        if (films.film(row).marked != copy.marked)
            films.setMarked(row, copy.marked);
    });
    return true;
}

void Tvlakno::merge(int target, const DialogItem& item)
{
    ui([&] {
        if (m_dialog->fromFiles && !item.fileEntry.isEmpty()) {
            m_setup.host->addFileToFilm(*m_setup.films, target, item.fileEntry);
            m_setup.host->unignore(item.fileEntry);
        }
        m_setup.host->setCurrentFilm(target);
        if (*m_handBack)
            (*m_handBack)(item.id, DialogItemOutcome::Merged);
    });
    ++m_state.merged;
}

Tvlakno::Step Tvlakno::dialogItem()
{
    const std::vector<DialogItem>& items = m_dialog->items;
    if (m_state.itemCursor >= int(items.size()))
        return Step::EndLoop;
    const DialogItem& item = items[std::size_t(m_state.itemCursor)];
    const QString& base = m_setup.endpoints->csfdBase;
    // An item without a result has no address: nothing may be built from it.
    const QString address = item.address.isEmpty() ? QString() : shortFilmAddress(item.address);
    const QString key = address.isEmpty() ? QString() : filmKey(address, base);
    const bool series = m_dialog->series;

    int target = 0;
    ui([&] {
        if (!key.isEmpty())
            target = m_keys.find(key, *m_setup.films);
        if (!target && series && m_state.firstItemDone && !m_state.seriesUrl.isEmpty())
            target = m_keys.find(filmKey(m_state.seriesUrl, base), *m_setup.films);
    });

    if (!target && key.isEmpty()) {
        ++m_state.itemCursor;
        ui([&] {
            if (*m_handBack)
                (*m_handBack)(item.id, DialogItemOutcome::Skipped);
        });
        return Step::Done;
    }

    if (target) {
        if (series && m_state.seriesUrl.isEmpty()) {
            // A series already listed: its further files go to the same row.
            ui([&] { m_state.seriesUrl = shortFilmAddress(m_setup.films->Adresa_CSFD(target)); });
        }
        for (;;) {
            const DialogItem& current = items[std::size_t(m_state.itemCursor)];
            merge(target, current);
            ++m_state.itemCursor;
            const bool lastOfRun = m_state.processedCount + 1 >= m_state.totalCount;
            if (lastOfRun || m_state.itemCursor >= int(items.size()))
                break;
            if (!series && items[std::size_t(m_state.itemCursor)].shown != current.shown)
                break;
            ++m_state.processedCount;
        }
        if (series)
            ui([&] { m_setup.host->orderFilmFiles(*m_setup.films, target); });
        m_state.firstItemDone = true;
        return Step::Done;
    }

    const bool seriesRow = series && !m_state.firstItemDone;
    const int row = newRow(address, m_dialog->fromFiles ? item.fileEntry : QString());
    if (seriesRow)
        m_state.seriesUrl = address;
    m_state.firstItemDone = true;
    FilmLoadRequest request;
    request.mode = LoadMode::Add;
    request.loggedIn = m_loggedIn;
    request.fromDialog = true;
    request.dialogTitle = item.title;
    request.dialogFileEntry = m_dialog->fromFiles ? item.fileEntry : QString();
    const bool loaded = loadRow(row, LoadMode::Add, request);
    ++m_state.itemCursor;
    if (!loaded) {
        m_state.failedAddresses << address;
        if (seriesRow) {
            // The next file makes the series row again.
            m_state.seriesUrl.clear();
            m_state.firstItemDone = false;
        }
    } else {
        ++m_state.added;
    }
    ui([&] {
        if (!loaded)
            removeNewRow(row);
        if (*m_handBack)
            (*m_handBack)(item.id, loaded ? DialogItemOutcome::Added : DialogItemOutcome::Failed);
    });
    return Step::Done;
}

Tvlakno::Step Tvlakno::addressItem()
{
    QStringList& queue = m_state.addressQueue;
    if (queue.isEmpty())
        return Step::EndLoop;
    const QString& base = m_setup.endpoints->csfdBase;
    const QString address = shortFilmAddress(queue.constFirst());
    const QString key = filmKey(address, base);
    int existing = 0;
    if (!key.isEmpty())
        ui([&] { existing = m_keys.find(key, *m_setup.films); });
    if (key.isEmpty() || existing) {
        // Already listed: only dropped, nothing else is consumed.
        queue.removeFirst();
        if (existing)
            ++m_state.alreadyListed;
        return Step::Done;
    }

    const int row = newRow(address, QString());
    FilmLoadRequest request;
    request.mode = LoadMode::Add;
    request.loggedIn = m_loggedIn;
    const bool loaded = loadRow(row, LoadMode::Add, request);
    if (loaded)
        ++m_state.added;
    else
        m_state.failedAddresses << address;
    ui([&] {
        if (!loaded)
            removeNewRow(row);
    });
    queue.removeFirst();
    const int before = int(queue.size());
    queue.removeIf([&](const QString& a) { return shortFilmAddress(a) == address; });
    m_state.processedCount += before - int(queue.size());
    return Step::Done;
}

Tvlakno::Step Tvlakno::updateItem()
{
    int row = 0;
    if (m_state.runMode == RunMode::UpdateAll) {
        row = m_state.processedCount + 1;
        int count = 0;
        ui([&] { count = m_setup.films->filmCount(); });
        if (row > count)
            return Step::EndLoop;
    } else {
        ui([&] {
            const FilmList& films = *m_setup.films;
            for (int r = m_state.updateCursor + 1; r <= films.filmCount(); ++r) {
                if (films.film(r).marked) {
                    row = r;
                    break;
                }
            }
        });
        if (!row)
            return Step::EndLoop;
        m_state.updateCursor = row;
    }
    // A film without a ČSFD address has nothing to load: no request is built from an empty address.
    bool noAddress = false;
    ui([&] { noAddress = m_setup.films->Adresa_CSFD(row).isEmpty(); });
    if (noAddress)
        return Step::Done;
    FilmLoadRequest request;
    request.mode = LoadMode::Update;
    request.loggedIn = m_loggedIn;
    if (!loadRow(row, LoadMode::Update, request))
        m_state.failedRows << row;
    return Step::Done;
}

void Tvlakno::askImdbIdsForUpdate()
{
    QStringList ids;
    ui([&] {
        const FilmList& films = *m_setup.films;
        const bool marked = m_state.runMode == RunMode::UpdateMarked;
        for (int r = 1; r <= films.filmCount(); ++r) {
            const QString& url = films.cell(r, Col::Url);
            // Films whose row keeps an IMDb address need no id.
            if ((!marked || films.film(r).marked) && !url.contains(u';'))
                ids << csfdFilmId(url);
        }
    });
    ids.removeAll(QString());
    if (!ids.isEmpty())
        m_imdbIds->lookUp(ids);
}

} // namespace vidorka::csfd
