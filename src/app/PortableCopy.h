#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>

namespace vidorka {

struct Settings;

class FileChooser;
class Prompter;
class SecretStore;

namespace PortableTexts {
inline constexpr QStringView Command = u"Vytvořit přenosnou ve&rzi";
inline constexpr QStringView Caption = u"Vytvoření přenosné verze";
inline constexpr QStringView Done = u"Přenosná verze byla vytvořena v umístění: ";
inline constexpr QStringView Failed = u"Nepodařilo se vytvořit přenosnou verzi. Přejete si to zkusit znovu?";
// A copy into the data folder would copy the folder into itself, and one into the program's folder
// would make the running program portable in place.
inline constexpr QStringView Refused =
    u"Přenosnou verzi nelze vytvořit ve složce s daty programu, uvnitř ní ani ve složce programu.\r"
    u"Vyberte prosím jinou složku.";
} // namespace PortableTexts

// The running program as the portable copy sees it.
struct PortableSetup
{
    QString executablePath; // absolute path of the program to copy
    QString dataDir;        // the data folder; ends with "/"
};

// What one portable copy made.
struct PortableResult
{
    QString folder; // the chosen folder, canonical, ending with "/"
    QString seznam; // "seznam" and "seznamy" as the copy's settings file now holds them
    QString seznamy;
    QStringList copied; // every file written, by its path in the chosen folder
};

enum class PortableRefusal
{
    None,
    DataFolder,       // the data folder itself
    InsideDataFolder, // a folder below it
    ProgramFolder     // the folder of the running program
};

// A path kept relative in the settings (a portable copy's lists) belongs to the data folder, not to
// whatever folder the program was started from. Absolute and empty paths stay as they are.
QString resolveDataPath(const QString& dataDir, const QString& path);
// "seznam" and every entry of "seznamy" resolved so (at start-up).
void resolveListPaths(Settings& settings, const QString& dataDir);
// The reverse for writing: a list inside the data folder is kept relative to it, so that a copy on
// a stick that mounts elsewhere still finds its lists.
void relativeListPaths(Settings& settings, const QString& dataDir);

// The data folder's secrets for a folder; the program passes its keyring, tests a memory store.
using SecretStoreFactory = std::function<std::unique_ptr<SecretStore>(const QString& dataDir)>;

// "Vytvořit přenosnou verzi": copies the program, its lists and its data folder into a chosen
// folder so that the program runs from there with its own settings (a "Vidorka.ini" beside the
// executable makes that folder the data folder). UI thread; the copy runs to its end before the
// call returns.
class PortableCopy final
{
public:
    // secrets: the running program's store; targetSecrets makes the store of the new data folder.
    PortableCopy(PortableSetup setup, SecretStore& secrets, SecretStoreFactory targetSecrets);

    PortableRefusal refusal(const QString& folder) const;

    // Steps 2–5 once: the executable, the lists beside it (unless the program is itself a portable
    // copy), the data folder, then the copy's list paths made portable. The copy's lists keep their
    // companion lists and backups (renamed to their new keys) and the keyring secrets move to the
    // new data folder's entries. False with the reason on the first failing step.
    bool copyOnce(const QString& folder, PortableResult* result, QString* error);

    // Vytvorit_prenosnou_verzi (create the portable version), the menu command: choose the folder
    // (a refused one is explained and chosen again), copy with the retry question, then tell where
    // the copy is. Returns whether a copy was made.
    bool Vytvorit_prenosnou_verzi(Prompter& prompter, FileChooser& chooser);

private:
    PortableSetup m_setup;
    SecretStore& m_secrets;
    SecretStoreFactory m_targetSecrets;
};

} // namespace vidorka
