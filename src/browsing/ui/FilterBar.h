#pragma once

#include "browsing/FilterState.h"

#include <QCheckBox>
#include <QWidget>
#include <array>
#include <initializer_list>

class QHBoxLayout;
class QKeyEvent;
class QLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace vidorka {

class FilmList;
struct PlayedFilm;

class Clock;
struct Settings;

// A check box whose clicks cycle grey -> checked -> unchecked -> grey (Qt's own order differs).
class TriStateBox final : public QCheckBox
{
    Q_OBJECT

public:
    explicit TriStateBox(QWidget* parent = nullptr);
    TriState state() const { return m_state; }
    void setState(TriState state);

signals:
    void stepped(TriState state);

protected:
    void nextCheckState() override;

private:
    TriState m_state = TriState::Grey;
};

// The filter row above the grid: a control for every filter, shown as the settings decide. It keeps
// the applied values in a FilterState and says when the filters must be applied again; the range
// rules, corrections and resets are the browsing logic's (FilterState). UI thread.
class FilterBar final : public QWidget
{
    Q_OBJECT

public:
    FilterBar(const Settings& settings, const Clock& clock, QWidget* parent = nullptr);

    const FilterState& state() const { return m_state; }
    // Shows or hides the optional controls as the settings decide; a hidden control keeps filtering.
    void applySettings(const Settings& settings);
    // Vycistit's reset (filters not kept between lists): every filter at its default.
    void resetAll();
    // Sets the widths of the boxes that stand under the title, genre, director and country columns.
    void followColumns(int titleWidth, int genresWidth, int directorWidth, int countryWidth);

    QLineEdit* textBox(int column) const;
    QSpinBox* rangeBox(RangeBox box) const { return m_range[std::size_t(box)]; }
    TriStateBox* watchedBox() const { return m_watched; }
    TriStateBox* hdBox() const { return m_hd; }
    TriStateBox* seriesBox() const { return m_series; }
    QLineEdit* genresBox() const { return m_genres; }
    QLineEdit* countriesBox() const { return m_countries; }

    // The cast sidebar's actor box: its text filters the actors.
    void setActorFilter(const QString& text);
    // F12 while one rating is shown: the other database's radio button.
    void switchRatingDatabase();
    // The first Alt of the run: "Zhl." shows the letter of its Alt key.
    void showAccelerator(const QString& richCaption);
    // Type-to-search from the grid: the title box holds the character and takes the focus.
    void typeIntoTitle(const QString& text);
    // The Space family: a range box takes the focus with its text selected (when it is shown).
    void focusRangeBox(RangeBox box);
    // A picker was applied: its names go into the filter and into the box's text and hint.
    void setPickerSelection(bool genres, const NameSelection& selection);
    // The watched timer fired: the played film is marked watched this month and the watched range
    // widened so that it stays shown (the boxes follow). False when the film is gone.
    bool markWatched(FilmList& films, const PlayedFilm& played);
    // Advances a tri-state box one step and applies it (Alt+H, Alt+L, Alt+S).
    void stepTriState(TriStateBox* box);

signals:
    // A filter changed: apply the filters again.
    void filtersChanged();
    // Enter in a box that hands the focus back to the grid.
    void focusGridRequested();
    // The genre (true) or country (false) box asks for its picker.
    void pickerRequested(bool genres);
    // A middle click on the genre (true) or country (false) box: the picker loses its ticks.
    void pickerCleared(bool genres);
    // Ctrl+V with a web address in the clipboard: the window's paste command adds films from it.
    void pasteRequested();
    // The rating radio buttons chose another database (7 ČSFD, 8 IMDb).
    void ratingDatabaseChosen(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addTextBox(const QString& name, int column, QString* value);
    void chainTabOrder(std::initializer_list<QLayout*> lines);
    static bool opensPicker(const QKeyEvent& key);
    QSpinBox* addRangeBox(RangeBox box);
    void rangeChanged(RangeBox box, int value);
    void react(RangeBox box, RangeReaction reaction);
    void showRanges();
    void showTriStates();
    RangeBox boxOf(const QObject* widget) const;

    const Clock& m_clock;
    FilterState m_state;
    QHBoxLayout* m_textRow = nullptr;
    std::array<QSpinBox*, 14> m_range{};
    std::array<bool, 7> m_typed{};       // a digit was typed into the pair's To box
    std::array<int, 7> m_typingRound{};  // the pending typing delay of each pair
    std::array<QWidget*, 7> m_pairRow{}; // the pair's box with its boxes, shown by the settings
    QLineEdit* m_title = nullptr;
    QLineEdit* m_director = nullptr;
    QLineEdit* m_custom[3] = {};
    QLineEdit* m_note = nullptr;
    QLineEdit* m_genres = nullptr;
    QLineEdit* m_countries = nullptr;
    QRadioButton* m_csfd = nullptr;
    QRadioButton* m_imdb = nullptr;
    QCheckBox* m_join = nullptr;
    TriStateBox* m_watched = nullptr;
    QLabel* m_watchedLabel = nullptr;
    QCheckBox* m_addedAge = nullptr;
    QSpinBox* m_addedDays = nullptr;
    QWidget* m_addedRow = nullptr;
    TriStateBox* m_hd = nullptr;
    QLabel* m_hdLabel = nullptr;
    TriStateBox* m_series = nullptr;
    QLabel* m_seriesLabel = nullptr;
    bool m_showing = false; // the controls are being set from the state: no reactions
};

} // namespace vidorka
