#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vidorka {

class FilmList;
struct FilmRecord;
struct Settings;

// A file entry: the item path, " (", the size in bytes, ")". In the files cell each entry is
// followed by "|".
QString fileEntry(const QString& path, quint64 size);
// The path: the entry before its last " (".
QString entryPath(const QString& entry);
// The size: the text between the entry's last " (" and the ")" after it, as a 64-bit number;
// nothing when that text is not a number.
std::optional<qint64> entrySize(const QString& entry);
// The entries of a files cell, without their "|".
QStringList splitEntries(const QString& files);

// Inserts the entry (without "|") at its place in a files cell: a series' entry and any entry of an
// empty cell at the end; a film's entry by size (razeniSouboru 1: largest first, 0: smallest first),
// after the entries of equal size. Entries whose size is not a number are passed over and stay
// where they are; a new entry whose size is not a number goes to the end.
void insertEntry(QString& files, const QString& entry, bool series, int razeniSouboru);
// Puts a files cell in order: a film's by size (stable), entries whose size is not a number keeping
// their places; a series' by text ignoring case, entries equal ignoring case merged. Returns the
// number of entries it holds afterwards.
int orderEntries(QString& files, bool series, int razeniSouboru);
// A series' length with the episode count in front: count "x" and the old length after its first
// "x" (all of it when it has none): "45" with 3 gives "3x45", "5x45 (60)" gives "3x45 (60)".
QString seriesLength(int count, const QString& oldLength);

// Pridat_soubor: add a file.
// The operations on a film row's files. The FilmRecord forms change the record alone; the FilmList
// forms change the row in the list and stamp it as changed.
void Pridat_soubor(FilmRecord& film, const QString& novy, const Settings& settings);
// Usporadat_soubory: order the files.
void Usporadat_soubory(FilmRecord& film, const Settings& settings);
void Pridat_soubor(FilmList& list, int row, const QString& novy, const Settings& settings);
void Usporadat_soubory(FilmList& list, int row, const Settings& settings);
// Vymazat_soubor: erase a file.
// Removes the entry (with its "|") from the row's files; a series is put in order again.
void Vymazat_soubor(FilmList& list, int row, const QString& entry, const Settings& settings);

} // namespace vidorka
