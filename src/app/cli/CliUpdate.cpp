/*
 * Implements the two update subcommands of the command-line companion and prints each result as
 * JSON. `check` asks the update hosts from the environment whether a version newer than the
 * running one exists, then decides whether to offer it. `download` reads an Ed25519 public key
 * from a PEM file and creates the output directory. It then runs the download worker into that
 * directory. `runUpdate` declares only the chosen command's options, parses, insists that the
 * command word is the single positional word, and dispatches; both commands use an
 * `UnattendedPrompter`.
 */
#include "app/cli/CliUpdate.h"

#include "app/cli/CliCommon.h"
#include "core/DataDir.h"
#include "core/Endpoints.h"
#include "core/Prompter.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/Version.h"
#include "update/Install.h"
#include "update/ReleaseKey.h"
#include "update/Taktualizace.h"
#include "update/UpdateHosts.h"
#include "update/VersionCheck.h"
#include "update/Versions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace vidorka::cli {

namespace {

// Printed by `usageError`, with both commands on one line separated by a bar.
const QString Usage = u"vidorka-cli update check [--running VERSION] [--declined VERSION] [--data-dir DIR] | "
                      u"update download --out DIR --public-key FILE [--data-dir DIR]"_s;

int check(const CommandLine& line)
{
    Settings settings;
    MemorySecretStore secrets; // only the update keys are read; nothing is written back
    // The settings only supply `nestahovat_verzi` as the declined version when `--declined` is
    // absent.
    SettingsFile::read(line.dataDir() + QString::fromUtf16(DataFiles::SettingsFile), settings, secrets);
    // `--running` lets a check behave as if another version were installed, but it must still
    // parse as a version number.
    const QString running = line.isSet(u"running"_s) ? line.value(u"running"_s) : programVersion();
    const QString declined =
        line.isSet(u"declined"_s) ? line.value(u"declined"_s) : settings.nestahovat_verzi;
    // An unparseable `--running` ends with a usage error before any host is asked.
    if (!update::versionNumber(running))
        return line.usageError(u"--running is not a version number"_s);

    UnattendedPrompter prompter;
    // The result records which host answered (`hostIndex`) and how many attempts were made, both
    // printed below.
    const update::CheckResult result =
        update::Zjistit_novou_verzi(update::UpdateHosts::from(Endpoints::fromEnvironment()), running,
                                    declined, prompter, update::networkVersionFetch());
    // The program this companion was installed with decides whether it could replace itself.
    const QString program = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(u"vidorka"_s);
    // An update is offered only when a newer version exists, it was not declined and the program
    // file beside this executable can be replaced, so `offer` can be false while `latest` names a
    // newer version.
    const bool offer = result.state == update::UpdateState::NotCurrent && !result.declined &&
                       update::canReplaceProgram(program).replaceable;

    nlohmann::ordered_json json;
    // `state` is printed as the numeric value of `UpdateState`, so reordering that enum changes
    // the output.
    json["state"] = int(result.state);
    json["offer"] = offer;
    // With no version learned, `latest` is JSON null rather than an empty string.
    json["latest"] = result.latest.isEmpty() ? nlohmann::ordered_json()
                                             : nlohmann::ordered_json(result.latest.toStdString());
    // Printed one-based: a `hostIndex` of 0 prints 1.
    json["host"] = result.hostIndex + 1;
    json["attempts"] = result.attempts;
    printJson(json);
    return ExitOk;
}

int download(const CommandLine& line)
{
    // Both options are required; a missing one is a usage error rather than a failure exit.
    if (!line.isSet(u"out"_s) || !line.isSet(u"public-key"_s))
        return line.usageError(u"download needs --out and --public-key"_s);
    const QString keyPath = line.value(u"public-key"_s);
    QFile keyFile(keyPath);
    if (!keyFile.open(QIODevice::ReadOnly))
        return fail(ExitFailure, u"cannot read %1: %2"_s.arg(keyPath, keyFile.errorString()));
    const std::optional<update::ReleaseKey> key = update::ReleaseKey::fromPem(keyFile.readAll());
    // The file opened but held no usable key, which is reported apart from an unreadable file.
    if (!key)
        return fail(ExitFailure, u"%1 is not an Ed25519 public key in PEM"_s.arg(keyPath));
    const QString out = QDir(line.value(u"out"_s)).absolutePath();
    // `mkpath` creates missing parents and also succeeds when the directory already exists.
    if (!QDir().mkpath(out))
        return fail(ExitFailure, u"cannot create %1"_s.arg(out));

    update::DownloadSettings settings{update::UpdateHosts::from(Endpoints::fromEnvironment()), 0, out, *key};
    UnattendedPrompter prompter;
    // Nothing in the command line can ask for a close, so the flag the worker reads stays false.
    const std::atomic_bool noClosePending{false};
    update::Taktualizace worker(settings, prompter, noClosePending, {});
    const update::DownloadResult result = worker.run();

    nlohmann::ordered_json json;
    json["written"] = result.written;
    // Exactly one of `reason` and `path` is non-null: `reason` when nothing was written, `path`
    // when it was.
    json["reason"] =
        result.written ? nlohmann::ordered_json() : nlohmann::ordered_json(result.reason.toStdString());
    json["path"] =
        result.written ? nlohmann::ordered_json(result.path.toStdString()) : nlohmann::ordered_json();
    json["attempts"] = result.attempts;
    printJson(json);
    // The exit code mirrors `written`, so a script can test it without parsing the JSON.
    return result.written ? ExitOk : ExitFailure;
}

} // namespace

int runUpdate(const QStringList& arguments)
{
    CommandLine line(Usage);
    // Each command declares only its own options, as its help lists them.
    const QString command = arguments.value(0);
    // With an unknown command word no command options are declared, so only `--data-dir` parses
    // and the word falls through to the unknown-command error.
    const bool isCheck = command == u"check";
    if (isCheck) {
        line.addValueOption(u"running"_s);
        line.addValueOption(u"declined"_s);
    } else if (command == u"download") {
        line.addValueOption(u"out"_s);
        line.addValueOption(u"public-key"_s);
    }
    line.addDataDirOption();
    // Exactly one positional word is allowed, the command itself.
    if (!line.parse(arguments) || line.positional().size() != 1)
        return line.usageError();
    // The command must be the very first argument: "update --data-dir D check" takes "--data-dir"
    // as the command, declares no check options, and is rejected here because the positional word
    // is "check".
    if (line.positional().constFirst() != command)
        return line.usageError();
    if (isCheck)
        return check(line);
    if (command == u"download")
        return download(line);
    return line.usageError(u"unknown update command: %1"_s.arg(command));
}

} // namespace vidorka::cli
