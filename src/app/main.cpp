/*
 * Starts the GUI program: help is printed and returned before `QApplication` exists. Then Czech Qt
 * translations and screen fitting are installed, an environment is filled with the data directory
 * resolved from the executable's folder, a keychain secret store and update checking, and the main
 * window is shown before the event loop runs.
 */
#include "app/cli/Help.h"
#include "app/ui/Vidorka_f.h"
#include "core/DataDir.h"
#include "core/KeychainSecretStore.h"
#include "core/ui/QtTranslations.h"
#include "core/ui/ScreenFit.h"

#include <QApplication>
#include <cstdio>
#include <optional>
#include <string>

int main(int argc, char** argv)
{
    // Answered before any window system is needed.
    if (const std::optional<std::string> help = vidorka::help::requestedHelp("vidorka", argc, argv)) {
        std::fputs(help->c_str(), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vidorka"));
    vidorka::installQtCzechTranslations(app);
    vidorka::fitWindowsToScreen(&app);

    vidorka::AppEnvironment env;
    env.dataDir = vidorka::resolveDataDir(QApplication::applicationDirPath());
    env.arguments = QApplication::arguments().mid(1);
    // `env.secrets` points at this local, which is declared before the window, so it is destroyed
    // after the window.
    vidorka::KeychainSecretStore secrets(env.dataDir);
    env.secrets = &secrets;
    env.checkForUpdates = true;

    vidorka::TForm1 window(env);
    window.show();
    return QApplication::exec();
}
