#include "core/Version.h"

#include <QFile>

static void initCoreResources()
{
    Q_INIT_RESOURCE(core);
}

namespace vidorka {

QString programVersion()
{
    static const QString version = [] {
        initCoreResources(); // the logic library is static: its resources need registering
        QFile f(QStringLiteral(":/verze"));
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("0");
        return QString::fromUtf8(f.readAll()).trimmed();
    }();
    return version;
}

} // namespace vidorka
