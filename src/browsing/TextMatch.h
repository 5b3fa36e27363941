#pragma once

#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

namespace vidorka {

// Upper-cases one UTF-16 unit through a table built once; filters compare folded units.
char16_t foldUnit(char16_t c);

// A typed filter text prepared once per change: upper-cased, split at "*"; "?" stands for any one
// character. A typed letter without a diacritic also matches that letter with one ("cesky" finds
// "Český"); a typed letter with a diacritic matches only itself. contains() then tests a cell without
// allocating, so a keystroke can scan the whole table quickly.
class TextPattern
{
public:
    TextPattern() = default;
    explicit TextPattern(QStringView typed);

    // An empty text passes every cell.
    bool isEmpty() const { return m_empty; }
    bool containedIn(QStringView cell) const;

private:
    bool m_empty = true;
    QString m_folded;                            // the typed text upper-cased, "*" removed
    std::vector<std::pair<int, int>> m_segments; // (start, length) in m_folded; empty ones dropped
};

// The cell text as filters test it: leading and trailing blanks (and control characters) removed.
QStringView filterCellText(const QString& cell);

} // namespace vidorka
