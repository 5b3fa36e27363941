// The main window's synchronisation and clipboard commands.
#include "app/ui/Vidorka_f.h"
#include "browsing/Keys.h"
#include "browsing/ui/FilmGrid.h"
#include "core/Clock.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/UiDispatcher.h"
#include "media/MediaInfoFile.h"
#include "output/ClipboardCopy.h"
#include "output/ui/CopyToClipboard.h"
#include "output/ui/TemplateEditorGroup.h"
#include "output/ui/Tisk_f.h"
#include "sync/SyncController.h"
#include "sync/ui/Synchronizace_f.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace vidorka {

// The controller borrows m_films, m_prompter, m_uiDispatcher and the clock, so these must be built
// first. While a run goes on, the window is busy and the Sync command is off.
void TForm1::buildSync()
{
    m_sync = std::make_unique<sync::SyncController>(
        sync::SyncController::Services{*m_films, m_settings, *m_prompter, *m_uiDispatcher, *m_env.clock,
                                       Endpoints::fromEnvironment(), m_env.dataDir},
        this);
    m_syncWindow = new sync::Synchronizace_f(*m_sync, this);
    connect(m_sync.get(), &sync::SyncController::webPageRequested, this,
            &sync::Synchronizace_f::openInBrowser);
    connect(m_sync.get(), &sync::SyncController::runningChanged, this, [this](bool running) {
        setBusy(running);
        m_commands->setEnabled(Command::Sync, !running);
    });
    connect(m_sync.get(), &sync::SyncController::closeMainWindow, this, &QWidget::close);
    m_commands->onTriggered(Command::Sync, [this] { m_sync->Synchronizovat(); });
}

// Each saved list path is passed on to the sync controller.
void TForm1::listSaved(const QString& path)
{
    m_sync->listSaved(path);
}

// The editors are made on first use and kept hidden until the settings dialog reparents and shows
// them.
TemplateEditorGroup& TForm1::templates()
{
    // The settings dialog shows the same editors; copying needs only their templates.
    if (!m_templates) {
        m_templates = new TemplateEditorGroup(m_settings.sablona, m_env.dataDir, *m_prompter, this);
        m_templates->hide();
    }
    return *m_templates;
}

void TForm1::buildExport()
{
    m_commands->onTriggered(Command::Export, [this] {
        // The export window opens only when mediaLibraryAvailable() is true.
        if (mediaLibraryAvailable())
            exportWindow()->exec();
    });
}

Tisk_f* TForm1::exportWindow()
{
    // Made when first needed: the web view starts a browser engine, which most runs never use.
    if (m_export)
        return m_export;
    Tisk_f::Services services{m_env.dataDir,
                              m_settings,
                              *m_prompter,
                              *m_chooser,
                              [this] {
                                  // The shown rows are 1-based, so row r is element r - 1 of all
                                  // films. rowsToOutput picks which of the shown rows are output.
                                  std::vector<FilmRecord> films;
                                  const std::vector<FilmRecord>& all = m_films->films();
                                  for (const int row : rowsToOutput(all, m_grid->shownFilmRows()))
                                      films.push_back(all[std::size_t(row - 1)]);
                                  return films;
                              },
                              [this] {
                                  return m_films->path();
                              }};
    m_export = new Tisk_f(std::move(services), this);
    connect(m_export, &Tisk_f::closedToGrid, this, [this] {
        if (m_grid->isEnabled())
            m_grid->setFocus();
    });
    return m_export;
}

// Only a focused QLineEdit or QTextEdit counts as a text field here. copyRoute chooses between
// that field's selection, the films through the film template, and nothing at all.
void TForm1::copyCommand()
{
    const QWidget* focus = QApplication::focusWidget();
    const auto* line = qobject_cast<const QLineEdit*>(focus);
    const auto* text = qobject_cast<const QTextEdit*>(focus);
    const bool hasSelection =
        (line && line->hasSelectedText()) || (text && text->textCursor().hasSelection());
    switch (copyRoute(hasSelection, line || text, !templates().filmTemplateEmpty())) {
    case CopyRoute::FocusedText:
        // The focus widget was cast as const, so the const is removed to call copy().
        if (line)
            const_cast<QLineEdit*>(line)->copy();
        else if (text)
            const_cast<QTextEdit*>(text)->copy();
        break;
    case CopyRoute::Films:
        copyFilmsToClipboard(templates(), m_films->films(), m_grid->shownFilmRows());
        break;
    case CopyRoute::Nothing:
        break;
    }
}

} // namespace vidorka
