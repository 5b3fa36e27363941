#include "csfd/Search.h"

#include "csfd/PageKinds.h"
#include "csfd/PageText.h"
#include "csfd/Retry.h"

#include <QUrl>

namespace vidorka::csfd {

namespace {

constexpr QStringView ResultMarker = u"i><a href=\"/film/";
constexpr QByteArrayView ResultMarkerBytes = "i><a href=\"/film/";

// Parses one result whose text p starts right after the result marker (with the film path).
void parseResult(QStringView p, SearchResult& slot, const QString& csfdBase)
{
    // Title: after the first "\">", up to the first "</".
    const int q = Pos(u"\">", p);
    const QStringView afterQuote = q ? CopyFrom(p, q + 2) : QStringView();
    const int titleEnd = Pos(u"</", afterQuote);
    slot.title = Nahradit_znaky((titleEnd ? Copy(afterQuote, 1, titleEnd - 1) : afterQuote).toString());

    // Original name inside the result's own part of the page.
    const int d = Pos(u"</div>", p);
    const QStringView w = Copy(p, 64, d - 7 - 64 + 1);
    const int t = Pos(u"class=\"search-name\"", w);
    if (t) {
        const int end = PosStart(u")<", w, t + 22);
        const int endIndex = end ? t + 22 + end - 1 : int(w.size()) + 1;
        slot.otherName = Nahradit_znaky(Copy(w, t + 21, endIndex - (t + 21)).toString());
    } else {
        slot.otherName.clear();
    }

    // Info text: "(" ... ")" of the first info span from here on, without the parenthesis.
    const int i = Pos(u"\"info\">(", p);
    if (i) {
        const int close = PosStart(u"</", p, i);
        const int closeIndex = close ? i + close - 1 : int(p.size()) + 1;
        slot.info = Copy(p, i + 8, closeIndex - 1 - (i + 8)).toString();
    } else {
        slot.info.clear();
    }

    const int pathEnd = Pos(u"\"", p);
    const QStringView path = pathEnd ? Copy(p, 1, pathEnd - 1) : p;
    slot.address = csfdBase + QStringLiteral("/film/") + path.toString();
}

} // namespace

SearchQuery buildSearchQuery(const QString& cleanedTitle, const QString& csfdBase)
{
    QString t = cleanedTitle;
    for (QChar c : {u' ', u'-', u'_', u'.'})
        t.replace(c, u'+');
    t = TitleFold(t);
    // Everything else that could change the request is percent-encoded (UTF-8 outside ASCII);
    // "+" stands for the blanks and "&" becomes "%26" below.
    t = QString::fromLatin1(QUrl::toPercentEncoding(t, QByteArrayLiteral("+&")));
    t.replace(u'&', QStringLiteral("%26"));
    return {t, csfdBase + QStringLiteral("/hledat/?q=") + t};
}

namespace {

// The results from p on, p starting where the result list is searched from.
void parseResults(QStringView p, AddRow& row, const QString& csfdBase)
{
    int k = 0;
    for (; k < SlotCount; ++k) {
        const int m = Pos(ResultMarker, p);
        if (!m)
            break;
        p = CopyFrom(p, m + int(ResultMarker.size()));
        parseResult(p, row.results[std::size_t(k)], csfdBase);
        const QString& info = row.results[std::size_t(k)].info;
        if (!info.isEmpty() && row.query.contains(info))
            row.chosen = k;
        p = CopyFrom(p, 300);
    }
    for (; k < SlotCount; ++k)
        row.results[std::size_t(k)] = {};
    if (Pos(ResultMarker, p))
        row.rest = CopyFrom(p, 150).toString();
    else
        row.rest.clear();
}

} // namespace

bool parseSearchPage(QStringView p, AddRow& row, const QString& csfdBase)
{
    if (!Pos(u"Výsledky vyhledávání: ", p))
        return false;
    parseResults(CopyFrom(p, 8500), row, csfdBase);
    return true;
}

bool parseSearchPage(QByteArrayView p, AddRow& row, const QString& csfdBase)
{
    if (!Pos("Výsledky vyhledávání: ", p))
        return false;
    // The page's head is never decoded: the results are read from the first one on.
    const int from = SkipUnits(p, 1, 8499);
    const int first = PosStart(ResultMarkerBytes, p, from);
    parseResults(first ? Text(CopyFrom(p, from + first - 1)) : QString(), row, csfdBase);
    return true;
}

bool Dalsi_vysledky(AddRow& row, const QString& csfdBase)
{
    int k = 0;
    for (; k < SlotCount; ++k) {
        const QString q = row.rest;
        const int m = Pos(ResultMarker, q);
        if (!m)
            break;
        const QStringView after = CopyFrom(q, m + int(ResultMarker.size()));
        parseResult(after, row.results[std::size_t(k)], csfdBase);
        row.rest = CopyFrom(after, 300).toString();
    }
    for (; k < SlotCount; ++k)
        row.results[std::size_t(k)] = {};
    row.chosen = 0;
    if (!Pos(ResultMarker, row.rest)) {
        row.rest.clear();
        return false;
    }
    return true;
}

bool searchRow(AddRow& row, const QString& text, const std::function<QString(const QString&)>& cleanTitle,
               ConnectionHandle& connection, RetryEnvironment& env, const QString& csfdBase)
{
    const QString cleaned = cleanTitle ? cleanTitle(text) : text;
    row.query = cleaned;
    const SearchQuery query = buildSearchQuery(cleaned, csfdBase);
    const std::optional<QByteArray> body = downloadWithRetry(
        connection, query.address, DownloadTarget::SearchPage, env, query.address, isSearchPage);
    if (!body)
        return false;
    parseSearchPage(QByteArrayView(*body), row, csfdBase);
    return true;
}

int copyEqualTitles(std::vector<AddRow>& table, int lastSearched, const std::function<void(int)>& resolved)
{
    int served = 0;
    for (int r = lastSearched + 1; r > 0 && r < int(table.size()); ++r) {
        const AddRow& above = table[std::size_t(r - 1)];
        AddRow& row = table[std::size_t(r)];
        if (row.title != above.title)
            break;
        row.shown = above.shown;
        row.results = above.results;
        row.rest = above.rest;
        row.waiting = false;
        row.marked = false;
        ++served;
        if (resolved)
            resolved(r);
    }
    return served;
}

} // namespace vidorka::csfd
