/*
 * Drives the "Export / Tisk" window without widgets. shown(), setOption() and extraDataClosed()
 * call generate(), which either asks the running Ttisk worker to restart or starts its run() on a
 * new QThread (or through the injected start function). The worker calls back the TtiskHost
 * methods on the UI thread through m_dispatcher, and each of them updates m_state and then calls
 * changed() to notify the widget. m_open decides whether a finished page is kept and whether an
 * option change regenerates. The destructor marks the dispatcher as closing and delivers this
 * object's queued calls until the worker thread ends.
 */
#include "output/TiskLogic.h"

#include "core/Settings.h"
#include "output/ExportSave.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace vidorka {

// Once closing is set, fn is dropped and never runs, so a worker waiting for the UI thread returns
// at once instead of waiting on a thread that is itself waiting for the worker.
void TiskLogic::ClosingDispatcher::runBlocking(const std::function<void()>& fn)
{
    if (!closing)
        m_target.runBlocking(fn);
}

// Member order in the header matters here: m_dispatcher wraps m_ownDispatcher (a QtUiDispatcher on
// m_uiContext when no dispatcher is given), so it must be built after it, and m_worker must be
// built after m_dispatcher. m_fragment is read from the data folder at once.
TiskLogic::TiskLogic(Services services, UiDispatcher* dispatcher,
                     std::function<void(std::function<void()>)> start)
    : m_services(std::move(services)),
      m_ownDispatcher(dispatcher ? nullptr : std::make_unique<QtUiDispatcher>(&m_uiContext)),
      m_dispatcher(dispatcher ? *dispatcher : *m_ownDispatcher), m_start(std::move(start)),
      m_worker(m_services.dataDir, m_dispatcher, *this, m_services.media),
      m_footer{QString(), QString::fromUtf16(ExportSaveTexts::DefaultFooterCentre), QString()},
      m_fragment(readExtraData(m_services.dataDir))
{}

TiskLogic::~TiskLogic()
{
    // Set before the abort, so any call the worker makes from now on is dropped and changed() no
    // longer reaches the widget.
    m_dispatcher.closing = true;
    m_worker.requestAbort();
    // With a start function there is no thread of our own to wait for.
    if (!m_thread)
        return;
    // A call the worker queued before closing is still waiting for this thread: deliver it (only
    // this object's calls), then the worker sees the abort after its film.
    while (!m_thread->wait(QDeadlineTimer(10)))
        QCoreApplication::sendPostedEvents(&m_uiContext, QEvent::MetaCall);
}

// A value outside the enum falls through to false.
bool TiskLogic::option(TiskOption option) const
{
    const Settings& s = m_services.settings;
    switch (option) {
    case TiskOption::Poster:
        return s.tisk_obrazek;
    case TiskOption::Cast:
        return s.tisk_hraji;
    case TiskOption::Plot:
        return s.tisk_obsah;
    case TiskOption::Pages:
        return s.tisk_strankovani;
    case TiskOption::OriginalTitle:
        return s.tisk_originalni_nazev;
    }
    return false;
}

void TiskLogic::shown()
{
    m_open = true;
    // The centre part is the list file's name without its last extension, e.g.
    // "/data/moje.filmy.txt" gives "moje.filmy"; without listPath it is empty.
    m_header[1] = QFileInfo(m_services.listPath ? m_services.listPath() : QString()).completeBaseName();
    generate();
}

void TiskLogic::setOption(TiskOption option, bool on)
{
    Settings& s = m_services.settings;
    bool* value = nullptr;
    switch (option) {
    case TiskOption::Poster:
        value = &s.tisk_obrazek;
        break;
    case TiskOption::Cast:
        value = &s.tisk_hraji;
        break;
    case TiskOption::Plot:
        value = &s.tisk_obsah;
        break;
    case TiskOption::Pages:
        value = &s.tisk_strankovani;
        break;
    case TiskOption::OriginalTitle:
        value = &s.tisk_originalni_nazev;
        break;
    }
    // An unchanged value neither writes the setting nor regenerates.
    if (!value || *value == on)
        return;
    *value = on;
    // While the window is closed the setting is only stored; the next shown() generates with it.
    if (m_open)
        generate();
}

void TiskLogic::extraDataClosed(const QString& fragment)
{
    m_fragment = fragment;
    saveExtraData(); // a failure is tried again when the program closes
    if (m_open)
        generate();
}

bool TiskLogic::saveExtraData() const
{
    return writeExtraData(m_services.dataDir, m_fragment);
}

void TiskLogic::pageLoaded()
{
    // Only a page path that generationFinished() kept enables printing and saving; a page that was
    // cut short or arrived after closing leaves both off.
    if (m_state.pagePath.isEmpty())
        return;
    m_state.printEnabled = true;
    m_state.saveEnabled = true;
    changed();
}

void TiskLogic::closed()
{
    m_open = false;
    m_worker.requestAbort();
    m_state.printEnabled = false;
    m_state.saveEnabled = false;
    changed();
}

QString TiskLogic::printHeader() const
{
    return joinHeaderParts(m_header[0], m_header[1], m_header[2]);
}

QString TiskLogic::printFooter() const
{
    return joinHeaderParts(m_footer[0], m_footer[1], m_footer[2]);
}

std::optional<QString> TiskLogic::save(FileChooser& chooser, Prompter& prompter)
{
    // Refused until pageLoaded() has run for a kept page.
    if (!m_state.saveEnabled)
        return std::nullopt;
    return Ulozit_export(chooser, prompter, m_services.dataDir,
                         m_services.listPath ? m_services.listPath() : QString(), generatedPage());
}

QString TiskLogic::generatedPage() const
{
    return m_services.dataDir + QString::fromUtf16(ExportTexts::PageFile);
}

// The worker calls this at the start of each generation, so films, options and fragment are a
// snapshot taken then; later changes arrive through a restart.
ExportInput TiskLogic::exportInput()
{
    ExportInput input;
    if (m_services.films)
        input.films = m_services.films();
    const Settings& s = m_services.settings;
    input.options = {s.tisk_obrazek, s.tisk_hraji, s.tisk_obsah, s.tisk_strankovani, s.tisk_originalni_nazev};
    input.fragment = m_fragment;
    return input;
}

void TiskLogic::generationStarted()
{
    // Resetting the whole state turns printing and saving off and drops the previous page path
    // until this generation finishes.
    m_state = TiskState{};
    m_state.progressVisible = true;
    changed();
}

void TiskLogic::generationProgress(int percent)
{
    // Ttisk already skips repeated percentages, so each call is a real change.
    m_state.progress = percent;
    changed();
}

void TiskLogic::generationFinished(const QString& pagePath)
{
    m_state.progressVisible = false;
    m_state.progress = 0;
    // A page cut short (restart, abort, failure) is not shown.
    m_state.pagePath = m_open ? pagePath : QString();
    changed();
}

int TiskLogic::measureText(const QString& text)
{
    // Without a measure function every text measures 0.
    return m_services.measure ? m_services.measure(text) : 0;
}

void TiskLogic::generate()
{
    if (!m_worker.requestGeneration())
        return; // the running generation restarts after its current film
    if (m_start) {
        // The caller runs the worker however it likes, and no thread is kept here.
        m_start([this] { m_worker.run(); });
        return;
    }
    if (m_thread)
        m_thread->wait(); // the last run has ended its loop; at most its return is left
    // Resetting the unique_ptr deletes the previous, already finished thread.
    m_thread.reset(QThread::create([this] { m_worker.run(); }));
    m_thread->start();
}

void TiskLogic::changed()
{
    // Suppressed once closing, so the widget is not called while this object is being destroyed.
    if (m_changed && !m_dispatcher.closing)
        m_changed();
}

} // namespace vidorka
