/*
 * Renders the web view's HTML pages: the overview of uploaded lists, a list page with search,
 * filter, sort and paging controls, a film's detail page and a not-found page. On a list page,
 * parseQuery turns the address into a Query, selectFilms filters and orders film indices,
 * slicePage picks the page's share of them, and results builds the table that listPage wraps or
 * returns alone as a fragment. The program's display settings, a JSON object of string flags,
 * decide the columns shown and the sort used when the address names none. Every text taken from
 * film data or settings passes through escapeHtml before it reaches the markup.
 */
#include "web/WebView.h"

#include "core/FilmColumns.h"
#include "sync/SyncProtocol.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <set>

namespace vidorka::web::view {

namespace {

// One sort the address can ask for: param is the razeni value, caption the select's label, member
// the film data key compared, and numeric picks integer comparison over collation.
struct SortKey
{
    const char* param;
    const char* caption;
    const char* member;
    bool numeric;
};
// The sorts offered, labelled as the program's columns.
const SortKey SortKeys[] = {
    {"nazev", "Název", "title", false},        {"rok", "Rok", "year", true},
    {"csfd", "ČSFD", "csfdRating", true},      {"moje", "Moje hodnocení", "userRating", true},
    {"pridano", "Přidáno", "addedDate", true},
};

// Linear lookup over SortKeys; returns nullptr for an unknown or empty param, which parseQuery
// uses to drop unknown sorts and selectFilms to fall back to the remembered or title sort.
const SortKey* sortKey(const QString& param)
{
    for (const SortKey& key : SortKeys) {
        if (param == QLatin1String(key.param))
            return &key;
    }
    return nullptr;
}

QString member(const QJsonObject& data, const char* name)
{
    return data.value(QLatin1String(name)).toString();
}

// Settings hold flags as strings, so only exactly "1" turns one on; a missing key, a number or
// "true" all read as off.
bool on(const QJsonObject& settings, const char* key)
{
    return settings.value(QLatin1String(key)).toString() == u"1";
}

// Lowercases, then follows canonical decompositions to their first character so accents drop: 'Č'
// becomes 'č', then 'c'. The loop handles letters with several marks, such as 'ǘ' going to 'ü' and
// then 'u'. Compatibility decompositions are left alone.
QChar foldLetter(QChar c)
{
    c = c.toLower();
    while (c.decompositionTag() == QChar::Canonical) {
        const QString parts = c.decomposition();
        if (parts.isEmpty())
            break;
        c = parts.at(0);
    }
    return c;
}

// Splits the comma-separated genres member and trims each piece: "Drama, Komedie" gives ["Drama",
// "Komedie"], and pieces of only spaces are dropped.
QStringList genresOf(const QJsonObject& data)
{
    QStringList out;
    for (const QString& g : member(data, "genres").split(u',', Qt::SkipEmptyParts)) {
        const QString name = g.trimmed();
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

// Any non-empty value other than "0" counts as watched, so dates and marks such as "ano" both do.
bool isWatched(const QJsonObject& data)
{
    const QString w = member(data, "watched");
    return !w.isEmpty() && w != u"0";
}

// Alias for escapeHtml used on attribute values; escapeHtml also escapes both quote characters, so
// its output fits inside double quotes.
QString attr(const QString& text)
{
    return escapeHtml(text);
}

// Percent-encodes the UTF-8 bytes; the result is pure ASCII, so reading it as Latin-1 loses
// nothing.
QString enc(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The list page's address with the query, page and sort given (already HTML-escaped).
QString listHref(qint64 list, const Query& q, int page)
{
    // Parameters are joined with a raw '&' here and escaped all at once at the end. Page 1 and
    // empty fields are left out, so the plain list address stays "/?list=N".
    QString url = QStringLiteral("/?list=") + QString::number(list);
    if (!q.search.isEmpty())
        url += QStringLiteral("&q=") + enc(q.search);
    if (!q.sort.isEmpty())
        url += QStringLiteral("&razeni=") + enc(q.sort);
    if (q.descending)
        url += QStringLiteral("&smer=sestupne");
    if (!q.genre.isEmpty())
        url += QStringLiteral("&zanr=") + enc(q.genre);
    if (!q.watched.isEmpty())
        url += QStringLiteral("&zhlednuto=") + enc(q.watched);
    if (page > 1)
        url += QStringLiteral("&strana=") + QString::number(page);
    // Escaping after building turns each '&' separator into "&amp;"; percent-encoded values hold
    // no HTML-special characters, so nothing else changes.
    return attr(url);
}

// Unlike listHref, the separator is written already escaped; the result goes into href as is and
// must not be escaped again.
QString filmHref(qint64 list, const QString& id)
{
    return QStringLiteral("/film?list=") + QString::number(list) + QStringLiteral("&amp;id=") + enc(id);
}

// The size letter picks the thumbnail: "s" in the table, "l" on the detail page. A non-empty
// version adds v=, so the address changes whenever the version does.
QString thumbSrc(qint64 list, const QString& id, const QString& version, const char* size)
{
    QString src = QStringLiteral("/thumb?list=") + QString::number(list) + QStringLiteral("&amp;id=") +
                  enc(id) + QStringLiteral("&amp;size=") + QLatin1String(size);
    if (!version.isEmpty())
        src += QStringLiteral("&amp;v=") + enc(version);
    return src;
}

// Starts every page: fixed stylesheet and deferred script, with only the title escaped.
QString head(const QString& title)
{
    return QStringLiteral("<!DOCTYPE html><html lang=\"cs\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<link rel=\"stylesheet\" href=\"/static/app.css\">"
                          "<script src=\"/static/app.js\" defer></script><title>") +
           escapeHtml(title) + QStringLiteral("</title></head><body>");
}

// backHref is inserted unescaped, so callers pass only fixed paths or ones built from a numeric
// id. The CSRF hidden field is left out when the token is empty.
QString topBar(const QString& back, const QString& backHref, const QString& csrf)
{
    QString html = QStringLiteral("<header class=\"top\"><a class=\"back\" href=\"") + backHref +
                   QStringLiteral("\">") + escapeHtml(back) +
                   QStringLiteral("</a><form class=\"logout\" method=\"post\" action=\"/logout\">");
    if (!csrf.isEmpty())
        html += QStringLiteral("<input type=\"hidden\" name=\"csrf\" value=\"") + attr(csrf) +
                QStringLiteral("\">");
    return html + QStringLiteral("<button type=\"submit\">Odhlásit se</button></form></header>");
}

// Backslashes become slashes so QFileInfo reads Windows paths on any platform; completeBaseName
// drops only the last suffix, so "C:\Filmy\Moje.sbirka.xml" gives "Moje.sbirka". An empty result,
// as for a path ending in a slash, falls back to the whole path.
QString listName(const QString& path)
{
    const QString name = QFileInfo(QString(path).replace(u'\\', u'/')).completeBaseName();
    return name.isEmpty() ? path : name;
}

// "1. 12. 2025 14:05" of a service date.
QString syncTime(const QString& date)
{
    // An upload names its day only ("2025-12-01"), or its time too.
    if (date.size() == 10 && date[4] == u'-' && date[7] == u'-') {
        // "2025-12-01" loses its dashes to "20251201" and czechDate gives "1. 12. 2025"; an
        // invalid day leaves the text as it came.
        const QString day = czechDate(QString(date).remove(u'-'));
        return day.isEmpty() ? date : day;
    }
    // Anything longer goes through the sync protocol's parser; when it fails, the raw text is
    // shown.
    const std::optional<QString> stamp = sync::serviceDateStamp(date);
    if (!stamp)
        return date;
    // The stamp's first eight characters are read as yyyyMMdd and the next four as hours and
    // minutes.
    return czechDate(stamp->left(8)) + u' ' + stamp->mid(8, 2) + u':' + stamp->mid(10, 2);
}

// Accepts only a single digit 0 to 5: "3" gives ★★★☆☆ labelled "3 z 5", and "0" gives the word
// "odpad!". Anything else, including empty or "10", gives an empty string, which blanks the table
// cell and hides the detail row.
QString stars(const QString& rating)
{
    bool ok = false;
    const int n = rating.toInt(&ok);
    if (!ok || rating.size() != 1 || n < 0 || n > 5)
        return {};
    if (n == 0)
        return QStringLiteral("<span class=\"stars\">odpad!</span>");
    return QStringLiteral("<span class=\"stars\" role=\"img\" aria-label=\"%1 z 5\">").arg(n) +
           QString(n, QChar(0x2605)) + QString(5 - n, QChar(0x2606)) + QStringLiteral("</span>");
}

// A rating 0–100 as a bar with its figure: "85 %", or IMDb's tenths "7,5".
QString ratingBar(const QString& value, bool imdb)
{
    // Both rating helpers take whole numbers 0 to 100; IMDb's are tenths, so 75 shows as "7,5" and
    // a ČSFD 85 as "85 %".
    bool ok = false;
    const int n = value.toInt(&ok);
    // A value that isn't such a number is shown escaped as it stands, without a meter.
    if (!ok || n < 0 || n > 100)
        return escapeHtml(value);
    const QString figure = imdb ? QString::number(n / 10) + u',' + QString::number(n % 10)
                                : QString::number(n) + QStringLiteral(" %");
    return QStringLiteral("<meter min=\"0\" max=\"100\" value=\"%1\"></meter> ").arg(n) +
           QStringLiteral("<span class=\"figure\">") + figure + QStringLiteral("</span>");
}

// Same figure as ratingBar without the meter, for table cells.
QString ratingText(const QString& value, bool imdb)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < 0 || n > 100)
        return escapeHtml(value);
    return imdb ? QString::number(n / 10) + u',' + QString::number(n % 10)
                : QString::number(n) + QStringLiteral(" %");
}

// The cast's names without the ČSFD keys: "Jan Novák (12345-jan-novak), Eva Malá (678-eva)".
QStringList actorNames(const QString& actors)
{
    // Each match is a name that doesn't start with a comma and holds no parentheses, then a
    // parenthesised key, then a comma or the end; the lazy name and the trims drop surrounding
    // spaces.
    static const QRegularExpression re(QStringLiteral("\\s*([^,][^()]*?)\\s*\\([^()]*\\)\\s*(?:,|$)"));
    QStringList names;
    for (auto it = re.globalMatch(actors); it.hasNext();)
        names << it.next().captured(1).trimmed();
    // A cast written without keys matches nothing, so it is split on ", " instead.
    if (names.isEmpty() && !actors.trimmed().isEmpty())
        names = actors.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    return names;
}

// One table column. member is both the film data key and the cell's CSS class suffix "c-member"; a
// column with phone false also gets the class "extra".
struct Column
{
    QString caption;
    QString member;
    QString sort; // the sort it offers, empty for none
    bool phone;   // shown on a phone's card
};

// The columns the program's display settings show.
std::vector<Column> columnsOf(const QJsonObject& settings)
{
    // Missing rating setting counts as "2". Only "3" swaps the ČSFD column for IMDb, unless
    // both_ratings shows both with captions telling them apart.
    const QString rating = settings.value(QStringLiteral("rating")).toString(QStringLiteral("2"));
    const bool both = on(settings, "both_ratings");
    // The title column always comes first; the rest follow in this fixed order whenever their
    // flags are on.
    std::vector<Column> columns{
        {QStringLiteral("Název"), QStringLiteral("title"), QStringLiteral("nazev"), true}};
    if (on(settings, "original_title"))
        columns.push_back({QStringLiteral("Originální název"), QStringLiteral("originalTitle"), {}, false});
    columns.push_back({QStringLiteral("Žánr"), QStringLiteral("genres"), {}, true});
    columns.push_back({QStringLiteral("Rok"), QStringLiteral("year"), QStringLiteral("rok"), true});
    if (both || rating != u"3")
        columns.push_back({both ? QStringLiteral("Hodnocení ČSFD") : QStringLiteral("Hodnocení"),
                           QStringLiteral("csfdRating"), QStringLiteral("csfd"), true});
    if (both || rating == u"3")
        columns.push_back({both ? QStringLiteral("Hodnocení IMDb") : QStringLiteral("Hodnocení"),
                           QStringLiteral("imdbRating"),
                           {},
                           true});
    if (on(settings, "user_rating"))
        columns.push_back(
            {QStringLiteral("Moje hodnocení"), QStringLiteral("userRating"), QStringLiteral("moje"), true});
    if (on(settings, "watched"))
        columns.push_back({on(settings, "watched_date") ? QStringLiteral("Zhlédnuto") : QStringLiteral("Zh."),
                           QStringLiteral("watched"),
                           {},
                           false});
    if (on(settings, "added_date"))
        columns.push_back(
            {QStringLiteral("Přidáno"), QStringLiteral("addedDate"), QStringLiteral("pridano"), false});
    // Custom columns 1 to 3 take their caption from custom_k_name, which may be empty, and their
    // value from the member customk.
    for (int k = 1; k <= 3; ++k) {
        const QString key = QStringLiteral("custom_%1").arg(k);
        if (on(settings, key.toLatin1().constData()))
            columns.push_back({settings.value(key + QStringLiteral("_name")).toString(),
                               QStringLiteral("custom%1").arg(k),
                               {},
                               false});
    }
    if (on(settings, "note"))
        columns.push_back({QStringLiteral("Poznámka"), QStringLiteral("note"), {}, false});
    return columns;
}

// Returns HTML, not text: ratings and dates are reformatted, stars add markup, and every other
// value is escaped.
QString cellHtml(const Column& c, const QJsonObject& data, const QJsonObject& settings)
{
    const QString value = data.value(c.member).toString();
    if (c.member == u"csfdRating")
        return ratingText(value, false);
    if (c.member == u"imdbRating")
        return ratingText(value, true);
    if (c.member == u"userRating")
        return stars(value);
    // With watched_date on, the cell shows the date or mark from watchedText; otherwise only "ano"
    // for watched films and nothing for the rest.
    if (c.member == u"watched")
        return escapeHtml(on(settings, "watched_date")
                              ? watchedText(value)
                              : (isWatched(data) ? QStringLiteral("ano") : QString()));
    if (c.member == u"addedDate")
        return escapeHtml(czechDate(value));
    return escapeHtml(value);
}

// Both value and caption are escaped; an empty value is the "all" or "as in the program" choice.
QString option(const QString& value, const QString& caption, bool selected)
{
    return QStringLiteral("<option value=\"") + attr(value) +
           (selected ? QStringLiteral("\" selected>") : QStringLiteral("\">")) + escapeHtml(caption) +
           QStringLiteral("</option>");
}

// Builds the count line, the table and the pager for one page of the filtered, sorted films;
// listPage puts it inside the results element or returns it alone.
QString results(const ListEntry& list, const std::vector<Film>& films, const QJsonObject& settings,
                const Query& query, const PosterVersion& posterVersion)
{
    // shown holds indices into films in display order; the slice indexes shown, not films.
    const std::vector<int> shown = selectFilms(films, query, settings);
    const PageSlice slice = slicePage(int(shown.size()), query.page);
    const std::vector<Column> columns = columnsOf(settings);
    QString html = QStringLiteral("<p class=\"count\">") + filmCount(int(shown.size()));
    if (slice.pages > 1)
        html += QStringLiteral(", strana %1 z %2").arg(slice.page).arg(slice.pages);
    html += QStringLiteral("</p>");
    if (shown.empty())
        return html + QStringLiteral("<p class=\"empty\">Žádný film neodpovídá hledání.</p>");

    html += QStringLiteral(
        "<table class=\"films\"><thead><tr><th class=\"poster\"><span class=\"hidden\">Plakát</span></th>");
    for (const Column& c : columns) {
        html += QStringLiteral("<th>");
        if (!c.sort.isEmpty()) {
            // Each sortable header links to page 1 of its own sort: clicking the current column
            // flips the direction, and any other column starts ascending.
            Query sorted = query;
            const bool current = query.sort == c.sort;
            sorted.sort = c.sort;
            sorted.descending = current && !query.descending;
            html += QStringLiteral("<a class=\"sort\" href=\"") + listHref(list.id, sorted, 1) +
                    QStringLiteral("\">") + escapeHtml(c.caption) +
                    (current ? (query.descending ? QStringLiteral(" ▼") : QStringLiteral(" ▲")) : QString()) +
                    QStringLiteral("</a>");
        } else {
            html += escapeHtml(c.caption);
        }
        html += QStringLiteral("</th>");
    }
    html += QStringLiteral("</tr></thead><tbody>");
    for (int i = slice.first; i < slice.first + slice.count; ++i) {
        const Film& film = films[std::size_t(shown[std::size_t(i)])];
        const QString href = filmHref(list.id, film.csfdId);
        html += QStringLiteral("<tr><td class=\"poster\">");
        // The poster link stays out of the tab order; the title link in the same row leads to the
        // same page. An empty posterVersion callable leaves the version off.
        if (film.hasPoster)
            html +=
                QStringLiteral("<a href=\"") + href + QStringLiteral("\" tabindex=\"-1\"><img src=\"") +
                thumbSrc(list.id, film.csfdId, posterVersion ? posterVersion(film.csfdId) : QString(), "s") +
                QStringLiteral(
                    "\" alt=\"\" width=\"120\" height=\"170\" loading=\"lazy\" decoding=\"async\"></a>");
        else
            html += QStringLiteral("<span class=\"noposter\"></span>");
        html += QStringLiteral("</td>");
        for (const Column& c : columns) {
            html += QStringLiteral("<td class=\"c-") + c.member +
                    (c.phone ? QString() : QStringLiteral(" extra")) + QStringLiteral("\" data-label=\"") +
                    attr(c.caption) + QStringLiteral("\">");
            // The title cell is the row's link to the detail page; every other column goes through
            // cellHtml.
            if (c.member == u"title")
                html += QStringLiteral("<a class=\"film\" href=\"") + href + QStringLiteral("\">") +
                        escapeHtml(member(film.data, "title")) + QStringLiteral("</a>");
            else
                html += cellHtml(c, film.data, settings);
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</tbody></table>");
    if (slice.pages > 1) {
        html += QStringLiteral("<nav class=\"pages\" aria-label=\"Stránky\">");
        if (slice.page > 1)
            html += QStringLiteral("<a rel=\"prev\" href=\"") + listHref(list.id, query, slice.page - 1) +
                    QStringLiteral("\">« Předchozí</a>");
        // The pager shows up to three pages either side of the current one: page 10 of 20 lists 7
        // to 13, page 2 lists 1 to 5.
        const int from = std::max(1, slice.page - 3);
        const int to = std::min(slice.pages, slice.page + 3);
        for (int p = from; p <= to; ++p) {
            if (p == slice.page)
                html += QStringLiteral("<span class=\"current\" aria-current=\"page\">%1</span>").arg(p);
            else
                html += QStringLiteral("<a href=\"") + listHref(list.id, query, p) + QStringLiteral("\">") +
                        QString::number(p) + QStringLiteral("</a>");
        }
        if (slice.page < slice.pages)
            html += QStringLiteral("<a rel=\"next\" href=\"") + listHref(list.id, query, slice.page + 1) +
                    QStringLiteral("\">Další »</a>");
        html += QStringLiteral("</nav>");
    }
    return html;
}

} // namespace

// Reads each parameter through the callback and keeps only values the view understands, so a
// hand-edited address can't ask for an unknown sort or watched state.
Query parseQuery(const std::function<QString(const char*)>& param)
{
    Query q;
    // Search is trimmed and capped at 200 characters, the genre at 100; an unknown genre is kept
    // and simply matches no film.
    q.search = param("q").trimmed().left(200);
    q.sort = sortKey(param("razeni")) ? param("razeni") : QString();
    q.descending = param("smer") == u"sestupne";
    q.genre = param("zanr").left(100);
    const QString watched = param("zhlednuto");
    q.watched = (watched == u"ano" || watched == u"ne") ? watched : QString();
    // toInt gives 0 for a missing or non-numeric page, so the floor of 1 covers it; pages past the
    // end are clamped later by slicePage.
    q.page = std::max(1, param("strana").toInt());
    return q;
}

// Keeps one output character per input character, so folded text lines up index by index with the
// original, which matchesSearch relies on.
QString foldLetters(const QString& text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = foldLetter(text.at(i));
    return out;
}

// Case-insensitive substring test where an unaccented typed letter also matches its accented form,
// but an accented one must match exactly: "cesky" finds "Český", while "česky" doesn't find
// "Cesky".
bool matchesSearch(const QString& text, const QString& needle)
{
    if (needle.isEmpty())
        return true;
    const QString lower = text.toLower();
    const QString folded = foldLetters(text);
    const QString typed = needle.toLower();
    // Some characters lowercase to more than one, which breaks the index alignment with the folded
    // text, so such text gets a plain lowercase search.
    if (lower.size() != text.size())
        return lower.contains(typed);
    // plain[j] marks typed letters that carry no accent; only those may match a folded character
    // of the text.
    QList<bool> plain(typed.size());
    for (qsizetype j = 0; j < typed.size(); ++j)
        plain[j] = foldLetter(typed.at(j)) == typed.at(j);
    // Tries every start position; at "Český" with "ce", 'č' fails the direct test but folds to
    // 'c', so the first letter matches.
    for (qsizetype i = 0; i + typed.size() <= lower.size(); ++i) {
        qsizetype j = 0;
        for (; j < typed.size(); ++j) {
            const QChar t = typed.at(j);
            if (lower.at(i + j) != t && !(plain[j] && folded.at(i + j) == t))
                break;
        }
        if (j == typed.size())
            return true;
    }
    return false;
}

// Returns indices of the films that pass the genre, watched and search filters, ordered by the
// chosen sort.
std::vector<int> selectFilms(const std::vector<Film>& films, const Query& query, const QJsonObject& settings)
{
    // Every search word must appear in at least one of title, original title, director or actors;
    // an empty search has no words and lets every film through.
    const QStringList words = query.search.split(u' ', Qt::SkipEmptyParts);
    std::vector<int> out;
    for (int i = 0; i < int(films.size()); ++i) {
        const QJsonObject& d = films[std::size_t(i)].data;
        if (!query.genre.isEmpty() && !genresOf(d).contains(query.genre))
            continue;
        if (!query.watched.isEmpty() && isWatched(d) != (query.watched == u"ano"))
            continue;
        const bool found = std::all_of(words.begin(), words.end(), [&](const QString& word) {
            for (const char* m : {"title", "originalTitle", "director", "actors"}) {
                if (matchesSearch(member(d, m), word))
                    return true;
            }
            return false;
        });
        if (found)
            out.push_back(i);
    }

    // Czech collation, case-insensitive, with numbers compared by value.
    QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // "Díl 2" before "Díl 10".
    collator.setNumericMode(true);
    const SortKey* key = sortKey(query.sort);
    bool descending = query.descending;
    QString sortMember = QStringLiteral("title");
    if (key) {
        sortMember = QLatin1String(key->member);
    } else if (on(settings, "remember_sorting")) {
        // The program's remembered sort column when the address names none.
        const int column = settings.value(QStringLiteral("sorting_column")).toString().toInt() - 1;
        if (column >= 0 && column <= Col::Serial)
            sortMember = FieldNames[std::size_t(column)].toString();
        // A remembered direction replaces the one in the address; "2" means descending.
        descending = settings.value(QStringLiteral("sorting_direction")).toString() == u"2";
    }
    // Only an explicit numeric sort compares integers; a remembered column is always collated as
    // text.
    const bool numeric = key && key->numeric;
    std::vector<QString> values(films.size());
    std::vector<qint64> numbers(films.size());
    // Values that don't parse as integers are cleared here, so in a numeric sort a film without a
    // number counts as empty and goes last.
    for (const int i : out) {
        values[std::size_t(i)] = films[std::size_t(i)].data.value(sortMember).toString();
        bool ok = false;
        numbers[std::size_t(i)] = values[std::size_t(i)].toLongLong(&ok);
        if (!ok)
            values[std::size_t(i)].clear();
    }
    // A text sort restores the raw values cleared above.
    if (!numeric) {
        for (const int i : out)
            values[std::size_t(i)] = films[std::size_t(i)].data.value(sortMember).toString();
    }
    // Collator keys are computed once per film before sorting; in a numeric sort they come from
    // empty strings and go unused.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(films.size());
    for (std::size_t i = 0; i < films.size(); ++i)
        keys.push_back(collator.sortKey(numeric ? QString() : values[i]));
    // The stable sort keeps list order among equal values and among the films without a value.
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
        const bool emptyA = values[std::size_t(a)].isEmpty();
        const bool emptyB = values[std::size_t(b)].isEmpty();
        // Films without the value come last either way.
        if (emptyA != emptyB)
            return emptyB;
        if (emptyA)
            return false;
        int c = 0;
        if (numeric)
            c = numbers[std::size_t(a)] < numbers[std::size_t(b)]
                    ? -1
                    : (numbers[std::size_t(a)] > numbers[std::size_t(b)]);
        else
            c = keys[std::size_t(a)].compare(keys[std::size_t(b)]);
        // Numeric comparison yields -1, 0 or 1, like the collator, so one test serves both
        // directions.
        return descending ? c > 0 : c < 0;
    });
    return out;
}

// Splits total items into pages and clamps the page asked for: 45 items at 20 a page give 3 pages,
// and page 5 becomes page 3 with first 40 and count 5. No items still give one page, first 0 and
// count 0.
PageSlice slicePage(int total, int page, int perPage)
{
    PageSlice s;
    s.pages = std::max(1, (total + perPage - 1) / perPage);
    s.page = std::clamp(page, 1, s.pages);
    s.first = (s.page - 1) * perPage;
    s.count = std::clamp(total - s.first, 0, perPage);
    return s;
}

// "20251201" gives "1. 12. 2025" without leading zeros; a wrong length or an invalid date gives an
// empty string.
QString czechDate(const QString& yyyymmdd)
{
    if (yyyymmdd.size() != 8)
        return {};
    const QDate date = QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        return {};
    return QStringLiteral("%1. %2. %3").arg(date.day()).arg(date.month()).arg(date.year());
}

// Reads the watched member: empty or "0" gives nothing, "202500" just the year, "20250300" "březen
// 2025", and "20251201" the full date. Other digit lengths, any non-digit mark and months past 12
// give "ano".
QString watchedText(const QString& watched)
{
    static const char* const Months[] = {"leden",    "únor",  "březen", "duben", "květen",   "červen",
                                         "červenec", "srpen", "září",   "říjen", "listopad", "prosinec"};
    if (watched.isEmpty() || watched == u"0")
        return {};
    bool digits = true;
    for (const QChar c : watched)
        digits = digits && c.isDigit();
    if (!digits || (watched.size() != 6 && watched.size() != 8))
        return QStringLiteral("ano");
    const int year = watched.left(4).toInt();
    const int month = watched.mid(4, 2).toInt();
    if (month == 0)
        return QString::number(year);
    if (month > 12)
        return QStringLiteral("ano");
    // A day of "00", or one that isn't valid such as "20250231", falls back to month and year.
    if (watched.size() == 8 && watched.mid(6, 2) != u"00") {
        const QString day = czechDate(watched);
        if (!day.isEmpty())
            return day;
    }
    return QString::fromUtf8(Months[month - 1]) + u' ' + QString::number(year);
}

// Czech plural: "1 film", "3 filmy", and "filmů" for every other count, including 0 and 22.
QString filmCount(int n)
{
    const char* word = n == 1 ? "film" : (n >= 2 && n <= 4 ? "filmy" : "filmů");
    return QString::number(n) + u' ' + QString::fromUtf8(word);
}

// Replaces the five characters that matter in text and in quoted attributes; everything else is
// copied unchanged.
QString escapeHtml(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Lists with no films are left out; when that leaves none, the page explains how to upload one.
QString overviewPage(const std::vector<ListEntry>& lists, const QString& csrf)
{
    QString html = head(QStringLiteral("Vidorka")) +
                   topBar(QStringLiteral("Vidorka"), QStringLiteral("/"), csrf) +
                   QStringLiteral("<main><h1>Seznamy</h1><ul class=\"lists\">");
    int shown = 0;
    for (const ListEntry& list : lists) {
        if (list.films == 0)
            continue;
        ++shown;
        html += QStringLiteral("<li><a href=\"/?list=") + QString::number(list.id) + QStringLiteral("\">") +
                escapeHtml(listName(list.path)) + QStringLiteral("</a> <span class=\"meta\">") +
                filmCount(list.films);
        if (!list.lastSync.isEmpty())
            html += QStringLiteral(", synchronizováno ") + escapeHtml(syncTime(list.lastSync));
        html += QStringLiteral("</span><span class=\"path\">") + escapeHtml(list.path) +
                QStringLiteral("</span></li>");
    }
    html += QStringLiteral("</ul>");
    if (shown == 0)
        html += QStringLiteral(
            "<p>Zatím tu není žádný seznam s filmy. Seznam sem nahrajete synchronizací v programu.</p>");
    return html + QStringLiteral("</main></body></html>");
}

// With fragmentOnly, returns only the results markup, the same that the full page places in the
// element with id vysledky.
QString listPage(const ListEntry& list, const std::vector<Film>& films, const QJsonObject& settings,
                 const Query& query, const QString& csrf, bool fragmentOnly,
                 const PosterVersion& posterVersion)
{
    if (fragmentOnly)
        return results(list, films, settings, query, posterVersion);
    QString html = head(listName(list.path) + QStringLiteral(" – Vidorka")) +
                   topBar(QStringLiteral("Seznamy"), QStringLiteral("/"), csrf) + QStringLiteral("<h1>") +
                   escapeHtml(listName(list.path)) + QStringLiteral("</h1><p class=\"path\">") +
                   escapeHtml(list.path) + QStringLiteral("</p>");
    // A GET form that repeats the current query, so submitting it rebuilds the same address that
    // listHref writes.
    html += QStringLiteral("<form class=\"controls\" method=\"get\" action=\"/\" role=\"search\">"
                           "<input type=\"hidden\" name=\"list\" value=\"") +
            QString::number(list.id) +
            QStringLiteral(
                "\"><label>Hledat <input type=\"search\" name=\"q\" id=\"hledat\" autocomplete=\"off\" "
                "placeholder=\"Název, režie, herci\" value=\"") +
            attr(query.search) + QStringLiteral("\"></label><label>Řadit <select name=\"razeni\">") +
            option({}, QStringLiteral("jako v programu"), query.sort.isEmpty());
    for (const SortKey& key : SortKeys)
        html += option(QLatin1String(key.param), QString::fromUtf8(key.caption),
                       query.sort == QLatin1String(key.param));
    html += QStringLiteral("</select></label><label>Směr <select name=\"smer\">") +
            option(QStringLiteral("vzestupne"), QStringLiteral("vzestupně"), !query.descending) +
            option(QStringLiteral("sestupne"), QStringLiteral("sestupně"), query.descending) +
            QStringLiteral("</select></label><label>Žánr <select name=\"zanr\">") +
            option({}, QStringLiteral("všechny"), query.genre.isEmpty());
    // Genres come from every film, not only the filtered ones, so the select stays the same
    // whatever is chosen; the set removes duplicates and the collator sorts them in Czech order.
    std::set<QString> genreSet;
    for (const Film& film : films) {
        for (const QString& g : genresOf(film.data))
            genreSet.insert(g);
    }
    QStringList genres(genreSet.begin(), genreSet.end());
    QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    std::sort(genres.begin(), genres.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    for (const QString& g : genres)
        html += option(g, g, g == query.genre);
    html += QStringLiteral("</select></label><label>Zhlédnuté <select name=\"zhlednuto\">") +
            option({}, QStringLiteral("všechny"), query.watched.isEmpty()) +
            option(QStringLiteral("ano"), QStringLiteral("zhlédnuté"), query.watched == u"ano") +
            option(QStringLiteral("ne"), QStringLiteral("nezhlédnuté"), query.watched == u"ne") +
            QStringLiteral("</select></label><button type=\"submit\">Zobrazit</button></form>"
                           "<main id=\"vysledky\" aria-live=\"polite\">") +
            results(list, films, settings, query, posterVersion) + QStringLiteral("</main></body></html>");
    return html;
}

// Shows every non-empty field of one film; the poster uses the film's own version rather than a
// callback.
QString detailPage(const ListEntry& list, const Film& film, const QJsonObject& settings, const QString& csrf)
{
    const QJsonObject& d = film.data;
    const QString title = member(d, "title");
    QString html = head(title + QStringLiteral(" – Vidorka")) +
                   topBar(QStringLiteral("← ") + listName(list.path),
                          QStringLiteral("/?list=") + QString::number(list.id), csrf) +
                   QStringLiteral("<main class=\"detail\">");
    if (film.hasPoster)
        html += QStringLiteral("<img class=\"big\" src=\"") +
                thumbSrc(list.id, film.csfdId, film.posterVersion, "l") +
                QStringLiteral("\" alt=\"Plakát\" width=\"300\" height=\"430\">");
    html += QStringLiteral("<div class=\"info\"><h1>") + escapeHtml(title) + QStringLiteral("</h1>");
    const QString original = member(d, "originalTitle");
    if (!original.isEmpty() && original != title)
        html += QStringLiteral("<p class=\"original\">") + escapeHtml(original) + QStringLiteral("</p>");
    html += QStringLiteral("<dl>");
    // Empty values are skipped, which is why the helpers return empty strings for missing or
    // unusable data; the caption is escaped, the value is already HTML.
    auto row = [&](const QString& caption, const QString& valueHtml) {
        if (!valueHtml.isEmpty())
            html += QStringLiteral("<dt>") + escapeHtml(caption) + QStringLiteral("</dt><dd>") + valueHtml +
                    QStringLiteral("</dd>");
    };
    row(QStringLiteral("Rok"), escapeHtml(member(d, "year")));
    const QString length = member(d, "length");
    row(QStringLiteral("Délka"), length.isEmpty() ? QString() : escapeHtml(length) + QStringLiteral(" min"));
    row(QStringLiteral("Žánr"), escapeHtml(member(d, "genres")));
    row(QStringLiteral("Země"), escapeHtml(member(d, "country")));
    row(QStringLiteral("Režie"), escapeHtml(member(d, "director")));
    if (!member(d, "csfdRating").isEmpty())
        row(QStringLiteral("Hodnocení ČSFD"), ratingBar(member(d, "csfdRating"), false));
    if (!member(d, "imdbRating").isEmpty())
        row(QStringLiteral("Hodnocení IMDb"), ratingBar(member(d, "imdbRating"), true));
    row(QStringLiteral("Moje hodnocení"), stars(member(d, "userRating")));
    row(QStringLiteral("Zhlédnuto"), escapeHtml(watchedText(member(d, "watched"))));
    row(QStringLiteral("Přidáno"), escapeHtml(czechDate(member(d, "addedDate"))));
    // A custom field with no name set in the settings gets a numbered caption, but it appears only
    // when the film has a value for it.
    for (int k = 1; k <= 3; ++k) {
        QString name = settings.value(QStringLiteral("custom_%1_name").arg(k)).toString();
        if (name.isEmpty())
            name = QStringLiteral("Vlastní sloupec %1").arg(k);
        row(name, escapeHtml(d.value(QStringLiteral("custom%1").arg(k)).toString()));
    }
    row(QStringLiteral("Poznámka"), escapeHtml(member(d, "note")));
    html += QStringLiteral("</dl>");
    const QString content = member(d, "content");
    if (!content.isEmpty())
        html +=
            QStringLiteral("<h2>Obsah</h2><p class=\"plot\">") + escapeHtml(content) + QStringLiteral("</p>");
    const QStringList cast = actorNames(member(d, "actors"));
    if (!cast.isEmpty())
        html += QStringLiteral("<h2>Hrají</h2><p class=\"cast\">") +
                escapeHtml(cast.join(QStringLiteral(", "))) + QStringLiteral("</p>");
    // Only a web address becomes a link; the film's id gives one when the list has none.
    QString url = member(d, "url").section(u';', 0, 0).trimmed();
    // Any address without an http or https scheme, an empty one included, is replaced by the ČSFD
    // page built from the film's id.
    if (!url.startsWith(QStringLiteral("https://")) && !url.startsWith(QStringLiteral("http://")))
        url = QStringLiteral("https://www.csfd.cz/film/") + film.csfdId + u'/';
    html += QStringLiteral("<p><a class=\"csfd\" href=\"") + attr(url) +
            QStringLiteral("\" rel=\"noopener noreferrer\">Film na ČSFD</a></p></div></main></body></html>");
    return html;
}

// The message is escaped, so callers may pass plain text.
QString notFoundPage(const QString& message, const QString& csrf)
{
    return head(QStringLiteral("Vidorka")) + topBar(QStringLiteral("Seznamy"), QStringLiteral("/"), csrf) +
           QStringLiteral("<main><p>") + escapeHtml(message) + QStringLiteral("</p></main></body></html>");
}

} // namespace vidorka::web::view
