#pragma once

#include <QString>
#include <QStringList>

namespace vidorka {

class Clock;
class FileChooser;
class Prompter;
class SecretStore;

// What the main window is given when it is created; tests replace the services with scripted ones.
struct AppEnvironment
{
    QString dataDir;       // ends with "/"
    QStringList arguments; // command-line arguments after the program name
    const Clock* clock = nullptr;
    SecretStore* secrets = nullptr;
    Prompter* prompter = nullptr;   // null: the window's own message boxes
    FileChooser* chooser = nullptr; // null: the platform dialogs
    bool checkForUpdates = false;   // the program asks the update hosts; tests leave them alone
};

} // namespace vidorka
