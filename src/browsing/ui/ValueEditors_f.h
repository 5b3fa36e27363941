#pragma once

#include "browsing/Edits.h"
#include "browsing/ValueEditors.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vidorka {

class Clock;
class FilmGrid;
class FilmList;
class ShownRowsModel;

// The custom-value editor's view of the main grid: the next shown row and selecting one.
class FilmGridRows final : public EditorGrid
{
public:
    FilmGridRows(FilmGrid& grid, const ShownRowsModel& shown) : m_grid(grid), m_shown(shown) {}
    int nextRow(int filmRow) const override;
    void selectRow(int filmRow) override;

private:
    FilmGrid& m_grid;
    const ShownRowsModel& m_shown;
};

// "Datum zhlédnutí": month and year of watching for the selected row (and the marked rows with it).
// Modal; UI thread.
class WatchedDateDialog final : public QDialog
{
    Q_OBJECT

public:
    WatchedDateDialog(FilmList& films, const Clock& clock, QWidget* parent = nullptr);

    // Opens at topLeft (editorTopLeft) for the film row; true when it stored.
    bool edit(int row, QPoint topLeft);

    QSpinBox* monthBox() const { return m_month; }
    QSpinBox* yearBox() const { return m_year; }
    QPushButton* okButton() const { return m_ok; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void store();

    FilmList& m_films;
    const Clock& m_clock;
    int m_row = 0;
    QSpinBox* m_month = nullptr;
    QSpinBox* m_year = nullptr;
    QPushButton* m_ok = nullptr;
};

// The custom-value editor of columns 12-14: a text box, "Další řádek" and "Zavřít". Modal; the
// decisions are CustomEditorState's. UI thread.
class CustomValueEditor final : public QDialog
{
    Q_OBJECT

public:
    explicit CustomValueEditor(FilmList& films, QWidget* parent = nullptr);

    // Opens at topLeft for the film row and column; returns when it is closed.
    void edit(int row, int col, const QString& columnName, EditorGrid& grid, QPoint topLeft);

    QLineEdit* textBox() const { return m_text; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* closeButton() const { return m_close; }
    const CustomEditorState& state() const { return m_state; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState();
    void nextRow();
    void storeAndClose();

    FilmList& m_films;
    EditorGrid* m_grid = nullptr;
    CustomEditorState m_state;
    QLineEdit* m_text = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_close = nullptr;
};

// "Ohodnocení": the rating prompt after watching. Not modal; the main window disables itself while
// it is open and enables itself again on closed(). UI thread.
class RatingPromptDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit RatingPromptDialog(FilmList& films, QWidget* parent = nullptr);

    // Opens for the played film (the main window has made it the selected row), starting from its
    // stored rating.
    void open(const PlayedFilm& film);

    const RatingPrompt& prompt() const { return m_prompt; }
    QPushButton* saveButton() const { return m_save; }
    QWidget* strip() const { return m_strip; }

signals:
    // Saved or closed: enable the main window and focus the grid.
    void closed();

protected:
    void done(int result) override;

private:
    friend class RatingStrip;
    void save();

    FilmList& m_films;
    PlayedFilm m_played;
    RatingPrompt m_prompt;
    QWidget* m_strip = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace vidorka
