/*
 * Decides which addresses update files may be fetched from, and builds the pair of update hosts
 * from the configured endpoints. HTTPS is accepted for any host, while plain HTTP is accepted only
 * for a loopback host.
 */
#include "update/UpdateHosts.h"

#include "core/Endpoints.h"

#include <QStringList>
#include <QUrl>

namespace vidorka::update {

namespace {
bool isLoopbackHost(const QString& host)
{
    if (host == u"localhost" || host == u"::1")
        return true;
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool number = false;
        const int value = part.toInt(&number);
        if (!number || value < 0 || value > 255)
            return false;
    }
    return parts.constFirst().toInt() == 127;
}
} // namespace

UpdateHosts UpdateHosts::from(const Endpoints& endpoints)
{
    return UpdateHosts{{endpoints.updateBase1, endpoints.updateBase2}};
}

bool isAllowedUpdateUrl(const QString& url)
{
    // Strict mode makes malformed input invalid instead of tolerating it, and an address without a
    // host is refused even when its scheme is HTTPS.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    return isLoopbackHost(parsed.host().toLower());
}

} // namespace vidorka::update
