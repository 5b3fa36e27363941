/*
 * Writes a RichDocument as RTF that RtfReader reads back to the same runs. writeRtf first collects
 * each distinct font name and colour in order of first use and writes them as the font and colour
 * tables. It then writes each run as \plain followed by its own font, size, colour and toggles, so
 * no run depends on the one before it. appendText escapes the characters of each run.
 */
#include "core/CodePage.h"
#include "output/Rtf.h"

#include <QHash>
#include <QStringList>

namespace vidorka {

namespace {

void appendText(QByteArray& out, const QString& text)
{
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\n') {
            // The raw CRLF after \par is ignored by the reader.
            out += "\\par\r\n";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u < 0x20) {
            continue; // other control characters have no place in a template
        } else {
            out += "\\u" + QByteArray::number(u > 0x7FFF ? int(u) - 0x10000 : int(u));
            // Fallback for readers without Unicode: the windows-1250 byte, else "?".
            const QByteArray fallback = CodePage::encode(QStringView(&ch, 1), CodePage::Windows1250);
            if (fallback.size() == 1)
                out += "\\'" +
                       QByteArray::number(static_cast<unsigned char>(fallback[0]), 16).rightJustified(2, '0');
            else
                out += '?';
        }
    }
}

} // namespace

QByteArray writeRtf(const RichDocument& document)
{
    QStringList fonts;
    std::vector<quint32> colors;
    for (const TextRun& run : document.runs()) {
        if (!fonts.contains(run.format.font))
            fonts.append(run.format.font);
        if (run.format.hasColor && std::find(colors.begin(), colors.end(), run.format.rgb) == colors.end())
            colors.push_back(run.format.rgb);
    }
    // An empty document still declares font 0, matching \deff0.
    if (fonts.isEmpty())
        fonts.append(QString());

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        // Every font is declared with charset 238, which the reader maps to 1250, the same page as
        // \ansicpg1250.
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset238 ";
        // Semicolons are removed because ";" ends a name in the table. Control bytes are dropped,
        // and high bytes and braces are escaped, so the name is read back the same.
        for (const char c : CodePage::encode(QString(fonts[i]).remove(u';'), CodePage::Windows1250)) {
            const auto b = static_cast<unsigned char>(c);
            if (b >= 0x80 || c == '\\' || c == '{' || c == '}')
                out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
            else if (b >= 0x20)
                out += c;
        }
        out += ";}";
    }
    // The table starts with an empty entry, so colors[k] is \cf(k+1) and \cf0 stays automatic.
    out += "}\r\n{\\colortbl ;";
    for (const quint32 rgb : colors) {
        out += "\\red" + QByteArray::number((rgb >> 16) & 0xFF) + "\\green" +
               QByteArray::number((rgb >> 8) & 0xFF) + "\\blue" + QByteArray::number(rgb & 0xFF) + ';';
    }
    out += "}\r\n\\pard";
    for (const TextRun& run : document.runs()) {
        const CharFormat& f = run.format;
        // Each run restates every attribute: a bold run in font 1 at 11 pt with the first colour
        // becomes "\plain\f1\fs22\cf1\b ".
        out += "\\plain\\f" + QByteArray::number(fonts.indexOf(f.font)) + "\\fs" +
               QByteArray::number(f.halfPoints);
        if (f.hasColor)
            out += "\\cf" +
                   QByteArray::number(std::find(colors.begin(), colors.end(), f.rgb) - colors.begin() + 1);
        if (f.bold)
            out += "\\b";
        if (f.italic)
            out += "\\i";
        if (f.underline)
            out += "\\ul";
        // The space ends the last control word and is consumed by the reader, not read as text.
        out += ' ';
        appendText(out, run.text);
    }
    out += "}\r\n";
    return out;
}

} // namespace vidorka
