/*
 * Implements portable. It resolves the target folder and the windowed program beside this tool,
 * and lets PortableCopy refuse a folder that is or lies inside the data folder, or is the
 * program's folder. It then copies once and prints what was made as JSON. The secret store is
 * chosen by the VIDORKA_SECRET_STORE variable, and makeSecretStore itself is also handed to
 * PortableCopy for the stores it makes.
 */
#include "app/cli/CliPortable.h"

#include "app/PortableCopy.h"
#include "app/cli/CliCommon.h"
#include "core/KeychainSecretStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace vidorka::cli {

namespace {

// Tests select the memory store so that they never reach the user's keyring.
std::unique_ptr<SecretStore> makeSecretStore(const QString& dataDir)
{
    if (qEnvironmentVariable("VIDORKA_SECRET_STORE") == u"memory")
        return std::make_unique<MemorySecretStore>();
    return std::make_unique<KeychainSecretStore>(dataDir);
}

// None maps to empty text. runPortable asks for a text only when the refusal is not None, so the
// empty text is not printed.
QString refusalText(PortableRefusal refusal)
{
    switch (refusal) {
    case PortableRefusal::DataFolder:
        return u"is the data folder"_s;
    case PortableRefusal::InsideDataFolder:
        return u"lies inside the data folder"_s;
    case PortableRefusal::ProgramFolder:
        return u"is the program's folder"_s;
    case PortableRefusal::None:
        break;
    }
    return {};
}

} // namespace

int runPortable(const QStringList& arguments)
{
    CommandLine line(u"vidorka-cli portable FOLDER [--data-dir DIR]"_s);
    line.addDataDirOption();
    // An empty FOLDER word is refused, because QDir of an empty path would resolve to the current
    // folder.
    if (!line.parse(arguments) || line.positional().size() != 1 || line.positional().first().isEmpty())
        return line.usageError();
    const QString folder = QDir(line.positional().first()).absolutePath();
    const QString dataDir = line.dataDir();

    // The program copied is the windowed one beside this tool.
    const QString executable = QDir(QCoreApplication::applicationDirPath()).filePath(u"vidorka"_s);
    // The program must exist as a regular file named exactly vidorka in this tool's folder; no
    // suffix is added.
    if (!QFileInfo(executable).isFile())
        return fail(ExitFailure, u"portable: the program is missing: "_s + executable);

    const std::unique_ptr<SecretStore> secrets = makeSecretStore(dataDir);
    // secrets must outlive copy, which is given a reference to it; both are destroyed together at
    // the end of this function.
    PortableCopy copy({executable, dataDir}, *secrets, makeSecretStore);
    if (const PortableRefusal refusal = copy.refusal(folder); refusal != PortableRefusal::None)
        return fail(ExitUsage, u"portable: %1 %2"_s.arg(folder, refusalText(refusal)));

    PortableResult made;
    QString error;
    if (!copy.copyOnce(folder, &made, &error))
        return fail(ExitFailure, u"portable: "_s + error);

    // The copied paths are listed in the order PortableResult holds them.
    nlohmann::ordered_json copied = nlohmann::ordered_json::array();
    for (const QString& path : made.copied)
        copied.push_back(path.toStdString());
    nlohmann::ordered_json json;
    json["folder"] = made.folder.toStdString();
    json["seznam"] = made.seznam.toStdString();
    json["seznamy"] = made.seznamy.toStdString();
    json["copied"] = std::move(copied);
    printJson(json);
    return ExitOk;
}

} // namespace vidorka::cli
