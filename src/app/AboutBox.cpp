/*
 * Builds the About box's version line once in the constructor and derives each link's shown text
 * and click target from the stored web base. Update state and actions go straight to the
 * AboutUpdates object.
 */
#include "app/AboutBox.h"

namespace vidorka {

AboutBoxLogic::AboutBoxLogic(const QString& versionWithDate, QString webBase, AboutUpdates& updates)
    : m_versionLine(AboutTexts::VersionPrefix.toString() + versionWithDate), m_webBase(std::move(webBase)),
      m_updates(updates)
{}

QString AboutBoxLogic::linkText(AboutLink link) const
{
    if (link == AboutLink::Email)
        return AboutTexts::Email.toString();
    QString shown = m_webBase;
    for (QStringView scheme : {QStringView(u"https://"), QStringView(u"http://")}) {
        if (shown.startsWith(scheme))
            shown.remove(0, scheme.size());
    }
    return shown;
}

QUrl AboutBoxLogic::linkTarget(AboutLink link) const
{
    if (link == AboutLink::Email)
        return QUrl(QStringLiteral("mailto:") + AboutTexts::Email.toString());
    return QUrl(m_webBase);
}

} // namespace vidorka
