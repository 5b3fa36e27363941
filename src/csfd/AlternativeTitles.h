#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <span>

namespace vidorka {

class FilmList;

namespace csfd {

// One pair of countryCodes: a country as ČSFD writes it (Czech) and its two-letter code.
struct CountryCode
{
    QStringView code;
    QStringView name;
};

// countryCodes: the fixed table, in its stored order (252 pairs; "Západní Německo" and "angličtina"
// map to DE and GB).
std::span<const CountryCode> countryCodes();
// The code of a country name (exact comparison), empty when the table does not know it.
QString countryCode(QStringView country);
// Whether the program carries the flag picture "vlajecka_" + code (resources/flags).
bool hasFlag(QStringView code);
// The resource path of that picture.
QString flagResource(QStringView code);

// One row of the list of "Změnit název": the flag's code when the program has its picture (else
// empty, and the country's name is shown instead), the country and the name.
struct TitleRow
{
    QString flag;
    QString country;
    QString name;

    bool operator==(const TitleRow&) const = default;
};

// What the names are compared with: the film's title and original title, and which one changes.
struct TitlesFilm
{
    QString url; // the ČSFD address (Adresa_CSFD); empty: nothing to download
    QString title;
    QString originalTitle;
    int targetColumn = 0; // 0: the title, 1: the original title

    const QString& targetCell() const { return targetColumn == 1 ? originalTitle : title; }
};

// Whether an answer is a film page to read the names from: a film page (PageKinds) that is not a
// search result page, whose heading and blocks would pass for a film's.
bool isTitlesPage(const QByteArray& body);

// The names a film page offers (the steps of Tnazvy after the download): the main title unless the
// changed cell already holds it, then every other name of the names block, once each, without the
// film's own title and original title. A page that is not a film page (an anti-bot answer, any
// other page) offers nothing.
QList<TitleRow> alternativeTitles(const QString& page, const TitlesFilm& film);
// The same from the page as received; only the title tag and the names list are decoded.
QList<TitleRow> alternativeTitles(const QByteArray& page, const TitlesFilm& film);

// The decisions of the dialog "Změnit název" (change the title), without its widgets. UI thread.
class TitleChoice final
{
public:
    enum class Focus
    {
        List,
        OwnText,
    };

    inline static const QString Caption = QStringLiteral("Změnit název");
    inline static const QString OriginalCaption = QStringLiteral("Změnit originální název");
    inline static const QString OwnLabel = QStringLiteral("Vlastní:");
    inline static const QString Ok = QStringLiteral("OK");

    // The command opened the dialog for the title (0) or the original title (1): the dialog is
    // disabled and empty until filled() comes.
    void open(int targetColumn);
    // The finish step of the run: the names found (possibly none).
    void filled(QList<TitleRow> rows);

    int targetColumn() const { return m_targetColumn; }
    QString caption() const { return m_targetColumn == 1 ? OriginalCaption : Caption; }
    bool enabled() const { return m_enabled; }
    bool listEnabled() const { return m_enabled && hasNames(); }
    Focus focus() const { return hasNames() ? Focus::List : Focus::OwnText; }
    // The rows; none means the one empty row the list shows then.
    const QList<TitleRow>& rows() const { return m_rows; }
    bool hasNames() const { return !m_rows.isEmpty() && !m_rows.front().name.isEmpty(); }

    void select(int row) { m_selected = row; }
    int selected() const { return m_selected; }
    void setOwnText(const QString& text) { m_ownText = text; }
    const QString& ownText() const { return m_ownText; }

    // OK (the button, Enter or a double-click): the typed name wins, else the selected row's name;
    // nothing when both are empty.
    std::optional<QString> newValue() const;
    // Closing (OK, Esc or the close box): the list and the text field are emptied.
    void close();

private:
    int m_targetColumn = 0;
    bool m_enabled = false;
    QList<TitleRow> m_rows;
    int m_selected = 0;
    QString m_ownText;
};

// What OK writes: the value into the film's cell of the column (0 or 1), then resortAndRestore
// re-sorts the grid by its current order and makes the film current again, returning its row; that
// row is stamped changed and the list marked modified. Without a value, or with the cell's own
// text, nothing is written, re-sorted or stamped. Returns whether the cell changed.
bool applyTitleChoice(FilmList& films, int filmRow, int column, const std::optional<QString>& value,
                      const std::function<int()>& resortAndRestore);

} // namespace csfd
} // namespace vidorka
