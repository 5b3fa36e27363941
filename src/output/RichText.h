#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace vidorka {

// Character formatting of a run, as templates carry it.
struct CharFormat
{
    QString font;          // family name; empty: the reader's default
    int halfPoints = 24;   // size in half-points (RTF's unit): 24 = 12 pt
    bool hasColor = false; // false: the automatic (text) colour
    quint32 rgb = 0;       // 0xRRGGBB when hasColor
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const CharFormat&) const = default;
};

// Text with one format. "\n" ends a paragraph, "\t" is a tab.
struct TextRun
{
    QString text;
    CharFormat format;

    bool operator==(const TextRun&) const = default;
};

// A rich-text document as a sequence of styled runs: templates, the separator and the document
// copied to the clipboard. A plain value type; any thread.
class RichDocument
{
public:
    RichDocument() = default;
    // One run of text in one format.
    RichDocument(const QString& text, const CharFormat& format);

    const std::vector<TextRun>& runs() const { return m_runs; }
    bool isEmpty() const { return m_runs.empty(); }
    QString plainText() const;

    // Appends text, merging it into the last run when the format is the same; empty text is dropped.
    void append(const QString& text, const CharFormat& format);
    void append(const RichDocument& other);

    bool endsWithLineBreak() const;
    // Removes one final "\n" (and a run it leaves empty).
    void chopFinalLineBreak();
    // Format of the last character, or the given default for an empty document.
    CharFormat lastFormat(const CharFormat& fallback = {}) const;

    bool operator==(const RichDocument&) const = default;

private:
    std::vector<TextRun> m_runs;
};

// The document as an HTML fragment for the clipboard: one <p> per paragraph, a <span> per run.
QString toHtml(const RichDocument& document);

} // namespace vidorka
