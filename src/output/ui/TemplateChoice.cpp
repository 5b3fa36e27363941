/*
 * Holds the widget-free state behind the open window: a list of names read from the data folder
 * and a current index. refresh, select and deleteCurrent keep that index at -1 exactly when the
 * list is empty. preview and open read the files of the selected template. The two free functions
 * answer the name window's questions.
 */
#include "output/ui/TemplateChoice.h"

#include "output/Rtf.h"

#include <QFile>

namespace vidorka {

void TemplateChoice::refresh()
{
    m_names = listTemplates(m_dataDir);
    m_current = m_names.isEmpty() ? -1 : 0;
}

void TemplateChoice::select(int index)
{
    // Out-of-range indexes, -1 among them, leave the selection unchanged, which keeps the
    // invariant.
    if (index >= 0 && index < m_names.size())
        m_current = index;
}

QString TemplateChoice::secondButtonCaption() const
{
    return QString::fromUtf16(hasNames() ? TemplateWindowTexts::Open : TemplateWindowTexts::Close);
}

RichDocument TemplateChoice::preview() const
{
    if (m_current < 0)
        return {};
    QFile file(filmTemplatePath(m_dataDir, m_names[m_current]));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file that cannot be read or parsed gives an empty document rather than an error.
    return readRtf(file.readAll()).value_or(RichDocument());
}

std::optional<TemplatePair> TemplateChoice::open(QString& sablona) const
{
    if (m_current < 0)
        return std::nullopt;
    std::optional<TemplatePair> pair = loadTemplate(m_dataDir, m_names[m_current]);
    // sablona changes only when the load succeeds.
    if (pair)
        sablona = m_names[m_current];
    return pair;
}

bool TemplateChoice::deleteCurrent(Prompter& prompter)
{
    if (m_current < 0 || !askAndDeleteTemplate(m_dataDir, m_names[m_current], prompter))
        return false;
    m_names.removeAt(m_current);
    // The selection goes back to the first name, not to a neighbour: deleting the third of five
    // names selects the first.
    m_current = m_names.isEmpty() ? -1 : 0;
    return true;
}

bool templateNameAccepted(const QString& name)
{
    return isPlainTemplateName(name);
}

bool nameWindowClosesAfter(TemplateSave result)
{
    return result == TemplateSave::Saved;
}

} // namespace vidorka
