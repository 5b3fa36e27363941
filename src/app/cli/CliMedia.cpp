/*
 * Implements two subcommands. media reads each given file through the media library and prints its
 * size, labels and filled placeholders. rename-plan works out how the chosen films' files would be
 * renamed and prints the moves. With --apply it runs Tprejmenovavani on the list and writes the
 * list to --out; without it, it only plans. The plan-only path keeps FolderOwners and a PlannedFs
 * up to date film by film, so each plan sees the moves planned before it. Part choices are
 * answered from --part without asking.
 */
#include "app/cli/CliMedia.h"

#include "adding/FileEntries.h"
#include "app/cli/CliCommon.h"
#include "core/Clock.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "core/UiDispatcher.h"
#include "media/MediaInfoFile.h"
#include "media/MediaLabels.h"
#include "media/MediaPlaceholders.h"
#include "media/MediaValues.h"
#include "media/RenameFs.h"
#include "media/RenamePlan.h"
#include "media/Tprejmenovavani.h"

#include <QDir>
#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

using Json = nlohmann::ordered_json;

std::string text(const QString& s)
{
    return s.toStdString();
}

// "a/../b.mkv" becomes the absolute path of b.mkv in the current directory.
QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

Json fileJson(const QString& path, const MediaValues& v)
{
    Json audio = Json::array();
    QStringList formats;
    for (const AudioStreamValues& s : v.audio) {
        audio.push_back({{"format", text(s.format)},
                         {"channels", text(channelLabel(s.channels))},
                         {"language", text(s.language)}});
        // The formats are collected to pick the main audio format for the labels.
        formats.append(s.format);
    }
    Json placeholders = Json::object();
    // Each placeholder is keyed by its own text and filled on its own from the file's values.
    for (QStringView p : {MediaPlaceholder::Hd, MediaPlaceholder::Width, MediaPlaceholder::Height,
                          MediaPlaceholder::AudioFormat, MediaPlaceholder::AudioChannels,
                          MediaPlaceholder::LanguagesChannelsFormats, MediaPlaceholder::LanguagesChannels,
                          MediaPlaceholder::Languages, MediaPlaceholder::CzSk})
        placeholders[text(p.toString())] = text(fillFilePlaceholders(p.toString(), v));
    Json json = Json::object();
    json["path"] = text(path);
    json["width"] = v.width;
    json["height"] = v.height;
    json["labels"] = {{"hd", text(hdLabel(v.width, v.height))},
                      {"audioFormat", text(mainAudioFormat(formats))},
                      {"audio", std::move(audio)}};
    json["placeholders"] = std::move(placeholders);
    return json;
}

// The command line tool works on its own thread: the film table is its own.
class InlineDispatcher final : public UiDispatcher
{
public:
    // fn runs at once on the calling thread.
    void runBlocking(const std::function<void()>& fn) override { fn(); }
};

// Answers every part choice alike: "skip", a text to replace, or the proposal.
class FixedParts final : public PartChooser
{
public:
    explicit FixedParts(std::optional<QString> answer) : m_answer(std::move(answer)) {}
    // Without --part, the proposal is accepted. "skip" skips the part. Any other text replaces
    // every part alike.
    PartChoice choose(const QStringList&, const QString& proposal) override
    {
        if (!m_answer)
            return {PartChoice::Ok, proposal};
        if (*m_answer == u"skip")
            return {PartChoice::Skip, {}};
        return {PartChoice::Ok, *m_answer};
    }

private:
    std::optional<QString> m_answer;
};

const char* kindName(MoveKind kind)
{
    switch (kind) {
    case MoveKind::Subtitle:
        return "subtitle";
    case MoveKind::Folder:
        return "folder";
    case MoveKind::File:
        break;
    }
    // File ends here as well, together with any value not listed above.
    return "file";
}

Json filmJson(int row, const QList<PlannedMove>& moves, const QString& files,
              const QList<SkippedPath>& skipped)
{
    Json movesJson = Json::array();
    for (const PlannedMove& m : moves)
        movesJson.push_back({{"kind", kindName(m.kind)}, {"from", text(m.from)}, {"to", text(m.to)}});
    Json skippedJson = Json::array();
    for (const SkippedPath& s : skipped) {
        Json one = {{"path", text(s.path)}, {"reason", text(skipReasonName(s.reason))}};
        // "detail" is present only when it has text.
        if (!s.detail.isEmpty())
            one["detail"] = text(s.detail);
        skippedJson.push_back(std::move(one));
    }
    return {{"row", row},
            {"moves", std::move(movesJson)},
            {"files", text(files)},
            {"skipped", std::move(skippedJson)}};
}

// Turns a files cell into the paths of its entries.
QStringList pathsOf(const QString& files)
{
    QStringList paths;
    for (const QString& entry : splitEntries(files))
        paths.append(entryPath(entry));
    return paths;
}

} // namespace

int runMedia(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("vidorka-cli media FILE..."));
    if (!line.parse(arguments) || line.positional().isEmpty())
        return line.usageError();
    // This is checked once, before any file is read.
    if (!mediaLibraryAvailable())
        return fail(ExitFailure, QStringLiteral("the media library does not answer"));
    Json files = Json::array();
    MediaInfoFile info;
    for (const QString& given : line.positional()) {
        const QString path = absolute(given);
        const QString media = mediaFilePath(path);
        // The first unreadable file ends the command, and nothing is printed for the files before
        // it.
        if (media.isEmpty() || !info.open(media))
            return fail(ExitFailure, given + QStringLiteral(": not a readable media file"));
        files.push_back(fileJson(path, readValues(info, MediaNeeds{true, true, true})));
        // info is reused, so each file is closed before the next one opens.
        info.close();
    }
    Json out = Json::object();
    out["files"] = std::move(files);
    printJson(out);
    return ExitOk;
}

int runRenamePlan(const QStringList& arguments)
{
    CommandLine line(QStringLiteral(
        "vidorka-cli rename-plan FILE.xls [--rows 1,3] [--template T] [--by-original] [--colon T] [--slash "
        "T] "
        "[--rename-folder] [--keep RE] [--keep-separator S] [--part TEXT|skip] [--apply --out OUT.xls]"));
    for (const char* name : {"rows", "template", "colon", "slash", "keep", "keep-separator", "part", "out"})
        line.addValueOption(QString::fromLatin1(name));
    for (const char* name : {"by-original", "rename-folder", "apply"})
        line.addFlag(QString::fromLatin1(name));
    if (!line.parse(arguments) || line.positional().size() != 1)
        return line.usageError();
    // Both must be given or neither.
    if (line.isSet(QStringLiteral("apply")) != line.isSet(QStringLiteral("out")))
        return line.usageError(QStringLiteral("--apply and --out go together"));

    RenameOptions options;
    // --by-original selects column 1; otherwise column 0 is used.
    options.byColumn = line.isSet(QStringLiteral("by-original")) ? 1 : 0;
    options.renameFolder = line.isSet(QStringLiteral("rename-folder"));
    // An option not given keeps its default in options.
    const auto take = [&line](const char* name, QString& into) {
        if (line.isSet(QString::fromLatin1(name)))
            into = line.value(QString::fromLatin1(name));
    };
    take("template", options.templateText);
    take("colon", options.colon);
    take("slash", options.slash);
    take("keep", options.keep);
    take("keep-separator", options.keepSeparator);
    // Forbidden characters are checked first, then the separator length, then the --keep
    // expression.
    if (!optionsAllowed(options))
        return line.usageError(forbiddenCharactersMessage());
    if (options.keepSeparator.size() > 2)
        return line.usageError(QStringLiteral("the separator has at most 2 characters"));
    RenameContext context(options);
    // The --keep expression is compiled in the context, and its error text is passed on.
    if (!context.keep.isValid())
        return line.usageError(QStringLiteral("--keep: ") + context.keep.errorString());

    int exitCode = ExitOk;
    std::optional<LoadedList> loaded = openList(line.positional().constFirst(), ExitFailure, &exitCode);
    if (!loaded)
        return exitCode;
    FilmList list(Clock::system());
    list.setFilms(std::move(loaded->films));

    std::vector<int> rows;
    if (line.isSet(QStringLiteral("rows"))) {
        // Given rows keep their order and duplicates; without --rows, every film is taken in
        // order.
        for (const QString& piece : line.value(QStringLiteral("rows")).split(u',')) {
            bool ok = false;
            const int row = piece.trimmed().toInt(&ok);
            if (!ok || row < 1 || row > list.filmCount())
                return line.usageError(QStringLiteral("--rows: no film row ") + piece.trimmed());
            rows.push_back(row);
        }
    } else {
        for (int row = 1; row <= list.filmCount(); ++row)
            rows.push_back(row);
    }

    FixedParts parts(line.isSet(QStringLiteral("part")) ? std::optional(line.value(QStringLiteral("part")))
                                                        : std::nullopt);
    LibMediaReader media;
    DiskFs disk;
    Json films = Json::array();
    if (line.isSet(QStringLiteral("apply"))) {
        InlineDispatcher ui;
        // The applying run changes list, which is then written to --out.
        Tprejmenovavani run(list, options, rows, {}, {ui, disk, &media, &parts, nullptr});
        run.run();
        for (const FilmResult& r : run.results())
            films.push_back(filmJson(r.row, r.moves, r.files, r.skipped));
        QString error;
        // The list is written only when applying; planning never writes a file.
        if (!writeListFile(line.value(QStringLiteral("out")), list.films(), &error))
            return fail(ExitFailure,
                        line.value(QStringLiteral("out")) + QStringLiteral(": ") + error.simplified());
    } else {
        // Every film's plan sees the moves planned for the films before it.
        context.media = &media;
        // --part answers are used while planning as well.
        context.parts = &parts;
        FolderOwners owners;
        // The owners start with every film's current paths, not only those of the chosen rows.
        for (int row = 1; row <= list.filmCount(); ++row)
            owners.setRow(row, pathsOf(list.cell(row, Col::Files)));
        context.owners = &owners;
        // PlannedFs lies over the disk so that planned moves are visible to later plans without
        // touching any file.
        PlannedFs planned(disk);
        for (int row : rows) {
            const FilmPlan plan = planFilm(row, list.film(row), context, planned);
            const QString files = filesCell(entriesAfter(plan.entries, plan.moves));
            // After each plan, the row's owned paths become its files after the moves.
            owners.setRow(row, pathsOf(files));
            films.push_back(filmJson(
                row, plan.moves, plan.moves.isEmpty() ? list.cell(row, Col::Files) : files, plan.skipped));
        }
    }
    Json out = Json::object();
    out["films"] = std::move(films);
    printJson(out);
    return ExitOk;
}

} // namespace vidorka::cli
