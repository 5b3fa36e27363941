#pragma once

#include "core/FilmColumns.h"

#include <QObject>
#include <QString>
#include <array>
#include <vector>

namespace vidorka {

class Clock;
struct Settings;

// One film or series: 26 text cells plus the transient flags that are never stored.
struct FilmRecord
{
    std::array<QString, ColumnCount> cells;
    bool marked = false;      // in the user's multi-selection
    bool removalMark = false; // about to be deleted by a removal

    QString& operator[](int col) { return cells[std::size_t(col)]; }
    const QString& operator[](int col) const { return cells[std::size_t(col)]; }
    // The watched check box is ticked exactly when the cell is not "0".
    bool watchedTicked() const;
};

// Removes rows without a title and turns the old watched value "Y" into "0".
void normaliseFilmRows(std::vector<FilmRecord>& rows);

// The ČSFD part of a url cell (before the first ";") and the IMDb part (after it).
QString csfdPartOfUrl(const QString& url);
QString imdbPartOfUrl(const QString& url);
// Cuts a film address to its short form: base, "/film/" and the id, nothing after the digits.
QString shortFilmAddress(const QString& address);
// The row key of a short address: the text after csfdBase + "/film" ("/" and the id).
QString filmKey(const QString& shortAddress, const QString& csfdBase);

// The film table: header captions, film rows in display order, the modified flag and the path of
// the list file. Owned by the main window and used on the UI thread only; views follow it through
// the signals.
class FilmList final : public QObject
{
    Q_OBJECT

public:
    static constexpr int NoRow = -1;

    explicit FilmList(const Clock& clock, QObject* parent = nullptr);

    const QString& caption(int col) const { return m_captions[std::size_t(col)]; }
    // Nazvy_sloupcu: column names.
    // Writes the header captions that depend on the settings (custom names, rating and watched).
    void Nazvy_sloupcu(const Settings& settings);

    // Film rows are numbered 1..filmCount(); row 0 is the header.
    int filmCount() const { return int(m_rows.size()); }
    const FilmRecord& film(int row) const { return m_rows[std::size_t(row - 1)]; }
    const QString& cell(int row, int col) const { return film(row)[col]; }
    const std::vector<FilmRecord>& films() const { return m_rows; }
    void setCell(int row, int col, const QString& text);

    int appendFilm(const FilmRecord& record);
    void insertFilm(int row, const FilmRecord& record);
    void removeFilm(int row);
    // Leaves an empty list (the grid then shows one empty row).
    void clearFilms();
    // Replaces every film row (after reading a list file).
    void setFilms(std::vector<FilmRecord> rows);
    // Puts the rows in a new order: order[i] is the 0-based old index of the new row i.
    void reorder(const std::vector<int>& order);
    void setMarked(int row, bool marked);
    void setRemovalMark(int row, bool mark);

    // First row whose url cell contains text; 0 when none.
    int findInUrls(QStringView text) const;
    // The row of the film with this key: the last row whose url ends with the key, else the first
    // whose url contains key + ";"; 0 when none.
    int findFilmByKey(const QString& key) const;
    // First row whose whole url equals url; 0 when none.
    int findByUrl(const QString& url) const;

    // Adresa_CSFD: ČSFD address.
    // The ČSFD part of the row's url.
    QString Adresa_CSFD(int row) const;

    bool listModified() const { return m_listModified; }
    // Prepnout_zmeneno: switch modified.
    // Sets the modified flag; with a film row, also stamps its "changed" cell with the local time.
    void Prepnout_zmeneno(bool state, int row = NoRow);

    const QString& path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }

    // Odmazat_prazdne_radky_a_udelat_opravu: delete empty rows and repair.
    // Removes film rows without a title and turns the old watched value "Y" into "0".
    void Odmazat_prazdne_radky_a_udelat_opravu();

signals:
    void aboutToReset();
    void resetDone();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted();
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved();
    void cellChanged(int row, int col);
    void rowFlagsChanged(int row);
    void headerChanged();
    // Emitted on every Prepnout_zmeneno: the save command is enabled exactly while modified.
    void modifiedChanged(bool modified);

private:
    const Clock& m_clock;
    std::array<QString, ColumnCount> m_captions;
    std::vector<FilmRecord> m_rows;
    bool m_listModified = false;
    QString m_path;
};

} // namespace vidorka
