#pragma once

#include "app/DesktopLauncher.h"

#include <QRect>
#include <QString>
#include <QStringView>
#include <array>

namespace vidorka {

class Prompter;
struct Settings;

namespace SettingsTexts {
inline constexpr QStringView Caption = u"Nastavení";
inline constexpr QStringView Command = u"Nasta&vení";
inline constexpr QStringView CommandHint = u"Otevře nabídku nastavení";
inline constexpr QStringView Ok = u"OK";
inline constexpr QStringView CreateLauncher = u"Vytvořit zástupce na ploše";
inline constexpr QStringView LookCaption = u"Změna vzhledu";
inline constexpr QStringView LookRestart = u"Změna vzhledu se projeví po restartu programu.";
inline constexpr QStringView LauncherCaption = u"Vytvoření zástupce na ploše";
inline constexpr QStringView LauncherQuestion =
    u"Chcete vytvořit zástupce na ploše?\rPokud máte omezená práva na počítači (např. ve škole či v "
    u"práci),\rtak je doporučeno vytvořit zástupce jen pro svůj účet.";
inline constexpr QStringView LauncherNo = u"&Ne";
inline constexpr QStringView LauncherOwnAccount = u"Jen pro &svůj účet";
inline constexpr QStringView LauncherAllAccounts = u"Pro &všechny účty";
inline constexpr QStringView LauncherFailed = u"Nepodařilo se vytvořit zástupce. Přejete si to zkusit znovu?";
} // namespace SettingsTexts

// The looks "Vzhled:" offers: the platform's own and our two, as the setting "vzhled" stores them.
inline constexpr std::array<QStringView, 3> LookNames = {u"Windows", u"Auric", u"Amakrits"};
// What the list shows for a look: the platform's own is "Systémový" (this is not Windows).
inline QString lookCaption(QStringView name)
{
    return name == u"Windows" ? QStringLiteral("Systémový") : name.toString();
}

// The row-under-mouse delay of the setting prejit_na_radek_pod_mysi in ms; 0: the timer stops.
int hoverDelayMs(int prejitNaRadekPodMysi);
// barva_radku_pod_mysi from colour channels (blue in the high byte).
quint32 hoverSettingFromRgb(int red, int green, int blue);

// The HD spin boxes take at most five digits.
enum class HdKey
{
    Character, // a printable character typed
    Backspace,
    Delete,
    Other // arrows, Enter and the like
};
bool hdKeySwallowed(const QString& text, bool hasSelection, HdKey key);

// The settings dialog's check boxes that only store their setting (or refresh one view).
enum class Toggle
{
    PreferPlayed,      // uprednostnit_prehrane
    ShowPath,          // zobrazovat_cestu
    ShowSize,          // zobrazovat_velikost
    RememberPosition,  // pamatovat_pozici
    RememberSize,      // pamatovat_velikost
    RememberFilters,   // pamatovat_filtry
    RememberSort,      // pamatovat_razeni
    HighlightRow,      // oznacovat_radek_pod_mysi
    SaveOnClose,       // automaticky_ulozit_pri_zavreni
    PeriodicSave,      // automaticky_ukladat_prubezne
    MarkWatched,       // automaticky_oznacit_zhlednuty
    OnlyConnectedDisk, // pokud_neexistuje_podminka_disk
    WheelMovesRow,     // rolovat ("Po filmu (kolečko = šipky)")
    OfferOpenLists,    // vybrat_seznam ("Nabídnout otevřené seznamy")
    Backups,           // zalohovat
    AskForRating       // vyzvat_k_ohodnoceni
};

// The controls of the group "Zobrazovat" (and "Zobrazovat" of the own rating) that show or hide grid
// columns.
enum class ColumnToggle
{
    OriginalTitle, // originalni_nazev
    BothRatings,   // obe_hodnoceni
    OwnRating,     // moje_hodnoceni
    Watched,       // zhlednuto
    WatchedDates,  // zhlednuto_s_datem
    Added,         // sloupec_pridano
    Custom1,       // vlastni1
    Custom2,       // vlastni2
    Custom3,       // vlastni3
    Note           // poznamka
};

// The radio buttons of "Kontrola souborů - pokud neexistuje".
enum class MissingChoice
{
    Keep,      // "Neodebírat"
    Ask,       // "Zeptat se"
    AutoRemove // "Automaticky odebrat"
};

// What the settings dialog asks of the main window.
class SettingsDialogHost
{
public:
    virtual ~SettingsDialogHost() = default;
    // The grid's columns, their header captions and the filter controls follow the settings.
    virtual void columnsChanged() = 0;
    // Only the header captions (a custom column's name).
    virtual void headerCaptionsChanged() = 0;
    // The main window's outer rectangle, the work area of its screen, and whether it is maximised.
    virtual QRect mainWindowFrame() const = 0;
    virtual QRect workArea() const = 0;
    virtual bool mainWindowMaximised() const = 0;
    // The main window widened or narrowed for a shown or hidden column (outer rectangle).
    virtual void setMainWindowFrame(const QRect& frame) = 0;
    // "S cestou", "S velikostí": the detail panel is shown again.
    virtual void detailPanelChanged() = 0;
    // "Označovat", "Barvou": the hover highlight and the colours derived from it.
    virtual void hoverHighlightChanged() = 0;
    // The row-under-mouse timer: stopped (0) or started with this period.
    virtual void hoverDelayChanged(int milliseconds) = 0;
    // "Pouze pohled" / "Po filmu": the grid's wheel mode.
    virtual void wheelModeChanged() = 0;
    // "Ukládat seznam po": the periodic save starts, stops or takes its new period.
    virtual void periodicSaveChanged() = 0;
    // Zkontrolovat_HD and Usporadat_soubory over every film.
    virtual void recountHd() = 0;
    virtual void reorderFiles() = 0;
    // The first start's wizard opened the dialog: closing goes on with the first-start chain.
    virtual bool firstStartPending() const = 0;
    // Closing at the first start: the first-start state ends, the main window stays disabled and
    // the add dialog opens.
    virtual void firstStartClosed() = 0;
    // Closing otherwise: the main window is enabled and its grid focused when enabled.
    virtual void restoreMainWindow() = 0;
};

// The settings dialog's decisions: what each control stores, when the main window is re-laid and
// widened, the change marks and what closing does. Widget-free; UI thread. Lives for the run, so
// the look message is shown once per run.
class SettingsDialogLogic final
{
public:
    SettingsDialogLogic(Settings& settings, Prompter& prompter, SettingsDialogHost& host,
                        LauncherSetup launcher);
    SettingsDialogLogic(const SettingsDialogLogic&) = delete;
    SettingsDialogLogic& operator=(const SettingsDialogLogic&) = delete;

    const Settings& settings() const { return m_settings; }

    // Shown by the main window: the user changes the controls from now on; the marks start clear.
    void open();
    // The eight closing steps.
    void close();
    bool userChanging() const { return m_userChanging; }

    bool hdChanged() const { return m_hdChanged; }
    bool fileOrderChanged() const { return m_fileOrderChanged; }
    bool loginEdited() const { return m_loginEdited; }
    bool passwordEdited() const { return m_passwordEdited; }

    void setToggle(Toggle toggle, bool on);
    bool toggle(Toggle toggle) const;
    // Shows or hides a column and widens or narrows the main window (only while the user changes).
    void setColumn(ColumnToggle column, bool on);
    bool column(ColumnToggle column) const;
    // A custom column's caption field (index 0–2); works also while the flag is clear.
    void setCustomCaption(int index, const QString& text);
    const QString& customCaption(int index) const;

    // "Řadit od nejmenších" (0) / "Řadit od největších" (1).
    void setFileOrder(int razeniSouboru);
    // The HD spin boxes (only while the user changes).
    void setHdFilmMin(int megabytes);
    void setHdSeriesMin(int megabytes);
    void setHoverColour(quint32 barvaRadkuPodMysi);
    void setHoverDelay(int prejitNaRadekPodMysi);
    void setPeriodicSaveMinutes(int minutes);
    // "Automaticky" / "Ptát se" / "Ruční (O programu...)".
    void setUpdateMode(int aktualizace);

    // "Kontrola souborů - pokud neexistuje".
    void chooseMissing(MissingChoice choice);
    void setRemoveFilmAfterLast(bool ticked);
    MissingChoice missingChoice() const { return m_missingChoice; }
    bool removeFilmAfterLast() const { return m_removeFilmAfterLast; }

    // The ČSFD fields "Login:" and "Heslo:".
    void loginChanged(const QString& text);
    void passwordChanged(const QString& text);
    const QString& loginText() const { return m_loginText; }
    const QString& passwordText() const { return m_passwordText; }
    bool passwordEnabled() const { return !m_loginText.isEmpty(); }

    // "Vzhled:": a different name is stored; the first such change of the run tells that it applies
    // at the next start.
    void chooseLook(const QString& name);

    // "Vytvořit zástupce na ploše": the question, the launcher, and the retry on failure.
    void createLauncher();

private:
    // Steps 6–8 of closing.
    void applyCredentials();

    Settings& m_settings;
    Prompter& m_prompter;
    SettingsDialogHost& m_host;
    LauncherSetup m_launcher;
    bool m_userChanging = false;
    bool m_hdChanged = false;
    bool m_fileOrderChanged = false;
    bool m_loginEdited = false;
    bool m_passwordEdited = false;
    MissingChoice m_missingChoice = MissingChoice::Keep;
    bool m_removeFilmAfterLast = false;
    QString m_loginText;
    QString m_passwordText;
    bool m_lookMessageShown = false;
};

} // namespace vidorka
