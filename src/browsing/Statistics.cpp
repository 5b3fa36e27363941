#include "browsing/Statistics.h"

#include "browsing/CzechText.h"
#include "browsing/Pickers.h"
#include "browsing/TextMatch.h"
#include "core/FilmList.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace vidorka {

namespace {

// Counts names in order of first appearance. An open-addressing hash table finds a name with the
// same result as searching the list of names, without a linear search per name.
class Counter
{
public:
    void add(QStringView name)
    {
        // At most three quarters full: the table stays small enough for the caches.
        if (4 * (m_size + 1) > 3 * m_slots.size())
            grow();
        const quint32 hash = quint32(qHash(name, 0));
        const std::size_t mask = m_slots.size() - 1;
        const quint32 length = quint32(name.size());
        const char16_t* text = reinterpret_cast<const char16_t*>(name.utf16());
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.count == 0) {
                slot = {hash, quint32(m_text.size()), length, 1};
                m_text.append(text, length);
                ++m_size;
                return;
            }
            if (slot.hash == hash && slot.length == length &&
                std::char_traits<char16_t>::compare(m_text.data() + slot.offset, text, length) == 0) {
                ++slot.count;
                return;
            }
        }
    }

    // Adds the names of a cell by the frequency step: ", " turned into ",", split at ",".
    void addCell(QStringView cell)
    {
        if (cell.isEmpty())
            return;
        qsizetype start = 0;
        for (;;) {
            const qsizetype comma = cell.indexOf(u',', start);
            QStringView name = cell.sliced(start, (comma < 0 ? cell.size() : comma) - start);
            if (start > 0 && name.startsWith(u' '))
                name = name.sliced(1);
            if (!name.isEmpty())
                add(name);
            if (comma < 0)
                break;
            start = comma + 1;
        }
    }

    // The sorted table.
    FrequencyTable take() const
    {
        // Names were stored one after another, so their offsets give the order of first appearance.
        std::vector<const Slot*> used;
        used.reserve(m_size);
        for (const Slot& slot : m_slots) {
            if (slot.count != 0)
                used.push_back(&slot);
        }
        std::sort(used.begin(), used.end(),
                  [](const Slot* a, const Slot* b) { return a->offset < b->offset; });
        FrequencyTable table;
        table.reserve(m_size);
        for (const Slot* slot : used) {
            table.emplace_back(QString(reinterpret_cast<const QChar*>(m_text.data() + slot->offset),
                                       qsizetype(slot->length)),
                               int(slot->count));
        }
        sortByCount(table);
        return table;
    }

private:
    // Everything a lookup needs sits in the slot, so a lookup touches the slot and the name only.
    struct Slot
    {
        quint32 hash = 0;
        quint32 offset = 0; // of the name in m_text
        quint32 length = 0;
        quint32 count = 0; // 0 for a free slot
    };

    void grow()
    {
        std::vector<Slot> table(std::max<std::size_t>(64, 2 * m_slots.size()));
        const std::size_t mask = table.size() - 1;
        for (const Slot& slot : m_slots) {
            if (slot.count == 0)
                continue;
            std::size_t i = slot.hash & mask;
            while (table[i].count != 0)
                i = (i + 1) & mask;
            table[i] = slot;
        }
        m_slots = std::move(table);
    }

    std::u16string m_text; // the names one after another
    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
};

struct Sum
{
    qint64 count = 0;
    qint64 sum = 0;
    void add(const QString& cell)
    {
        if (const std::optional<int> value = cellNumber(cell)) {
            ++count;
            sum += *value;
        }
    }
};

QString str(qint64 n)
{
    return QString::number(n);
}

// Counts the actor names of one cell in a single scan: every part from " (" to the next ")" is
// dropped (to the end when no ")" follows), and what is left is split by the frequency step.
void addActorNames(QStringView cell, Counter& counter, std::u16string& name)
{
    const qsizetype size = cell.size();
    const char16_t* text = reinterpret_cast<const char16_t*>(cell.utf16());
    name.clear();
    bool afterComma = false;
    bool atStart = true;
    const auto flush = [&] {
        if (!name.empty())
            counter.add(QStringView(name.data(), qsizetype(name.size())));
        name.clear();
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i];
        if (c == u' ' && i + 1 < size && text[i + 1] == u'(') {
            qsizetype close = i + 2;
            while (close < size && text[close] != u')')
                ++close;
            i = close; // the loop steps past the ")"
            continue;
        }
        if (c == u',') {
            flush();
            afterComma = true;
            atStart = true;
            continue;
        }
        // ", " counts as ",": one blank after a comma is not part of the name.
        if (!(atStart && afterComma && c == u' '))
            name.push_back(c);
        atStart = false;
    }
    flush();
}

// Which of the 39 genre names a genres cell contains, as a bit set. Cells repeat a lot, so each
// distinct cell is searched once.
class GenreMatcher
{
public:
    quint64 genresOf(const QString& cell)
    {
        const auto it = m_known.constFind(cell);
        if (it != m_known.constEnd())
            return *it;
        quint64 bits = 0;
        for (int g = 0; g < GenreCount; ++g) {
            if (cell.contains(GenreNames[std::size_t(g)]))
                bits |= quint64(1) << g;
        }
        m_known.insert(cell, bits);
        return bits;
    }

private:
    QHash<QString, quint64> m_known;
};

} // namespace

void sortByCount(FrequencyTable& table)
{
    // Grouped by count first; only names that share a count need the collator's keys.
    std::vector<std::size_t> order(table.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return table[a].second > table[b].second; });
    QCollator& collator = czechCollator();
    std::vector<QCollatorSortKey> keys;
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first + 1;
        while (last < order.size() && table[order[last]].second == table[order[first]].second)
            ++last;
        if (last - first > 1) {
            keys.clear();
            keys.reserve(last - first);
            // Keys by position in the group; ties (names equal but for case) keep the order of
            // first appearance.
            std::vector<std::size_t> group(order.begin() + qsizetype(first), order.begin() + qsizetype(last));
            for (std::size_t i : group)
                keys.push_back(collator.sortKey(table[i].first));
            std::vector<std::size_t> pos(group.size());
            for (std::size_t i = 0; i < pos.size(); ++i)
                pos[i] = i;
            std::sort(pos.begin(), pos.end(), [&](std::size_t a, std::size_t b) {
                const int c = keys[a].compare(keys[b]);
                return c != 0 ? c < 0 : group[a] < group[b];
            });
            for (std::size_t i = 0; i < pos.size(); ++i)
                order[first + i] = group[pos[i]];
        }
        first = last;
    }
    FrequencyTable sorted;
    sorted.reserve(table.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(table[i]));
    table = std::move(sorted);
}

FrequencyTable filterTable(const FrequencyTable& table, const QString& text)
{
    const TextPattern pattern(text);
    FrequencyTable rows;
    for (const FrequencyRow& row : table) {
        if (pattern.containedIn(row.first))
            rows.push_back(row);
    }
    return rows;
}

void sortTableByCount(FrequencyTable& table, bool descending)
{
    sortByCount(table);
    if (descending)
        return;
    // Ascending counts, names still ascending within a count.
    std::stable_sort(table.begin(), table.end(),
                     [](const FrequencyRow& a, const FrequencyRow& b) { return a.second < b.second; });
}

void sortTableByName(FrequencyTable& table, bool descending)
{
    QCollator& collator = czechCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(table.size());
    for (const FrequencyRow& row : table)
        keys.push_back(collator.sortKey(row.first));
    std::vector<std::size_t> order(table.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return descending ? keys[b].compare(keys[a]) < 0 : keys[a].compare(keys[b]) < 0;
    });
    FrequencyTable sorted;
    sorted.reserve(table.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(table[i]));
    table = std::move(sorted);
}

qint64 roundHalfEven(qint64 numerator, qint64 denominator)
{
    const qint64 quotient = numerator / denominator;
    const qint64 twice = 2 * (numerator % denominator);
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

Statistics computeStatistics(const std::vector<const FilmRecord*>& shown, TriState hd, TriState series)
{
    Sum years, minLengths, maxLengths, csfd, imdb, own;
    std::array<int, GenreCount> genreCounts{};
    Counter countries, directors, yearTable;
    GenreMatcher genreMatcher;
    qint64 watched = 0, files = 0, hdFiles = 0, hdFilms = 0, hdSeries = 0, seriesCount = 0;

    for (const FilmRecord* film : shown) {
        const FilmRecord& f = *film;
        years.add(f[Col::Year]);
        minLengths.add(f[Col::MinLength]);
        maxLengths.add(f[Col::MaxLength]);
        csfd.add(f[Col::CsfdRating]);
        imdb.add(f[Col::ImdbRating]);
        own.add(f[Col::UserRating]);
        const quint64 genres = genreMatcher.genresOf(f[Col::Genres]);
        for (int g = 0; genres >> g; ++g)
            genreCounts[std::size_t(g)] += int((genres >> g) & 1);
        countries.addCell(f[Col::Country]);
        directors.addCell(f[Col::Director]);
        yearTable.addCell(f[Col::Year]);
        if (f[Col::Watched] != u"0")
            ++watched;
        files += f[Col::Files].count(u'|');
        const bool isSeries = cellNumber(f[Col::Serial]) == 1;
        const int hdCount = cellNumber(f[Col::Hd]).value_or(0);
        if (hdCount > 0) {
            hdFiles += hdCount;
            ++(isSeries ? hdSeries : hdFilms);
        }
        seriesCount += isSeries ? 1 : 0;
    }

    Statistics stats;
    for (int g = 0; g < GenreCount; ++g) {
        if (genreCounts[std::size_t(g)] > 0)
            stats.genres.emplace_back(GenreNames[std::size_t(g)].toString(), genreCounts[std::size_t(g)]);
    }
    // Genre rows keep their list order among equal counts.
    std::stable_sort(stats.genres.begin(), stats.genres.end(),
                     [](const FrequencyRow& a, const FrequencyRow& b) { return a.second > b.second; });
    stats.countries = countries.take();
    stats.directors = directors.take();
    stats.years = yearTable.take();

    const qint64 n = qint64(shown.size());
    const qint64 filmsCount = n - seriesCount;
    QStringList& lines = stats.summary;
    if (series != TriState::Checked) {
        lines.append(hd == TriState::Grey ? QStringLiteral("Počet filmů: %1 (HD: %2, zbytek: %3)")
                                                .arg(str(filmsCount), str(hdFilms), str(filmsCount - hdFilms))
                                          : QStringLiteral("Počet filmů: ") + str(filmsCount));
    }
    if (series != TriState::Unchecked) {
        lines.append(hd == TriState::Grey
                         ? QStringLiteral("Počet seriálů: %1 (HD: %2, zbytek: %3)")
                               .arg(str(seriesCount), str(hdSeries), str(seriesCount - hdSeries))
                         : QStringLiteral("Počet seriálů: ") + str(seriesCount));
    }
    lines.append(hd != TriState::Unchecked
                     ? QStringLiteral("Počet souborů: %1 (HD: %2, zbytek: %3)")
                           .arg(str(files), str(hdFiles), str(std::abs(files - hdFiles)))
                     : QStringLiteral("Počet souborů: ") + str(files));
    lines.append(QStringLiteral("Počet žánrů: ") + str(qint64(stats.genres.size())));
    lines.append(QStringLiteral("Počet zemí: ") + str(qint64(stats.countries.size())));
    lines.append(QStringLiteral("Počet režisérů: ") + str(qint64(stats.directors.size())));
    lines.append(ActorLinePrefix.toString());
    if (years.count > 0)
        lines.append(QStringLiteral("Průměrný rok: ") + str(roundHalfEven(years.sum, years.count)));
    lines.append(
        QStringLiteral("Celková délka: %1 (%2) minut").arg(str(minLengths.sum), str(maxLengths.sum)));
    if (minLengths.count > 0) {
        const QString maxAverage =
            maxLengths.count > 0 ? str(roundHalfEven(maxLengths.sum, maxLengths.count)) : QStringLiteral("0");
        lines.append(QStringLiteral("Průměrná délka: %1 (%2) minut")
                         .arg(str(roundHalfEven(minLengths.sum, minLengths.count)), maxAverage));
    }
    if (csfd.count > 0)
        lines.append(
            QStringLiteral("Průměrné hodnocení na ČSFD: %1%").arg(str(roundHalfEven(csfd.sum, csfd.count))));
    if (imdb.count > 0)
        lines.append(
            QStringLiteral("Průměrné hodnocení na IMDb: %1%").arg(str(roundHalfEven(imdb.sum, imdb.count))));
    if (own.count > 0) {
        lines.append(QStringLiteral("Moje průměrné hodnocení: ") +
                     QString(qsizetype(roundHalfEven(own.sum, own.count)), u'*'));
    }
    if (watched > 0) {
        lines.append(
            QStringLiteral("Zhlédnuto: %1/%2 (%3%)").arg(str(watched), str(n), str(watched * 100 / n)));
    }
    return stats;
}

FrequencyTable countActors(const std::vector<QString>& actorCells)
{
    Counter counter;
    std::u16string name;
    for (const QString& cell : actorCells)
        addActorNames(cell, counter, name);
    return counter.take();
}

void completeActorLine(QStringList& summary, int actorCount)
{
    for (qsizetype line : {5, 6}) {
        if (line < summary.size() && summary[line] == ActorLinePrefix) {
            summary[line] = ActorLinePrefix.toString() + QString::number(actorCount);
            return;
        }
    }
}

} // namespace vidorka
