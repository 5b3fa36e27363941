#pragma once

#include "core/FilmList.h"

#include <vector>

class QMimeData;

namespace vidorka {

struct ClipboardContent;
class TemplateEditorGroup;

// The three forms of a copy as one clipboard entry: text/rtf, text/html and text/plain.
QMimeData* clipboardMimeData(const ClipboardContent& content);

// Kopirovat (copy): the films (marked, else the shown rows, 1-based in display order) through the
// editors' current templates onto the system clipboard. False when there was nothing to copy.
bool copyFilmsToClipboard(const TemplateEditorGroup& templates, const std::vector<FilmRecord>& films,
                          const std::vector<int>& shownRows);

} // namespace vidorka
