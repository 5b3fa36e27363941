#include "output/ClipboardCopy.h"

#include "output/CopyPlaceholders.h"
#include "output/Rtf.h"

namespace vidorka {

namespace {

// Appends a block, ending it with a line break unless it brings its own.
// The template decides whether its block brings its own line break: a value that happens to end
// with one (a plot) does not save the block its line end. An empty block still takes its line.
void appendBlock(RichDocument& out, const RichDocument& block, const RichDocument& fromTemplate)
{
    out.append(block);
    if (!fromTemplate.endsWithLineBreak())
        out.append(QStringLiteral("\n"), block.lastFormat(fromTemplate.lastFormat()));
}

} // namespace

std::vector<int> rowsToOutput(const std::vector<FilmRecord>& films, const std::vector<int>& shownRows)
{
    std::vector<int> rows;
    for (std::size_t i = 0; i < films.size(); ++i) {
        if (films[i].marked)
            rows.push_back(int(i) + 1);
    }
    if (rows.empty()) {
        for (const int row : shownRows) {
            if (row >= 1 && std::size_t(row) <= films.size())
                rows.push_back(row);
        }
    }
    return rows;
}

std::optional<RichDocument> Kopirovat(const RichDocument& filmTemplate, const RichDocument& separator,
                                      const std::vector<FilmRecord>& films, const std::vector<int>& shownRows)
{
    if (films.empty() || films.front()[Col::Title].isEmpty())
        return std::nullopt;
    const std::vector<int> rows = rowsToOutput(films, shownRows);
    if (rows.empty())
        return std::nullopt;
    RichDocument out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0 && !separator.isEmpty())
            appendBlock(out, separator, separator);
        appendBlock(out, fillCopyTemplate(filmTemplate, films[std::size_t(rows[i] - 1)]), filmTemplate);
    }
    out.chopFinalLineBreak();
    return out;
}

ClipboardContent clipboardContent(const RichDocument& document)
{
    return {document.plainText(), toHtml(document), writeRtf(document)};
}

} // namespace vidorka
