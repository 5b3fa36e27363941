/*
 * Classifies ČSFD answers by fixed markers in their bytes, and each page test rules out the
 * anti-bot challenge first. Film addresses are found and rebased with one host pattern built from
 * the configured domain and the host of csfdBase.
 */
#include "csfd/PageKinds.h"

#include <QRegularExpression>
#include <QUrl>

namespace vidorka::csfd {

bool isAntiBotPage(const QByteArray& body)
{
    return body.contains("id=\"anubis_challenge\"");
}

bool isFilmPage(const QByteArray& body)
{
    if (isAntiBotPage(body) || !body.contains("<h1"))
        return false;
    return body.contains("origin\">") || body.contains("genres\">") || body.contains("film-rating-average") ||
           body.contains("\"plot-full");
}

bool isSearchPage(const QByteArray& body)
{
    return !isAntiBotPage(body) && body.contains(QStringLiteral("Výsledky vyhledávání: ").toUtf8());
}

bool isSitePage(const QByteArray& body)
{
    return !body.isEmpty() && !isAntiBotPage(body);
}

namespace {

// "https?://(www.)?(domain|base host)" as a pattern, the port of csfdBase included.
QString csfdHostPattern(const QString& csfdBase, const QString& csfdDomain)
{
    QStringList hosts{QRegularExpression::escape(csfdDomain)};
    const QUrl base(csfdBase);
    QString baseHost = base.host();
    if (baseHost.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        baseHost = baseHost.mid(4);
    if (!baseHost.isEmpty()) {
        if (base.port() >= 0)
            baseHost += u':' + QString::number(base.port());
        hosts << QRegularExpression::escape(baseHost);
    }
    return QStringLiteral("https?://(?:www\\.)?(?:%1)").arg(hosts.join(u'|'));
}

} // namespace

QStringList csfdFilmAddresses(const QString& text, const QString& csfdBase, const QString& csfdDomain)
{
    const QRegularExpression re(csfdHostPattern(csfdBase, csfdDomain) + QStringLiteral("/film/(\\d+)"),
                                QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << csfdBase + QStringLiteral("/film/") + it.next().captured(1);
    return found;
}

QString rebaseCsfdAddress(const QString& address, const QString& csfdBase, const QString& csfdDomain)
{
    // The pattern is anchored at both ends, so the host must end the address or be followed by a
    // slash. The captured path, possibly empty, is appended to csfdBase.
    const QRegularExpression re(u'^' + csfdHostPattern(csfdBase, csfdDomain) + QStringLiteral("(/.*)?$"),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = re.match(address);
    return match.hasMatch() ? csfdBase + match.captured(1) : address;
}

} // namespace vidorka::csfd
