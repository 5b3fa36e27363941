/*
 * Keeps the film rows in a vector but addresses them by 1-based row numbers, and wraps each change
 * in a before and after signal pair so attached views can follow it. A row's url cell holds the
 * ČSFD address, optionally followed by ";" and the IMDb address. The free helpers split such cells
 * and derive the short address and key that the lookups match against. Every lookup returns a
 * 1-based row, or 0 when nothing matches.
 */
#include "core/FilmList.h"

#include "core/Clock.h"
#include "core/Settings.h"

namespace vidorka {

bool FilmRecord::watchedTicked() const
{
    return cells[Col::Watched] != u"0";
}

QString csfdPartOfUrl(const QString& url)
{
    const qsizetype semi = url.indexOf(u';');
    return semi < 0 ? url : url.left(semi);
}

QString imdbPartOfUrl(const QString& url)
{
    const qsizetype semi = url.indexOf(u';');
    return semi < 0 ? QString() : url.mid(semi + 1);
}

QString shortFilmAddress(const QString& address)
{
    const QString marker = QStringLiteral("/film/");
    const qsizetype at = address.indexOf(marker);
    if (at < 0)
        return address;
    qsizetype end = at + marker.size();
    while (end < address.size() && address[end].isDigit())
        ++end;
    if (end == at + marker.size())
        return address;
    return address.left(end);
}

QString filmKey(const QString& shortAddress, const QString& csfdBase)
{
    const QString prefix = csfdBase + QStringLiteral("/film");
    return shortAddress.startsWith(prefix) ? shortAddress.mid(prefix.size()) : QString();
}

FilmList::FilmList(const Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    // clang-format off
    static const std::array<const char16_t*, ColumnCount> fixed = {
        u"Název", u"Originální název", u"Žánr", u"Režie", u"Země", u"Rok", u"Délka", u"", u"",
        u"Moje hodnocení", u"", u"Přidáno", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"",
        u"Poznámka", u"", u"", u""};
    // clang-format on
    for (int c = 0; c < ColumnCount; ++c)
        m_captions[std::size_t(c)] = QString::fromUtf16(fixed[std::size_t(c)]);
    // The fixed captions above leave the settings-dependent columns empty; this call fills them
    // from a default-constructed Settings.
    Nazvy_sloupcu(Settings{});
}

void FilmList::Nazvy_sloupcu(const Settings& s)
{
    const bool both = s.obe_hodnoceni;
    m_captions[Col::CsfdRating] = both ? QStringLiteral("Hodnocení ČSFD") : QStringLiteral("Hodnocení");
    m_captions[Col::ImdbRating] = both ? QStringLiteral("Hodnocení IMDb") : QStringLiteral("Hodnocení");
    m_captions[Col::Watched] = s.zhlednuto_s_datem ? QStringLiteral("Zhlédnuto") : QStringLiteral("Zh.");
    m_captions[Col::Custom1] = s.vlastni1_nazev;
    m_captions[Col::Custom2] = s.vlastni2_nazev;
    m_captions[Col::Custom3] = s.vlastni3_nazev;
    emit headerChanged();
}

void FilmList::setCell(int row, int col, const QString& text)
{
    // row - 1 turns the 1-based row into the vector index, so row must lie in 1..filmCount().
    m_rows[std::size_t(row - 1)][col] = text;
    emit cellChanged(row, col);
}

int FilmList::appendFilm(const FilmRecord& record)
{
    // Inserting one past the last row appends: with 3 films the new one becomes row 4, and 4 is
    // returned.
    insertFilm(filmCount() + 1, record);
    return filmCount();
}

void FilmList::insertFilm(int row, const FilmRecord& record)
{
    // row may be 1..filmCount()+1; first and last are equal because exactly one row goes in.
    emit rowsAboutToBeInserted(row, row);
    m_rows.insert(m_rows.begin() + (row - 1), record);
    emit rowsInserted();
}

void FilmList::removeFilm(int row)
{
    emit rowsAboutToBeRemoved(row, row);
    m_rows.erase(m_rows.begin() + (row - 1));
    emit rowsRemoved();
}

void FilmList::clearFilms()
{
    emit aboutToReset();
    m_rows.clear();
    emit resetDone();
}

void FilmList::setMarked(int row, bool marked)
{
    m_rows[std::size_t(row - 1)].marked = marked;
    emit rowFlagsChanged(row);
}

void FilmList::setRemovalMark(int row, bool mark)
{
    m_rows[std::size_t(row - 1)].removalMark = mark;
    emit rowFlagsChanged(row);
}

int FilmList::findInUrls(QStringView text) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i][Col::Url].contains(text))
            return int(i) + 1;
    }
    return 0;
}

int FilmList::findFilmByKey(const QString& key) const
{
    if (key.isEmpty())
        return 0;
    // A url that ends with the key wins, the last such row; failing that, the first url that
    // carries an IMDb part after the key.
    for (std::size_t i = m_rows.size(); i-- > 0;) {
        if (m_rows[i][Col::Url].endsWith(key))
            return int(i) + 1;
    }
    // The ";" keeps "/10135" from matching a url containing "/101350;", and the ends-with test
    // above likewise rejects "/film/210135".
    const QString withSemicolon = key + u';';
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i][Col::Url].contains(withSemicolon))
            return int(i) + 1;
    }
    return 0;
}

int FilmList::findByUrl(const QString& url) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i][Col::Url] == url)
            return int(i) + 1;
    }
    return 0;
}

QString FilmList::Adresa_CSFD(int row) const
{
    return csfdPartOfUrl(cell(row, Col::Url));
}

void FilmList::Prepnout_zmeneno(bool state, int row)
{
    m_listModified = state;
    // NoRow (-1) and 0 skip the stamp. The stamp goes through setCell, so cellChanged fires before
    // modifiedChanged.
    if (row >= 1 && row <= filmCount())
        setCell(row, Col::Changed, TimeText::stamp(m_clock.now()));
    emit modifiedChanged(state);
}

void FilmList::Odmazat_prazdne_radky_a_udelat_opravu()
{
    // An empty list is left alone, with no reset signals.
    if (m_rows.empty())
        return;
    emit aboutToReset();
    normaliseFilmRows(m_rows);
    emit resetDone();
}

void FilmList::setFilms(std::vector<FilmRecord> rows)
{
    emit aboutToReset();
    m_rows = std::move(rows);
    emit resetDone();
}

void FilmList::reorder(const std::vector<int>& order)
{
    Q_ASSERT(order.size() == m_rows.size());
    emit aboutToReset();
    std::vector<FilmRecord> sorted;
    sorted.reserve(m_rows.size());
    // Example: order {2, 0, 1} makes the old third row the first. Each old row is moved out once,
    // so order must name every old index exactly once.
    for (int old : order)
        sorted.push_back(std::move(m_rows[std::size_t(old)]));
    m_rows = std::move(sorted);
    emit resetDone();
}

void normaliseFilmRows(std::vector<FilmRecord>& rows)
{
    std::erase_if(rows, [](const FilmRecord& r) { return r[Col::Title].isEmpty(); });
    for (FilmRecord& r : rows) {
        // Only the exact value "Y" is rewritten; every other watched value stays.
        if (r[Col::Watched] == u"Y")
            r[Col::Watched] = QStringLiteral("0");
    }
}

} // namespace vidorka
