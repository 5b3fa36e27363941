/*
 * Keeps a film's file list cell as entries of the form path (size), each followed by a bar.
 * Entries are added and ordered by size for films, while series get deduplicated, name-sorted
 * entries. The list-row overloads copy the row into a FilmRecord and run the record versions. They
 * write back only the cells that changed, then recount HD entries and mark the row as changed.
 */
#include "adding/FileEntries.h"

#include "adding/HdCount.h"
#include "core/FilmList.h"
#include "core/Settings.h"

#include <QCollator>
#include <QSet>
#include <algorithm>

namespace vidorka {

namespace {

bool isSeries(const FilmRecord& film)
{
    return film[Col::Serial] == u"1";
}

// Whether an entry of size v goes in front of one of size u.
bool goesBefore(qint64 v, qint64 u, int razeniSouboru)
{
    // razeniSouboru 1 puts larger sizes first and 0 smaller ones. Any other value never reorders,
    // so entries keep their order.
    return (razeniSouboru == 1 && v > u) || (razeniSouboru == 0 && v < u);
}

QString joined(const QStringList& entries)
{
    QString files;
    for (const QString& entry : entries)
        files += entry + u'|';
    return files;
}

// Writes the cells that differ back to the list's row.
void store(FilmList& list, int row, const FilmRecord& changed)
{
    for (int col = 0; col < ColumnCount; ++col) {
        if (list.cell(row, col) != changed[col])
            list.setCell(row, col, changed[col]);
    }
}

} // namespace

QString fileEntry(const QString& path, quint64 size)
{
    return path + QStringLiteral(" (") + QString::number(size) + u')';
}

QString entryPath(const QString& entry)
{
    // The last " (" is used, so a path that itself contains " (" is kept whole. Example: /a
    // (b)/c.mkv (700) gives /a (b)/c.mkv.
    const qsizetype open = entry.lastIndexOf(u" (");
    return open < 0 ? entry : entry.left(open);
}

std::optional<qint64> entrySize(const QString& entry)
{
    const qsizetype open = entry.lastIndexOf(u" (");
    if (open < 0)
        return std::nullopt;
    const qsizetype close = entry.indexOf(u')', open + 2);
    if (close < 0)
        return std::nullopt;
    bool ok = false;
    // A non-numeric size yields no size.
    const qint64 size = QStringView(entry).mid(open + 2, close - open - 2).toLongLong(&ok);
    return ok ? std::optional(size) : std::nullopt;
}

QStringList splitEntries(const QString& files)
{
    QStringList entries = files.split(u'|');
    // The trailing bar leaves an empty last piece, which is dropped.
    if (!entries.isEmpty() && entries.constLast().isEmpty())
        entries.removeLast();
    return entries;
}

void insertEntry(QString& files, const QString& entry, bool series, int razeniSouboru)
{
    const std::optional<qint64> v = entrySize(entry);
    // Series entries, entries without a size, and any entry added to an empty list go to the end.
    if (files.isEmpty() || series || !v) {
        files += entry + u'|';
        return;
    }
    qsizetype start = 0;
    // Example with razeniSouboru 0: files a (10)|b (30)| and entry c (20) give a (10)|c (20)|b
    // (30)|. Unsized entries are skipped over.
    while (start < files.size()) {
        qsizetype end = files.indexOf(u'|', start);
        if (end < 0)
            end = files.size();
        const std::optional<qint64> u = entrySize(files.mid(start, end - start));
        if (u && goesBefore(*v, *u, razeniSouboru)) {
            files.insert(start, entry + u'|');
            return;
        }
        start = end + 1;
    }
    // Tolerates a list without its trailing bar.
    if (!files.endsWith(u'|'))
        files += u'|';
    files += entry + u'|';
}

int orderEntries(QString& files, bool series, int razeniSouboru)
{
    QStringList entries = splitEntries(files);
    if (series) {
        QStringList kept;
        QSet<QString> seen;
        for (const QString& entry : std::as_const(entries)) {
            // Duplicates are detected ignoring case and the first spelling is kept; empty entries
            // are dropped.
            const QString folded = entry.toCaseFolded();
            if (!entry.isEmpty() && !seen.contains(folded)) {
                seen.insert(folded);
                kept.append(entry);
            }
        }
        QCollator collator{QLocale(QLocale::Czech)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(kept.begin(), kept.end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        files = joined(kept);
        return int(kept.size());
    }
    if (entries.size() < 2)
        return int(entries.size());
    // Entries with a size are re-ordered among themselves; the others keep their places.
    std::vector<qsizetype> places;
    std::vector<std::pair<qint64, QString>> sized;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (const std::optional<qint64> size = entrySize(entries[i])) {
            places.push_back(i);
            sized.emplace_back(*size, entries[i]);
        }
    }
    // Stable sorting keeps entries of equal size in their original order.
    std::stable_sort(sized.begin(), sized.end(), [&](const auto& a, const auto& b) {
        return goesBefore(a.first, b.first, razeniSouboru);
    });
    // The sorted sized entries refill only the slots that sized entries held.
    for (std::size_t k = 0; k < places.size(); ++k)
        entries[places[k]] = sized[k].second;
    files = joined(entries);
    return int(entries.size());
}

QString seriesLength(int count, const QString& oldLength)
{
    // Example: count 3 with 2x45 gives 3x45, and 45 without an x also gives 3x45.
    const qsizetype x = oldLength.indexOf(u'x');
    return QString::number(count) + u'x' + (x < 0 ? oldLength : oldLength.mid(x + 1));
}

void Pridat_soubor(FilmRecord& film, const QString& novy, const Settings& settings)
{
    insertEntry(film[Col::Files], novy, isSeries(film), settings.razeni_souboru);
    recountHd(film, settings);
}

void Usporadat_soubory(FilmRecord& film, const Settings& settings)
{
    QString& files = film[Col::Files];
    if (isSeries(film)) {
        const int count = orderEntries(files, true, settings.razeni_souboru);
        film[Col::Length] = seriesLength(count, film[Col::Length]);
        // Merged duplicates change the count of HD entries as well.
        recountHd(film, settings);
        return;
    }
    // A single entry, with or without its trailing bar, needs no ordering or recount.
    const qsizetype bar = files.indexOf(u'|');
    if (bar >= 0 && bar != files.size() - 1) {
        orderEntries(files, false, settings.razeni_souboru);
        recountHd(film, settings);
    }
}

void Pridat_soubor(FilmList& list, int row, const QString& novy, const Settings& settings)
{
    FilmRecord film = list.film(row);
    insertEntry(film[Col::Files], novy, isSeries(film), settings.razeni_souboru);
    store(list, row, film);
    Zkontrolovat_HD(list, row, settings);
}

void Usporadat_soubory(FilmList& list, int row, const Settings& settings)
{
    FilmRecord film = list.film(row);
    Usporadat_soubory(film, settings);
    store(list, row, film);
    list.Prepnout_zmeneno(true, row);
}

void Vymazat_soubor(FilmList& list, int row, const QString& entry, const Settings& settings)
{
    QString files = list.cell(row, Col::Files);
    // Removes the first occurrence of the entry's text anywhere in the cell.
    const qsizetype at = files.indexOf(entry);
    if (at >= 0 && !entry.isEmpty()) {
        files.remove(at, entry.size());
        list.setCell(row, Col::Files, files);
    }
    // A series is re-sorted, which also recounts its length and HD entries.
    if (isSeries(list.film(row)))
        Usporadat_soubory(list, row, settings);
    Zkontrolovat_HD(list, row, settings);
    list.Prepnout_zmeneno(true, row);
}

} // namespace vidorka
