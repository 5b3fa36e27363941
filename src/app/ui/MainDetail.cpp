// The main window's detail panel, cast sidebar, statistics and value editors.
#include "app/ui/MainKeys.h"
#include "app/ui/Vidorka_f.h"
#include "browsing/DetailTexts.h"
#include "browsing/Keys.h"
#include "browsing/ValueEditors.h"
#include "browsing/ui/CastSidebar.h"
#include "browsing/ui/DetailPanel.h"
#include "browsing/ui/FilmGrid.h"
#include "browsing/ui/FilterBar.h"
#include "browsing/ui/ShownRowsModel.h"
#include "browsing/ui/Statistika_f.h"
#include "browsing/ui/ValueEditors_f.h"
#include "browsing/ui/WebButton.h"
#include "core/Endpoints.h"
#include "core/FilmColumns.h"
#include "core/FilmList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vidorka {

// Puts the grid and the detail panel's cast sidebar side by side in one row that takes all of the
// column's stretch, with the panel itself below. It then wires the panel's focus and actor-filter
// signals, the Cast and Statistics commands, and the value editors that the grid opens.
void TForm1::buildDetail(QVBoxLayout* column, QWidget* grid)
{
    m_detail = new DetailPanel(*m_films, m_settings, Endpoints::fromEnvironment(), m_env.dataDir, this);
    auto* gridRow = new QHBoxLayout;
    gridRow->setSpacing(2);
    gridRow->addWidget(grid, 1);
    // The sidebar is added with no stretch, so only the grid (stretch 1) widens when the row
    // grows.
    gridRow->addWidget(m_detail->sidebar());
    column->addLayout(gridRow, 1);
    column->addWidget(m_detail);
    // The panel keeps its design height; the grid takes what the window grows by.
    m_detail->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_detail->setFixedHeight(200);
    // The sidebar starts open or closed by herci_s_fotkami, the same setting that toggleSidebar
    // flips.
    m_detail->setSidebarOpen(m_settings.herci_s_fotkami);
    connect(m_detail, &DetailPanel::focusGridRequested, this, [this] { m_grid->setFocus(); });
    connect(m_detail->sidebar(), &CastSidebar::focusGridRequested, this, [this] { m_grid->setFocus(); });
    // Text typed in the sidebar's actor box becomes the filter bar's actor filter; Vycistit copies
    // the filter bar's actors back the other way.
    connect(m_detail->sidebar(), &CastSidebar::actorFilterEdited, this,
            [this](const QString& text) { m_filterBar->setActorFilter(text); });
    m_commands->onTriggered(Command::Cast, [this] { toggleSidebar(); });

    m_watchedDialog = new WatchedDateDialog(*m_films, *m_env.clock, this);
    m_customEditor = new CustomValueEditor(*m_films, this);
    // This needs m_grid and m_shown to exist already; openEditor hands it to the custom value
    // editor.
    m_editorRows = std::make_unique<FilmGridRows>(*m_grid, *m_shown);
    connect(m_grid, &FilmGrid::editorRequested, this, &TForm1::openEditor);
    connect(m_grid, &FilmGrid::filmsEdited, this, [this] { currentFilmChanged(); });

    // The statistics window is made on the first use and then reused, so its closed handler is
    // connected only once. While it is open the main window is disabled; that handler enables it
    // again and returns focus to the grid.
    m_commands->onTriggered(Command::Statistics, [this] {
        if (!m_stats) {
            m_stats = new StatisticsWindow(this);
            connect(m_stats, &StatisticsWindow::closed, this, [this] {
                setEnabled(true);
                m_grid->setFocus();
            });
        }
        setEnabled(false);
        m_stats->open(*m_films, m_grid->shownFilmRows(), m_filterBar->state().hd,
                      m_filterBar->state().series);
    });
}

void TForm1::showAccelerators()
{
    // underlinedCaption HTML-escapes the caption and wraps the character after the first '&' in
    // <u> tags, e.g. "Ab&c" becomes "Ab<u>c</u>"; without an '&', or with '&' as the last
    // character, the caption is only escaped.
    m_filterBar->showAccelerator(underlinedCaption(acceleratedCaption(AltCaption::Watched)));
    m_detail->playButton()->setText(acceleratedCaption(AltCaption::Play));
    m_detail->csfdButton()->setText(acceleratedCaption(AltCaption::FilmCsfd));
    m_detail->imdbButton()->setText(acceleratedCaption(AltCaption::Imdb));
    m_detail->noteLabel()->setText(acceleratedCaption(AltCaption::Note));
    m_detail->sidebar()->label()->setText(acceleratedCaption(AltCaption::SidebarActors));
    m_detail->sidebar()->csfdButton()->setText(acceleratedCaption(AltCaption::ActorCsfd));
}

// Flips the sidebar setting and takes the Cast button's caption, hint and width change from
// sidebarToggle(open). It then opens or closes the sidebar and refreshes the detail through
// currentFilmChanged.
void TForm1::toggleSidebar()
{
    const bool open = !m_settings.herci_s_fotkami;
    m_settings.herci_s_fotkami = open;
    const SidebarToggle toggle = sidebarToggle(open);
    QPushButton* cast = m_commands->button(Command::Cast);
    cast->setText(toggle.caption);
    cast->setToolTip(toggle.hint);
    m_detail->setSidebarOpen(open);
    // Only a window that isn't maximized changes its width by the toggle's amount.
    if (!isMaximized())
        resize(width() + toggle.windowWidthChange, height());
    currentFilmChanged();
}

// filmRow is a film-list row, so it is turned into a shown row to build the model index. The
// cell's corner in viewport coordinates, shifted by the viewport's position and mapped into the
// window, goes with the frame's corner to editorTopLeft, which places the editor.
void TForm1::openEditor(int filmRow, int column)
{
    const QModelIndex index = m_shown->index(m_shown->shownRow(filmRow), column);
    const QPoint cell = m_grid->visualRect(index).topLeft() + m_grid->viewport()->pos();
    const bool custom = column != Col::Watched;
    const QPoint at = editorTopLeft(frameGeometry().topLeft(), m_grid->mapTo(this, cell), custom);
    if (!custom) {
        m_watchedDialog->edit(filmRow, at);
    } else {
        const QString names[] = {m_settings.vlastni1_nazev, m_settings.vlastni2_nazev,
                                 m_settings.vlastni3_nazev};
        // column - Col::Custom1 picks one of the three custom names, so any column other than
        // Watched must be Custom1 or one of the two after it.
        m_customEditor->edit(filmRow, column, names[column - Col::Custom1], *m_editorRows, at);
    }
    // After the editor's edit call returns, the grid's viewport is repainted and the detail is
    // refreshed.
    m_grid->viewport()->update();
    currentFilmChanged();
}

void TForm1::showDetail(int filmRow)
{
    // Film rows start at 1, so a row of 0 or less clears the panel instead of showing a film.
    if (filmRow < 1) {
        m_detail->clear();
        return;
    }
    m_detail->showFilm(filmRow);
}

} // namespace vidorka
