#pragma once

#include "output/RichText.h"

class QTextCharFormat;
class QTextDocument;

namespace vidorka {

// Between our styled runs and the text editors' documents (Qt has no RTF of its own, so files go
// through our reader and writer and the editors only ever see runs). UI thread.

QTextCharFormat toTextCharFormat(const CharFormat& format);
// What the editor does not state (a family or a size) comes from fallback.
CharFormat fromTextCharFormat(const QTextCharFormat& format, const CharFormat& fallback);

// Replaces the editor document's content: each "\n" starts a new paragraph.
void setEditorDocument(QTextDocument& target, const RichDocument& document);
// The editor's content as runs, paragraphs joined by "\n" (none after the last).
RichDocument editorDocument(const QTextDocument& source, const CharFormat& fallback);

} // namespace vidorka
