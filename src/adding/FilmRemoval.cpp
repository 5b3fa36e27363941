/*
 * Removes films from a film list: the marked ones, or the current row when none is marked, after
 * asking the questions that the Prompter answers. It first gathers the row numbers, then asks
 * about a synchronised list and about deleting files. It takes each file path off the
 * ignored-missing list and deletes regular files when the user agreed. It then removes the rows
 * and reports which rows went, which files were deleted and which row becomes current.
 */
#include "adding/FilmRemoval.h"

#include "adding/FileEntries.h"
#include "adding/FileNames.h"
#include "adding/MissingFiles.h"
#include "core/FilmList.h"
#include "core/Prompter.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vidorka {

RemovalResult Odebrat(FilmList& films, int currentRow, bool smazat_soubory, Prompter& prompter,
                      IgnoredMissing& ignored, bool synchronised)
{
    RemovalResult result;
    std::vector<int> concerned;
    for (int row = 1; row <= films.filmCount(); ++row) {
        if (films.film(row).marked)
            concerned.push_back(row);
    }
    const bool marked = !concerned.empty();
    if (!marked) {
        // Rows are numbered from 1. With no mark and no valid current row, nothing is removed and
        // the result stays empty.
        if (currentRow < 1 || currentRow > films.filmCount())
            return result;
        concerned.push_back(currentRow);
    }

    if (synchronised) {
        Question q;
        q.caption = RemovalTexts::SyncedCaption.toString();
        q.text = RemovalTexts::SyncedQuestion.toString();
        q.icon = MessageIcon::Question;
        q.buttons = ButtonSet::YesNo;
        if (prompter.ask(q) != Answer::Yes)
            return result;
    }

    if (smazat_soubory) {
        // Asked only when there is something to delete among the films that go.
        bool hasFiles = false;
        for (int row : concerned)
            hasFiles = hasFiles || !films.cell(row, Col::Files).isEmpty();
        if (hasFiles) {
            Question q;
            q.caption = RemovalTexts::DeleteCaption.toString();
            q.text = RemovalTexts::DeleteQuestion.toString();
            q.icon = MessageIcon::Question;
            q.buttons = ButtonSet::YesNo;
            smazat_soubory = prompter.ask(q) == Answer::Yes;
        }
    }

    for (int row : concerned) {
        for (const QString& entry : splitEntries(films.cell(row, Col::Files))) {
            const QString path = entryPath(entry);
            // Every path of a removed film leaves the ignored-missing list, whether or not its
            // file is deleted.
            ignored.Neignorovat(path);
            if (!smazat_soubory)
                continue;
            // stat follows links, so the unlink happens only when the path leads to a regular
            // file; a path naming a folder is passed over.
            const QByteArray native = encodeFileName(path);
            struct stat st;
            // A file that cannot be deleted stays without a word, as a failed delete is not worth a
            // question once the film is gone.
            if (::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::unlink(native.constData()) == 0)
                result.deletedFiles.append(path);
        }
    }

    if (marked) {
        for (int row : concerned) {
            films.setMarked(row, false);
            films.setRemovalMark(row, true);
        }
        // Rows are removed from the highest down, so each removal leaves the numbers of the rows
        // still to go unchanged.
        for (auto it = concerned.rbegin(); it != concerned.rend(); ++it) {
            if (films.film(*it).removalMark)
                films.removeFilm(*it);
        }
        result.markedRemoved = true;
    } else {
        films.removeFilm(currentRow);
    }
    result.removedRows = concerned;
    // E.g. rows 5 and 6 of 6 removed: oldPosition is 5 and 4 films are left, so row 4 becomes
    // current. When every film is removed, the result is 0.
    const int oldPosition = marked ? concerned.front() : currentRow;
    result.currentRow = films.filmCount() == 0 ? 0 : std::min(oldPosition, films.filmCount());
    films.Prepnout_zmeneno(true);
    return result;
}

} // namespace vidorka
