#include "browsing/CzechText.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <array>

namespace vidorka {

QCollator& czechCollator()
{
    thread_local QCollator collator = [] {
        QCollator c{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

namespace {

// Letters that make exactly one collation element each (no expansions such as "ß" or "æ").
constexpr char16_t RankedLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                     u"ÁÀÂÄÃÅÉÈÊËĚÍÌÎÏÓÒÔÖÕŐØÚÙÛÜŮŰÝŸČĆÇĎĐĽĹŁŇŃÑŘŔŠŚŞŤŽŹŻ"
                                     u"áàâäãåéèêëěíìîïóòôöõőøúùûüůűýÿčćçďđľĺłňńñřŕšśşťžźż";
constexpr int RankedCount = int(std::size(RankedLetters)) - 1;

struct LetterRanks
{
    std::array<int, 0x180> ofLetter{}; // by UTF-16 unit; -1 where not ranked
    int ch = -1;                       // the letter "ch"
};

// Ranks found with the collator itself: a and b share the first place exactly when "a" + "b"
// sorts after "b" + "a" both ways round, as only the second letter then decides.
LetterRanks buildRanks()
{
    QCollator& collator = czechCollator();
    QStringList letters;
    for (int i = 0; i < RankedCount; ++i)
        letters.append(QString(QChar(RankedLetters[i])));
    letters.append(QStringLiteral("ch"));
    const auto before = [&](const QString& x, const QString& y) {
        return collator.compare(x + u'b', y + u'a') < 0;
    };
    std::stable_sort(letters.begin(), letters.end(), before);
    LetterRanks ranks;
    ranks.ofLetter.fill(-1);
    int rank = 0;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        if (i > 0 && before(letters[i - 1], letters[i]))
            ++rank;
        if (letters[i] == u"ch")
            ranks.ch = rank;
        else
            ranks.ofLetter[letters[i][0].unicode()] = rank;
    }
    return ranks;
}

} // namespace

int leadingLetterRank(QStringView text)
{
    thread_local const LetterRanks ranks = buildRanks();
    if (text.isEmpty() || text[0].unicode() >= ranks.ofLetter.size())
        return -1;
    const char16_t first = text[0].unicode();
    const char16_t second = text.size() > 1 ? text[1].unicode() : u'\0';
    // A combining mark after the first letter joins it into another letter.
    if (second >= 0x300 && second <= 0x36F)
        return -1;
    if ((first == u'c' || first == u'C') && (second == u'h' || second == u'H'))
        return ranks.ch;
    return ranks.ofLetter[first];
}

QString Odstranit_uvozovky(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && text[first] == u'.')
        ++first;
    QString key = text.mid(first);
    key.remove(QChar(u'„'));
    key.remove(QChar(u'“'));
    return key;
}

std::optional<int> cellNumber(QStringView cell)
{
    // Read by hand: filters read several numbers per row on every keystroke.
    qsizetype i = 0;
    qsizetype end = cell.size();
    while (i < end && cell[i] <= u' ')
        ++i;
    while (end > i && cell[end - 1] <= u' ')
        --end;
    if (i == end)
        return std::nullopt;
    bool negative = false;
    if (cell[i] == u'-' || cell[i] == u'+') {
        negative = cell[i] == u'-';
        ++i;
    }
    if (i == end || end - i > 9)
        return std::nullopt;
    int value = 0;
    for (; i < end; ++i) {
        const char16_t c = cell[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

} // namespace vidorka
