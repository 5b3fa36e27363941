// The main window's side of the settings dialog "Nastavení".
#include "adding/FileEntries.h"
#include "adding/HdCount.h"
#include "app/ui/Nastaveni_f.h"
#include "app/ui/Vidorka_f.h"
#include "browsing/GridRules.h"
#include "browsing/ui/FilmCellDelegate.h"
#include "browsing/ui/FilmGrid.h"
#include "browsing/ui/FilterBar.h"
#include "core/FilmList.h"
#include "sync/SyncController.h"
#include "sync/ui/WebAccountGroup.h"

#include <QCoreApplication>
#include <QScreen>

namespace vidorka {

void TForm1::buildSettingsDialog()
{
    LauncherSetup launcher;
    launcher.executable = QCoreApplication::applicationFilePath();
    launcher.dataDir = m_env.dataDir;
    launcher.iconSource = QStringLiteral(":/velikost_32");
    auto* account = new sync::WebAccountGroup(*m_sync, *m_env.clock);
    m_settingsDialog =
        new SettingsDialog(m_settings, *m_prompter, *this, launcher, {&templates(), account}, this);
    m_commands->onTriggered(Command::SettingsDialog, [this] { openSettings(); });
    connect(m_sync.get(), &sync::SyncController::settingsRequested, this, &TForm1::openSettings);
}

void TForm1::openSettings()
{
    setEnabled(false);
    m_settingsDialog->showDialog();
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

void TForm1::recountHd()
{
    for (int row = 1; row <= m_films->filmCount(); ++row)
        Zkontrolovat_HD(*m_films, row, m_settings);
}

void TForm1::reorderFiles()
{
    for (int row = 1; row <= m_films->filmCount(); ++row)
        Usporadat_soubory(*m_films, row, m_settings);
}

void TForm1::firstStartClosed()
{
    m_firstStart = false;
    // The main window stays disabled: the add dialog opens here once it exists.
}

void TForm1::restoreMainWindow()
{
    setEnabled(true);
    if (m_grid->isEnabled())
        m_grid->setFocus();
}

} // namespace vidorka
