/*
 * Keeps the added texts case-folded and, in one ordered set, every suffix of them that starts at a
 * separator. firstHolding can then find the texts holding an absolute path with one range scan
 * instead of searching each text. The set's views point into the stored texts, which the deque
 * keeps in place.
 */
#include "adding/PathSubstringIndex.h"

#include "adding/VideoPaths.h"

#include <algorithm>
#include <cstring>

namespace vidorka {

namespace {

std::u16string_view view(const QString& text, qsizetype from = 0)
{
    // No copy is made: the view points into the QString's own buffer and stays valid only while
    // that text lives unchanged.
    return {reinterpret_cast<const char16_t*>(text.utf16()) + from, std::size_t(text.size() - from)};
}

bool startsWith(std::u16string_view text, std::u16string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::memcmp(text.data(), prefix.data(), prefix.size() * sizeof(char16_t)) == 0;
}

} // namespace

bool PathSubstringIndex::Suffix::operator<(const Suffix& other) const
{
    const std::size_t common = std::min(text.size(), other.text.size());
    const int order = std::memcmp(text.data(), other.text.data(), common * sizeof(char16_t));
    if (order != 0)
        return order < 0;
    if (text.size() != other.text.size())
        return text.size() < other.text.size();
    return id < other.id;
}

void PathSubstringIndex::add(const QString& text)
{
    const int id = int(m_texts.size());
    const QString& folded = m_texts.emplace_back(text.toCaseFolded());
    // Example: "/a/b" adds the suffixes "/a/b" and "/b", both tagged with the new text's id.
    for (qsizetype at = folded.indexOf(PathSeparator); at >= 0; at = folded.indexOf(PathSeparator, at + 1))
        m_suffixes.insert({view(folded, at), id});
}

int PathSubstringIndex::firstHolding(const QString& needle) const
{
    const QString folded = needle.toCaseFolded();
    // An empty needle is held by every text, so text 0 answers when there is one.
    if (folded.isEmpty())
        return m_texts.empty() ? -1 : 0;
    if (folded.front() != PathSeparator) {
        for (std::size_t id = 0; id < m_texts.size(); ++id) {
            if (m_texts[id].contains(folded))
                return int(id);
        }
        return -1;
    }
    const std::u16string_view key = view(folded);
    int first = -1;
    // Id -1 sorts below every real id, so lower_bound lands on the first suffix at or after the
    // key; all suffixes that begin with it follow in text order, not id order, hence the minimum.
    for (auto it = m_suffixes.lower_bound({key, -1}); it != m_suffixes.end() && startsWith(it->text, key);
         ++it) {
        if (first < 0 || it->id < first)
            first = it->id;
    }
    return first;
}

} // namespace vidorka
