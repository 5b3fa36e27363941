// The main window's side of the settings dialog "Nastavení".
#include "adding/FileEntries.h"
#include "adding/HdCount.h"
#include "app/AboutBox.h"
#include "app/PortableCopy.h"
#include "app/ui/MainCommands.h"
#include "app/ui/Nastaveni_f.h"
#include "app/ui/O_programu_f.h"
#include "app/ui/Pruvodce_f.h"
#include "app/ui/Vidorka_f.h"
#include "browsing/GridRules.h"
#include "browsing/ui/FilmCellDelegate.h"
#include "browsing/ui/FilmGrid.h"
#include "browsing/ui/FilterBar.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/KeychainSecretStore.h"
#include "core/Version.h"
#include "sync/SyncController.h"
#include "sync/ui/WebAccountGroup.h"
#include "update/Install.h"
#include "update/UpdateController.h"
#include "update/Versions.h"

#include <QCoreApplication>
#include <QScreen>
#include <QTimer>

namespace vidorka {

// Both the Settings command and the sync controller's request open the same dialog, so m_sync must
// already exist here.
void TForm1::buildSettingsDialog()
{
    m_commands->onTriggered(Command::SettingsDialog, [this] { openSettings(); });
    connect(m_sync.get(), &sync::SyncController::settingsRequested, this, &TForm1::openSettings);
}

// Made when first opened, and with it the clipboard templates' editors it shows.
SettingsDialog* TForm1::settingsDialog()
{
    if (m_settingsDialog)
        return m_settingsDialog;
    // The launcher setup notes whether the executable is a system-package copy.
    LauncherSetup launcher;
    launcher.executable = QCoreApplication::applicationFilePath();
    launcher.dataDir = m_env.dataDir;
    launcher.iconSource = QStringLiteral(":/velikost_32");
    launcher.fromPackage = update::isSystemPackageCopy(launcher.executable);
    // The account group is made together with the dialog and handed over with the shared template
    // editors; the dialog reparents both.
    auto* account = new sync::WebAccountGroup(*m_sync, *m_env.clock);
    m_settingsDialog =
        new SettingsDialog(m_settings, *m_prompter, *this, launcher, {&templates(), account}, this);
    return m_settingsDialog;
}

namespace {

// Without the update logic (tests, or checks switched off) the About box offers nothing to do.
class NoUpdatesAbout final : public AboutUpdates
{
public:
    void aboutShown(bool) override {}
    void checkOrUpdate() override {}
    QString buttonText() const override { return {}; }
    bool buttonVisible() const override { return false; }
    QString statusText() const override { return {}; }
};

} // namespace

void TForm1::buildShell()
{
    // The main window is disabled while the About box is up and enabled again through its closed
    // signal. The box is told to show its first-run form only when no settings file existed and
    // this is not the first start.
    m_commands->onTriggered(Command::About, [this] {
        setEnabled(false);
        AboutWindow* about = aboutWindow();
        about->setEnabled(true);
        about->showAbout(!m_settingsFileExisted && !m_firstStart);
    });
    m_commands->setEnabled(Command::About, true);

    m_commands->onTriggered(Command::PortableCopy, [this] {
        PortableCopy copy(
            {QCoreApplication::applicationFilePath(), m_env.dataDir}, *m_env.secrets,
            [](const QString& dataDir) { return std::make_unique<KeychainSecretStore>(dataDir); });
        copy.Vytvorit_prenosnou_verzi(*m_prompter, *m_chooser);
        // Focus goes back to the grid only when the grid is enabled.
        if (m_grid->isEnabled())
            m_grid->setFocus();
    });
    m_commands->setEnabled(Command::PortableCopy, true);
}

// Made when first shown: most runs never show the wizard.
WizardWindow* TForm1::wizard()
{
    if (m_wizard)
        return m_wizard;
    m_wizard = new WizardWindow(m_env.dataDir, this);
    connect(m_wizard, &WizardWindow::closed, this, [this](WizardClosed what) {
        switch (what) {
        case WizardClosed::OpenSettings:
            // The first start goes on in the settings dialog; the main window stays disabled.
            openSettings();
            break;
        case WizardClosed::FirstStartEnded:
            m_firstStart = false;
            restoreMainWindow();
            break;
        case WizardClosed::Ordinary:
            restoreMainWindow();
            break;
        }
    });
    // Minimising the wizard enables the main window again and minimises it too.
    connect(m_wizard, &WizardWindow::minimised, this, [this] {
        setEnabled(true);
        showMinimized();
    });
    return m_wizard;
}

// Made when first shown, with the update state of that moment.
AboutWindow* TForm1::aboutWindow()
{
    if (m_about)
        return m_about;
    // The update adapter is chosen once, when the box is first made.
    if (m_updates)
        m_aboutUpdates = std::make_unique<UpdateControllerAbout>(*m_updates);
    else
        m_aboutUpdates = std::make_unique<NoUpdatesAbout>();
    m_about =
        new AboutWindow(update::Verze_s_datem(programVersion()), m_endpoints->webBase, *m_aboutUpdates, this);
    if (m_updates)
        connect(m_updates.get(), &update::UpdateController::statusChanged, m_about,
                &AboutWindow::refreshStatus);
    connect(m_about, &AboutWindow::closed, this, &TForm1::restoreMainWindow);
    connect(m_about, &AboutWindow::wizardRequested, this, [this] { showWizardLater(false); });
    return m_about;
}

// The main window is disabled at once, and the wizard is made and shown 1 ms later, after the
// current event returns.
void TForm1::showWizardLater(bool firstStart)
{
    setEnabled(false);
    QTimer::singleShot(1, this, [this, firstStart] {
        // Above the disabled main window the wizard stays usable.
        WizardWindow* window = wizard();
        window->setEnabled(true);
        window->showWizard(firstStart);
    });
}

void TForm1::openSettings()
{
    setEnabled(false);
    settingsDialog()->showDialog();
}

void TForm1::columnsChanged()
{
    m_films->Nazvy_sloupcu(m_settings);
    m_filterBar->applySettings(m_settings);
    applyColumnVisibility();
}

void TForm1::headerCaptionsChanged()
{
    m_films->Nazvy_sloupcu(m_settings);
}

QRect TForm1::workArea() const
{
    return screen() ? screen()->availableGeometry() : QRect();
}

// The frame size includes the decorations, which are taken off before resizing. A 1200-pixel frame
// on a window whose outer width is 1016 and inner width 1000 gives a width of 1184.
void TForm1::setMainWindowFrame(const QRect& frame)
{
    const QRect outer = frameGeometry();
    resize(frame.width() - (outer.width() - width()), frame.height() - (outer.height() - height()));
    move(frame.topLeft());
}

void TForm1::detailPanelChanged()
{
    currentFilmChanged();
}

void TForm1::hoverHighlightChanged()
{
    m_cells->setHover(deriveHoverColours(colourFromSetting(m_settings.barva_radku_pod_mysi)),
                      m_settings.oznacovat_radek_pod_mysi);
    m_grid->viewport()->update();
}

void TForm1::hoverDelayChanged(int)
{
    // The row-under-mouse timer takes hoverDelayMs(m_settings.prejit_na_radek_pod_mysi) when it exists.
}

void TForm1::wheelModeChanged()
{
    m_grid->setWheelMovesSelection(m_settings.rolovat);
}

// Film rows are 1-based, from 1 to filmCount inclusive.
void TForm1::recountHd()
{
    for (int row = 1; row <= m_films->filmCount(); ++row)
        Zkontrolovat_HD(*m_films, row, m_settings);
}

// Each row is reordered with the file order held in m_settings.
void TForm1::reorderFiles()
{
    for (int row = 1; row <= m_films->filmCount(); ++row)
        Usporadat_soubory(*m_films, row, m_settings);
}

void TForm1::firstStartClosed()
{
    m_firstStart = false;
    // The first start ends in the add dialog: the first films come next.
    openAddDialog({});
}

// The grid gets focus back only if it is enabled.
void TForm1::restoreMainWindow()
{
    setEnabled(true);
    if (m_grid->isEnabled())
        m_grid->setFocus();
}

} // namespace vidorka
