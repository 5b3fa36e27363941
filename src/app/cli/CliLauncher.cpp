/*
 * Writes a launcher for the windowed program into the folder given by --folder, passing on the
 * data directory, and prints the launcher's path as JSON. Both the missing folder case and any
 * stray argument lead to the usage error.
 */
#include "app/cli/CliLauncher.h"

#include "app/DesktopLauncher.h"
#include "app/cli/CliCommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace vidorka::cli {

int runLauncher(const QStringList& arguments)
{
    CommandLine line(u"vidorka-cli launcher --folder DIR [--data-dir DIR]"_s);
    line.addValueOption(u"folder"_s);
    line.addDataDirOption();
    if (!line.parse(arguments) || !line.positional().isEmpty() || line.value(u"folder"_s).isEmpty())
        return line.usageError();

    LauncherSetup setup;
    // The launcher starts the windowed program beside this tool.
    setup.executable = QDir(QCoreApplication::applicationDirPath()).filePath(u"vidorka"_s);
    setup.dataDir = line.dataDir();
    // The icon is set only when that resource exists; otherwise the setup keeps its default.
    if (QFile::exists(u":/velikost_32"_s))
        setup.iconSource = u":/velikost_32"_s;
    // A relative folder is resolved against the current directory.
    const QString folder = QDir(line.value(u"folder"_s)).absolutePath();
    const QString path = writeLauncher(folder, setup);
    // writeLauncher returns an empty path on failure.
    if (path.isEmpty())
        return fail(ExitFailure, u"launcher: cannot write the launcher into "_s + folder);

    nlohmann::ordered_json json;
    json["path"] = path.toStdString();
    printJson(json);
    return ExitOk;
}

} // namespace vidorka::cli
