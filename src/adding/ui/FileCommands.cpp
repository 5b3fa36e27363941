/*
 * Connects the main window's file commands to the film list. It owns the ignored-missing list and
 * the relocation logic, creates their two dialogs once, and turns each command's result into a
 * FilesChange for the callback. report fills the fields every change carries, namely whether the
 * ignored-missing command is enabled and whether the list is empty, so each command sets only what
 * it altered. Signals from the dialogs take the same path.
 */
#include "adding/ui/FileCommands.h"

#include "adding/FilmRemoval.h"
#include "adding/MissingFiles.h"
#include "adding/Relocation.h"
#include "adding/ui/Ignorovane_neexistujici_f.h"
#include "adding/ui/Zmenit_umisteni_f.h"
#include "core/FilmList.h"
#include "core/Prompter.h"

namespace vidorka {

// Members are built in declaration order, so m_ignored and m_relocation exist before the dialogs
// that take references to them, and m_volumes starts at the system probe.
FileCommands::FileCommands(FilmList& films, Settings& settings, Prompter& prompter, FileChooser& chooser,
                           UiDispatcher& ui, QStringList& ignoredMissing, QWidget* parent,
                           ChangeCallback changed)
    : QObject(parent), m_films(films), m_settings(settings), m_prompter(prompter), m_chooser(chooser),
      m_ignored(std::make_unique<IgnoredMissing>(ignoredMissing, films)),
      m_systemVolumes(std::make_unique<SystemVolumes>()), m_volumes(m_systemVolumes.get()),
      m_relocation(std::make_unique<Relocation>(films, settings, prompter, ui)),
      m_ignoredWindow(new IgnoredMissingDialog(*m_ignored, parent)),
      m_relocationWindow(new RelocationDialog(*m_relocation, chooser, parent)), m_changed(std::move(changed))
{
    // Editing the ignored-missing list touches no film rows, so an otherwise empty change is
    // reported only to update the enabled state and the empty flag.
    connect(m_ignoredWindow, &IgnoredMissingDialog::listChanged, this, [this] { report({}); });
    connect(m_relocationWindow, &RelocationDialog::filmsChanged, this, [this](bool marksCleared) {
        FilesChange change;
        change.table = true;
        change.marksCleared = marksCleared;
        report(change);
    });
}

FileCommands::~FileCommands()
{
    // The windows outlive this object as children of the main window; they use its logic.
    delete m_relocationWindow;
    delete m_ignoredWindow;
}

void FileCommands::setVolumeProbe(const VolumeProbe* probe)
{
    // Passing null restores the system probe, so a test can install its own probe and later remove
    // it.
    m_volumes = probe ? probe : m_systemVolumes.get();
}

bool FileCommands::ignoredMissingEnabled() const
{
    return !m_ignored->isEmpty();
}

void FileCommands::report(FilesChange change)
{
    change.ignoredMissingEnabled = ignoredMissingEnabled();
    change.listEmpty = m_films.filmCount() == 0;
    if (m_changed)
        m_changed(change);
}

void FileCommands::Kontrola_souboru()
{
    CheckContext context{m_settings, m_prompter, m_chooser, *m_ignored, *m_volumes};
    // The qualified name calls the free function, not this member of the same name.
    const CheckResult result = vidorka::Kontrola_souboru(m_films, context);
    FilesChange change;
    change.table = result.changed;
    change.rowsRemoved = !result.removedRows.empty();
    report(change);
}

void FileCommands::removeMissing()
{
    CheckContext context{m_settings, m_prompter, m_chooser, *m_ignored, *m_volumes};
    const RemoveMissingResult result = Odebrat_chybejici(m_films, context);
    FilesChange change;
    // Rows removed by the second step also change the table, even when the check itself changed
    // nothing.
    change.table = result.check.changed || !result.removedRows.empty();
    change.rowsRemoved = !result.check.removedRows.empty() || !result.removedRows.empty();
    report(change);
}

void FileCommands::showIgnoredMissing()
{
    m_ignoredWindow->showList();
}

void FileCommands::showRelocation()
{
    // When no film holds files, only an error with an OK button is shown and the window stays
    // closed.
    if (!Obsahuji_soubory(m_films)) {
        Question q;
        q.caption = RelocationTexts::NoFilesCaption.toString();
        q.text = RelocationTexts::NoFiles.toString();
        q.icon = MessageIcon::Error;
        q.buttons = ButtonSet::Ok;
        m_prompter.ask(q);
        return;
    }
    m_relocationWindow->showTable();
}

void FileCommands::Odebrat(int currentRow, bool deleteFiles)
{
    // Without a synchronised query, false is passed.
    const RemovalResult result = vidorka::Odebrat(m_films, currentRow, deleteFiles, m_prompter, *m_ignored,
                                                  m_synchronised && m_synchronised());
    // When nothing was removed, for example because the user declined, no change is reported.
    if (result.removedRows.empty())
        return;
    FilesChange change;
    change.table = true;
    change.rowsRemoved = true;
    change.currentRow = result.currentRow;
    change.markedRemoved = result.markedRemoved;
    // Removing marked films also clears the grid's marks, so both flags follow markedRemoved.
    change.marksCleared = result.markedRemoved;
    report(change);
}

} // namespace vidorka
