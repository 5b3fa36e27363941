// Figures for the browsing logic over 50,000 films built in memory: one evaluation of the combined
// filter after a title keystroke, a sort by title, and the statistics with the actor table.

#include "browsing/FilterCondition.h"
#include "browsing/Pickers.h"
#include "browsing/Sorting.h"
#include "browsing/Statistics.h"
#include "core/FilmList.h"
#include "core/Settings.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <time.h>

using namespace vidorka;

namespace {

// Every figure below works on this many rows, all built by makeFilms.
constexpr int FilmCount = 50000;

// clang-format off
const char16_t* const CzechWords[] = {
    u"láska", u"noc", u"cesta", u"poslední", u"velký", u"malá", u"dobrodružství", u"tajemství",
    u"návrat", u"krále", u"zloděj", u"ostrov", u"čas", u"světlo", u"stín", u"řeka", u"hora",
    u"město", u"žena", u"muž", u"děti", u"válka", u"mír", u"zlatý", u"černá", u"bílý", u"hvězda",
    u"moře", u"dům", u"ztracený", u"příběh", u"léto", u"zima", u"podzim", u"jaro", u"šílený",
    u"nebezpečná", u"pan", u"paní", u"doktor", u"kapitán", u"princezna", u"drak", u"pes",
    u"kočka", u"přítel", u"nepřítel", u"útěk", u"pomsta", u"sen", u"život", u"smrt", u"žlutý",
};
// Original titles take their words from this list, with as many words as the film's Czech title.
const char16_t* const EnglishWords[] = {
    u"Love", u"Night", u"Road", u"Last", u"Big", u"Little", u"Adventure", u"Secret", u"Return",
    u"King", u"Thief", u"Island", u"Time", u"Light", u"Shadow", u"River", u"Mountain", u"City",
    u"Woman", u"Man", u"Children", u"War", u"Peace", u"Golden", u"Black", u"White", u"Star", u"Sea",
    u"House", u"Lost", u"Story", u"Summer", u"Winter", u"Dragon", u"Dog", u"Friend", u"Escape",
};
// Sixty first names; personName combines them with the 99 last names and 25 suffixes below, giving
// 60 × 99 × 25 = 148,500 distinct people.
const char16_t* const FirstNames[] = {
    u"Jan", u"Petr", u"Josef", u"Pavel", u"Martin", u"Tomáš", u"Jiří", u"Eva", u"Jana", u"Marie",
    u"Lucie", u"Tereza", u"Hana", u"Zdeněk", u"Miroslav", u"Václav", u"Karel", u"Ondřej", u"Jakub",
    u"Michal", u"John", u"Robert", u"Michael", u"James", u"Mary", u"Anna", u"Emma", u"Olivia",
    u"David", u"Richard", u"Thomas", u"Charles", u"Daniel", u"Matthew", u"Anthony", u"Mark",
    u"Steven", u"Paul", u"Andrew", u"Kevin", u"Brian", u"George", u"Edward", u"Ronald", u"Sarah",
    u"Karen", u"Nancy", u"Lisa", u"Betty", u"Sandra", u"Ashley", u"Kimberly", u"Emily", u"Donna",
    u"Michelle", u"Carol", u"Amanda", u"Melissa", u"Deborah", u"Stephanie",
};
const char16_t* const LastNames[] = {
    u"Novák", u"Svoboda", u"Novotný", u"Dvořák", u"Černý", u"Procházka", u"Kučera", u"Veselý",
    u"Horák", u"Němec", u"Pokorný", u"Marek", u"Pospíšil", u"Hájek", u"Jelínek", u"Král", u"Růžička",
    u"Beneš", u"Fiala", u"Sedláček", u"Doležal", u"Zeman", u"Kolář", u"Navrátil", u"Čermák",
    u"Smith", u"Johnson", u"Williams", u"Brown", u"Jones", u"Garcia", u"Miller", u"Davis",
    u"Rodriguez", u"Martinez", u"Hernandez", u"Lopez", u"Gonzalez", u"Wilson", u"Anderson",
    u"Taylor", u"Moore", u"Jackson", u"Martin", u"Lee", u"Perez", u"Thompson", u"Harris",
    u"Sanchez", u"Clark", u"Ramirez", u"Lewis", u"Robinson", u"Walker", u"Young", u"Allen", u"King",
    u"Wright", u"Scott", u"Torres", u"Nguyen", u"Hill", u"Flores", u"Green", u"Adams", u"Nelson",
    u"Baker", u"Hall", u"Rivera", u"Campbell", u"Mitchell", u"Carter", u"Roberts", u"Gomez",
    u"Phillips", u"Evans", u"Turner", u"Diaz", u"Parker", u"Cruz", u"Edwards", u"Collins",
    u"Reyes", u"Stewart", u"Morris", u"Morales", u"Murphy", u"Cook", u"Rogers", u"Gutierrez",
    u"Ortiz", u"Morgan", u"Cooper", u"Peterson", u"Bailey", u"Reed", u"Kelly", u"Howard", u"Ramos",
};
// Thirty-two countries; a quarter of the films get a second one, drawn on its own, so it can equal
// the first.
const char16_t* const Countries[] = {
    u"Česko", u"Československo", u"USA", u"Velká Británie", u"Francie", u"Německo", u"Itálie",
    u"Španělsko", u"Kanada", u"Japonsko", u"Jižní Korea", u"Polsko", u"Slovensko", u"Rakousko",
    u"Švédsko", u"Dánsko", u"Norsko", u"Rusko", u"Sovětský svaz", u"Austrálie", u"Nový Zéland",
    u"Indie", u"Čína", u"Hongkong", u"Mexiko", u"Brazílie", u"Argentina", u"Belgie", u"Nizozemsko",
    u"Irsko", u"Maďarsko", u"Finsko",
};
// clang-format on

template <typename T, std::size_t N> QString pick(std::mt19937& rng, const T (&words)[N])
{
    // The draw is uniform over every element, since uniform_int_distribution includes both bounds
    // 0 and N - 1.
    return QString::fromUtf16(words[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)]);
}

// The suffix goes straight after the last name; the empty first entry leaves some names without
// one.
const char16_t* const Suffixes[] = {u"",     u"ová", u"ek",  u"son", u"ski",  u"er",    u"ík", u"ius", u"ett",
                                    u"ina",  u"an",  u"el",  u"ý",   u"ovič", u"sen",   u"ez", u"ini", u"ard",
                                    u"ford", u"ton", u"ley", u"man", u"berg", u"stein", u"ák"};

// A pool of about 150,000 people; casts draw mostly from its front, as the known actors repeat.
QString personName(std::mt19937& rng)
{
    constexpr std::size_t firsts = std::size(FirstNames), lasts = std::size(LastNames),
                          suffixes = std::size(Suffixes);
    // 60 × 99 × 25 = 148,500 combinations, held as a double so that scaling by u below stays in
    // floating point.
    constexpr double pool = double(firsts * lasts * suffixes);
    const double u = std::uniform_real_distribution<double>(0, 1)(rng);
    // Cubing a uniform u bunches indices near zero: half of all draws (u < 0.5) land in the first
    // eighth of the pool, below 18,563, so a small set of people recurs across many casts.
    std::size_t index = std::size_t(pool * u * u * u);
    // The index is read as mixed-radix digits: for example 18,562 gives first 18,562 % 60 = 22,
    // then 18,562 / 60 = 309, last 309 % 99 = 12 and suffix (309 / 99) % 25 = 3.
    const std::size_t first = index % firsts;
    index /= firsts;
    const std::size_t last = index % lasts;
    const std::size_t suffix = (index / lasts) % suffixes;
    return QString::fromUtf16(FirstNames[first]) + u' ' + QString::fromUtf16(LastNames[last]) +
           QString::fromUtf16(Suffixes[suffix]);
}

std::vector<FilmRecord> makeFilms()
{
    // The fixed seed makes the 50,000 films identical on every run, so figures from different
    // builds measure the same data.
    std::mt19937 rng(12345);
    // Each percent(rng) call draws a fresh value in 0..99, so "percent(rng) < 70" is a 70% chance,
    // and every such test below is an independent draw.
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<FilmRecord> films;
    films.reserve(FilmCount);
    for (int i = 0; i < FilmCount; ++i) {
        FilmRecord f;
        QString title;
        // One to four words; the same count is reused for the original title.
        const int words = 1 + percent(rng) % 4;
        for (int w = 0; w < words; ++w)
            title += (w ? QStringLiteral(" ") : QString()) + pick(rng, CzechWords);
        // A title always has at least one word here, so index 0 exists; only its first letter is
        // capitalised.
        title[0] = title[0].toUpper();
        // Each branch draws again: about 3% of titles get straight quotes, about 3% of the rest a
        // leading ellipsis, and about 3% of what remains low and high quotation marks.
        if (percent(rng) < 3)
            title = u'"' + title + u'"';
        else if (percent(rng) < 3)
            title = QStringLiteral("...") + title;
        else if (percent(rng) < 3)
            title = QStringLiteral("„") + title + QStringLiteral("“");
        f[Col::Title] = title;
        // Seventy percent of films get an original title; for the rest the column stays unset.
        if (percent(rng) < 70) {
            QString original;
            for (int w = 0; w < words; ++w)
                original += (w ? QStringLiteral(" ") : QString()) + pick(rng, EnglishWords);
            f[Col::OriginalTitle] = original;
        }
        QStringList genres;
        // One to three genre draws; removeDuplicates can leave fewer, so two equal draws yield a
        // single genre.
        for (int g = 0, n = 1 + percent(rng) % 3; g < n; ++g)
            genres.append(GenreNames[std::size_t(percent(rng) % GenreCount)].toString());
        genres.removeDuplicates();
        f[Col::Genres] = genres.join(QStringLiteral(", "));
        f[Col::Director] =
            personName(rng) + (percent(rng) < 10 ? QStringLiteral(", ") + personName(rng) : QString());
        f[Col::Country] = pick(rng, Countries) +
                          (percent(rng) < 25 ? QStringLiteral(", ") + pick(rng, Countries) : QString());
        // Ninety-seven percent get a year, from 1930 at percent 0 to 2024 at percent 99, because
        // 99 × 95 / 100 = 94.
        if (percent(rng) < 97)
            f[Col::Year] = QString::number(1930 + percent(rng) * 95 / 100);
        const bool series = percent(rng) < 8;
        // Episodes run 20..59 minutes and films 75..174.
        const int minutes = series ? 20 + percent(rng) % 40 : 75 + percent(rng);
        // A series gets 1..20 files; any other film gets 1 file, or 2 when the draw is 90..99,
        // which is one film in ten.
        const int fileCount = 1 + (series ? percent(rng) % 20 : percent(rng) / 90);
        // A series' length is written as files x minutes, so 3 files of 45 minutes give "3x45".
        f[Col::Length] =
            series ? QStringLiteral("%1x%2").arg(fileCount).arg(minutes) : QString::number(minutes);
        f[Col::MinLength] = QString::number(minutes);
        // One film in ten gets a 15-minute spread between its minimum and maximum length.
        f[Col::MaxLength] = QString::number(minutes + (percent(rng) < 10 ? 15 : 0));
        // Ninety-five percent get a rating of 1..100.
        if (percent(rng) < 95)
            f[Col::CsfdRating] = QString::number(percent(rng) + 1);
        // Eighty percent get a value of 10..99: percent 0 gives 10, and percent 99 gives 10 + 891
        // / 10 = 99.
        if (percent(rng) < 80)
            f[Col::ImdbRating] = QString::number(10 + percent(rng) * 9 / 10);
        if (percent(rng) < 30)
            f[Col::UserRating] = QString::number(percent(rng) % 6);
        // Half the films get "0", a fifth get "1", and the other 30% get a year in 2000..2024
        // followed by a zero-padded two-digit number.
        const int watched = percent(rng);
        f[Col::Watched] = watched < 50   ? QStringLiteral("0")
                          : watched < 70 ? QStringLiteral("1")
                                         : QStringLiteral("%1%2")
                                               .arg(2000 + percent(rng) % 25)
                                               .arg(percent(rng) % 13, 2, 10, QChar(u'0'));
        // An eight-digit date in 2010..2025; days stop at 28, so every month is valid.
        f[Col::AddedDate] = QStringLiteral("20%1%2%3")
                                .arg(10 + percent(rng) % 16)
                                .arg(1 + percent(rng) % 12, 2, 10, QChar(u'0'))
                                .arg(1 + percent(rng) % 28, 2, 10, QChar(u'0'));
        QStringList actors;
        // Each film gets 5 to 24 actors in the "name (id-herec)" form whose bracket
        // countActorsWithQHash skips; ids run from 1000 to 1000 + 99 × 997 = 99,703.
        for (int a = 0, n = 5 + percent(rng) % 20; a < n; ++a)
            actors.append(
                QStringLiteral("%1 (%2-herec)").arg(personName(rng)).arg(1000 + percent(rng) * 997));
        f[Col::Actors] = actors.join(QStringLiteral(", "));
        f[Col::Content] = QStringLiteral("Příběh o tom, jak %1 hledá %2.")
                              .arg(pick(rng, CzechWords), pick(rng, CzechWords));
        QString files;
        // There is one entry per file, each ended by "|", so the cell finishes with a separator.
        for (int n = 0; n < fileCount; ++n)
            files += QStringLiteral("/media/eva/Filmy/%1/%2.mkv (%3)|").arg(title).arg(n).arg(700000000 + n);
        f[Col::Files] = files;
        f[Col::Url] = QStringLiteral("https://www.csfd.cz/film/%1").arg(100000 + i);
        if (percent(rng) < 10)
            f[Col::Note] = QStringLiteral("půjčeno %1").arg(personName(rng));
        // Forty percent of films count all their files in this column; the rest get zero.
        f[Col::Hd] = QString::number(percent(rng) < 40 ? fileCount : 0);
        f[Col::Serial] = series ? QStringLiteral("1") : QStringLiteral("0");
        // Every row gets the same stamp, so this column never tells rows apart.
        f[Col::Changed] = QStringLiteral("20240101120000");
        films.push_back(std::move(f));
    }
    return films;
}

// Returns the processor time used by the calling thread alone, in milliseconds, read from the
// POSIX per-thread clock.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Best and median of several runs, in milliseconds of the thread's own processor time (the machine
// is shared, so wall time also counts other programs), with the best wall time beside them.
void measure(const char* what, int runs, const std::function<void()>& fn)
{
    // The two series are sorted separately, so the best processor time and the best wall time may
    // come from different runs.
    std::vector<double> cpu;
    std::vector<double> wall;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        const double start = threadCpuMs();
        fn();
        cpu.push_back(threadCpuMs() - start);
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    // With 21 runs, index 10 is the exact median; with 5 runs it is index 2.
    std::printf("%-44s cpu best %8.2f ms  median %8.2f ms   wall best %8.2f ms  (%d runs)\n", what,
                cpu.front(), cpu[cpu.size() / 2], wall.front(), runs);
}

// The actor table as the library would count it: a QHash from the name to its row, the rows in
// order of first appearance, then the same sort. It is the figure the hand-written table in
// Statistics.cpp must beat to keep its place.
FrequencyTable countActorsWithQHash(const std::vector<QString>& cells)
{
    // Pairs of name and count; a new name enters with count 1, and its position goes into the
    // index.
    FrequencyTable rows;
    // Views into the rows' own names: a QString keeps its buffer when the vector moves it.
    QHash<QStringView, std::size_t> index;
    QString name;
    // Closes the name collected so far. An empty one, as after two commas in a row, is dropped;
    // otherwise its count rises or it is appended.
    const auto endName = [&] {
        if (name.isEmpty())
            return;
        const auto it = index.constFind(QStringView(name));
        if (it != index.constEnd()) {
            ++rows[*it].second;
        } else {
            rows.emplace_back(name, 1);
            // The key must view the name stored in the table, not the local buffer, because name
            // is cleared just after.
            index.insert(QStringView(rows.back().first), rows.size() - 1);
        }
        name.resize(0);
    };
    for (const QString& cell : cells) {
        // Per cell, afterComma records that a comma has been seen, and atStart that no character
        // has been taken since it.
        bool afterComma = false;
        bool atStart = true;
        for (qsizetype i = 0; i < cell.size(); ++i) {
            const QChar c = cell[i];
            // A space followed by "(" starts the bracketed id: the loop jumps to the ")" and the
            // increment steps past it. So "X Y (5-herec), Z W (7-herec)" yields "X Y" at the
            // comma, then "Z W" at the cell's end.
            if (c == u' ' && i + 1 < cell.size() && cell[i + 1] == u'(') {
                qsizetype close = i + 2;
                // If no ")" follows, close reaches the end of the cell, and the rest of the cell
                // is skipped.
                while (close < cell.size() && cell[close] != u')')
                    ++close;
                i = close;
                continue;
            }
            if (c == u',') {
                endName();
                afterComma = true;
                atStart = true;
                continue;
            }
            // Only the single space right after a comma is dropped; atStart turns false even then,
            // so a second space would be kept.
            if (!(atStart && afterComma && c == u' '))
                name.append(c);
            atStart = false;
        }
        // The last name in a cell has no comma after it.
        endName();
    }
    // The same sortByCount ordering is applied, so main can compare this result with countActors'
    // table row for row.
    sortByCount(rows);
    return rows;
}

} // namespace

int main()
{
    const std::vector<FilmRecord> films = makeFilms();
    std::printf("%d films built in memory\n", int(films.size()));

    // A fixed date keeps the condition, and so the shown counts, the same from run to run.
    const QDate today(2025, 6, 15);
    FilterState state = FilterState::initial(2025, Settings{});
    std::size_t shownCount = 0;
    // The second keystroke of a title: compile the condition and evaluate every row.
    measure("filter: title keystroke \"lá\" (50,000 rows)", 21, [&] {
        // This lambda changes the shared state. Later runs copy state, so they start from the
        // title "lá", and the "defaults only" run has to clear it.
        state.title = QStringLiteral("lá");
        // Building the condition is inside the timing, as a new one is compiled for every
        // keystroke.
        const FilterCondition condition(state, today);
        // Only the count is kept, so releasing the vector of shown rows also falls inside the
        // timing.
        shownCount = shownRows(films, condition).size();
    });
    std::printf("  shown: %zu\n", shownCount);
    measure("filter: defaults only", 21, [&] {
        FilterState s = state;
        s.title.clear();
        const FilterCondition condition(s, today);
        shownCount = shownRows(films, condition).size();
    });
    measure("filter: title \"*noc?\" with ranges set", 21, [&] {
        FilterState s = state;
        s.title = QStringLiteral("*noc?");
        s.ratingFrom = 40;
        s.watched = TriState::Checked;
        const FilterCondition condition(s, today);
        shownCount = shownRows(films, condition).size();
    });
    std::printf("  shown: %zu\n", shownCount);

    std::vector<int> order;
    measure("sort: by title (column 0), ascending", 5, [&] { order = sortOrder(films, Col::Title, false); });
    // order holds indices into films, so its first and last entries print the first and last
    // titles of the sorted order.
    std::printf("  first: %s, last: %s\n", qUtf8Printable(films[std::size_t(order.front())][Col::Title]),
                qUtf8Printable(films[std::size_t(order.back())][Col::Title]));

    // These pointers stay valid because films is const and is never resized after makeFilms.
    std::vector<const FilmRecord*> shown;
    for (const FilmRecord& film : films)
        shown.push_back(&film);
    Statistics stats;
    FrequencyTable actors;
    measure("statistics: summary, tables and actor table", 5, [&] {
        stats = computeStatistics(shown, TriState::Grey, TriState::Grey);
        // The column is copied into cells inside the timing, so each figure includes gathering the
        // cells.
        std::vector<QString> cells;
        cells.reserve(shown.size());
        for (const FilmRecord* film : shown)
            cells.push_back((*film)[Col::Actors]);
        actors = countActors(cells);
        // The actor line needs the actor count, so it can only run after countActors.
        completeActorLine(stats.summary, int(actors.size()));
    });
    measure("  of which: one pass, summary and tables", 5,
            [&] { stats = computeStatistics(shown, TriState::Grey, TriState::Grey); });
    measure("  of which: actor table", 5, [&] {
        std::vector<QString> cells;
        cells.reserve(shown.size());
        for (const FilmRecord* film : shown)
            cells.push_back((*film)[Col::Actors]);
        actors = countActors(cells);
    });
    FrequencyTable withQHash;
    measure("  the same actor table counted with QHash", 5, [&] {
        std::vector<QString> cells;
        cells.reserve(shown.size());
        for (const FilmRecord* film : shown)
            cells.push_back((*film)[Col::Actors]);
        withQHash = countActorsWithQHash(cells);
    });
    // The tables are compared row by row; "NO" means the QHash count differs from countActors in
    // some name, count or order.
    std::printf("  same table: %s\n", withQHash == actors ? "yes" : "NO");
    measure("  of which: sorting the actor table", 5, [&] {
        FrequencyTable copy = actors;
        // A fixed seed gives every run the same shuffled start, so only the sort varies; making
        // the copy is inside the timing.
        std::shuffle(copy.begin(), copy.end(), std::mt19937(1));
        sortByCount(copy);
    });
    // The figures shown by the window: the summary with its actor line completed.
    stats = computeStatistics(shown, TriState::Grey, TriState::Grey);
    // The last assignment to stats above came from the "one pass" lambda, which leaves out the
    // actor line, so the line is completed again with the final actor count.
    completeActorLine(stats.summary, int(actors.size()));
    std::printf("  %zu directors, %zu actors; top actor: %s (%d)\n", stats.directors.size(), actors.size(),
                qUtf8Printable(actors.front().first), actors.front().second);
    for (const QString& line : stats.summary)
        std::printf("  | %s\n", qUtf8Printable(line));
    return 0;
}
