#include "browsing/TextMatch.h"

#include <QChar>
#include <array>
#include <memory>

namespace vidorka {

namespace {

// Per UTF-16 unit: its upper case, and the upper case of its letter without diacritics ("Č" for
// "č" gives "C"). A typed plain letter matches both; a typed letter with a diacritic only itself.
struct FoldTables
{
    std::array<char16_t, 0x10000> upper;
    std::array<char16_t, 0x10000> base;
};

char16_t upperOf(char32_t c)
{
    const char32_t upper = QChar::isSurrogate(c) ? c : QChar::toUpper(c);
    return upper < 0x10000 ? char16_t(upper) : char16_t(c);
}

const FoldTables& foldTables()
{
    static const std::unique_ptr<FoldTables> tables = [] {
        auto t = std::make_unique<FoldTables>();
        for (char32_t c = 0; c < 0x10000; ++c) {
            const char16_t upper = upperOf(c);
            t->upper[c] = upper;
            t->base[c] = upper;
            // Only canonical decompositions of letters: a letter followed by combining marks.
            if (QChar::isLetter(c) && QChar::decompositionTag(c) == QChar::Canonical) {
                const QString parts = QChar::decomposition(c);
                if (!parts.isEmpty() && parts[0].isLetter() && parts[0].unicode() < 0x250)
                    t->base[c] = upperOf(parts[0].unicode());
            }
        }
        return t;
    }();
    return *tables;
}

inline bool unitMatches(char16_t typed, char16_t cellUnit, const FoldTables& t)
{
    return typed == t.upper[cellUnit] || typed == t.base[cellUnit];
}

// Whether the segment matches the cell at position at; "?" matches any unit.
bool segmentAt(const char16_t* seg, int len, const char16_t* cell, const FoldTables& t)
{
    for (int i = 0; i < len; ++i) {
        if (seg[i] != u'?' && !unitMatches(seg[i], cell[i], t))
            return false;
    }
    return true;
}

} // namespace

char16_t foldUnit(char16_t c)
{
    return foldTables().upper[c];
}

TextPattern::TextPattern(QStringView typed) : m_empty(typed.isEmpty())
{
    const auto& up = foldTables().upper;
    m_folded.reserve(typed.size());
    int start = 0;
    for (QChar ch : typed) {
        if (ch == u'*') {
            const int len = int(m_folded.size()) - start;
            if (len > 0)
                m_segments.emplace_back(start, len);
            start = int(m_folded.size());
            continue;
        }
        m_folded.append(QChar(up[ch.unicode()]));
    }
    const int len = int(m_folded.size()) - start;
    if (len > 0)
        m_segments.emplace_back(start, len);
}

bool TextPattern::containedIn(QStringView cell) const
{
    if (m_empty)
        return true;
    const FoldTables& tables = foldTables();
    const char16_t* text = reinterpret_cast<const char16_t*>(cell.utf16());
    const char16_t* folded = reinterpret_cast<const char16_t*>(m_folded.utf16());
    const int size = int(cell.size());
    int pos = 0;
    // Each segment at its leftmost place after the previous one: "*" between them takes any run.
    for (const auto& [start, len] : m_segments) {
        const char16_t* seg = folded + start;
        // The first unit that is not "?" anchors the scan.
        int anchor = 0;
        while (anchor < len && seg[anchor] == u'?')
            ++anchor;
        bool found = false;
        for (int at = pos; at + len <= size; ++at) {
            if (anchor < len && !unitMatches(seg[anchor], text[at + anchor], tables))
                continue;
            if (segmentAt(seg, len, text + at, tables)) {
                pos = at + len;
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

QStringView filterCellText(const QString& cell)
{
    QStringView view(cell);
    qsizetype first = 0;
    qsizetype last = view.size();
    while (first < last && view[first] <= u' ')
        ++first;
    while (last > first && view[last - 1] <= u' ')
        --last;
    return view.sliced(first, last - first);
}

} // namespace vidorka
