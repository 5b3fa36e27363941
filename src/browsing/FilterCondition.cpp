#include "browsing/FilterCondition.h"

#include "browsing/CzechText.h"
#include "core/FilmList.h"

namespace vidorka {

namespace {

// A title or original title as the title filter reads it: one leading double quote is skipped.
QStringView titleText(const QString& cell)
{
    QStringView text = filterCellText(cell);
    if (!text.isEmpty() && text.front() == u'"')
        text = text.sliced(1);
    return text;
}

std::vector<TextPattern> termPatterns(const QString& text)
{
    std::vector<TextPattern> patterns;
    for (const QString& term : filterTerms(text))
        patterns.emplace_back(term);
    return patterns;
}

bool allTermsIn(const std::vector<TextPattern>& terms, QStringView cell)
{
    for (const TextPattern& term : terms) {
        if (!term.containedIn(cell))
            return false;
    }
    return true;
}

// An empty (or unreadable) value passes.
bool inRangeOrEmpty(const QString& cell, int from, int to)
{
    const std::optional<int> value = cellNumber(cell);
    return !value || (*value >= from && *value <= to);
}

bool isDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Calls visit(entry) for each entry of a country cell until it returns false; returns whether every
// call returned true.
template <typename Visit> bool forEachCountryEntry(QStringView cell, Visit visit)
{
    if (!cell.contains(u','))
        return cell.isEmpty() || visit(cell);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= cell.size(); ++i) {
        qsizetype separator = 0;
        if (i == cell.size() || cell[i] == u'/')
            separator = 1;
        else if (cell[i] == u',' && i + 1 < cell.size() && cell[i + 1] == u' ')
            separator = 2;
        if (separator == 0)
            continue;
        if (i > start && !visit(cell.sliced(start, i - start)))
            return false;
        start = i + separator;
        i = start - 1;
    }
    return true;
}

} // namespace

QList<QStringView> countryEntries(QStringView cell)
{
    QList<QStringView> entries;
    forEachCountryEntry(cell, [&](QStringView entry) {
        entries.append(entry);
        return true;
    });
    return entries;
}

bool hasCountryEntry(QStringView cell, QStringView name)
{
    // Cheap rejection first: most cells do not contain the name at all.
    if (name.isEmpty() || !cell.contains(name))
        return false;
    return !forEachCountryEntry(cell, [&](QStringView entry) { return entry != name; });
}

QStringList filterTerms(const QString& text)
{
    QStringList terms;
    for (QStringView piece : QStringView(text).split(u',')) {
        piece = piece.trimmed();
        if (!piece.isEmpty())
            terms.append(piece.toString());
    }
    return terms;
}

FilterCondition::FilterCondition(const FilterState& s, QDate today)
    : m_all(false), m_title(s.title), m_directorTerms(termPatterns(s.director)),
      m_actorTerms(termPatterns(s.actors)), m_custom{TextPattern(s.custom1), TextPattern(s.custom2),
                                                     TextPattern(s.custom3)},
      m_note(s.note)
{
    const auto names = [](const NameSelection& selection) {
        Names n;
        n.names = selection.names;
        n.mode = selection.onlySelected ? Names::Only : selection.allSelected ? Names::All : Names::Any;
        for (const QString& name : n.names)
            n.onlyLength += name.size();
        n.onlyLength += 2 * (n.names.size() - 1);
        return n;
    };
    m_genres = names(s.genres);
    m_countries = names(s.countries);
    // "Irsko" must not find "Severní Irsko": a picked country is one entry of the cell's list.
    m_countries.wholeEntries = true;

    // The year boxes' defaults pass every film, also one without a year or announced for a later
    // year; only a range the user changed fails an empty year.
    m_yearActive = s.yearFrom != rangeLimits(RangeBox::YearFrom, s.currentYear).reset ||
                   s.yearTo != rangeLimits(RangeBox::YearTo, s.currentYear).reset;
    m_year = {s.yearFrom, s.yearTo};
    m_length = {s.lengthFrom, s.lengthTo};
    m_ratingColumn = s.ratingColumn == Col::ImdbRating ? Col::ImdbRating : Col::CsfdRating;
    m_rating = {s.ratingFrom, s.ratingTo};
    m_bothRatings = s.bothRatings;
    m_rating2 = {s.rating2From, s.rating2To};
    m_own = {s.ownFrom, s.ownTo};

    m_watched = s.watched;
    m_watchedWithDates = s.watchedWithDates;
    m_watchedFrom = qint64(s.watchedYearFrom) * 100 + s.watchedMonthFrom;
    m_watchedTo = qint64(s.watchedYearTo) * 100 + s.watchedMonthTo;
    m_watchedYearFrom = s.watchedYearFrom;
    m_watchedYearTo = s.watchedYearTo;

    m_addedAge = s.addedAgeOn;
    const QDate since = today.addDays(-qint64(s.addedDays));
    m_addedSince = since.year() * 10000 + since.month() * 100 + since.day();

    m_hd = s.hd;
    m_series = s.series;
}

bool FilterCondition::Names::passes(QStringView cell) const
{
    if (names.isEmpty())
        return true;
    const auto found = [&](const QString& name) {
        return wholeEntries ? hasCountryEntry(cell, name) : cell.contains(name);
    };
    if (mode == Any) {
        for (const QString& name : names) {
            if (found(name))
                return true;
        }
        return false;
    }
    for (const QString& name : names) {
        if (!found(name))
            return false;
    }
    if (mode == All)
        return true;
    if (!wholeEntries)
        return cell.size() == onlyLength;
    // Every picked country is there; "only" also wants no other entry.
    return forEachCountryEntry(cell, [&](QStringView entry) { return names.contains(entry); });
}

bool FilterCondition::watchedPasses(QStringView cell) const
{
    if (m_watched == TriState::Grey && !m_watchedWithDates)
        return true;
    if (cell == u"0")
        return m_watched != TriState::Checked;
    if (cell == u"1")
        return m_watched != TriState::Unchecked;
    // A stored month "yyyymm" (or a year with month "00").
    if (m_watched == TriState::Unchecked || cell.size() != 6 || !isDigits(cell))
        return false;
    // Without the date boxes a date counts as watched, as the grid's ticked box shows.
    if (!m_watchedWithDates)
        return true;
    const qint64 value = cell.toInt();
    if (value % 100 == 0) {
        const qint64 year = value / 100;
        if (year >= m_watchedYearFrom && year <= m_watchedYearTo)
            return true;
    }
    return value >= m_watchedFrom && value <= m_watchedTo;
}

bool FilterCondition::passes(const FilmRecord& f) const
{
    if (m_all)
        return true;

    // The typed texts first: they are the selective tests, so after a keystroke most rows are
    // decided by one or two cells and the other cells are never read.
    if (!m_title.isEmpty() && !m_title.containedIn(titleText(f[Col::Title])) &&
        !m_title.containedIn(titleText(f[Col::OriginalTitle])))
        return false;
    if (m_genres.active() && !m_genres.passes(filterCellText(f[Col::Genres])))
        return false;
    if (m_countries.active() && !m_countries.passes(filterCellText(f[Col::Country])))
        return false;
    if (!m_directorTerms.empty() && !allTermsIn(m_directorTerms, filterCellText(f[Col::Director])))
        return false;
    if (!m_actorTerms.empty() && !allTermsIn(m_actorTerms, filterCellText(f[Col::Actors])))
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!m_custom[i].isEmpty() && !m_custom[i].containedIn(filterCellText(f[Col::Custom1 + i])))
            return false;
    }
    if (!m_note.isEmpty() && !m_note.containedIn(filterCellText(f[Col::Note])))
        return false;

    if (m_yearActive) {
        const std::optional<int> year = cellNumber(f[Col::Year]);
        if (!year || *year < m_year.from || *year > m_year.to)
            return false;
    }
    const std::optional<int> maxLength = cellNumber(f[Col::MaxLength]);
    if (maxLength && *maxLength < m_length.from)
        return false;
    const std::optional<int> minLength = cellNumber(f[Col::MinLength]);
    if (minLength && *minLength > m_length.to)
        return false;
    if (m_bothRatings) {
        if (!inRangeOrEmpty(f[Col::CsfdRating], m_rating.from, m_rating.to) ||
            !inRangeOrEmpty(f[Col::ImdbRating], m_rating2.from, m_rating2.to))
            return false;
    } else if (!inRangeOrEmpty(f[m_ratingColumn], m_rating.from, m_rating.to)) {
        return false;
    }
    if (!inRangeOrEmpty(f[Col::UserRating], m_own.from, m_own.to))
        return false;
    // The grey box without the date boxes is the filter's default and hides nothing.
    if ((m_watched != TriState::Grey || m_watchedWithDates) &&
        !watchedPasses(filterCellText(f[Col::Watched])))
        return false;
    if (m_addedAge) {
        const QStringView added = filterCellText(f[Col::AddedDate]);
        const std::optional<int> date = added.size() == 8 ? cellNumber(added) : std::nullopt;
        if (!date || *date < m_addedSince)
            return false;
    }
    if (m_hd != TriState::Grey) {
        const std::optional<int> hd = cellNumber(f[Col::Hd]);
        if (!hd || (m_hd == TriState::Checked ? *hd <= 0 : *hd != 0))
            return false;
    }
    if (m_series != TriState::Grey) {
        const std::optional<int> serial = cellNumber(f[Col::Serial]);
        if (!serial || *serial != (m_series == TriState::Checked ? 1 : 0))
            return false;
    }
    return true;
}

std::vector<int> shownRows(const std::vector<FilmRecord>& films, const FilterCondition& condition)
{
    std::vector<int> rows;
    rows.reserve(films.size());
    for (std::size_t i = 0; i < films.size(); ++i) {
        if (condition.passes(films[i]))
            rows.push_back(int(i) + 1);
    }
    return rows;
}

} // namespace vidorka
