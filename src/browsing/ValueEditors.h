#pragma once

#include "browsing/Edits.h"

#include <QObject>
#include <QPoint>
#include <QString>

namespace vidorka {

class Clock;
class FilmList;
struct FilmRecord;
struct Settings;

// Where the watched-date dialog (and, 2 px lower, the custom-value editor) opens: near the cell,
// from the main window's top-left corner and the cell's top-left corner inside the grid.
QPoint editorTopLeft(QPoint windowTopLeft, QPoint cellInGrid, bool customEditor);

// The grid as the custom-value editor sees it: the row after a film row in the grid's order, and
// selecting a row. The main window implements it over its view.
class EditorGrid
{
public:
    virtual ~EditorGrid() = default;
    // The film row shown after filmRow; 0 when filmRow is the last shown row.
    virtual int nextRow(int filmRow) const = 0;
    virtual void selectRow(int filmRow) = 0;
};

// The custom-value editor's decisions (columns 12-14): its caption and text, "Další řádek", the
// Enter variants and what storing writes. UI thread.
class CustomEditorState
{
public:
    enum class EnterAction
    {
        Next,
        Close
    };

    // Opens on film row for column col (12, 13 or 14) with the column's user-given name.
    void open(const FilmList& films, int row, int col, const QString& columnName, const EditorGrid& grid);

    const QString& caption() const { return m_caption; }
    const QString& text() const { return m_text; }
    bool nextEnabled() const { return m_nextEnabled; }
    int row() const { return m_row; }
    int column() const { return m_col; }

    // The user changed the text in the box.
    void edited(const QString& text);
    // Stores the text by the multi-film rule. Nothing is written while the marked films held
    // different values and the text was never edited: the box opened empty for them, and storing
    // that would wipe the column in all of them. Returns whether anything was written.
    bool store(FilmList& films) const;
    // "Další řádek": stores, selects the next row and loads its value. False when there is none.
    bool next(FilmList& films, EditorGrid& grid);
    // Enter in the text box: with Ctrl or Shift it closes; otherwise it goes to the next row while
    // there is one, else closes.
    EnterAction enter(bool ctrlOrShift) const;

private:
    void load(const FilmList& films, const EditorGrid& grid);

    int m_row = 0;
    int m_col = 0;
    QString m_columnName;
    QString m_caption;
    QString m_text;
    bool m_nextEnabled = false;
    bool m_differing = false; // the marked films' values differ
    bool m_edited = false;
};

// The watched timer started by playing a film: ceil(0.9 x minLength) minutes, 1 minute without a
// length. When it fires it asks for a rating (vyzvat_k_ohodnoceni) or else marks the film watched
// (automaticky_oznacit_zhlednuty); the window reacts to the signals. The played film is kept by its
// url. Lives on the UI thread; the delay goes through the Clock.
class WatchedTimer final : public QObject
{
    Q_OBJECT

public:
    WatchedTimer(const Clock& clock, const Settings& settings, QObject* parent = nullptr);

    // Playing started for this film (the entry point for "Přehrát"). Starts the timer when either
    // setting is on; a running timer is replaced.
    void filmPlayed(const FilmRecord& film);
    // The pointer moved over the main window's own surface.
    void stop();
    bool isRunning() const { return m_running; }
    // The delay of the running timer in milliseconds.
    int delayMs() const { return m_delayMs; }
    const PlayedFilm& playedFilm() const { return m_played; }

signals:
    // Disable the main window and open the rating prompt for the played film.
    void ratingPromptRequested(const vidorka::PlayedFilm& film);
    // Call Oznacit_sledovany_za_zhlednuty for the played film and apply the filters again.
    void markWatchedRequested(const vidorka::PlayedFilm& film);

private:
    void fire(quint64 generation);

    const Clock& m_clock;
    const Settings& m_settings;
    PlayedFilm m_played;
    quint64 m_generation = 0;
    bool m_running = false;
    int m_delayMs = 0;
};

} // namespace vidorka
