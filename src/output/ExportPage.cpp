/*
 * Builds the HTML export page from the print template. checkPrintTemplate splits the template into
 * head, film block and tail, and first rewrites the template file from the built-in one when it
 * lacks the required element or a film block. fillExportBlock fills one copy of the block per film
 * through BlockText, where inserted values are never searched again. PageAssembler either appends
 * the blocks directly or groups them into pages by estimated heights. buildExportPage encodes
 * everything as Windows-1250, and writeExportPage saves it with an atomic write.
 */
#include "output/ExportPage.h"

#include "core/CodePage.h"
#include "core/DataDir.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

// Q_INIT_RESOURCE has to be called outside any namespace, hence this helper at file scope.
static void initOutputResources()
{
    Q_INIT_RESOURCE(output);
}

namespace vidorka {

namespace {

// A place in a block under filling.
struct Pos
{
    std::size_t segment = 0;
    qsizetype offset = 0;
};

// A block under filling: template text that later steps may search, and inserted values that no
// step searches again (one pass: a title holding "%moje" stays as written).
class BlockText
{
public:
    // The block starts as one searchable segment.
    explicit BlockText(const QString& text) { m_segments.push_back({text, false}); }

    // First occurrence in the searchable text at or after from.
    std::optional<Pos> find(QStringView needle, Pos from = {},
                            Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        // Value segments are skipped; from.offset applies only in the starting segment.
        for (std::size_t s = from.segment; s < m_segments.size(); ++s) {
            if (m_segments[s].value)
                continue;
            // A needle that spans two segments is not found.
            const qsizetype i = m_segments[s].text.indexOf(needle, s == from.segment ? from.offset : 0, cs);
            if (i >= 0)
                return Pos{s, i};
        }
        return std::nullopt;
    }

    static Pos after(Pos p, QStringView needle) { return {p.segment, p.offset + needle.size()}; }

    // Replaces length characters at p (inside one searchable segment) with a value.
    void replace(Pos p, qsizetype length, const QString& value)
    {
        // For example, "ab%mojecd" with p=(0,2), length 5 and value "5" becomes "ab", "5" (value)
        // and "cd". Positions found earlier in later segments shift by two segments and no longer
        // hold.
        Segment& seg = m_segments[p.segment];
        const QString before = seg.text.left(p.offset);
        const QString rest = seg.text.mid(p.offset + length);
        seg.text = before;
        m_segments.insert(m_segments.begin() + std::ptrdiff_t(p.segment) + 1,
                          {Segment{value, true}, Segment{rest, false}});
    }
    void insert(Pos p, const QString& value) { replace(p, 0, value); }

    // Removes from a up to b (exclusive), which may lie in different segments.
    void remove(Pos a, Pos b)
    {
        // Segments between a and b are emptied rather than erased, including value segments, so
        // segment indices stay valid.
        if (a.segment == b.segment) {
            m_segments[a.segment].text.remove(a.offset, b.offset - a.offset);
            return;
        }
        m_segments[a.segment].text.truncate(a.offset);
        for (std::size_t s = a.segment + 1; s < b.segment; ++s)
            m_segments[s].text.clear();
        m_segments[b.segment].text.remove(0, b.offset);
    }

    bool replaceFirst(QStringView placeholder, const QString& value,
                      Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        // Only the first occurrence is replaced.
        const std::optional<Pos> p = find(placeholder, {}, cs);
        if (p)
            replace(*p, placeholder.size(), value);
        return p.has_value();
    }

    bool insertAfterFirst(QStringView marker, const QString& value)
    {
        const std::optional<Pos> p = find(marker);
        if (p)
            insert(after(*p, marker), value);
        return p.has_value();
    }

    QString text() const
    {
        QString out;
        for (const Segment& s : m_segments)
            out += s.text;
        return out;
    }

private:
    struct Segment
    {
        QString text;
        bool value; // inserted: never searched
    };
    std::vector<Segment> m_segments;
};

// Inserts text into a paragraph after its "<a>" when wanted, else removes the paragraph.
void fillParagraph(BlockText& block, QStringView classMarker, QStringView paragraphStart, const QString& text,
                   bool wanted)
{
    // With wanted and the marker present, the text goes after the first "<a>" following the
    // marker, but only if that "<a>" comes before the next "</p>".
    const std::optional<Pos> marker = block.find(classMarker);
    if (wanted && marker) {
        const Pos from = BlockText::after(*marker, classMarker);
        const std::optional<Pos> end = block.find(u"</p>", from);
        const std::optional<Pos> link = block.find(u"<a>", from);
        // Positions are compared by segment first and then by offset, since they may lie in
        // different segments.
        const bool beforeEnd = link && (!end || link->segment < end->segment ||
                                        (link->segment == end->segment && link->offset < end->offset));
        if (beforeEnd)
            block.insert(BlockText::after(*link, u"<a>"), text);
        return;
    }
    // Wanted but without the marker: nothing changes.
    if (wanted)
        return;
    const std::optional<Pos> start = block.find(paragraphStart);
    if (!start)
        return;
    const std::optional<Pos> end = block.find(u"</p>", *start);
    // Not wanted: everything from the paragraph start through its "</p>" is removed.
    if (end)
        block.remove(*start, BlockText::after(*end, u"</p>"));
}

QString escaped(const QString& value)
{
    return value.toHtmlEscaped();
}

// The type of an image from its first bytes.
QString imageType(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("png");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral("gif");
    // At least 12 bytes are required so that the check at offset 8 reads four real bytes.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("webp");
    if (bytes.startsWith("BM"))
        return QStringLiteral("bmp");
    return {};
}

// Refuses names that are empty, "." or "..", contain a slash or backslash, or contain control
// characters, so the joined path names a file directly in the posters folder.
bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\'))
        return false;
    for (const QChar ch : name) {
        if (ch.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// For example, "a.mkv (700)|b.avi" gives "a.mkv<br>b.avi"; each path is escaped.
QString filePaths(const QString& filesCell)
{
    QStringList paths;
    for (const QString& entry : filesCell.split(u'|', Qt::SkipEmptyParts)) {
        const qsizetype open = entry.lastIndexOf(QStringLiteral(" ("));
        paths.append(escaped(open < 0 ? entry : entry.left(open)));
    }
    return paths.join(QStringLiteral("<br>"));
}

// Keeps the first 20 names, dropping each " (…)" suffix, and adds "..." when there are more; 25
// entries give 20 names and "...".
QString castOf(const QString& actors)
{
    constexpr int Shown = 20;
    const QStringList entries = actors.split(QStringLiteral(", "));
    QStringList names;
    for (const QString& entry : entries) {
        if (names.size() == Shown)
            break;
        const qsizetype open = entry.indexOf(QStringLiteral(" ("));
        names.append(open < 0 ? entry : entry.left(open));
    }
    QString cast = names.join(QStringLiteral(", "));
    if (entries.size() > Shown)
        cast += QStringLiteral("...");
    return cast;
}

// A trailing empty line left by a final line break is dropped. A lone "\r" does not split lines.
QStringList splitLines(const QString& text)
{
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = normal.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failure leaves
// the old file in place.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = path + QStringLiteral(": ") + file.errorString();
    return false;
}

} // namespace

QByteArray builtInPrintTemplate()
{
    initOutputResources(); // the logic library is static: its resources need registering
    QFile file(QStringLiteral(":/output/tisk-šablona.htm"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The head is every line before the first one containing FilmStart. The block starts as FilmStart
// alone, without the rest of that line, and gathers the following lines without line breaks. It
// ends at the "</div>" that brings the div depth below 1, which is excluded. Each line raises or
// lowers the depth at most once. Without a film start, everything lands in the head and the block
// is empty.
PrintTemplate splitPrintTemplate(const QString& text)
{
    PrintTemplate t;
    const QStringList lines = splitLines(text);
    const QString filmStart = QString::fromUtf16(ExportTexts::FilmStart);
    qsizetype i = 0;
    while (i < lines.size() && !lines[i].contains(filmStart))
        t.head.append(lines[i++]);
    if (i == lines.size())
        return t;
    t.block = filmStart;
    int depth = 1;
    for (++i; i < lines.size(); ++i) {
        if (lines[i].contains(QStringLiteral("<div")))
            ++depth;
        if (lines[i].contains(QStringLiteral("</div>")) && --depth < 1)
            break;
        t.block += lines[i];
    }
    for (++i; i < lines.size(); ++i)
        t.tail.append(lines[i]);
    return t;
}

std::optional<PrintTemplate> checkPrintTemplate(const QString& dataDir, QString* error)
{
    // The template file is read as Windows-1250; a missing file gives empty text and is therefore
    // replaced.
    const QString path = dataDir + QString::fromUtf16(ExportTexts::TemplateFile);
    QFile file(path);
    QString text;
    if (file.open(QIODevice::ReadOnly))
        text = CodePage::decode(file.readAll(), CodePage::Windows1250);
    file.close();
    PrintTemplate t = splitPrintTemplate(text);
    // A template without a film block would give a page without films, so it is replaced as well.
    if (text.contains(QString::fromUtf16(ExportTexts::RequiredElement)) && !t.block.isEmpty())
        return t;
    const QByteArray builtIn = builtInPrintTemplate();
    // If the built-in template cannot be written, the export stops with the error.
    if (!writeAtomically(path, builtIn, error))
        return std::nullopt;
    return splitPrintTemplate(CodePage::decode(builtIn, CodePage::Windows1250));
}

QString fragmentForBlock(const QString& fragment)
{
    QString out = fragment;
    // "\r\n" is replaced first, so that it gives one "<br>".
    out.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    out.replace(u'\r', QStringLiteral("<br>"));
    out.replace(u'\n', QStringLiteral("<br>"));
    return out;
}

QString posterDataUri(const QString& dataDir, const QString& posterCell)
{
    const QString name = QFileInfo(posterCell).fileName();
    if (!isPlainFileName(name))
        return {};
    QFile file(dataDir + QString::fromUtf16(DataFiles::Posters) + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const QString type = imageType(bytes);
    if (type.isEmpty())
        return {};
    // The base64 text is broken into lines of 76 characters joined by "\r\n"; the reserve counts
    // those breaks.
    const QByteArray base64 = bytes.toBase64();
    QString uri = QStringLiteral("data:image/") + type + QStringLiteral(";base64,");
    uri.reserve(uri.size() + base64.size() + base64.size() / 76 * 2);
    for (qsizetype i = 0; i < base64.size(); i += 76) {
        if (i > 0)
            uri += QStringLiteral("\r\n");
        uri += QLatin1StringView(base64.constData() + i, std::min<qsizetype>(76, base64.size() - i));
    }
    return uri;
}

QByteArray PosterLinks::folderPrefix()
{
    // The folder name is percent-encoded so that it can stand in a relative link.
    return QUrl::toPercentEncoding(QString::fromUtf16(DataFiles::Posters)) + '/';
}

QString PosterLinks::source(const QString& posterCell)
{
    // Results are cached per file name, failures (empty) included, so each poster file is opened
    // once per PosterLinks.
    const QString name = QFileInfo(posterCell).fileName();
    const auto known = m_checked.constFind(name);
    if (known != m_checked.cend())
        return *known;
    QString source;
    QFile file(m_dataDir + QString::fromUtf16(DataFiles::Posters) + u'/' + name);
    // The type shows in the first bytes; the web view reads the rest.
    if (isPlainFileName(name) && file.open(QIODevice::ReadOnly) && !imageType(file.read(16)).isEmpty())
        source = QString::fromLatin1(folderPrefix() + QUrl::toPercentEncoding(name));
    m_checked.insert(name, source);
    return source;
}

FilledBlock fillExportBlock(const QString& blockTemplate, const FilmRecord& film,
                            const ExportOptions& options, const QString& dataDir, ExportMediaSource* media,
                            PosterLinks* links)
{
    // The steps run in a fixed order: insertions after markers, then the %placeholders, then the
    // media values, then the cast and plot paragraphs.
    BlockText block(blockTemplate);
    if (options.poster && !film[Col::Poster].isEmpty()) {
        // Either a relative link to the posters folder or the image embedded as a data URI. An
        // empty result leaves the block without an image.
        const QString uri =
            links ? links->source(film[Col::Poster]) : posterDataUri(dataDir, film[Col::Poster]);
        if (!uri.isEmpty())
            block.insertAfterFirst(u"obrazek\">",
                                   QStringLiteral("<img src=\"") + uri + QStringLiteral("\" />"));
    }
    QString title = escaped(film[Col::Title]);
    const QString& original = film[Col::OriginalTitle];
    // The original title is added only when it differs: "A" with original "B" gives "A (B)".
    if (options.originalTitle && !original.isEmpty() && original != film[Col::Title])
        title += QStringLiteral(" (") + escaped(original) + u')';
    block.insertAfterFirst(u"h1>", title);
    block.insertAfterFirst(u"zanr\">", escaped(film[Col::Genres]));
    block.insertAfterFirst(u"zeme\">", escaped(film[Col::Country]));
    block.insertAfterFirst(u"rok\">", escaped(film[Col::Year]));
    block.insertAfterFirst(u"delka\">", escaped(film[Col::Length]));
    block.insertAfterFirst(u"rezie\">", escaped(film[Col::Director]));
    // An empty rating adds nothing, not even the "%".
    if (!film[Col::CsfdRating].isEmpty())
        block.insertAfterFirst(u"csfd\">", escaped(film[Col::CsfdRating]) + u'%');
    if (!film[Col::ImdbRating].isEmpty())
        block.insertAfterFirst(u"imdb\">", escaped(film[Col::ImdbRating]) + u'%');

    block.replaceFirst(u"%moje", escaped(film[Col::UserRating]));
    block.replaceFirst(u"%poznamka", escaped(film[Col::Note]));
    block.replaceFirst(u"%vlastni1", escaped(film[Col::Custom1]));
    block.replaceFirst(u"%vlastni2", escaped(film[Col::Custom2]));
    block.replaceFirst(u"%vlastni3", escaped(film[Col::Custom3]));
    block.replaceFirst(u"%soubory", filePaths(film[Col::Files]));
    ExportMediaValues mediaValues;
    // Media is read only while some searchable '%' remains. Otherwise the values stay empty, and
    // each media placeholder is replaced by empty text.
    if (media && block.find(u"%", {}).has_value())
        mediaValues = media->values(film, block.text());
    for (std::size_t i = 0; i < ExportMediaPlaceholders.size(); ++i)
        block.replaceFirst(ExportMediaPlaceholders[i].name, escaped(mediaValues[i]),
                           ExportMediaPlaceholders[i].cs);

    FilledBlock filled;
    const bool withCast = options.cast && !film[Col::Actors].isEmpty();
    // The cast text is kept unescaped in FilledBlock for measuring and escaped only for the HTML.
    if (withCast)
        filled.castText = castOf(film[Col::Actors]);
    fillParagraph(block, u"hraji\">", u"<p class=\"hraji\">", escaped(filled.castText), withCast);

    const bool withPlot = options.plot && !film[Col::Content].isEmpty();
    if (withPlot)
        filled.plotText = QString(film[Col::Content]).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    fillParagraph(block, u"obsah\">", u"<p class=\"obsah\">", escaped(filled.plotText), withPlot);

    filled.html = block.text();
    return filled;
}

// The fixed part of a block's height for each combination of the cast and plot options. The
// measured cast and plot heights are added in buildExportPage.
int fixedBlockHeight(const ExportOptions& options)
{
    if (options.cast && options.plot)
        return 85;
    if (options.cast)
        return 103;
    if (options.plot)
        return 90;
    return 107;
}

void PageAssembler::add(const QString& blockHtml, int height)
{
    // Without paging, each block goes straight into the body. The closing "</div>" is appended
    // because splitPrintTemplate drops it from the block.
    if (!m_paginate) {
        m_body += CodePage::encode(blockHtml, CodePage::Windows1250);
        m_body += "</div>";
        return;
    }
    // A page is closed before a block that would overflow it, unless the page is still empty. A
    // block taller than a page therefore gets a page of its own.
    if (!m_page.empty() && m_pageHeight + height > PageHeight)
        closePage(true);
    m_page.push_back(blockHtml);
    m_pageHeight += height;
}

void PageAssembler::closePage(bool full)
{
    if (full) {
        QString& last = m_page.back();
        // No empty line may push the page break onto a page of its own.
        for (bool trimmed = true; trimmed;) {
            trimmed = false;
            while (!last.isEmpty() && last.back().isSpace()) {
                last.chop(1);
                trimmed = true;
            }
            for (const QStringView br :
                 {QStringView(u"<br />"), QStringView(u"<br/>"), QStringView(u"<br>")}) {
                if (last.endsWith(br)) {
                    last.chop(br.size());
                    trimmed = true;
                }
            }
        }
        const QString filmStart = QString::fromUtf16(ExportTexts::FilmStart);
        // The opening of the full page's last block is swapped for the "film1" opening.
        if (last.startsWith(filmStart))
            last.replace(0, filmStart.size(), QStringLiteral("<div class=\"film1\">"));
    }
    for (const QString& block : m_page) {
        m_body += CodePage::encode(block, CodePage::Windows1250);
        m_body += "</div>";
    }
    m_page.clear();
    m_pageHeight = 0;
}

QByteArray PageAssembler::finish()
{
    // The last, partial page is closed without trimming.
    if (!m_page.empty())
        closePage(false);
    return std::move(m_body);
}

std::optional<QByteArray> buildExportPage(const QString& dataDir, const ExportInput& input,
                                          const ExportHooks& hooks, QString* error)
{
    const std::optional<PrintTemplate> t = checkPrintTemplate(dataDir, error);
    if (!t)
        return std::nullopt;
    // The fragment is inserted once into the block template, so every film's block carries it.
    QString block = t->block;
    const QString fragmentMarker = QStringLiteral("dalsi_udaje\">");
    const qsizetype at = block.indexOf(fragmentMarker);
    if (at >= 0)
        block.insert(at + fragmentMarker.size(), fragmentForBlock(input.fragment));

    const ExportOptions& options = input.options;
    PageAssembler pages(options.pages);
    const int fixed = fixedBlockHeight(options);
    const std::size_t count = input.films.size();
    std::optional<PosterLinks> links;
    if (hooks.linkPosters)
        links.emplace(dataDir);
    for (std::size_t i = 0; i < count; ++i) {
        const FilledBlock filled =
            fillExportBlock(block, input.films[i], options, dataDir, hooks.media, links ? &*links : nullptr);
        int height = 0;
        if (options.pages) {
            height = fixed;
            if (!filled.castText.isEmpty())
                height += hooks.measure(QStringLiteral("Hrají: ") + filled.castText);
            if (!filled.plotText.isEmpty())
                height += hooks.measure(QStringLiteral("Obsah: ") + filled.plotText);
        }
        pages.add(filled.html, height);
        if (hooks.progress)
            hooks.progress(int((i + 1) * 100 / count));
        if (hooks.stop && hooks.stop())
            return std::nullopt;
    }

    // Encoded part by part: the body alone may run to hundreds of megabytes with posters.
    const auto lines = [](const QStringList& list) {
        // Every line, the last one included, ends with "\r\n".
        QString text;
        for (const QString& line : list)
            text += line + QStringLiteral("\r\n");
        return text;
    };
    QByteArray page = CodePage::encode(lines(t->head), CodePage::Windows1250);
    page += pages.finish();
    // The tail starts on a new line because the body ends without a line break.
    page += CodePage::encode(QStringLiteral("\r\n") + lines(t->tail), CodePage::Windows1250);
    return page;
}

bool writeExportPage(const QString& dataDir, const QByteArray& page, QString* error)
{
    return writeAtomically(dataDir + QString::fromUtf16(ExportTexts::PageFile), page, error);
}

} // namespace vidorka
