/*
 * Runs export generations on whichever thread calls run(), looping until a generation ends without
 * a restart request. Each pass takes its input and reports start, text heights, progress and the
 * finished page through UiDispatcher::runBlocking, so every TtiskHost call happens on the UI
 * thread while the worker waits. m_state guards m_running and the end-of-loop decision against
 * requestGeneration(). A request arriving just as a run ends therefore either restarts it or finds
 * it stopped. m_restart and m_abort are atomics that the export polls through hooks.stop.
 */
#include "output/Ttisk.h"

#include "core/UiDispatcher.h"

namespace vidorka {

Ttisk::Ttisk(QString dataDir, UiDispatcher& dispatcher, TtiskHost& host, ExportMediaSource* media)
    : m_dataDir(std::move(dataDir)), m_dispatcher(dispatcher), m_host(host), m_media(media)
{}

bool Ttisk::requestGeneration()
{
    // The restart check in run() takes the same lock, so a restart set here either loops that run
    // again or is made after m_running is false, in which case the caller gets true.
    const std::lock_guard lock(m_state);
    if (m_running) {
        m_restart = true;
        return false;
    }
    m_running = true;
    return true;
}

bool Ttisk::running() const
{
    const std::lock_guard lock(m_state);
    return m_running;
}

void Ttisk::run()
{
    {
        const std::lock_guard lock(m_state);
        // Set here too, so running() is true for a run started without requestGeneration().
        m_running = true;
    }
    m_generations = 0;
    for (;;) {
        // Both requests are cleared at the start of each pass; one set after this point stops the
        // pass through hooks.stop.
        m_abort = false;
        m_restart = false;
        ++m_generations;
        ExportInput input;
        m_dispatcher.runBlocking([&] {
            m_host.generationStarted();
            input = m_host.exportInput();
        });

        // Starts at -1 so the first report, even 0, is sent; a repeated percentage is not
        // forwarded.
        int shownPercent = -1;
        ExportHooks hooks;
        hooks.media = m_media;
        hooks.linkPosters = true; // "tisk.htm" is written in the data folder
        // The host measures each height on the UI thread while the worker blocks until it returns.
        hooks.measure = [&](const QString& text) {
            int height = 0;
            m_dispatcher.runBlocking([&] { height = m_host.measureText(text); });
            return height;
        };
        hooks.progress = [&](int percent) {
            if (percent == shownPercent)
                return;
            shownPercent = percent;
            m_dispatcher.runBlocking([&] { m_host.generationProgress(percent); });
        };
        hooks.stop = [&] {
            return m_abort || m_restart;
        };

        m_error.clear();
        const std::optional<QByteArray> page = buildExportPage(m_dataDir, input, hooks, &m_error);
        // A page cut short by a restart is not shown: the next generation replaces it at once.
        QString shown;
        // shown stays empty unless a page was both built and written.
        if (page && writeExportPage(m_dataDir, *page, &m_error))
            shown = m_dataDir + QString::fromUtf16(ExportTexts::PageFile);
        m_dispatcher.runBlocking([&] { m_host.generationFinished(shown); });
        const std::lock_guard lock(m_state);
        // An abort ends the run even when a restart was asked; otherwise a restart set at any time
        // before this lock starts another generation.
        if (!m_restart || m_abort) {
            m_running = false;
            return;
        }
    }
}

} // namespace vidorka
