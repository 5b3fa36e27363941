/*
 * Connects the settings dialog's controls to fields of `Settings`. Pointer-to-member lookups let
 * each setter and its getter reach the same field. Most setters skip a value that is already
 * stored, and only some of them tell the `SettingsDialogHost` to refresh a view. `open()` sets
 * `m_userChanging` and clears the change marks; `setColumn`, the HD setters and the `AutoRemove`
 * choice do nothing while that flag is clear. `close()` clears the flag and then takes one of two
 * paths: it goes on with the first-start chain, or it restores the main window and runs the HD
 * recount and file reorder that were put off until now. The typed login and password stay in this
 * object and reach `Settings` only when the dialog closes.
 */
#include "app/SettingsDialogLogic.h"

#include "browsing/MainLayout.h"
#include "core/Prompter.h"
#include "core/Settings.h"

#include <QStringList>

namespace vidorka {

namespace {

// `AskForRating`, and any value that matches no case, both end at `vyzvat_k_ohodnoceni`, so the
// result always points at a real field.
bool Settings::*toggleMember(Toggle toggle)
{
    switch (toggle) {
    case Toggle::PreferPlayed:
        return &Settings::uprednostnit_prehrane;
    case Toggle::ShowPath:
        return &Settings::zobrazovat_cestu;
    case Toggle::ShowSize:
        return &Settings::zobrazovat_velikost;
    case Toggle::RememberPosition:
        return &Settings::pamatovat_pozici;
    case Toggle::RememberSize:
        return &Settings::pamatovat_velikost;
    case Toggle::RememberFilters:
        return &Settings::pamatovat_filtry;
    case Toggle::RememberSort:
        return &Settings::pamatovat_razeni;
    case Toggle::HighlightRow:
        return &Settings::oznacovat_radek_pod_mysi;
    case Toggle::SaveOnClose:
        return &Settings::automaticky_ulozit_pri_zavreni;
    case Toggle::PeriodicSave:
        return &Settings::automaticky_ukladat_prubezne;
    case Toggle::MarkWatched:
        return &Settings::automaticky_oznacit_zhlednuty;
    case Toggle::OnlyConnectedDisk:
        return &Settings::pokud_neexistuje_podminka_disk;
    case Toggle::WheelMovesRow:
        return &Settings::rolovat;
    case Toggle::OfferOpenLists:
        return &Settings::vybrat_seznam;
    case Toggle::Backups:
        return &Settings::zalohovat;
    case Toggle::AskForRating:
        break;
    }
    return &Settings::vyzvat_k_ohodnoceni;
}

// `Note`, and any value that matches no case, fall through to `poznamka`, so the result always
// points at a real field.
bool Settings::*columnMember(ColumnToggle column)
{
    switch (column) {
    case ColumnToggle::OriginalTitle:
        return &Settings::originalni_nazev;
    case ColumnToggle::BothRatings:
        return &Settings::obe_hodnoceni;
    case ColumnToggle::OwnRating:
        return &Settings::moje_hodnoceni;
    case ColumnToggle::Watched:
        return &Settings::zhlednuto;
    case ColumnToggle::WatchedDates:
        return &Settings::zhlednuto_s_datem;
    case ColumnToggle::Added:
        return &Settings::sloupec_pridano;
    case ColumnToggle::Custom1:
        return &Settings::vlastni1;
    case ColumnToggle::Custom2:
        return &Settings::vlastni2;
    case ColumnToggle::Custom3:
        return &Settings::vlastni3;
    case ColumnToggle::Note:
        break;
    }
    return &Settings::poznamka;
}

// Index 0 and index 1 pick the first two captions; every other index, including negative ones and
// indexes above 2, picks the third.
QString Settings::*captionMember(int index)
{
    switch (index) {
    case 0:
        return &Settings::vlastni1_nazev;
    case 1:
        return &Settings::vlastni2_nazev;
    default:
        return &Settings::vlastni3_nazev;
    }
}

} // namespace

int hoverDelayMs(int prejitNaRadekPodMysi)
{
    switch (prejitNaRadekPodMysi) {
    case 1:
        return 250;
    case 2:
        return 500;
    case 3:
        return 1000;
    default:
        return 0;
    }
}

// Each channel keeps only its low byte before it is shifted, so red 300 becomes 44. For example,
// red 0x12, green 0x34 and blue 0x56 give 0x563412.
quint32 hoverSettingFromRgb(int red, int green, int blue)
{
    return (quint32(blue & 0xff) << 16) | (quint32(green & 0xff) << 8) | quint32(red & 0xff);
}

bool hdKeySwallowed(const QString& text, bool hasSelection, HdKey key)
{
    // Backspace shortens the number, so it is never swallowed; Delete and typing over a selection
    // cannot make it longer.
    if (key != HdKey::Character || hasSelection)
        return false;
    // Surrounding spaces are trimmed first, so they do not count towards the limit. With "12345"
    // the sixth digit is swallowed; with "1234" it is let through.
    return text.trimmed().size() >= 5;
}

// The dialog edits working copies of the login and password, so a half-typed value is never stored
// before closing.
SettingsDialogLogic::SettingsDialogLogic(Settings& settings, Prompter& prompter, SettingsDialogHost& host,
                                         LauncherSetup launcher)
    : m_settings(settings), m_prompter(prompter), m_host(host), m_launcher(std::move(launcher)),
      m_loginText(settings.login), m_passwordText(settings.heslo)
{
    // Stored value 1 means ask. Values 2 and 3 both mean automatic removal, and 3 also ticks
    // remove-after-last. Any other value, including 0, means keep.
    switch (settings.pokud_neexistuje) {
    case 1:
        m_missingChoice = MissingChoice::Ask;
        break;
    case 2:
    case 3:
        m_missingChoice = MissingChoice::AutoRemove;
        break;
    default:
        m_missingChoice = MissingChoice::Keep;
        break;
    }
    m_removeFilmAfterLast = settings.pokud_neexistuje == 3;
}

void SettingsDialogLogic::open()
{
    // Anything the controls report before this call is being loaded into them, so the guarded
    // setters ignore it.
    m_userChanging = true;
    m_hdChanged = false;
    m_fileOrderChanged = false;
    m_loginEdited = false;
    m_passwordEdited = false;
}

void SettingsDialogLogic::close()
{
    m_userChanging = false;
    // The first-start path returns early, so it skips `restoreMainWindow` and also skips the HD
    // recount and file reorder, even if they were marked.
    if (m_host.firstStartPending()) {
        // Applied here too, so that a login typed at the first start is kept.
        applyCredentials();
        // The launcher question is asked only when the program was not installed from a package.
        if (!m_launcher.fromPackage)
            createLauncher();
        m_host.firstStartClosed();
        return;
    }
    m_host.restoreMainWindow();
    // The recount and reorder passes run once here rather than on every change of a spin box or
    // radio button.
    if (m_hdChanged)
        m_host.recountHd();
    if (m_fileOrderChanged)
        m_host.reorderFiles();
    applyCredentials();
}

void SettingsDialogLogic::applyCredentials()
{
    // An empty login also clears the password and marks it as edited, so a stored password is
    // removed together with its login.
    if (m_loginText.isEmpty())
        passwordChanged(QString());
    if (m_loginEdited) {
        m_settings.login = m_loginText;
        m_settings.rememberCredentials = !m_loginText.isEmpty();
    }
    if (m_passwordEdited)
        m_settings.heslo = m_passwordText;
}

void SettingsDialogLogic::setToggle(Toggle toggle, bool on)
{
    // This is a reference into `m_settings`, so the assignment below writes straight into the
    // settings.
    bool& value = m_settings.*toggleMember(toggle);
    if (value == on)
        return;
    value = on;
    // Only these four toggles refresh a view; every other toggle just stores its value.
    switch (toggle) {
    case Toggle::ShowPath:
    case Toggle::ShowSize:
        m_host.detailPanelChanged();
        break;
    case Toggle::HighlightRow:
        m_host.hoverHighlightChanged();
        break;
    case Toggle::PeriodicSave:
        m_host.periodicSaveChanged();
        break;
    case Toggle::WheelMovesRow:
        m_host.wheelModeChanged();
        break;
    default:
        break;
    }
}

bool SettingsDialogLogic::toggle(Toggle toggle) const
{
    return m_settings.*toggleMember(toggle);
}

void SettingsDialogLogic::setColumn(ColumnToggle column, bool on)
{
    // Calls made before `open()` or after `close()` come from loading the controls, not from the
    // user.
    if (!m_userChanging)
        return;
    bool& value = m_settings.*columnMember(column);
    if (value == on)
        return;
    // The required width is measured before and after the flip. For example, if it goes from 800
    // to 920, `delta` is 120; hiding that column again gives −120.
    const int before = requiredWidth(LayoutColumns::from(m_settings));
    value = on;
    const int delta = requiredWidth(LayoutColumns::from(m_settings)) - before;
    // Taken before the columns change: a window that grows to its new minimum size by itself must
    // not be widened twice.
    const QRect frame = m_host.mainWindowFrame();
    const QRect widened = widenForColumns(frame, m_host.workArea(), delta, m_host.mainWindowMaximised());
    m_host.columnsChanged();
    // The frame is set only when `widenForColumns` changed it.
    if (widened != frame)
        m_host.setMainWindowFrame(widened);
}

bool SettingsDialogLogic::column(ColumnToggle column) const
{
    return m_settings.*columnMember(column);
}

void SettingsDialogLogic::setCustomCaption(int index, const QString& text)
{
    // The index goes through `captionMember`, so an index outside 0–2 edits the third caption.
    QString& caption = m_settings.*captionMember(index);
    if (caption == text)
        return;
    caption = text;
    m_host.headerCaptionsChanged();
}

const QString& SettingsDialogLogic::customCaption(int index) const
{
    return m_settings.*captionMember(index);
}

void SettingsDialogLogic::setFileOrder(int razeniSouboru)
{
    // Nothing is refreshed now; `close()` reorders the files when `m_fileOrderChanged` is set.
    if (m_settings.razeni_souboru == razeniSouboru)
        return;
    m_settings.razeni_souboru = razeniSouboru;
    m_fileOrderChanged = true;
}

void SettingsDialogLogic::setHdFilmMin(int megabytes)
{
    // The value is taken only while the user is changing the controls; `m_hdChanged` then makes
    // `close()` recount HD.
    if (!m_userChanging || m_settings.HD_film_min == megabytes)
        return;
    m_settings.HD_film_min = megabytes;
    m_hdChanged = true;
}

void SettingsDialogLogic::setHdSeriesMin(int megabytes)
{
    if (!m_userChanging || m_settings.HD_serial_min == megabytes)
        return;
    m_settings.HD_serial_min = megabytes;
    m_hdChanged = true;
}

void SettingsDialogLogic::setHoverColour(quint32 barvaRadkuPodMysi)
{
    if (m_settings.barva_radku_pod_mysi == barvaRadkuPodMysi)
        return;
    m_settings.barva_radku_pod_mysi = barvaRadkuPodMysi;
    m_host.hoverHighlightChanged();
}

void SettingsDialogLogic::setHoverDelay(int prejitNaRadekPodMysi)
{
    if (m_settings.prejit_na_radek_pod_mysi == prejitNaRadekPodMysi)
        return;
    m_settings.prejit_na_radek_pod_mysi = prejitNaRadekPodMysi;
    // The host receives milliseconds: a stored 2 becomes 500. Any value outside 1–3 becomes 0,
    // which stops the timer.
    m_host.hoverDelayChanged(hoverDelayMs(prejitNaRadekPodMysi));
}

void SettingsDialogLogic::setPeriodicSaveMinutes(int minutes)
{
    if (m_settings.automaticky_ukladat_po == minutes)
        return;
    m_settings.automaticky_ukladat_po = minutes;
    m_host.periodicSaveChanged();
}

void SettingsDialogLogic::setUpdateMode(int aktualizace)
{
    // This value is stored without comparing it to the old one and without telling the host.
    m_settings.aktualizace = aktualizace;
}

// `Keep` and `Ask` always apply. `AutoRemove` applies only while the user is changing the
// controls, and it stores 3 or 2 depending on the remove-after-last tick.
void SettingsDialogLogic::chooseMissing(MissingChoice choice)
{
    switch (choice) {
    case MissingChoice::Keep:
        m_missingChoice = choice;
        m_settings.pokud_neexistuje = 0;
        break;
    case MissingChoice::Ask:
        m_missingChoice = choice;
        m_settings.pokud_neexistuje = 1;
        break;
    case MissingChoice::AutoRemove:
        if (!m_userChanging)
            return;
        m_missingChoice = choice;
        m_settings.pokud_neexistuje = m_removeFilmAfterLast ? 3 : 2;
        break;
    }
}

// Ticking stores 3 and selects `AutoRemove`, even while `m_userChanging` is clear. Unticking turns
// 3 into 2 only if `AutoRemove` is the current choice; otherwise only the flag changes and 0 or 1
// stays stored.
void SettingsDialogLogic::setRemoveFilmAfterLast(bool ticked)
{
    m_removeFilmAfterLast = ticked;
    if (ticked) {
        m_missingChoice = MissingChoice::AutoRemove;
        m_settings.pokud_neexistuje = 3;
    } else if (m_missingChoice == MissingChoice::AutoRemove) {
        m_settings.pokud_neexistuje = 2;
    }
}

void SettingsDialogLogic::loginChanged(const QString& text)
{
    // Only the working copy changes; `applyCredentials` writes it out at close if `m_loginEdited`
    // is set.
    m_loginText = text;
    m_loginEdited = true;
}

void SettingsDialogLogic::passwordChanged(const QString& text)
{
    m_passwordText = text;
    m_passwordEdited = true;
}

void SettingsDialogLogic::chooseLook(const QString& name)
{
    if (name == m_settings.vzhled)
        return;
    m_settings.vzhled = name;
    // The restart notice is shown at most once for the lifetime of this object.
    if (m_lookMessageShown)
        return;
    m_lookMessageShown = true;
    Question q;
    q.caption = SettingsTexts::LookCaption.toString();
    q.text = SettingsTexts::LookRestart.toString();
    q.icon = MessageIcon::Information;
    q.buttons = ButtonSet::Ok;
    m_prompter.ask(q);
}

void SettingsDialogLogic::createLauncher()
{
    enum : int
    {
        No = 0,
        OwnAccount = 1,
        AllAccounts = 2
    };
    // The question is asked again after each failed write for as long as the user chooses to
    // retry.
    for (;;) {
        Question q;
        q.caption = SettingsTexts::LauncherCaption.toString();
        q.text = SettingsTexts::LauncherQuestion.toString();
        q.icon = MessageIcon::Question;
        q.buttons = ButtonSet::Custom;
        q.captions =
            QStringList{SettingsTexts::LauncherNo.toString(), SettingsTexts::LauncherOwnAccount.toString(),
                        SettingsTexts::LauncherAllAccounts.toString()};
        q.defaultButton = No;
        const int answer = m_prompter.ask(q);
        // Any other answer, including `No`, returns without writing anything.
        if (answer != OwnAccount && answer != AllAccounts)
            return;
        QString folder = answer == OwnAccount ? m_launcher.userDesktop : m_launcher.allUsersFolder;
        // An empty own-desktop path falls back to `userDesktopFolder()`; the all-accounts folder
        // has no fallback.
        if (answer == OwnAccount && folder.isEmpty())
            folder = userDesktopFolder();
        // A non-empty result from `writeLauncher` counts as success; an empty one leads to the
        // retry question.
        if (!writeLauncher(folder, m_launcher).isEmpty())
            return;
        if (!askRetry(m_prompter, SettingsTexts::LauncherCaption.toString(),
                      SettingsTexts::LauncherFailed.toString()))
            return;
    }
}

} // namespace vidorka
