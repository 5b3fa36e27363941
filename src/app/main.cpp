#include "app/ui/Vidorka_f.h"
#include "core/DataDir.h"
#include "core/KeychainSecretStore.h"
#include "core/ui/QtTranslations.h"
#include "core/ui/ScreenFit.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vidorka"));
    vidorka::installQtCzechTranslations(app);
    vidorka::fitWindowsToScreen(&app);

    vidorka::AppEnvironment env;
    env.dataDir = vidorka::resolveDataDir(QApplication::applicationDirPath());
    env.arguments = QApplication::arguments().mid(1);
    vidorka::KeychainSecretStore secrets(env.dataDir);
    env.secrets = &secrets;
    env.checkForUpdates = true;

    vidorka::TForm1 window(env);
    window.show();
    return QApplication::exec();
}
