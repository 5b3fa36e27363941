#pragma once

#include <vector>

class QRandomGenerator;

namespace vidorka {

class FilmList;

// Marking films for multi-film commands from the grid (UI thread). The window enables the remove
// button while markedCount (Edits.h) is above 0.

// Ctrl+A / Ctrl+Q: marks or unmarks every shown row.
void markShown(FilmList& films, const std::vector<int>& shownRows, bool marked);

// A right-button drag over rows: the press toggles its row and fixes the direction; every other row
// the pointer enters (and the row above or below with the Up and Down keys) gets that direction.
class MarkDrag
{
public:
    // Right button pressed on a film row in columns 0-8.
    void press(FilmList& films, int row);
    // The pointer entered a row (or a key moved to one) while the button is down.
    void enter(FilmList& films, int row);
    void release() { m_active = false; }
    bool active() const { return m_active; }
    bool marking() const { return m_marking; }

private:
    bool m_active = false;
    bool m_marking = true;
    int m_startRow = 0;
    int m_lastRow = 0;
};

// "Vybrat náhodný film": one of the shown rows, each as likely; 0 when none is shown.
int randomShownRow(const std::vector<int>& shownRows, QRandomGenerator& random);

} // namespace vidorka
