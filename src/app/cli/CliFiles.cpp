/*
 * Implements "files check" and "files relocate", which run the missing-file check and the folder
 * relocation on a list without a window, and report the result as JSON. check reads the settings,
 * can override the missing-file mode, answers the "Soubor neexistuje" dialog from --answers, and
 * binds the companion lists to the input list before calling Kontrola_souboru. relocate looks for
 * each file entry under a folder by name and size, then rewrites the Files cell of each film whose
 * file was found elsewhere. In both, the list goes to --out only if given. A failed write returns
 * before any JSON is printed.
 */
#include "app/cli/CliFiles.h"

#include "adding/FileEntries.h"
#include "adding/MissingFiles.h"
#include "adding/Relocation.h"
#include "adding/Tnova_umisteni.h"
#include "app/cli/CliCommon.h"
#include "core/Clock.h"
#include "core/CompanionLists.h"
#include "core/DataDir.h"
#include "core/FileChooser.h"
#include "core/FilmList.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace vidorka::cli {

namespace {

using Json = nlohmann::ordered_json;

std::string text(const QString& s)
{
    return s.toStdString();
}

// Resolves against the current directory and removes "." and ".." parts, so "a/../b.xls" becomes
// "<cwd>/b.xls".
QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Answers "Soubor neexistuje" with the scripted button captions; other questions give up. When
// the script runs out the dialog is closed, which keeps everything.
class AnswersPrompter final : public Prompter
{
public:
    explicit AnswersPrompter(QList<int> answers) : m_answers(std::move(answers)) {}
    int ask(const Question& question) override
    {
        // Each question with the missing-file caption uses up one scripted answer, taken from the
        // front. Once the list is empty, those questions go to the unattended prompter like all
        // other questions.
        if (question.caption == MissingTexts::DialogCaption && !m_answers.isEmpty())
            return m_answers.takeFirst();
        return m_unattended.ask(question);
    }

private:
    QList<int> m_answers;
    UnattendedPrompter m_unattended;
};

// No one picks a replacement file.
class NoChooser final : public FileChooser
{
public:
    // Every method returns nullopt, which stands for a cancelled choice.
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
};

// Without --out nothing is written and the result is ExitOk. A write error becomes one line with
// the output path and ExitFailure.
int writeOut(const CommandLine& line, const FilmList& films)
{
    if (!line.isSet(QStringLiteral("out")))
        return ExitOk;
    QString error;
    if (!writeListFile(line.value(QStringLiteral("out")), films.films(), &error))
        return fail(ExitFailure,
                    line.value(QStringLiteral("out")) + QStringLiteral(": ") + error.simplified());
    return ExitOk;
}

int runCheck(const QStringList& arguments)
{
    CommandLine line(QStringLiteral(
        "vidorka-cli files check IN.xls [--mode 0-3] [--answers A,B,...] [--out OUT.xls] [--data-dir DIR]"));
    line.addValueOption(QStringLiteral("mode"));
    line.addValueOption(QStringLiteral("answers"));
    line.addValueOption(QStringLiteral("out"));
    line.addDataDirOption();
    if (!line.parse(arguments) || line.positional().size() != 1)
        return line.usageError();

    const QString dataDir = line.dataDir();
    Settings settings;
    MemorySecretStore secrets;
    const QString settingsPath = dataDir + QString::fromUtf16(DataFiles::SettingsFile);
    // A missing settings file leaves the defaults in place; one that exists but cannot be read
    // stops the command with ExitFailure.
    if (!SettingsFile::read(settingsPath, settings, secrets) && QFileInfo::exists(settingsPath))
        return fail(ExitFailure, QStringLiteral("cannot read %1").arg(settingsPath));
    if (line.isSet(QStringLiteral("mode"))) {
        bool ok = false;
        const int mode = line.value(QStringLiteral("mode")).toInt(&ok);
        if (!ok || mode < 0 || mode > 3)
            return line.usageError(QStringLiteral("--mode takes 0, 1, 2 or 3"));
        // The mode changes pokud_neexistuje for this run only. The settings file is never written.
        settings.pokud_neexistuje = mode;
    }
    QList<int> answers;
    if (line.isSet(QStringLiteral("answers"))) {
        // Each comma-separated caption is trimmed and replaced by its index in
        // missingDialogButtons(). For example, if the buttons were X, Y, Z, then "--answers Z, X"
        // scripts 2 then 0. An unknown caption is a usage error.
        const QStringList buttons = missingDialogButtons();
        for (const QString& caption : line.value(QStringLiteral("answers")).split(u',')) {
            const qsizetype index = buttons.indexOf(caption.trimmed());
            if (index < 0)
                return line.usageError(QStringLiteral("--answers: no button ") + caption.trimmed());
            answers.append(int(index));
        }
    }

    // The input path is made absolute because the companion lists are bound to it.
    const QString in = absolute(line.positional().constFirst());
    int exitCode = ExitOk;
    std::optional<LoadedList> loaded = openList(in, ExitFailure, &exitCode);
    if (!loaded)
        return exitCode;
    FilmList films(Clock::system());
    films.setFilms(std::move(loaded->films));

    AnswersPrompter prompter(answers);
    CompanionLists companions;
    companions.bindTo(dataDir, in);
    // The companion lists are loaded through the same prompter, so any question they ask is
    // answered by the script or given up.
    for (Companion which : AllCompanions)
        companions.load(which, prompter);
    // Entries already on the IgnoredMissing companion list are handed to the check.
    IgnoredMissing ignored(companions.list(Companion::IgnoredMissing), films);
    NoChooser chooser;
    SystemVolumes volumes;
    CheckContext context{settings, prompter, chooser, ignored, volumes};
    const CheckResult result = Kontrola_souboru(films, context);

    Json removedRows = Json::array();
    for (int row : result.removedRows)
        removedRows.push_back(row);
    Json removedEntries = Json::array();
    for (const QString& entry : result.removedEntries)
        removedEntries.push_back(text(entry));
    Json questions = Json::array();
    for (const CheckResult::Asked& asked : result.questions)
        questions.push_back(Json{{"film", text(asked.film)}, {"path", text(asked.path)}});
    Json out = Json::object();
    out["removedRows"] = std::move(removedRows);
    out["removedEntries"] = std::move(removedEntries);
    out["questions"] = std::move(questions);

    // The list is written before the companions are saved. If the write fails, the command returns
    // before saving and before printing.
    if (const int code = writeOut(line, films); code != ExitOk)
        return code;
    if (line.isSet(QStringLiteral("out"))) {
        // The kept missing files belong to the written list, as a save writes them beside it.
        companions.bindTo(dataDir, absolute(line.value(QStringLiteral("out"))));
        // The save goes through the prompter, like the load, after the lists are rebound to the
        // written file.
        companions.save(prompter);
    }
    printJson(out);
    return ExitOk;
}

int runRelocate(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("vidorka-cli files relocate IN.xls FOLDER [--only-missing] [--out OUT.xls]"));
    line.addFlag(QStringLiteral("only-missing"));
    line.addValueOption(QStringLiteral("out"));
    // Exactly two positional arguments are needed: the list, then the folder to search.
    if (!line.parse(arguments) || line.positional().size() != 2)
        return line.usageError();
    const QString folder = absolute(line.positional()[1]);
    if (!QFileInfo(folder).isDir())
        return fail(ExitFailure, QStringLiteral("no such folder: ") + line.positional()[1]);

    int exitCode = ExitOk;
    std::optional<LoadedList> loaded = openList(line.positional()[0], ExitFailure, &exitCode);
    if (!loaded)
        return exitCode;
    FilmList films(Clock::system());
    films.setFilms(std::move(loaded->films));

    const std::vector<RelocationRow> rows = relocationRows(films);
    std::vector<RelocationQuery> queries;
    // One query per relocation row, in the same order, so found[i] belongs to rows[i].
    for (const RelocationRow& r : rows)
        queries.push_back({r.file, entrySize(r.entry)});
    // If the search gives nullopt, an empty list is used, and found.value(i) is then empty for
    // every i, so every row is reported as not found.
    const QStringList found = findNewLocations(folder, queries).value_or(QStringList());

    const bool onlyMissing = line.isSet(QStringLiteral("only-missing"));
    Json moves = Json::array();
    Json notFound = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RelocationRow& r = rows[i];
        const QString& newFolder = found.value(qsizetype(i));
        if (newFolder.isEmpty()) {
            notFound.push_back(text(r.path));
            continue;
        }
        struct stat st;
        // A file whose folder is unchanged is skipped. With --only-missing, a file that stat still
        // finds at its old path is skipped too. Neither case is reported.
        if (newFolder == r.oldFolder ||
            (onlyMissing && ::stat(QFile::encodeName(r.path).constData(), &st) == 0))
            continue;
        const QString newPath = relocatedPath(newFolder, r.file);
        QString files = films.cell(r.filmRow, Col::Files);
        // If the entry cannot be replaced in the cell, the row is skipped without a report.
        if (!replaceEntryPath(files, r.entry, newPath))
            continue;
        films.setCell(r.filmRow, Col::Files, files);
        moves.push_back(Json{{"row", r.filmRow}, {"old", text(r.path)}, {"new", text(newPath)}});
    }
    if (const int code = writeOut(line, films); code != ExitOk)
        return code;
    Json out = Json::object();
    out["moves"] = std::move(moves);
    out["notFound"] = std::move(notFound);
    printJson(out);
    return ExitOk;
}

} // namespace

// The first argument picks check or relocate, and the rest go to that subcommand. An empty or
// unknown name prints a fixed usage line and returns ExitUsage without building a CommandLine.
int runFiles(const QStringList& arguments)
{
    const QString sub = arguments.value(0);
    if (sub == u"check")
        return runCheck(arguments.mid(1));
    if (sub == u"relocate")
        return runRelocate(arguments.mid(1));
    return fail(ExitUsage, QStringLiteral("usage: vidorka-cli files check|relocate ..."));
}

} // namespace vidorka::cli
