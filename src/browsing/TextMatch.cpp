#include "browsing/TextMatch.h"

#include <QChar>
#include <array>
#include <memory>

namespace vidorka {

namespace {

const std::array<char16_t, 0x10000>& upperTable()
{
    static const std::unique_ptr<std::array<char16_t, 0x10000>> table = [] {
        auto t = std::make_unique<std::array<char16_t, 0x10000>>();
        for (char32_t c = 0; c < 0x10000; ++c) {
            const char32_t upper = QChar::isSurrogate(c) ? c : QChar::toUpper(c);
            (*t)[c] = upper < 0x10000 ? char16_t(upper) : char16_t(c);
        }
        return t;
    }();
    return *table;
}

// Whether the segment matches the cell at position at; "?" matches any unit.
bool segmentAt(const char16_t* seg, int len, const char16_t* cell, const std::array<char16_t, 0x10000>& up)
{
    for (int i = 0; i < len; ++i) {
        if (seg[i] != u'?' && seg[i] != up[cell[i]])
            return false;
    }
    return true;
}

} // namespace

char16_t foldUnit(char16_t c)
{
    return upperTable()[c];
}

TextPattern::TextPattern(QStringView typed) : m_empty(typed.isEmpty())
{
    const auto& up = upperTable();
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
    const auto& up = upperTable();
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
            if (anchor < len && up[text[at + anchor]] != seg[anchor])
                continue;
            if (segmentAt(seg, len, text + at, up)) {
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
