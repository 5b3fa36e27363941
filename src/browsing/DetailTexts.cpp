/*
 * Turns one film row into what the detail panel and cast sidebar show: the actors cell is split
 * into names and creator keys, the actors line is cut after a width-dependent number of names and
 * wrapped at commas, file entries are shortened and sized, the poster is checked on disk and the
 * film's addresses derived. detailContent combines these pieces for one refresh; the other
 * functions keep no state. NoteSplitter holds the extra width, note width and setting together:
 * layout stores the extra width that drag and doubleClick then clamp against. castRowLayout and
 * castPhotoPlace compute sidebar geometry from a CastTextMeasure, so widths come from the caller.
 */
#include "browsing/DetailTexts.h"

#include "core/DataDir.h"
#include "core/FilmList.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace vidorka {

namespace {

// On Windows both "/" and "\" separate path parts, elsewhere only "/".
bool isSeparator(QChar c)
{
#ifdef Q_OS_WIN
    return c == u'/' || c == u'\\';
#else
    return c == u'/';
#endif
}

qsizetype lastSeparator(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path[i]))
            return i;
    }
    return -1;
}

// The index of the n-th (1-based) comma, -1 when there are fewer.
qsizetype nthComma(const QString& text, int n)
{
    qsizetype at = -1;
    for (int i = 0; i < n; ++i) {
        at = text.indexOf(u',', at + 1);
        if (at < 0)
            return -1;
    }
    return at;
}

} // namespace

// "Jan (12-jan), Eva (45)" gives "Jan, Eva"; a " (" with no ")" after it drops the rest of the
// cell.
QString actorNames(const QString& actors)
{
    QString names;
    names.reserve(actors.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = actors.indexOf(QStringLiteral(" ("), from);
        if (open < 0) {
            names += QStringView(actors).mid(from);
            return names;
        }
        names += QStringView(actors).mid(from, open - from);
        const qsizetype close = actors.indexOf(u')', open + 2);
        if (close < 0)
            return names;
        from = close + 1;
    }
}

ActorsLine actorsLine(const QString& actors, int lineWidth)
{
    ActorsLine line;
    const QString names = actorNames(actors);
    if (names.isEmpty())
        return line;
    // W = 858 gives 80 / 40 + 16 = 18 names; a very narrow W such as 100 gives -678 / 40 + 16 = 0,
    // raised to 1.
    const int fit = std::max(1, (lineWidth - DesignActorsLineWidth) / 40 + 16);
    // The fit-th comma ends the last name that fits; without it every name is shown and the
    // tooltip stays empty.
    const qsizetype cut = nthComma(names, fit);
    if (cut < 0) {
        line.lines = {names};
        return line;
    }
    QString after = names.mid(cut + 1);
    if (after.startsWith(u' '))
        after.remove(0, 1);
    line.tooltip = QStringLiteral("...") + after;
    const QString shown = names.left(cut) + QStringLiteral("...");
    // At the design width 778 lines hold up to 150 characters; each 5 px more adds one.
    const qsizetype maxChars = std::max(1, (lineWidth - DesignActorsLineWidth) / 5 + 150);
    // Greedy at commas: a line ends after a comma, the next begins without the blank.
    QString current;
    qsizetype from = 0;
    while (from < shown.size()) {
        qsizetype comma = shown.indexOf(u',', from);
        const qsizetype end = comma < 0 ? shown.size() : comma + 1;
        QString piece = shown.mid(from, end - from);
        from = end;
        if (current.isEmpty()) {
            // A piece that starts a later line drops its leading blank, so continued lines never
            // start with a space.
            if (!line.lines.isEmpty() && piece.startsWith(u' '))
                piece.remove(0, 1);
            current = piece;
        } else if (current.size() + piece.size() <= maxChars) {
            current += piece;
        } else {
            line.lines.append(current);
            current = piece.startsWith(u' ') ? piece.mid(1) : piece;
        }
    }
    if (!current.isEmpty())
        line.lines.append(current);
    return line;
}

std::vector<CastEntry> castEntries(const QString& actors)
{
    std::vector<CastEntry> entries;
    if (actors.isEmpty())
        return entries;
    // Commas plus one bounds the entries; the loop also stops when nothing is left.
    const qsizetype rows = actors.count(u',') + 1;
    entries.reserve(std::size_t(rows));
    QStringView rest(actors);
    for (qsizetype i = 0; i < rows && !rest.isEmpty(); ++i) {
        const qsizetype comma = rest.indexOf(u',');
        const QStringView entry = comma < 0 ? rest : rest.left(comma + 1);
        CastEntry cast;
        const qsizetype open = entry.indexOf(QStringLiteral(" ("));
        if (open < 0) {
            // An entry without a key is its name minus the trailing comma; "Eva (45)," gives name
            // "Eva" and key "45".
            cast.name = (entry.endsWith(u',') ? entry.chopped(1) : entry).toString();
        } else {
            cast.name = entry.left(open).toString();
            const qsizetype close = entry.indexOf(u')', open + 2);
            cast.key = entry.mid(open + 2, (close < 0 ? entry.size() : close) - open - 2).toString();
            // With an unclosed parenthesis the key runs to the entry's end, less the comma.
            if (close < 0 && cast.key.endsWith(u','))
                cast.key.chop(1);
        }
        // Empty pieces, as from ", ,", are skipped rather than shown as blank rows.
        if (!cast.name.isEmpty() || !cast.key.isEmpty())
            entries.push_back(std::move(cast));
        // The next entry begins two characters after the comma (", ").
        rest = comma < 0 ? QStringView() : rest.mid(std::min(rest.size(), comma + 2));
    }
    return entries;
}

QString creatorId(const QString& key)
{
    const qsizetype dash = key.indexOf(u'-');
    const QString id = dash < 0 ? key : key.left(dash);
    // "123-jan-novak" gives "123"; "abc-1" and "" give an empty id.
    if (id.isEmpty() || !std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {};
    return id;
}

bool castNameHighlighted(const QString& name, const QString& actorFilter)
{
    if (actorFilter.isEmpty())
        return false;
    QString parts = actorFilter;
    // "+" is treated as ",", so "Novák+Eva" highlights names containing either part.
    parts.replace(u'+', u',');
    for (const QString& part : parts.split(u',')) {
        const QString wanted = part.trimmed();
        if (!wanted.isEmpty() && name.contains(wanted, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList fileBoxEntries(const QString& files, bool fullPaths, bool sizes)
{
    static const QString DvdFile = QStringLiteral("VIDEO_TS.IFO");
    QStringList entries;
    for (const QString& entry : files.split(u'|', Qt::SkipEmptyParts)) {
        // The last " (" splits, so parentheses inside folder names stay in the path.
        const qsizetype open = entry.lastIndexOf(QStringLiteral(" ("));
        QString path = open < 0 ? entry : entry.left(open);
        // "D:/F/VIDEO_TS/VIDEO_TS.IFO" loses the file name and its separator, leaving
        // "D:/F/VIDEO_TS".
        if (path.endsWith(DvdFile))
            path.chop(DvdFile.size() + 1);
        if (!path.isEmpty() && isSeparator(path.back()))
            path.chop(1);
        if (!fullPaths)
            path = path.mid(lastSeparator(path) + 1);
        if (sizes && open >= 0) {
            const qsizetype close = entry.indexOf(u')', open);
            const qint64 bytes =
                entry.mid(open + 2, (close < 0 ? entry.size() : close) - open - 2).toLongLong();
            // Truncated megabytes: 4700999999 bytes show as "(4700MB)"; an unreadable number shows
            // "(0MB)".
            path += QStringLiteral(" (%1MB)").arg(bytes / 1000000);
        }
        entries.append(path);
    }
    return entries;
}

QString plainFileName(const QString& name)
{
    // Both separators count here on every platform, unlike isSeparator.
    QString plain = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    plain.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    // Only a plain name remains, so the poster path cannot step out of the posters folder.
    if (plain == u"." || plain == u"..")
        return {};
    return plain;
}

bool isWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QString filmCsfdAddress(const QString& url)
{
    return csfdPartOfUrl(url);
}

QString filmImdbAddress(const QString& url)
{
    return imdbPartOfUrl(url);
}

QString filmImdbCopyText(const QString& url)
{
    QString address = imdbPartOfUrl(url);
    address.remove(QStringLiteral("combined"));
    return address;
}

QString actorAddress(const QString& csfdBase, const QString& key)
{
    return csfdBase + QStringLiteral("/tvurce/") + key;
}

DetailContent detailContent(const FilmRecord& film, const DetailOptions& options)
{
    DetailContent c;
    c.title = film[Col::Title];
    const QString& actors = film[Col::Actors];
    // The actor buttons follow the cell alone, whether the sidebar is open or closed.
    c.actorButtonsEnabled = !actors.isEmpty();
    if (!actors.isEmpty()) {
        if (options.sidebarOpen)
            c.cast = castEntries(actors);
        else
            c.actors = actorsLine(actors, options.actorsLineWidth);
    }
    c.plot = film[Col::Content];
    c.note = film[Col::Note];
    c.hasFiles = !film[Col::Files].isEmpty();
    c.files = fileBoxEntries(film[Col::Files], options.fullPaths, options.sizes);
    c.filesHint = c.files.join(u'\n');
    const QString poster = plainFileName(film[Col::Poster]);
    if (!poster.isEmpty()) {
        // posterPath is set only when the file exists, otherwise the poster area stays hidden.
        const QString path = options.dataDir + QString::fromUtf16(DataFiles::Posters) + u'/' + poster;
        if (QFileInfo(path).isFile())
            c.posterPath = path;
    }
    const QString& url = film[Col::Url];
    c.csfdEnabled = !url.isEmpty();
    c.imdbEnabled = url.contains(u';');
    c.csfd = filmCsfdAddress(url);
    c.imdb = filmImdbAddress(url);
    c.marked = film.marked;
    return c;
}

bool storeNote(FilmList& films, int row, const QString& text)
{
    // Equal text changes nothing and does not stamp the row.
    if (films.cell(row, Col::Note) == text)
        return false;
    films.Prepnout_zmeneno(true, row);
    films.setCell(row, Col::Note, text);
    return true;
}

void NoteSplitter::layout(int extra, int setting)
{
    m_extra = extra;
    m_setting = setting;
    m_noteWidth = clamp(defaultWidth() + setting);
}

int NoteSplitter::drag(int noteWidth)
{
    // defaultWidth equals maxNoteWidth (215 + extra = 472 + extra - 257), so dragging to 29 px or
    // less gives the widest note box, and setting stays at 0 or below.
    if (noteWidth <= MinNoteWidth) {
        m_noteWidth = defaultWidth();
    } else {
        m_noteWidth = clamp(noteWidth);
    }
    m_setting = m_noteWidth - defaultWidth();
    return m_noteWidth;
}

void NoteSplitter::doubleClick()
{
    m_noteWidth = clamp(defaultWidth());
    m_setting = 0;
}

int NoteSplitter::clamp(int width) const
{
    // When the maximum falls below 29 (extra below -186) the 29 px minimum still wins.
    return std::max(MinNoteWidth, std::min(width, maxNoteWidth()));
}

SidebarToggle sidebarToggle(bool open)
{
    // Opening widens the window by 176 px and grows the plot box by 32; closing undoes both.
    if (open)
        return {QStringLiteral("H&rají <<"), QStringLiteral("Zavře postranní lištu s fotkami herců"),
                SidebarWindowWidth, SidebarPlotGrowth};
    return {QStringLiteral("H&rají >>"), QStringLiteral("Otevře postranní lištu s fotkami herců"),
            -SidebarWindowWidth, -SidebarPlotGrowth};
}

CastRowLayout castRowLayout(const QString& name, bool hasPhoto, bool highDpi, const CastTextMeasure& measure)
{
    CastRowLayout row;
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    const auto widest = [&](int size) {
        int w = 0;
        for (const QString& word : words)
            w = std::max(w, measure.width(word, size));
        return w;
    };
    // From 9 pt down, one point at a time, until the widest word fits 150 px, stopping at 1 pt.
    while (row.pointSize > 1 && widest(row.pointSize) > CastTextWidth)
        --row.pointSize;
    for (const QString& word : words) {
        if (!row.lines.isEmpty() &&
            measure.width(row.lines.back() + u' ' + word, row.pointSize) <= CastTextWidth)
            row.lines.back() += u' ' + word;
        else
            row.lines.append(word);
    }
    // A name measuring 28 px at 96 dpi gives 28 + 7 + 12 = 47 px, or 179 with a photo.
    row.height = measure.wrappedHeight(name, CastTextWidth, row.pointSize) + (highDpi ? 0 : 7) + 12;
    if (hasPhoto)
        row.height += CastPhotoHeight;
    return row;
}

PhotoPlace castPhotoPlace(int lineCount, int photoWidth, bool highDpi)
{
    // Three lines put the last line's top at 2 + 28 = 30 and the photo at 46 (51 above 96 dpi);
    // zero lines count as one.
    const int lastLineTop = 2 + 14 * std::max(0, lineCount - 1);
    const int free = CastTextWidth + 6 - photoWidth;
    // Rounded up, also for a photo wider than the box.
    const int x = free >= 0 ? (free + 1) / 2 : -((-free) / 2);
    return {x, lastLineTop + (highDpi ? 21 : 16)};
}

} // namespace vidorka
