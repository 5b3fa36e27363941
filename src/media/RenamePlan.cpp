/*
 * Plans the renaming of one film's files, folders and subtitles without touching the disk.
 * planFilm runs a FilmPlanner over the entries of the film's files cell, treating each one as a
 * DVD, a Blu-ray or a plain file. Each move goes into the plan and into the shared PlannedFs, so
 * later checks see the planned state. m_current follows the entries through the moves planned so
 * far, while m_plan.entries keeps the old paths. FolderOwners counts the rows holding paths under
 * each folder, so a shared folder is left as it is.
 */
#include "media/RenamePlan.h"

#include "adding/FileEntries.h"
#include "core/FilmList.h"
#include "media/MediaValues.h"
#include "media/RenameFs.h"

namespace vidorka {

namespace {

// Counts UTF-8 bytes of the last component; e.g. 128 two-byte letters already exceed it.
constexpr qsizetype MaxNameBytes = 255;
constexpr std::array<QStringView, 7> SubtitleExtensions = {u"ass", u"idx", u"sbt", u"smi",
                                                           u"srt", u"sub", u"ssa"};

// The text from the last "." of the file name ("" when it has none).
QString extensionOf(const QString& path)
{
    const QString name = nameOf(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Includes the dot: "a.tar.gz" gives ".gz". A dot in a folder name is never taken, since only
    // the name is searched.
    return dot < 0 ? QString() : name.mid(dot);
}

QString withoutExtension(const QString& path)
{
    return path.left(path.size() - extensionOf(path).size());
}

QString joinPath(const QString& folder, const QString& name)
{
    return folder == u"/" ? u'/' + name : folder + u'/' + name;
}

bool tooLong(const QString& path)
{
    return nameOf(path).toUtf8().size() > MaxNameBytes;
}

// The planning of one film.
class FilmPlanner
{
public:
    FilmPlanner(int row, const FilmRecord& film, const RenameContext& context, PlannedFs& fs)
        : m_film(film), m_context(context), m_fs(fs)
    {
        m_plan.row = row;
        m_plan.entries = splitEntries(film[Col::Files]);
        m_current = m_plan.entries;
        // Marks entries already handled, either directly or as parts grouped with an earlier
        // entry.
        m_done = QList<bool>(m_plan.entries.size(), false);
    }

    FilmPlan run()
    {
        if (m_plan.entries.isEmpty())
            return m_plan;
        const int column = m_context.options.byColumn == 1 ? Col::OriginalTitle : Col::Title;
        m_name = cleanName(m_film[column], m_context.options);
        // A blank name, "." or ".." skips the whole film, reported under its first entry.
        if (m_name.trimmed().isEmpty() || m_name == u"." || m_name == u"..") {
            m_plan.skipped.append({entryPath(m_plan.entries.constFirst()), SkipReason::EmptyName, {}});
            return m_plan;
        }
        // Stops once a part choice aborts; moves planned before that stay in the plan.
        for (qsizetype i = 0; i < m_current.size() && !m_plan.aborted; ++i) {
            if (m_done[i])
                continue;
            m_done[i] = true;
            const QString path = pathOf(i);
            if (ignored(i))
                continue;
            // Dispatches on the current path: VIDEO_TS.IFO renames the DVD's folder, a BDMV name
            // the Blu-ray's folder, and anything else the file itself.
            if (path.endsWith(u"VIDEO_TS.IFO"))
                planDvd(path);
            else if (nameOf(path).startsWith(u"BDMV"))
                planBluray(path);
            else
                planFile(i);
        }
        return m_plan;
    }

private:
    QString pathOf(qsizetype i) const { return entryPath(m_current[i]); }

    bool ignored(qsizetype i) const
    {
        // Checks both the old and the current path, so an entry ignored before its folder moved
        // stays ignored.
        return m_context.ignored &&
               (m_context.ignored(entryPath(m_plan.entries[i])) || m_context.ignored(pathOf(i)));
    }

    void skip(const QString& path, SkipReason reason) { m_plan.skipped.append({path, reason, {}}); }

    // The move that made the folder a path lies in, if this plan made it.
    int movedFolderOf(const QString& path) const
    {
        // Searches from the latest move; a path equal to a folder's target does not count as
        // inside it.
        for (qsizetype m = m_plan.moves.size() - 1; m >= 0; --m) {
            const PlannedMove& move = m_plan.moves[m];
            if (move.kind == MoveKind::Folder && isAtOrUnder(path, move.to) && path != move.to)
                return int(m);
        }
        return -1;
    }

    int addMove(MoveKind kind, const QString& from, const QString& to, int after)
    {
        m_plan.moves.append({kind, from, to, after});
        m_fs.addMove(from, to);
        // Subtitles are not entries, so only file and folder moves rewrite m_current.
        if (kind != MoveKind::Subtitle)
            m_current = entriesAfter(m_current, {m_plan.moves.constLast()});
        return int(m_plan.moves.size() - 1);
    }

    // Whether to is free for from; reports why not.
    bool targetFree(const QString& from, const QString& to)
    {
        if (tooLong(to)) {
            skip(from, SkipReason::NameTooLong);
            return false;
        }
        // An existing target passes only when it is the same entry in another letter case.
        if (m_fs.exists(to) && !m_fs.isCaseVariant(from, to)) {
            skip(from, SkipReason::TargetExists);
            return false;
        }
        return true;
    }

    // Renames a film folder to the film's name in its parent.
    void planFolder(const QString& folder)
    {
        const QString parent = folderOf(folder);
        if (parent.isEmpty() || folder == u"/")
            return;
        const QString target = joinPath(parent, m_name);
        if (target == folder)
            return;
        // A folder that also holds files of another row keeps its name, so those files keep their
        // paths.
        if (m_context.owners && m_context.owners->heldByOthers(folder, m_plan.row)) {
            skip(folder, SkipReason::FolderShared);
            return;
        }
        if (!targetFree(folder, target))
            return;
        addMove(MoveKind::Folder, folder, target, movedFolderOf(folder));
    }

    void planDvd(const QString& path)
    {
        if (!m_fs.isFile(path))
            return;
        QString filmFolder = folderOf(path);
        // For a DVD inside VIDEO_TS, the folder above VIDEO_TS is renamed; otherwise the IFO's own
        // folder is renamed.
        if (nameOf(filmFolder) == u"VIDEO_TS")
            filmFolder = folderOf(filmFolder);
        planFolder(filmFolder);
    }

    void planBluray(const QString& path)
    {
        if (!m_fs.isDir(path))
            return;
        planFolder(folderOf(path));
    }

    QString extra(qsizetype i)
    {
        const QString& templateText = m_context.options.templateText;
        if (templateText.isEmpty())
            return {};
        // Media and kept texts come from the file as it was before this renaming.
        const QString oldPath = entryPath(m_plan.entries[i]);
        MediaValues media;
        const MediaNeeds needs = fileNeeds(templateText);
        // Without a reader, or when no media is needed, media stays all zero and extraData still
        // runs.
        if (m_context.media && needs.any())
            media = m_context.media->read(mediaFilePath(oldPath), needs);
        return extraData(m_film, oldPath, media, m_context.options, m_context.keep);
    }

    void planFileMove(const QString& from, const QString& to)
    {
        if (to == from || !targetFree(from, to))
            return;
        const int moved = addMove(MoveKind::File, from, to, movedFolderOf(from));
        const QString fromStem = withoutExtension(from), toStem = withoutExtension(to);
        // Subtitles with the file's stem follow it; e.g. moving film.mkv to Name.mkv also moves
        // film.srt to Name.srt, tied to the file's move.
        for (QStringView x : SubtitleExtensions) {
            const QString subtitle = fromStem + u'.' + x.toString();
            if (!m_fs.isFile(subtitle))
                continue;
            const QString target = toStem + u'.' + x.toString();
            if (target != subtitle && targetFree(subtitle, target))
                addMove(MoveKind::Subtitle, subtitle, target, moved);
        }
    }

    void planFile(qsizetype i)
    {
        if (!m_fs.isFile(pathOf(i)))
            return;
        // The folder is planned first, so pathOf(i) is read again afterwards, because the folder
        // move rewrites m_current.
        if (m_context.options.renameFolder && folderOf(pathOf(i)) != u"/")
            planFolder(folderOf(pathOf(i)));
        const QString path = pathOf(i);
        const QString folder = folderOf(path);
        const QString extension = extensionOf(path);
        QList<qsizetype> parts;
        // Parts are later entries not yet handled, in the same folder and with exactly the same
        // extension, e.g. CD1.avi and CD2.avi.
        for (qsizetype j = i + 1; j < m_current.size(); ++j) {
            if (!m_done[j] && folderOf(pathOf(j)) == folder && extensionOf(pathOf(j)) == extension)
                parts.append(j);
        }
        if (parts.isEmpty()) {
            planFileMove(path, joinPath(folder, m_name + extra(i) + extension));
            return;
        }
        QStringList names{nameOf(withoutExtension(path))};
        for (qsizetype j : parts)
            names.append(nameOf(withoutExtension(pathOf(j))));
        const PartProposal proposal = proposePart(names);
        PartChoice choice;
        // The chooser is asked only when the proposal is to be shown and one exists; otherwise the
        // proposed text is used.
        if (proposal.show && m_context.parts) {
            choice = m_context.parts->choose(names, proposal.text);
            // An outside abort request also stops the plan, even after a normal choice.
            if (choice.kind == PartChoice::Abort ||
                (m_context.abortRequested && m_context.abortRequested())) {
                m_plan.aborted = true;
                return;
            }
        } else {
            choice.text = proposal.text;
        }
        // The parts are settled with the entry, whether renamed or skipped.
        for (qsizetype j : parts)
            m_done[j] = true;
        if (choice.kind == PartChoice::Skip)
            return;
        parts.prepend(i);
        for (qsizetype k : parts) {
            const QString from = pathOf(k);
            if (!m_fs.isFile(from))
                continue;
            const QString stem = nameOf(withoutExtension(from));
            QString newStem;
            // With no part text, the name goes in front of the stem: "CD1" becomes "Name CD1".
            // Otherwise the first occurrence of the text is replaced, and a stem without it keeps
            // its name and is not moved.
            if (choice.text.isEmpty()) {
                newStem = m_name + extra(k) + u' ' + stem;
            } else {
                newStem = stem;
                const qsizetype at = stem.indexOf(choice.text);
                if (at >= 0)
                    newStem.replace(at, choice.text.size(), m_name + extra(k));
            }
            planFileMove(from, joinPath(folder, newStem + extensionOf(from)));
        }
    }

    const FilmRecord& m_film;
    const RenameContext& m_context;
    PlannedFs& m_fs;
    FilmPlan m_plan;
    QStringList m_current; // the entries as the moves planned so far leave them
    QList<bool> m_done;
    QString m_name;
};

void addFolders(QHash<QString, QHash<int, int>>& byFolder, int row, const QString& path, int delta)
{
    // Counts the row for the path and every folder above it, "/" included; a count of 0 removes
    // the row, and an emptied folder is removed.
    for (QString folder = path; !folder.isEmpty(); folder = folderOf(folder)) {
        int& count = byFolder[folder][row];
        count += delta;
        if (count <= 0) {
            byFolder[folder].remove(row);
            if (byFolder[folder].isEmpty())
                byFolder.remove(folder);
        }
        // folderOf("/") returns "/", so the loop must stop here itself.
        if (folder == u"/")
            break;
    }
}

} // namespace

QString skipReasonName(SkipReason reason)
{
    switch (reason) {
    case SkipReason::EmptyName:
        return QStringLiteral("empty-name");
    case SkipReason::TargetExists:
        return QStringLiteral("target-exists");
    case SkipReason::NameTooLong:
        return QStringLiteral("name-too-long");
    case SkipReason::FolderShared:
        return QStringLiteral("folder-shared");
    case SkipReason::MoveFailed:
        break;
    }
    return QStringLiteral("move-failed");
}

QString skipReasonText(SkipReason reason)
{
    switch (reason) {
    case SkipReason::EmptyName:
        return QStringLiteral("Název filmu je po úpravě prázdný.");
    case SkipReason::TargetExists:
        return QStringLiteral("Soubor nebo složka s novým názvem už existuje.");
    case SkipReason::NameTooLong:
        return QStringLiteral("Nový název je delší než 255 bajtů.");
    case SkipReason::FolderShared:
        return QStringLiteral("Složka obsahuje soubory jiných filmů.");
    case SkipReason::MoveFailed:
        break;
    }
    return QStringLiteral("Přejmenování se nezdařilo.");
}

QStringList entriesAfter(const QStringList& entries, const QList<PlannedMove>& moves,
                         const QList<bool>& succeeded)
{
    QStringList result = entries;
    for (qsizetype m = 0; m < moves.size(); ++m) {
        const PlannedMove& move = moves[m];
        // Skips subtitle moves and moves marked failed; with an empty succeeded, every move
        // counts.
        if (move.kind == MoveKind::Subtitle || (m < succeeded.size() && !succeeded[m]))
            continue;
        for (QString& entry : result) {
            const QString path = entryPath(entry);
            // Each move sees the entries as rewritten by earlier moves: /a→/b followed by
            // /b/x→/b/y turns /a/x into /b/y.
            if (isAtOrUnder(path, move.from))
                entry = move.to + entry.mid(move.from.size());
        }
    }
    return result;
}

QString filesCell(const QStringList& entries)
{
    QString cell;
    for (const QString& entry : entries)
        cell += entry + u'|';
    return cell;
}

void FolderOwners::setRow(int row, const QStringList& paths)
{
    // Old paths are counted out before new ones are counted in, so calling it again replaces the
    // row's paths rather than adding to them.
    for (const QString& path : m_paths.value(row))
        addFolders(m_rowsByFolder, row, path, -1);
    for (const QString& path : paths)
        addFolders(m_rowsByFolder, row, path, 1);
    m_paths.insert(row, paths);
}

bool FolderOwners::heldByOthers(const QString& folder, int row) const
{
    const auto it = m_rowsByFolder.constFind(folder);
    if (it == m_rowsByFolder.constEnd())
        return false;
    // A folder is held by others when more than one row counts it, or when its only row is another
    // one.
    return it->size() > 1 || !it->contains(row);
}

RenameContext::RenameContext(RenameOptions o) : options(std::move(o)), keep(options.keep)
{}

FilmPlan planFilm(int row, const FilmRecord& film, const RenameContext& context, PlannedFs& fs)
{
    return FilmPlanner(row, film, context, fs).run();
}

} // namespace vidorka
