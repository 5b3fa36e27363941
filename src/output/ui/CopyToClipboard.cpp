/*
 * Puts films on the system clipboard: they are rendered through the editors' current film and
 * separator templates with Kopirovat, turned into RTF, HTML and plain text, and handed over as one
 * QMimeData entry.
 */
#include "output/ui/CopyToClipboard.h"

#include "output/ClipboardCopy.h"
#include "output/ui/TemplateEditorGroup.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vidorka {

QMimeData* clipboardMimeData(const ClipboardContent& content)
{
    // The caller owns the returned object; QClipboard::setMimeData takes it over.
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/rtf"), content.rtf);
    mime->setHtml(content.html);
    mime->setText(content.plain);
    return mime;
}

bool copyFilmsToClipboard(const TemplateEditorGroup& templates, const std::vector<FilmRecord>& films,
                          const std::vector<int>& shownRows)
{
    const TemplatePair pair = templates.templates();
    const std::optional<RichDocument> document = Kopirovat(pair.film, pair.separator, films, shownRows);
    // No document means nothing to copy, and the clipboard is left as it was.
    if (!document)
        return false;
    QGuiApplication::clipboard()->setMimeData(clipboardMimeData(clipboardContent(*document)));
    return true;
}

} // namespace vidorka
