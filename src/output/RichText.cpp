/*
 * Holds rich text as a vector of styled runs and turns it into plain text or an HTML fragment.
 * append merges neighbouring text of equal format, so a document built through append never holds
 * two adjacent runs with the same CharFormat. toHtml splits each run on "\n" and rebuilds
 * paragraphs across run boundaries, so one paragraph can gather spans from several runs.
 */
#include "output/RichText.h"

#include <QStringList>

namespace vidorka {

RichDocument::RichDocument(const QString& text, const CharFormat& format)
{
    append(text, format);
}

QString RichDocument::plainText() const
{
    QString text;
    for (const TextRun& run : m_runs)
        text += run.text;
    return text;
}

void RichDocument::append(const QString& text, const CharFormat& format)
{
    if (text.isEmpty())
        return;
    // Merging makes equality depend on content: "a" then "b" in one format give one run "ab", the
    // same as appending "ab" once, so operator== compares text and formats rather than how the
    // document was built.
    if (!m_runs.empty() && m_runs.back().format == format)
        m_runs.back().text += text;
    else
        m_runs.push_back({text, format});
}

void RichDocument::append(const RichDocument& other)
{
    for (const TextRun& run : other.m_runs)
        append(run.text, run.format);
}

bool RichDocument::endsWithLineBreak() const
{
    return !m_runs.empty() && m_runs.back().text.endsWith(u'\n');
}

void RichDocument::chopFinalLineBreak()
{
    if (!endsWithLineBreak())
        return;
    // Only the last run can hold the final newline; a run left empty is removed so that no empty
    // run remains.
    m_runs.back().text.chop(1);
    if (m_runs.back().text.isEmpty())
        m_runs.pop_back();
}

CharFormat RichDocument::lastFormat(const CharFormat& fallback) const
{
    return m_runs.empty() ? fallback : m_runs.back().format;
}

namespace {

QString spanStyle(const CharFormat& f)
{
    QString style;
    if (!f.font.isEmpty())
        style += QStringLiteral("font-family:'%1';").arg(QString(f.font).remove(u'\'').toHtmlEscaped());
    // Half-points become points: the default 24 gives "12pt", and 21 gives "10.5pt".
    style += QStringLiteral("font-size:%1pt;").arg(f.halfPoints / 2.0);
    if (f.hasColor)
        style += QStringLiteral("color:#%1;").arg(f.rgb & 0xFFFFFF, 6, 16, QChar(u'0'));
    if (f.bold)
        style += QStringLiteral("font-weight:bold;");
    if (f.italic)
        style += QStringLiteral("font-style:italic;");
    if (f.underline)
        style += QStringLiteral("text-decoration:underline;");
    return style;
}

} // namespace

QString toHtml(const RichDocument& document)
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>");
    QString paragraph;
    // An empty paragraph gets "<br>" so that an empty line still shows as a line.
    const auto closeParagraph = [&] {
        html += QStringLiteral("<p style=\"margin:0\">") +
                (paragraph.isEmpty() ? QStringLiteral("<br>") : paragraph) + QStringLiteral("</p>");
        paragraph.clear();
    };
    for (const TextRun& run : document.runs()) {
        const QStringList lines = run.text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                closeParagraph();
            if (!lines[i].isEmpty()) {
                QString text = lines[i].toHtmlEscaped();
                text.replace(u'\t', QStringLiteral("&#9;"));
                paragraph += QStringLiteral("<span style=\"") + spanStyle(run.format) +
                             QStringLiteral("\">") + text + QStringLiteral("</span>");
            }
        }
    }
    // The text after the last "\n" still needs its paragraph, so a document ending in "\n" ends
    // with a "<br>" paragraph. An empty document gives an empty body.
    if (!document.isEmpty())
        closeParagraph();
    return html + QStringLiteral("</body></html>");
}

} // namespace vidorka
