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

// A hint to start loading memory that is needed soon; nothing on compilers without it.
inline void prefetchMemory(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Counts names in order of first appearance. An open-addressing hash table finds a name with the
// same result as searching the list of names, without a linear search per name.
// Hand-written instead of QHash for its figure: browsing_bench (bench/BrowsingBench.cpp), the actor
// table of 50,000 films (750,000 names), Release build, best of 5 in processor time over two runs:
// 231 and 251 ms against 437 and 393 ms for the same table counted through a QHash. Both include
// the same sort (112-190 ms), so the counting itself takes about half the time.
class Counter
{
public:
    void add(QStringView name)
    {
        reserve(1);
        addHashed(name, quint32(qHash(name, 0)));
    }

    // Room for n more names without growing.
    void reserve(std::size_t n)
    {
        // At most three quarters full: the table stays small enough for the caches.
        while (4 * (m_size + n) > 3 * m_slots.size())
            grow();
    }

    // Asks the processor to load the slot a name will probe; lookups of one cell then wait for
    // memory together instead of one after another.
    void prefetch(quint32 hash) const { prefetchMemory(&m_slots[hash & (m_slots.size() - 1)]); }

    // Once the slot is loaded: asks for the text of the name that the slot holds.
    void prefetchText(quint32 hash) const
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask; m_slots[i].count != 0; i = (i + 1) & mask) {
            if (m_slots[i].hash == hash) {
                prefetchMemory(m_text.data() + m_slots[i].offset);
                return;
            }
        }
    }

    // Adds a name whose hash is known; reserve() must have made room for it.
    void addHashed(QStringView name, quint32 hash)
    {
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

// The names of one actors cell, gathered before they are counted.
struct NameBatch
{
    std::u16string text;                                    // the names one after another
    std::vector<std::pair<std::size_t, std::size_t>> names; // offset and length in text
    std::vector<quint32> hashes;
};

// Counts the actor names of one cell. One scan drops every part from " (" to the next ")" (to the
// end when no ")" follows) and splits what is left by the frequency step.
void addActorNames(QStringView cell, Counter& counter, NameBatch& batch)
{
    const qsizetype size = cell.size();
    const char16_t* text = reinterpret_cast<const char16_t*>(cell.utf16());
    batch.text.clear();
    batch.names.clear();
    std::size_t start = 0;
    bool afterComma = false;
    bool atStart = true;
    const auto endName = [&] {
        if (batch.text.size() > start)
            batch.names.emplace_back(start, batch.text.size() - start);
        start = batch.text.size();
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
            endName();
            afterComma = true;
            atStart = true;
            continue;
        }
        // ", " counts as ",": one blank after a comma is not part of the name.
        if (!(atStart && afterComma && c == u' '))
            batch.text.push_back(c);
        atStart = false;
    }
    endName();

    counter.reserve(batch.names.size());
    batch.hashes.clear();
    for (const auto& [offset, length] : batch.names) {
        batch.hashes.push_back(quint32(qHash(QStringView(batch.text.data() + offset, qsizetype(length)), 0)));
        counter.prefetch(batch.hashes.back());
    }
    for (quint32 hash : batch.hashes)
        counter.prefetchText(hash);
    for (std::size_t n = 0; n < batch.names.size(); ++n) {
        const auto& [offset, length] = batch.names[n];
        counter.addHashed(QStringView(batch.text.data() + offset, qsizetype(length)), batch.hashes[n]);
    }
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

namespace {

// Sorts the rows of one count by name: Czech order, ties in the order of first appearance.
void sortGroupByName(const FrequencyTable& table, std::size_t* first, std::size_t* last)
{
    QCollator& collator = czechCollator();
    const std::size_t n = std::size_t(last - first);
    // Names are first split by their first letter, which decides between them; only names that
    // share it need their keys compared. Each letter's keys are made just before its sort, so they
    // lie together in memory.
    std::vector<int> ranks(n);
    int maxRank = 0;
    bool ranked = true;
    for (std::size_t i = 0; i < n && ranked; ++i) {
        ranks[i] = leadingLetterRank(table[first[i]].first);
        ranked = ranks[i] >= 0;
        maxRank = std::max(maxRank, ranks[i]);
    }
    std::vector<std::size_t> group(first, last);
    std::vector<std::size_t> starts;
    if (ranked) {
        std::vector<std::size_t> counts(std::size_t(maxRank) + 2, 0);
        for (int r : ranks)
            ++counts[std::size_t(r) + 1];
        for (std::size_t r = 1; r < counts.size(); ++r)
            counts[r] += counts[r - 1];
        starts = counts;
        for (std::size_t i = 0; i < n; ++i)
            group[counts[std::size_t(ranks[i])]++] = first[i];
    } else {
        starts = {0, n};
    }
    std::vector<QCollatorSortKey> keys;
    std::vector<std::size_t> pos;
    for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
        const std::size_t begin = starts[b];
        const std::size_t end = starts[b + 1];
        if (end - begin < 2)
            continue;
        keys.clear();
        keys.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i)
            keys.push_back(collator.sortKey(table[group[i]].first));
        pos.resize(end - begin);
        for (std::size_t i = 0; i < pos.size(); ++i)
            pos[i] = i;
        std::sort(pos.begin(), pos.end(), [&](std::size_t x, std::size_t y) {
            const int c = keys[x].compare(keys[y]);
            return c != 0 ? c < 0 : group[begin + x] < group[begin + y];
        });
        for (std::size_t i = 0; i < pos.size(); ++i)
            first[begin + i] = group[begin + pos[i]];
    }
    for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
        if (starts[b + 1] - starts[b] == 1)
            first[starts[b]] = group[starts[b]];
    }
}

} // namespace

void sortByCount(FrequencyTable& table)
{
    // Grouped by count first; only names that share a count need comparing.
    std::vector<std::size_t> order(table.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return table[a].second > table[b].second; });
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first + 1;
        while (last < order.size() && table[order[last]].second == table[order[first]].second)
            ++last;
        if (last - first > 1)
            sortGroupByName(table, order.data() + first, order.data() + last);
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

    // The pass waits mostly for cell texts scattered in memory: ask for the texts of a row a few
    // rows ahead, so that several loads are under way at once.
    constexpr std::size_t Ahead = 4;
    const auto prefetchRow = [&](std::size_t i) {
        if (i >= shown.size())
            return;
        const FilmRecord& f = *shown[i];
        for (int col :
             {Col::Year, Col::MinLength, Col::MaxLength, Col::CsfdRating, Col::ImdbRating, Col::UserRating,
              Col::Genres, Col::Country, Col::Director, Col::Watched, Col::Files, Col::Hd, Col::Serial})
            prefetchMemory(f[col].constData());
    };
    for (std::size_t i = 0; i < Ahead; ++i)
        prefetchRow(i);
    for (std::size_t row = 0; row < shown.size(); ++row) {
        prefetchRow(row + Ahead);
        const FilmRecord& f = *shown[row];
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
    NameBatch batch;
    for (std::size_t i = 0; i < actorCells.size(); ++i) {
        // The next cells' texts are loaded while this one is counted.
        if (i + 2 < actorCells.size())
            prefetchMemory(actorCells[i + 2].constData());
        addActorNames(actorCells[i], counter, batch);
    }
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
