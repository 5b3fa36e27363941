/*
 * Converts between the program's RichDocument runs and the QTextDocument of a template editor.
 * Formats map field by field: half points to point size, bold to weight, and an optional 24-bit
 * colour to the foreground brush. On the way back, a family or size that the Qt format leaves
 * unset keeps the fallback's value. setEditorDocument turns each "\n" in a run into a new block,
 * and editorDocument rebuilds the runs block by block with a "\n" before every block except the
 * first.
 */
#include "output/ui/EditorConversion.h"

#include <QBrush>
#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace vidorka {

QTextCharFormat toTextCharFormat(const CharFormat& format)
{
    QTextCharFormat result;
    if (!format.font.isEmpty())
        result.setFontFamilies(QStringList{format.font});
    // e.g. halfPoints 21 gives 10.5 pt, and fromTextCharFormat turns 10.5 × 2 back into 21.
    result.setFontPointSize(format.halfPoints / 2.0);
    result.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    result.setFontItalic(format.italic);
    result.setFontUnderline(format.underline);
    if (format.hasColor)
        result.setForeground(QColor::fromRgb(format.rgb & 0xFFFFFF));
    return result;
}

CharFormat fromTextCharFormat(const QTextCharFormat& format, const CharFormat& fallback)
{
    CharFormat result = fallback;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.constFirst().isEmpty())
        result.font = families.constFirst();
    // A size of 0 or below means unset, so the fallback's halfPoints stay.
    if (format.fontPointSize() > 0)
        result.halfPoints = int(std::lround(format.fontPointSize() * 2));
    // Any weight above Medium counts as bold, so DemiBold and heavier read back as bold.
    result.bold = format.fontWeight() > QFont::Medium;
    result.italic = format.fontItalic();
    result.underline = format.fontUnderline();
    const QBrush foreground = format.foreground();
    // A colour counts only when the format itself sets a brush that paints; otherwise hasColor is
    // false and rgb is 0.
    result.hasColor = format.hasProperty(QTextFormat::ForegroundBrush) && foreground.style() != Qt::NoBrush;
    result.rgb = result.hasColor ? (foreground.color().rgb() & 0xFFFFFF) : 0;
    return result;
}

void setEditorDocument(QTextDocument& target, const RichDocument& document)
{
    target.clear();
    QTextCursor cursor(&target);
    bool first = true;
    for (const TextRun& run : document.runs()) {
        const QTextCharFormat format = toTextCharFormat(run.format);
        if (first) {
            // Typing into the first paragraph continues in the document's first format.
            cursor.setBlockCharFormat(format);
            first = false;
        }
        // e.g. "A\nB\n" splits into "A", "B" and "": A goes into the current block, then B into a
        // new block, then an empty block is added; an empty part inserts no text but still starts
        // its block.
        const QStringList paragraphs = run.text.split(u'\n');
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            // The new block keeps the current block format and takes the run's format as its own
            // char format, which editorDocument reads back for the "\n".
            if (i > 0)
                cursor.insertBlock(cursor.blockFormat(), format);
            if (!paragraphs[i].isEmpty())
                cursor.insertText(paragraphs[i], format);
        }
    }
}

RichDocument editorDocument(const QTextDocument& source, const CharFormat& fallback)
{
    RichDocument result;
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        // A block's own char format is that of the paragraph mark before it.
        if (block != source.begin())
            result.append(QStringLiteral("\n"), fromTextCharFormat(block.charFormat(), fallback));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Invalid fragments are skipped rather than appended as empty runs.
            if (!fragment.isValid())
                continue;
            QString text = fragment.text();
            // A line break typed with Shift+Enter is a paragraph of its own here; pictures and
            // other objects have no place in a template.
            text.replace(QChar::LineSeparator, u'\n');
            text.remove(QChar::ObjectReplacementCharacter);
            result.append(text, fromTextCharFormat(fragment.charFormat(), fallback));
        }
    }
    return result;
}

} // namespace vidorka
