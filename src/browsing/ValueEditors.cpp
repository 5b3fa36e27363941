/*
 * Holds the state behind the custom-value editor and the watched timer. CustomEditorState is
 * opened on a film row and column, loads its caption and text through load, records edits, and
 * writes back through store, either directly or when next moves on to the EditorGrid's following
 * row. WatchedTimer is restarted by each filmPlayed and cancelled by stop; both bump a generation
 * counter, so only the callback scheduled by the latest start can emit a signal, and the settings
 * choose that signal when the delay runs out.
 */
#include "browsing/ValueEditors.h"

#include "core/Clock.h"
#include "core/FilmList.h"
#include "core/Settings.h"

namespace vidorka {

QPoint editorTopLeft(QPoint windowTopLeft, QPoint cellInGrid, bool customEditor)
{
    // Offsets the cell's grid position by the window corner: window (100, 200) and cell (300, 40)
    // give (321, 297) for the custom editor and (321, 295) otherwise.
    return {windowTopLeft.x() + cellInGrid.x() - 79,
            windowTopLeft.y() + cellInGrid.y() + (customEditor ? 57 : 55)};
}

void CustomEditorState::open(const FilmList& films, int row, int col, const QString& columnName,
                             const EditorGrid& grid)
{
    m_row = row;
    m_col = col;
    m_columnName = columnName;
    load(films, grid);
}

void CustomEditorState::load(const FilmList& films, const EditorGrid& grid)
{
    m_caption = customEditorCaption(films, m_row, m_columnName);
    m_text = customEditorInitialText(films, m_row, m_col);
    m_differing = m_text.isEmpty() && m_text != films.cell(m_row, m_col);
    if (!m_differing && m_text.isEmpty()) {
        // An empty selected value: the marked values differ when any of them is not empty.
        for (int target : editTargets(films, m_row))
            m_differing = m_differing || !films.cell(target, m_col).isEmpty();
    }
    m_edited = false;
    // Row 0 is the grid's answer for no next row, so whether "Další řádek" is enabled is settled
    // again for each loaded row.
    m_nextEnabled = grid.nextRow(m_row) != 0;
}

void CustomEditorState::edited(const QString& text)
{
    m_text = text;
    m_edited = true;
}

bool CustomEditorState::store(FilmList& films) const
{
    if (m_differing && !m_edited)
        return false;
    storeCustomValue(films, m_row, m_col, m_text);
    return true;
}

bool CustomEditorState::next(FilmList& films, EditorGrid& grid)
{
    const int nextRow = grid.nextRow(m_row);
    if (nextRow == 0)
        return false;
    // The result is not checked: when store writes nothing, next still moves on to the following
    // row.
    store(films);
    m_row = nextRow;
    grid.selectRow(nextRow);
    load(films, grid);
    return true;
}

CustomEditorState::EnterAction CustomEditorState::enter(bool ctrlOrShift) const
{
    if (ctrlOrShift || !m_nextEnabled)
        return EnterAction::Close;
    return EnterAction::Next;
}

WatchedTimer::WatchedTimer(const Clock& clock, const Settings& settings, QObject* parent)
    : QObject(parent), m_clock(clock), m_settings(settings)
{}

void WatchedTimer::filmPlayed(const FilmRecord& film)
{
    m_played.url = film[Col::Url];
    ++m_generation;
    m_running = false;
    if (!m_settings.automaticky_oznacit_zhlednuty && !m_settings.vyzvat_k_ohodnoceni)
        return;
    m_running = true;
    // The minutes become milliseconds: a result of 2 gives 120000 ms.
    m_delayMs = watchedTimerMinutes(film[Col::MinLength]) * 60 * 1000;
    const quint64 generation = m_generation;
    // The current generation is captured by value, so a later filmPlayed or stop makes this
    // callback's check fail.
    m_clock.after(m_delayMs, this, [this, generation] { fire(generation); });
}

void WatchedTimer::stop()
{
    ++m_generation;
    m_running = false;
}

void WatchedTimer::fire(quint64 generation)
{
    // A stopped or replaced timer has a newer generation; its delay passes without effect.
    if (generation != m_generation || !m_running)
        return;
    m_running = false;
    switch (afterWatching(m_settings)) {
    case AfterWatching::RatingPrompt:
        emit ratingPromptRequested(m_played);
        break;
    case AfterWatching::MarkWatched:
        emit markWatchedRequested(m_played);
        break;
    case AfterWatching::Nothing:
        break;
    }
}

} // namespace vidorka
