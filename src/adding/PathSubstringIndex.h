#pragma once

#include <QString>
#include <deque>
#include <set>
#include <string_view>

namespace vidorka {

// Answers "which of these texts holds this path?" ignoring case, as the scans ask it for every
// file, without reading every text: an absolute path can only begin where a text has a separator,
// so the index keeps the texts' suffixes that begin with one, in order. Other needles fall back to
// reading the texts. Texts are numbered 0, 1, ... in the order they were added.
class PathSubstringIndex final
{
public:
    void add(const QString& text);
    int size() const { return int(m_texts.size()); }
    // The lowest number of a text that holds the needle (ignoring case); -1 when none does.
    int firstHolding(const QString& needle) const;
    bool holds(const QString& needle) const { return firstHolding(needle) >= 0; }

private:
    struct Suffix
    {
        std::u16string_view text;
        int id;
        // Byte order of the UTF-16 units: any fixed order keeps the texts that begin with a given
        // needle together, and this one compares with memcmp.
        bool operator<(const Suffix& other) const;
    };

    std::deque<QString> m_texts; // case-folded; a deque never moves them, so the views stay valid
    std::set<Suffix> m_suffixes;
};

} // namespace vidorka
