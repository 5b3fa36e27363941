/*
 * Runs a renaming over chosen films and holds the helpers it uses. run first records, from every
 * film of the list, which folders hold whose files. Then, per row, it reads the film through the
 * UI dispatcher and plans against a PlannedFs layered on the real file system. applyPlan then
 * makes the moves, and the new files cell goes back to the list and to the folder owners, so later
 * films are checked against the new paths. rowsToRename, anyFilmHasFiles and skippedReport serve
 * the command before and after a run.
 */
#include "media/Tprejmenovavani.h"

#include "adding/FileEntries.h"
#include "core/FilmList.h"
#include "core/UiDispatcher.h"
#include "media/RenameFs.h"

#include <cmath>

namespace vidorka {

namespace {

// Each entry is reduced to its path with entryPath, the form FolderOwners expects.
QStringList pathsOf(const QStringList& entries)
{
    QStringList paths;
    for (const QString& entry : entries)
        paths.append(entryPath(entry));
    return paths;
}

} // namespace

FilmResult applyPlan(const FilmPlan& plan, RenameFs& fs)
{
    FilmResult result;
    result.row = plan.row;
    result.skipped = plan.skipped;
    QList<bool> succeeded;
    // succeeded runs parallel to plan.moves, so move.after indexes it. After an earlier failure,
    // the dependent move is not tried and is recorded as MoveFailed with an empty detail.
    for (const PlannedMove& move : plan.moves) {
        QString error;
        const bool ok =
            (move.after < 0 || succeeded.value(move.after)) && fs.move(move.from, move.to, &error);
        succeeded.append(ok);
        if (ok) {
            result.moves.append(move);
            // Subtitle moves alone leave changed false, so run does not write the files cell for
            // them.
            if (move.kind != MoveKind::Subtitle)
                result.changed = true;
        } else {
            result.skipped.append({move.from, SkipReason::MoveFailed, error});
        }
    }
    // Passing succeeded makes failed or untried moves leave their entries unchanged.
    result.files = filesCell(entriesAfter(plan.entries, plan.moves, succeeded));
    return result;
}

std::vector<int> rowsToRename(const FilmList& list)
{
    std::vector<int> marked, all;
    // Rows are 1-based, up to filmCount inclusive.
    for (int row = 1; row <= list.filmCount(); ++row) {
        all.push_back(row);
        if (list.film(row).marked)
            marked.push_back(row);
    }
    return marked.empty() ? all : marked;
}

bool anyFilmHasFiles(const FilmList& list)
{
    for (int row = 1; row <= list.filmCount(); ++row) {
        if (!list.cell(row, Col::Files).isEmpty())
            return true;
    }
    return false;
}

QString skippedReport(const QList<FilmResult>& results)
{
    QString lines;
    for (const FilmResult& r : results) {
        for (const SkippedPath& s : r.skipped) {
            lines += u'\n' + s.path + QStringLiteral(" – ") + skipReasonText(s.reason);
            if (!s.detail.isEmpty())
                lines += QStringLiteral(" (") + s.detail + u')';
        }
    }
    // The heading is added only when at least one path was left alone.
    return lines.isEmpty() ? QString() : SkippedHeading.toString() + lines;
}

Tprejmenovavani::Tprejmenovavani(FilmList& list, RenameOptions options, std::vector<int> rows,
                                 std::function<bool(const QString&)> ignored, Services services)
    : m_list(list), m_context(std::move(options)), m_rows(std::move(rows)), m_services(services)
{
    m_context.media = services.media;
    m_context.parts = services.parts;
    m_context.ignored = std::move(ignored);
    // The flag is atomic because requestAbort can be called from another thread while the plan
    // polls it.
    m_context.abortRequested = [this] {
        return m_abort.load();
    };
}

QString Tprejmenovavani::statusText(int number, int count)
{
    if (count == 1)
        return RenameTexts::Running.toString();
    return RenameTexts::RunningFilm.toString() + QString::number(number) + u'/' + QString::number(count) +
           u')';
}

void Tprejmenovavani::run()
{
    m_running = true;
    m_abort = false;
    m_results.clear();
    UiDispatcher& ui = m_services.ui;
    const int count = int(m_rows.size());

    // Which folders hold which film's files, from every film of the list.
    FolderOwners owners;
    bool anyMarked = false;
    // anyMarked covers every film of the list, not only the rows being renamed.
    ui.runBlocking([&] {
        for (int row = 1; row <= m_list.filmCount(); ++row) {
            owners.setRow(row, pathsOf(splitEntries(m_list.cell(row, Col::Files))));
            anyMarked = anyMarked || m_list.film(row).marked;
        }
    });
    m_context.owners = &owners;

    bool anyChanged = false;
    for (int done = 0; done < count; ++done) {
        const int row = m_rows[std::size_t(done)];
        FilmRecord film;
        ui.runBlocking([&] {
            if (m_services.view)
                m_services.view->filmStarted(row, statusText(done + 1, count), done + 1 == count);
            // If the row no longer exists, film stays a default record and is planned as such.
            if (row >= 1 && row <= m_list.filmCount())
                film = m_list.film(row);
        });
        // A new PlannedFs per film sits on the real file system, which already holds the earlier
        // films' moves.
        PlannedFs planned(m_services.fs);
        const FilmPlan plan = planFilm(row, film, m_context, planned);
        // Moves planned before an abort in the part choice are still made and recorded.
        FilmResult result = applyPlan(plan, m_services.fs);
        if (result.changed) {
            anyChanged = true;
            // Updating the owners here makes a later film's FolderShared check see this film's new
            // paths.
            owners.setRow(row, pathsOf(splitEntries(result.files)));
            ui.runBlocking([&] {
                if (row <= m_list.filmCount()) {
                    m_list.setCell(row, Col::Files, result.files);
                    m_list.Prepnout_zmeneno(true, row);
                }
            });
        }
        m_results.append(result);
        // An abort still keeps this film's result, but no progress is reported for it.
        if (plan.aborted || m_abort)
            break;
        // For example, after film 1 of 3, 1/3 × 100 = 33.3 rounds to 33; the last film gives 100.
        const int percent = int(std::lround(double(done + 1) / count * 100));
        ui.runBlocking([&] {
            if (m_services.view)
                m_services.view->progress(percent);
        });
    }

    ui.runBlocking([&] {
        // Marks are cleared only when something was renamed and the list had marks, and only on
        // the rows of this run.
        if (anyChanged && anyMarked) {
            for (int row : m_rows) {
                if (row <= m_list.filmCount())
                    m_list.setMarked(row, false);
            }
        }
        if (m_services.view)
            m_services.view->finished(anyChanged, m_results);
    });
    m_running = false;
}

} // namespace vidorka
