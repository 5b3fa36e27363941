#include "csfd/FilmPage.h"

#include "core/FilmList.h"
#include "csfd/PageText.h"

#include <optional>

namespace vidorka::csfd {

namespace {

// The page with a reading position (0-based index of the first character after the cursor).
// Every search looks only at the text after the cursor.
struct Cursor
{
    QStringView page;
    qsizetype at = 0;

    qsizetype find(QStringView marker) const { return page.indexOf(marker, at); }
    qsizetype findFrom(QStringView marker, qsizetype from) const { return page.indexOf(marker, from); }
};

// A block that the page ends with a closing tag: the text from start up to (not including) the
// "<" of the first end marker; the "<" itself is markup and never reaches a cell.
QStringView blockUpTo(QStringView page, qsizetype start, QStringView endMarker)
{
    const qsizetype end = page.indexOf(endMarker, start);
    return end < 0 ? page.mid(start) : page.mid(start, end - start);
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
        if (!v)
            return false;
        sum += *v;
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
        if (!count || !episode)
            return false;
        out.length = out.minLength = out.maxLength = number(*count * *episode);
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
        if (!hours || !minutes)
            return false;
        out.minLength = number(*hours * 60 + *minutes);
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

QList<CreatorLink> creatorLinks(QStringView block)
{
    static constexpr QStringView marker = u"tvurce/";
    QList<CreatorLink> links;
    for (qsizetype at = block.indexOf(marker); at >= 0; at = block.indexOf(marker, at)) {
        at += marker.size();
        const qsizetype quote = block.indexOf(u"\">", at);
        if (quote < 0)
            break;
        const QStringView href = block.mid(at, quote - at);
        qsizetype keyEnd = href.indexOf(u'/');
        const QStringView key = keyEnd < 0 ? href : href.left(keyEnd);
        const qsizetype nameStart = quote + 2;
        const qsizetype nameEnd = block.indexOf(u"</", nameStart);
        const QStringView name =
            nameEnd < 0 ? block.mid(nameStart) : block.mid(nameStart, nameEnd - nameStart);
        links.append({key.toString(), name.trimmed().toString()});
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

void parseFilmPage(QStringView page, FilmRecord& row, const FilmPageOptions& options, FilmPageFinds& finds)
{
    Cursor cur{page, qMin<qsizetype>(options.loggedIn ? 11999 : 2999, page.size())};
    const bool update = options.mode == LoadMode::Update;

    // Heading.
    if (const qsizetype h = cur.find(u"<h1"); h >= 0) {
        cur.at = h + 4;
        if (row[Col::Title].isEmpty()) {
            qsizetype textStart = cur.at;
            if (page.at(h + 3) != u'>') { // attributes: the text starts after the tag
                const qsizetype close = page.indexOf(u'>', h);
                textStart = close < 0 ? page.size() : close + 1;
            }
            row[Col::Title] = blockUpTo(page, textStart, u"<").trimmed().toString();
        }
    }

    // Original title: the first name of the name list, after its flag image.
    if (options.neukladatOriginalniNazev) {
        row[Col::OriginalTitle].clear();
    } else if (row[Col::OriginalTitle].isEmpty()) {
        if (const qsizetype n = cur.find(u"names\">"); n >= 0) {
            const QStringView list = blockUpTo(page, n + 9, u"</ul");
            const qsizetype flag = list.indexOf(u"/>");
            if (flag >= 0) {
                const QStringView name = blockUpTo(list, flag + 2, u"<");
                row[Col::OriginalTitle] = Nahradit_znaky(name.trimmed().toString());
            }
        }
    }

    // Series flag. Pages since late 2021 write "(seriál)" instead of "(TV seriál)".
    const QStringView head = page.mid(cur.at, 200);
    row[Col::Serial] =
        head.contains(u"TV seriál") || head.contains(u"(seriál)") ? QStringLiteral("1") : QStringLiteral("0");

    // Poster.
    if (const qsizetype p = cur.find(u"film/posters"); p >= 0) {
        cur.at = p + 12;
        finds.posterPath = blockUpTo(page, cur.at, u"\"").toString();
    } else {
        row[Col::Poster].clear();
    }

    // Genres.
    if (const qsizetype g = cur.find(u"genres\">"); g >= 0) {
        cur.at = g + 8;
        QString genres = blockUpTo(page, cur.at, u"</div").toString();
        genres.replace(QStringLiteral(" <span class=\"bullet\"></span>"), QStringLiteral(","));
        genres = Odstranit_HTML(genres).simplified();
        // Pages of 2021-2022 separate the genres by " / " instead of the bullets.
        genres.replace(QStringLiteral(" / "), QStringLiteral(", "));
        row[Col::Genres] = genres;
    }

    // Origin line (the cursor stays).
    if (const qsizetype o = cur.find(u"origin\">"); o >= 0)
        applyOriginLine(blockUpTo(page, o + 8, u"</div"), row);

    // ČSFD rating. The cursor stays: pages of 2021-2022 show the main rating box after the cast, and
    // moving past it would lose the director, the cast and the plot.
    if (const qsizetype r = cur.find(u"film-rating-average\""); r >= 0) {
        const qsizetype gt = cur.findFrom(u">", r + 20);
        if (gt >= 0) {
            const QStringView value = blockUpTo(page, gt + 1, u"%").trimmed();
            if (!value.isEmpty() && !value.startsWith(u'?')) {
                row[Col::CsfdRating] = value.toString();
                finds.csfdRatingStored = true;
            }
        }
    }

    // Director.
    if (const qsizetype d = cur.find(u"Režie:"); d >= 0) {
        cur.at = d + 40;
        if (update)
            row[Col::Director].clear();
        const qsizetype q = cur.find(u"\">");
        if (q >= 0)
            cur.at = q;
        const QStringView block = blockUpTo(page, d, u"</div>");
        const QList<CreatorLink> links = creatorLinks(block);
        for (qsizetype i = 0; i < links.size(); ++i) {
            if (i > 0)
                row[Col::Director] += QStringLiteral(", ");
            row[Col::Director] += links[i].name;
        }
    }

    // Cast.
    if (const qsizetype h = cur.find(u">Hrají:"); h >= 0) {
        row[Col::Actors].clear();
        cur.at = h + 12;
        const QStringView block = blockUpTo(page, cur.at, u"</div>");
        QString actors;
        for (const CreatorLink& link : creatorLinks(block)) {
            if (!actors.isEmpty())
                actors += QStringLiteral(", ");
            actors += link.name + QStringLiteral(" (") + link.key + u')';
            const qsizetype dash = link.key.indexOf(u'-');
            finds.actors.append({link.key, dash < 0 ? link.key : link.key.left(dash)});
        }
        row[Col::Actors] = actors;
    }

    // Plot.
    if (const qsizetype p = cur.find(u"\"plot-full"); p >= 0) {
        cur.at = p + 10;
        const qsizetype para = cur.find(u"<p>");
        if (para >= 0)
            cur.at = para + 3;
        QStringView plot = blockUpTo(page, cur.at, u"</p>");
        const qsizetype more = plot.indexOf(u"<em class=\"span-more");
        if (more >= 0)
            plot = plot.left(more);
        row[Col::Content] = Odstranit_HTML(plot.toString()).trimmed();
    } else {
        row[Col::Content].clear();
    }

    // Own rating.
    if (options.ownRating) {
        for (int n = 100; n >= 20; n -= 20) {
            if (cur.find(QStringLiteral("star-%1 active").arg(n)) >= 0) {
                row[Col::UserRating] = QString::number(n / 20);
                break;
            }
        }
    }

    // IMDb address.
    QString& url = row[Col::Url];
    const qsizetype semicolon = url.indexOf(u';');
    if (semicolon < 0) {
        if (!options.imdbBase.isEmpty()) {
            if (const qsizetype i = cur.find(QString(options.imdbBase + QStringLiteral("/title"))); i >= 0) {
                QString address = blockUpTo(page, i, u"\"").toString();
                address.remove(QStringLiteral("combined"));
                url += u';' + address;
                finds.imdbAddress = address;
            }
        }
    } else {
        finds.imdbAddress = url.mid(semicolon + 1);
    }
}

QString parseImdbRating(QStringView page)
{
    if (const qsizetype a = page.indexOf(u"aggregateRating\":"); a >= 0) {
        const qsizetype v = page.indexOf(u"ratingValue\":", a);
        if (v < 0)
            return {};
        const qsizetype start = v + 13;
        const QStringView four = page.mid(start, 4);
        const qsizetype dot = four.indexOf(u'.');
        QString digits;
        if (dot >= 0) {
            for (QChar c : four.left(dot))
                if (c.isDigit())
                    digits += c;
            const qsizetype after = start + dot + 1;
            if (digits.isEmpty() || after >= page.size() || !page.at(after).isDigit())
                return {};
            return digits + page.at(after);
        }
        const qsizetype brace = page.indexOf(u'}', start);
        for (QChar c : brace < 0 ? page.mid(start) : page.mid(start, brace - start))
            if (c.isDigit())
                digits += c;
        return digits.isEmpty() ? QString() : digits + u'0';
    }
    static constexpr QStringView itemprop = u"<span itemprop=\"ratingValue\">";
    if (const qsizetype s = page.indexOf(itemprop); s >= 0) {
        const QStringView four = page.mid(s + itemprop.size(), 4);
        const qsizetype dot = four.indexOf(u'.');
        if (dot <= 0 || s + itemprop.size() + dot + 1 >= page.size())
            return {};
        return four.left(dot).toString() + page.at(s + itemprop.size() + dot + 1);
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
