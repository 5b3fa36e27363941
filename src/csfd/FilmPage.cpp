#include "csfd/FilmPage.h"

#include "core/FilmList.h"
#include "csfd/PageText.h"

#include <limits>
#include <optional>

namespace vidorka::csfd {

namespace {

// The page's bytes with a reading position: at is the 1-based index of the first byte after the
// cursor. Every search looks only at the bytes after the cursor; only the fields kept are decoded.
struct Cursor
{
    QByteArrayView page;
    int at = 1;

    // Index of marker in the text after the cursor; 0 when absent.
    int find(QByteArrayView marker) const { return findFrom(marker, at); }
    int findFrom(QByteArrayView marker, int from) const
    {
        const int p = PosStart(marker, page, from);
        return p ? from + p - 1 : 0;
    }
};

// The bytes from index start up to, not including, the first endMarker after it (the whole rest
// when there is none). A block "up to and including the '<' of a closing tag" is taken so: that "<"
// is markup and never reaches a cell.
QByteArrayView blockUpTo(QByteArrayView text, int start, QByteArrayView endMarker)
{
    const int end = PosStart(endMarker, text, start);
    return end ? Copy(text, start, end - 1) : CopyFrom(text, start);
}

QStringView blockUpTo(QStringView text, int start, QStringView endMarker)
{
    const int end = PosStart(endMarker, text, start);
    return end ? Copy(text, start, end - 1) : CopyFrom(text, start);
}

std::optional<qlonglong> wholeNumber(QStringView s)
{
    s = s.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok);
    return ok ? std::optional<qlonglong>(v) : std::nullopt;
}

QString number(qlonglong v)
{
    return QString::number(v);
}

// Lengths are read back as int wherever they are used (filters, statistics, sorting): a computed
// length must fit one, else the item is no length and the columns keep their values.
constexpr qlonglong LengthMaximum = std::numeric_limits<int>::max();

std::optional<qlonglong> checkedSum(qlonglong a, qlonglong b)
{
    qlonglong r = 0;
    if (__builtin_add_overflow(a, b, &r) || r > LengthMaximum)
        return std::nullopt;
    return r;
}

std::optional<qlonglong> checkedProduct(qlonglong a, qlonglong b)
{
    qlonglong r = 0;
    if (__builtin_mul_overflow(a, b, &r) || r > LengthMaximum)
        return std::nullopt;
    return r;
}

// The cells one origin item writes; applied only when the whole item could be read.
struct OriginCells
{
    std::optional<QString> country, year, length, minLength, maxLength;
};

bool readMinutazItem(const QString& item, OriginCells& out)
{
    const qsizetype m = item.indexOf(u"Minutáž:");
    const qsizetype start = m + 9;
    const qsizetype end = item.indexOf(u" min", start);
    const QString range = (end < 0 ? QStringView(item).mid(start) : QStringView(item).mid(start, end - start))
                              .toString()
                              .trimmed();
    qsizetype sep = range.indexOf(u'-');
    if (sep < 0)
        sep = range.indexOf(u'–');
    if (sep < 0) {
        out.minLength = range;
        out.maxLength = range;
    } else {
        out.minLength = range.left(sep).trimmed();
        out.maxLength = range.mid(sep + 1).trimmed();
    }
    out.length = out.minLength;
    return true;
}

bool readSumItem(const QString& item, OriginCells& out)
{
    const QString before = item.left(item.indexOf(u" min"));
    qlonglong sum = 0;
    for (const QString& part : before.split(u'+')) {
        const auto v = wholeNumber(part);
        const auto next = v ? checkedSum(sum, *v) : std::nullopt;
        if (!next)
            return false;
        sum = *next;
    }
    out.length = out.minLength = out.maxLength = number(sum);
    return true;
}

// A longer version given after ":" or "Alternativní": "95 (120)" when it is longer.
bool addLongerVersion(const QString& v, OriginCells& out)
{
    const auto shortest = wholeNumber(*out.length);
    const auto longest = wholeNumber(v);
    if (!shortest || !longest)
        return false;
    if (*shortest < *longest) {
        out.maxLength = v.trimmed();
        out.length = *out.length + QStringLiteral(" (") + *out.maxLength + u')';
    } else {
        out.maxLength = out.minLength; // the other version is not longer: one length only
    }
    return true;
}

bool readLengthItem(const QString& item, OriginCells& out)
{
    const QString t = item.left(item.lastIndexOf(u" min"));
    const qsizetype x = t.indexOf(u'x');
    if (x >= 0) {
        QString e = t.mid(x + 1);
        const qsizetype dash = e.indexOf(u'-');
        if (dash >= 0)
            e = e.mid(dash + 1);
        else if (e.indexOf(u' ') >= 0)
            e = e.left(e.indexOf(u' '));
        const auto count = wholeNumber(QStringView(t).left(x));
        const auto episode = wholeNumber(e);
        const auto total = count && episode ? checkedProduct(*count, *episode) : std::nullopt;
        if (!total)
            return false;
        out.length = out.minLength = out.maxLength = number(*total);
        return true;
    }

    // Column 16 takes the text before the first " min"; t keeps its whole text for the tests below.
    QString first = t;
    if (first.contains(u" min"))
        first = first.left(first.indexOf(u" min"));
    out.minLength = first.trimmed();
    out.length = out.minLength;

    const qsizetype c = t.lastIndexOf(u':');
    if (c >= 0) {
        QString v = t.mid(c + 2);
        if (v.indexOf(u' ') >= 0)
            v = v.left(v.indexOf(u' '));
        return addLongerVersion(v, out);
    }
    const qsizetype a = t.indexOf(u"Alternativní");
    if (a >= 0)
        return addLongerVersion(t.mid(a + 13), out);

    const qsizetype h = t.indexOf(u" h ");
    if (h >= 0) {
        const auto hours = wholeNumber(QStringView(t).left(h));
        const auto minutes = wholeNumber(QStringView(t).mid(h + 3));
        const auto hourMinutes = hours ? checkedProduct(*hours, 60) : std::nullopt;
        const auto total = hourMinutes && minutes ? checkedSum(*hourMinutes, *minutes) : std::nullopt;
        if (!total)
            return false;
        out.minLength = number(*total);
        out.length = out.minLength;
    }
    const qsizetype b = t.indexOf(u" (");
    if (b >= 0) {
        const auto shortest = wholeNumber(QStringView(t).left(b));
        if (!shortest)
            return false;
        out.minLength = number(*shortest);
        out.length = out.minLength;
    }
    out.maxLength = out.length;
    return true;
}

bool readOriginItem(const QString& item, OriginCells& out)
{
    if (!item.contains(u" min")) {
        // A year may stand in parentheses, also as a range of a series: "(1994–1997)".
        QString y = item;
        if (y.startsWith(u'(') && y.endsWith(u')'))
            y = y.mid(1, y.size() - 2);
        if (QStringView(y).compare(u"1900") > 0 && QStringView(y).compare(u"3000") < 0) {
            out.year = (y.size() > 4 && wholeNumber(QStringView(y).left(4))) ? y.left(4) : y;
        } else {
            QString countries = item;
            countries.replace(QStringLiteral(" /"), QStringLiteral(","));
            out.country = countries;
        }
        return true;
    }
    if (item.contains(u"Minutáž:"))
        return readMinutazItem(item, out);
    if (item.contains(u'+'))
        return readSumItem(item, out);
    return readLengthItem(item, out);
}

// Director and actor names: the text of each creator link in the block, whatever the link form.
struct CreatorLink
{
    QString key;
    QString name;
};

QList<CreatorLink> creatorLinks(QByteArrayView block)
{
    static constexpr QByteArrayView marker = "tvurce/";
    QList<CreatorLink> links;
    for (qsizetype at = block.indexOf(marker); at >= 0; at = block.indexOf(marker, at)) {
        at += marker.size();
        const qsizetype quote = block.indexOf("\">", at);
        if (quote < 0)
            break;
        const QByteArrayView href = block.sliced(at, quote - at);
        qsizetype keyEnd = href.indexOf('/');
        const QByteArrayView key = keyEnd < 0 ? href : href.first(keyEnd);
        const qsizetype nameStart = quote + 2;
        const qsizetype nameEnd = block.indexOf("</", nameStart);
        const QByteArrayView name =
            nameEnd < 0 ? block.sliced(nameStart) : block.sliced(nameStart, nameEnd - nameStart);
        links.append({Text(key), Text(name).trimmed()});
        at = nameEnd < 0 ? block.size() : nameEnd;
    }
    return links;
}

} // namespace

void applyOriginLine(QStringView block, FilmRecord& row)
{
    static constexpr QStringView bullet = u"<span class=\"bullet\"></span>";
    QList<QStringView> items = block.split(bullet);
    // Pages before the bullets separated the items by commas.
    if (items.size() == 1)
        items = block.split(u',');
    for (QStringView raw : items) {
        const QString item = Odstranit_HTML(raw.toString()).simplified();
        if (item.isEmpty())
            continue;
        OriginCells cells;
        if (!readOriginItem(item, cells))
            continue; // not whole numbers: keep what the columns hold
        if (cells.country)
            row[Col::Country] = *cells.country;
        if (cells.year)
            row[Col::Year] = *cells.year;
        if (cells.length)
            row[Col::Length] = *cells.length;
        if (cells.minLength)
            row[Col::MinLength] = *cells.minLength;
        if (cells.maxLength)
            row[Col::MaxLength] = *cells.maxLength;
    }
}

void parseFilmPage(QByteArrayView page, FilmRecord& row, const FilmPageOptions& options, FilmPageFinds& finds)
{
    // Offsets into the page are counted in characters, as the site's layout is.
    Cursor cur{page, SkipUnits(page, 1, (options.loggedIn ? 12000 : 3000) - 1)};
    const bool update = options.mode == LoadMode::Update;

    // Heading.
    if (const int h = cur.find("<h1")) {
        cur.at = SkipUnits(page, h + 3, 1);
        if (row[Col::Title].isEmpty()) {
            int textStart = cur.at;
            if (Copy(page, h + 3, 1) != ">") // attributes: the text starts after the tag
                textStart = cur.findFrom(">", h) + 1;
            row[Col::Title] = Text(blockUpTo(page, textStart, "<")).trimmed();
        }
    }

    // Original title: the first name of the name list, after its flag image.
    if (options.neukladatOriginalniNazev) {
        row[Col::OriginalTitle].clear();
    } else if (row[Col::OriginalTitle].isEmpty()) {
        if (const int n = cur.find("names\">")) {
            const QByteArrayView list = blockUpTo(page, SkipUnits(page, n + 7, 3), "</ul");
            if (const int flag = Pos("/>", list))
                row[Col::OriginalTitle] = Nahradit_znaky(Text(blockUpTo(list, flag + 2, "<")).trimmed());
        }
    }

    // Series flag. Pages since late 2021 write "(seriál)" instead of "(TV seriál)".
    const QString head = Text(Copy(page, cur.at, SkipUnits(page, cur.at, 200) - cur.at));
    row[Col::Serial] =
        head.contains(u"TV seriál") || head.contains(u"(seriál)") ? QStringLiteral("1") : QStringLiteral("0");

    // Poster.
    if (const int p = cur.find("film/posters")) {
        cur.at = p + 12;
        finds.posterPath = Text(blockUpTo(page, cur.at, "\""));
    } else {
        row[Col::Poster].clear();
    }

    // Genres.
    if (const int g = cur.find("genres\">")) {
        cur.at = g + 8;
        QString genres = Text(blockUpTo(page, cur.at, "</div"));
        genres.replace(QStringLiteral(" <span class=\"bullet\"></span>"), QStringLiteral(","));
        genres = Odstranit_HTML(genres).simplified();
        // Pages of 2021-2022 separate the genres by " / " instead of the bullets.
        genres.replace(QStringLiteral(" / "), QStringLiteral(", "));
        row[Col::Genres] = genres;
    }

    // Origin line (the cursor stays).
    if (const int o = cur.find("origin\">"))
        applyOriginLine(Text(blockUpTo(page, o + 8, "</div")), row);

    // ČSFD rating. The cursor stays: pages of 2021-2022 show the main rating box after the cast, and
    // moving past it would lose the director, the cast and the plot.
    if (const int r = cur.find("film-rating-average\"")) {
        if (const int gt = cur.findFrom(">", r + 20)) {
            const QString value = Text(blockUpTo(page, gt + 1, "%")).trimmed();
            if (!value.isEmpty() && !value.startsWith(u'?')) {
                row[Col::CsfdRating] = value;
                finds.csfdRatingStored = true;
            }
        }
    }

    // Director.
    if (const int d = cur.find("Režie:")) {
        cur.at = SkipUnits(page, d, 40);
        if (update)
            row[Col::Director].clear();
        if (const int q = cur.find("\">"))
            cur.at = q;
        const QList<CreatorLink> links = creatorLinks(blockUpTo(page, d, "</div>"));
        for (qsizetype i = 0; i < links.size(); ++i) {
            if (i > 0)
                row[Col::Director] += QStringLiteral(", ");
            row[Col::Director] += links[i].name;
        }
    }

    // Cast.
    if (const int h = cur.find(">Hrají:")) {
        row[Col::Actors].clear();
        cur.at = SkipUnits(page, h, 12);
        QString actors;
        for (const CreatorLink& link : creatorLinks(blockUpTo(page, cur.at, "</div>"))) {
            if (!actors.isEmpty())
                actors += QStringLiteral(", ");
            actors += link.name + QStringLiteral(" (") + link.key + u')';
            const qsizetype dash = link.key.indexOf(u'-');
            finds.actors.append({link.key, dash >= 0 ? link.key.left(dash) : link.key});
        }
        row[Col::Actors] = actors;
    }

    // Plot.
    if (const int p = cur.find("\"plot-full")) {
        cur.at = p + 10;
        if (const int para = cur.find("<p>"))
            cur.at = para + 3;
        QByteArrayView plot = blockUpTo(page, cur.at, "</p>");
        if (const int more = Pos("<em class=\"span-more", plot))
            plot = Copy(plot, 1, more - 1);
        row[Col::Content] = Odstranit_HTML(Text(plot)).trimmed();
    } else {
        row[Col::Content].clear();
    }

    // Own rating.
    if (options.ownRating) {
        for (int n = 100; n >= 20; n -= 20) {
            if (cur.find(QByteArray("star-" + QByteArray::number(n) + " active"))) {
                row[Col::UserRating] = QString::number(n / 20);
                break;
            }
        }
    }

    // IMDb address.
    QString& url = row[Col::Url];
    if (const int semicolon = Pos(u";", url)) {
        finds.imdbAddress = CopyFrom(url, semicolon + 1).toString();
    } else if (!options.imdbBase.isEmpty()) {
        if (const int i = cur.find(QString(options.imdbBase + QStringLiteral("/title")).toUtf8())) {
            QString address = Text(blockUpTo(page, i, "\""));
            address.remove(QStringLiteral("combined"));
            url += u';' + address;
            finds.imdbAddress = address;
        }
    }
}

void parseFilmPage(QStringView page, FilmRecord& row, const FilmPageOptions& options, FilmPageFinds& finds)
{
    const QByteArray bytes = page.toUtf8();
    parseFilmPage(QByteArrayView(bytes), row, options, finds);
}

QString parseImdbRating(QByteArrayView page)
{
    // Only the few characters around the rating are decoded: IMDb pages run to a megabyte.
    if (const int a = Pos("aggregateRating\":", page)) {
        const int v = PosStart("ratingValue\":", page, a);
        if (!v)
            return {};
        const int start = a + v - 1 + 13;
        const int brace = PosStart("}", page, start);
        const int end = qMax(SkipUnits(page, start, 5), brace ? start + brace : int(page.size()) + 1);
        return parseImdbRating(Text(Copy(page, a, end - a)));
    }
    static constexpr QByteArrayView itemprop = "<span itemprop=\"ratingValue\">";
    if (const int s = Pos(itemprop, page)) {
        const int start = s + int(itemprop.size());
        return parseImdbRating(Text(Copy(page, s, SkipUnits(page, start, 5) - s)));
    }
    return {};
}

QString parseImdbRating(QStringView page)
{
    if (const int a = Pos(u"aggregateRating\":", page)) {
        const int v = PosStart(u"ratingValue\":", page, a);
        if (!v)
            return {};
        const int start = a + v - 1 + 13;
        const QStringView four = Copy(page, start, 4);
        QString digits;
        if (const int dot = Pos(u".", four)) {
            for (QChar c : Copy(four, 1, dot - 1))
                if (c.isDigit())
                    digits += c;
            const QStringView after = Copy(page, start + dot, 1); // the character after the "."
            if (digits.isEmpty() || after.isEmpty() || !after.front().isDigit())
                return {};
            return digits + after.toString();
        }
        for (QChar c : blockUpTo(page, start, u"}"))
            if (c.isDigit())
                digits += c;
        return digits.isEmpty() ? QString() : digits + u'0';
    }
    static constexpr QStringView itemprop = u"<span itemprop=\"ratingValue\">";
    if (const int s = Pos(itemprop, page)) {
        const int start = s + int(itemprop.size());
        const int dot = Pos(u".", Copy(page, start, 4));
        const QStringView after = Copy(page, start + dot, 1);
        if (dot <= 1 || after.isEmpty())
            return {};
        return Copy(page, start, dot - 1).toString() + after.toString();
    }
    return {};
}

QString titleFromFileEntry(const QString& entry)
{
    const qsizetype size = entry.lastIndexOf(QStringLiteral(" ("));
    const QString f = size < 0 ? entry : entry.left(size);
    const auto folderName = [](const QString& path, int up) {
        QString p = path;
        for (int i = 0; i < up; ++i)
            p = p.left(qMax<qsizetype>(0, p.lastIndexOf(u'/')));
        return p.mid(p.lastIndexOf(u'/') + 1);
    };
    if (f.right(12).toUpper() == u"VIDEO_TS.IFO") {
        const qsizetype sep = f.size() - 13; // the separator before the file name
        if (sep >= 8 && f.mid(sep - 8, 8).toUpper() == u"VIDEO_TS")
            return folderName(f, 2);
        return folderName(f, 1);
    }
    const QString last = f.mid(f.lastIndexOf(u'/') + 1);
    if (last.toUpper().startsWith(u"BDMV"))
        return folderName(f, 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot < 0 ? QString() : last.left(dot);
}

} // namespace vidorka::csfd
