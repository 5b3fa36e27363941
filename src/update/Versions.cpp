/*
 * Parses and formats version numbers and reads the update resources built into the program.
 * versionInfo and builtInReleaseKeyPem both go through resource, which registers the resource
 * bundle on its first call.
 */
#include "update/Versions.h"

#include <QFile>

static void initUpdateResources()
{
    Q_INIT_RESOURCE(update);
}

namespace vidorka::update {

namespace {
QByteArray resource(const QString& name)
{
    // The static initialiser runs initUpdateResources once, thread-safely, before the first file
    // is opened.
    static const bool registered = [] {
        initUpdateResources(); // the logic library is static: its resources need registering
        return true;
    }();
    Q_UNUSED(registered);
    QFile f(name);
    // A missing resource yields an empty array rather than an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

std::optional<qint64> versionNumber(QStringView text)
{
    const QStringView digits = text.trimmed();
    // At most 18 digits keeps the value below 10^18, inside qint64, so the loop cannot overflow.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString Verze_s_datem(const QString& version)
{
    // Reads the text as YYMMDD followed by more digits. For "2604280": day "28", month "04"
    // becomes "4", and the year is "20" + "26", giving "2604280 (28. 4. 2026)". A two-character
    // part that is not a number is shown unchanged.
    if (version.size() < 6)
        return version;
    // The Czech way: day and month without leading zeros, each followed by a dot and a space.
    const auto number = [&](int at) {
        const QString part = version.mid(at, 2);
        bool ok = false;
        const int n = part.toInt(&ok);
        return ok ? QString::number(n) : part;
    };
    return version + QStringLiteral(" (") + number(4) + QStringLiteral(". ") + number(2) +
           QStringLiteral(". 20") + version.left(2) + u')';
}

QString versionInfo()
{
    return QString::fromUtf8(resource(QStringLiteral(":/verze_info"))).trimmed();
}

QByteArray builtInReleaseKeyPem()
{
    return resource(QStringLiteral(":/release-public.pem"));
}

} // namespace vidorka::update
