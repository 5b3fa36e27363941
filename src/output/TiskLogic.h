#pragma once

#include "core/UiDispatcher.h"
#include "output/Ttisk.h"

#include <QObject>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace vidorka {

class FileChooser;
class Prompter;
struct Settings;

// Fixed texts of the "Export / Tisk" and "Další údaje" windows.
namespace TiskTexts {
inline constexpr char16_t Caption[] = u"Export / Tisk";
inline constexpr char16_t Print[] = u"Vytisknout";
inline constexpr char16_t Save[] = u"Uložit";
inline constexpr char16_t ExtraData[] = u"Další údaje";
inline constexpr char16_t Close[] = u"Zavřít";
inline constexpr char16_t Poster[] = u"Obrázek";
inline constexpr char16_t Cast[] = u"Hrají";
inline constexpr char16_t Plot[] = u"Obsah";
inline constexpr char16_t Pages[] = u"Stránkování";
inline constexpr char16_t OriginalTitle[] = u"Originální název";
inline constexpr char16_t Header[] = u"Záhlaví:";
inline constexpr char16_t Footer[] = u"Zápatí:";
inline constexpr char16_t ExtraDataHint[] = u"Tyto údaje budou vloženy vpravo. Formát je HTML.";
inline constexpr char16_t ExtraDataPlaceholders[] =
    u"%moje\n%poznamka\n%vlastni1\n%vlastni2\n%vlastni3\n%soubory\n%HD\n%sirka\n%vyska\n%audio_format\n"
    u"%audio_kanaly\n%jazyky\n%jazyky_kanaly\n%jazyky_kanaly_formaty\n%CZ_SK";
} // namespace TiskTexts

// The five check boxes of the window, each backed by its tisk_* setting.
enum class TiskOption
{
    Poster,
    Cast,
    Plot,
    Pages,
    OriginalTitle
};

// What the window shows; the widget reads it after every change.
struct TiskState
{
    bool printEnabled = false;
    bool saveEnabled = false;
    bool progressVisible = false;
    int progress = 0;
    QString pagePath; // set when a page is ready to be loaded into the view
};

// The decisions of "Export / Tisk" and its "Další údaje" fragment, without widgets: options kept
// in the settings, generations of Ttisk started, restarted and aborted, header and footer, saving.
// Lives on the UI thread; the generation runs on a thread it owns.
class TiskLogic final : public TtiskHost
{
public:
    struct Services
    {
        QString dataDir;
        Settings& settings;
        // The films to export (marked, else shown), copied on the UI thread.
        std::function<std::vector<FilmRecord>()> films;
        std::function<QString()> listPath;
        // Height of word-wrapped text in Arial 7 pt, 660 px wide.
        std::function<int(const QString&)> measure;
        ExportMediaSource* media = nullptr;
    };
    // Without a dispatcher and a start function (tests pass both), the generation runs on a
    // QThread owned by this object and reaches the UI thread through a queued call.
    explicit TiskLogic(Services services, UiDispatcher* dispatcher = nullptr,
                       std::function<void(std::function<void()>)> start = {});
    ~TiskLogic() override;
    TiskLogic(const TiskLogic&) = delete;
    TiskLogic& operator=(const TiskLogic&) = delete;

    // Called after every change of the state.
    void setChangedCallback(std::function<void()> changed) { m_changed = std::move(changed); }
    const TiskState& state() const { return m_state; }

    bool option(TiskOption option) const;
    std::array<QString, 3>& header() { return m_header; }
    std::array<QString, 3>& footer() { return m_footer; }
    const QString& fragment() const { return m_fragment; }

    // The window is shown: the header's centre names the list; a page is generated.
    void shown();
    // A check box changed: stored, and a new page (or a restart of the running generation).
    void setOption(TiskOption option, bool on);
    // "Zavřít" of "Další údaje": the fragment is kept, written, and a new page generated.
    void extraDataClosed(const QString& fragment);
    // Writes "další údaje.htm" (also when the program closes).
    bool saveExtraData() const;
    // The view has loaded the page.
    void pageLoaded();
    // The window closes: a running generation is aborted; printing and saving are disabled.
    void closed();

    // The three-part header and footer that printing draws ("&b" between the parts).
    QString printHeader() const;
    QString printFooter() const;
    // "Uložit": the save dialog, overwrite question and retry; the written path.
    std::optional<QString> save(FileChooser& chooser, Prompter& prompter);
    QString generatedPage() const;

    bool generating() const { return m_worker.running(); }

    // TtiskHost (UI thread, called by the worker through the dispatcher)
    ExportInput exportInput() override;
    void generationStarted() override;
    void generationProgress(int percent) override;
    void generationFinished(const QString& pagePath) override;
    int measureText(const QString& text) override;

private:
    void generate();
    void changed();

    // Forwards the worker's calls until the window goes away; then drops them, so that the
    // destructor can wait for the worker without the worker waiting for it.
    class ClosingDispatcher final : public UiDispatcher
    {
    public:
        explicit ClosingDispatcher(UiDispatcher& target) : m_target(target) {}
        void runBlocking(const std::function<void()>& fn) override;
        std::atomic<bool> closing{false};

    private:
        UiDispatcher& m_target;
    };

    Services m_services;
    QObject m_uiContext; // the worker's calls are queued to it (UI thread)
    std::unique_ptr<UiDispatcher> m_ownDispatcher;
    ClosingDispatcher m_dispatcher;
    std::function<void(std::function<void()>)> m_start;
    Ttisk m_worker;
    std::unique_ptr<QThread> m_thread;
    TiskState m_state;
    std::array<QString, 3> m_header;
    std::array<QString, 3> m_footer;
    QString m_fragment;
    bool m_open = false;
    std::function<void()> m_changed;
};

} // namespace vidorka
