#pragma once

#include <QStringList>
#include <vector>

namespace vidorka {

class IgnoredMissing;

// The decisions of the window "Ignorované neexistující": its rows, their marks and what "Odebrat"
// and "Odebrat všechny" take away. UI thread.
class IgnoredMissingView final
{
public:
    explicit IgnoredMissingView(IgnoredMissing& list) : m_list(list) {}

    // Showing: the rows of the list, no marks.
    void open();
    // Closing removes the marks.
    void close();

    int count() const { return int(m_rows.size()); }
    const QString& row(int index) const { return m_rows[std::size_t(index)]; }
    bool isMarked(int index) const { return m_marks[std::size_t(index)]; }
    int markedCount() const { return m_markedCount; }

    // Right click and Insert.
    void toggle(int index);
    // Moving with the right button held applies the action of the click to each row entered.
    void setMark(int index, bool on);
    // Ctrl+A and Ctrl+Q.
    void markAll();
    void unmarkAll();

    // "Odebrat" and Delete: the marked rows, or the selected one. Returns true when the list is then
    // empty and the window closes.
    bool remove(int selected);
    // "Odebrat všechny": the window closes.
    void removeAll();

private:
    IgnoredMissing& m_list;
    QStringList m_rows;
    std::vector<bool> m_marks;
    int m_markedCount = 0;
};

} // namespace vidorka
