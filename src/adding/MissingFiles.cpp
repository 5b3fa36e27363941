/*
 * Checks each film's files cell against the disk, settles the missing entries and rebuilds the
 * cell. Kontrola_souboru walks the rows in order and stats each entry's path. It rewrites stale
 * sizes of plain files. It passes a missing path first to the ignored list, then to the volume
 * probe, then to the mode in settings.pokud_neexistuje. Mode 1 asks through the prompter and may
 * remember the answer for one film or for the whole check. IgnoredMissing keeps its companion list
 * sorted and calls Prepnout_zmeneno on each real addition or removal. Odebrat_chybejici runs the
 * check, asks once, then removes every film left with an empty files cell, from the last row up.
 */
#include "adding/MissingFiles.h"

#include "adding/FileEntries.h"
#include "adding/FileNames.h"
#include "adding/HdCount.h"
#include "adding/VideoPaths.h"
#include "core/FileChooser.h"
#include "core/FilmList.h"
#include "core/Settings.h"

#include <algorithm>
#include <sys/stat.h>

namespace vidorka {

namespace {

bool isSeries(const FilmRecord& film)
{
    // Only the exact text "1" counts as a series; any other value, empty included, is a film.
    return film[Col::Serial] == u"1";
}

// The text after the last separator.
QStringView lastComponent(QStringView path)
{
    // With no separator, lastIndexOf gives -1 and the whole path comes back; a trailing separator
    // gives an empty view.
    return path.mid(path.lastIndexOf(PathSeparator) + 1);
}

// A DVD's index file or a Blu-ray folder: their sizes are those of whole folders.
bool isStructureEntry(QStringView path)
{
    const QStringView last = lastComponent(path);
    // The BDMV test is case-sensitive, unlike the VIDEO_TS.IFO one; such entries carry folder
    // sizes, so the check never compares them with a stat size.
    return last.compare(u"VIDEO_TS.IFO", Qt::CaseInsensitive) == 0 || last.startsWith(u"BDMV");
}

// The entry for a file the user picked instead of a missing one, sized as the scans size it.
QString replacementEntry(const QString& chosen)
{
    // A picked file whose extension begins with "bdmv" becomes an entry for its parent folder,
    // sized by Velikost_slozky; e.g. "/m/Disc/BDMV/index.bdmv" gives "/m/Disc/BDMV".
    if (fileExtension(chosen).mid(1).startsWith(u"bdmv")) {
        const QString bdmv = chosen.left(chosen.lastIndexOf(PathSeparator));
        return fileEntry(bdmv, Velikost_slozky(bdmv));
    }
    // A DVD index keeps its own path but takes the size of its folder.
    if (lastComponent(chosen).compare(u"VIDEO_TS.IFO", Qt::CaseInsensitive) == 0)
        return fileEntry(chosen, Velikost_slozky(chosen.left(chosen.lastIndexOf(PathSeparator))));
    return fileEntry(chosen, Velikost_souboru(chosen).toULongLong());
}

QString joinEntries(const QStringList& entries)
{
    // Each entry gets a trailing "|", so ["a", "b"] gives "a|b|", and an empty list gives the
    // empty cell that means a film has no files.
    QString files;
    for (const QString& e : entries)
        files += e + u'|';
    return files;
}

} // namespace

// Connected means the folder exists, is a directory and lies on another device than its parent; a
// stat failure on either counts as not connected.
bool SystemVolumes::isConnected(const QString& volumeFolder) const
{
    struct stat own, parent;
    if (::stat(encodeFileName(volumeFolder).constData(), &own) != 0 || !S_ISDIR(own.st_mode))
        return false;
    // For "/mnt/X" the parent is "/mnt"; for "/X" the separator sits at index 0, up is empty and
    // the root is used instead.
    const QString up = volumeFolder.left(volumeFolder.lastIndexOf(PathSeparator));
    if (::stat(encodeFileName(up.isEmpty() ? QStringLiteral("/") : up).constData(), &parent) != 0)
        return false;
    // An empty folder left behind by an unmounted disk lies on its parent's device.
    return own.st_dev != parent.st_dev;
}

// Example: "/media/USER/Disk/a.mkv" splits into "", "media", "USER", "Disk", "a.mkv"; depth 3
// keeps the first four parts and joins them to "/media/USER/Disk".
QString volumeFolderOf(const QString& path)
{
    const QStringList parts = path.split(PathSeparator);
    // parts[0] is the empty text before the leading separator.
    int depth = 0;
    // Each size test makes sure parts[depth] exists for the loop below; a relative path fails
    // parts[0].isEmpty() and gets no volume folder.
    if (parts.size() > 3 && parts[0].isEmpty() && parts[1] == u"media")
        depth = 3;
    else if (parts.size() > 4 && parts[0].isEmpty() && parts[1] == u"run" && parts[2] == u"media")
        depth = 4;
    else if (parts.size() > 2 && parts[0].isEmpty() && parts[1] == u"mnt")
        depth = 2;
    if (depth == 0)
        return {};
    // An empty, "." or ".." component, as in "/mnt//x" or "/mnt/../x", does not name a volume
    // folder, so such a path gets none.
    for (int i = 1; i <= depth; ++i) {
        if (parts[i].isEmpty() || parts[i] == u"." || parts[i] == u"..")
            return {};
    }
    // mid(0, depth + 1) keeps the leading empty part, so the joined text starts with the
    // separator.
    return parts.mid(0, depth + 1).join(PathSeparator);
}

bool IgnoredMissing::Ignorovat(const QString& polozka)
{
    // A path already present leaves both the list and the modified flag untouched.
    if (m_entries.contains(polozka))
        return false;
    // A list read from its file may be out of order; sorting here keeps it sorted from now on.
    m_entries.append(polozka);
    std::sort(m_entries.begin(), m_entries.end());
    m_films.Prepnout_zmeneno(true);
    return true;
}

bool IgnoredMissing::Neignorovat(const QString& polozka)
{
    // removeAt keeps the order of the rest, so a sorted list stays sorted.
    const qsizetype at = m_entries.indexOf(polozka);
    if (at < 0)
        return false;
    m_entries.removeAt(at);
    m_films.Prepnout_zmeneno(true);
    return true;
}

bool IgnoredMissing::Ignorovano(const QString& polozka) const
{
    // contains compares exactly and scans the whole list; the sorted order is not used for lookup.
    return m_entries.contains(polozka);
}

void IgnoredMissing::Vycistit()
{
    m_entries.clear();
}

// The order must match MissingAnswer, because Kontrola_souboru casts the pressed button's index
// straight to that enum.
QStringList missingDialogButtons()
{
    return {QStringLiteral("Odebrat soubor"),  QStringLiteral("Odebrat film"),
            QStringLiteral("Odebrat všechny"), QStringLiteral("Nahradit"),
            QStringLiteral("Nechat soubor"),   QStringLiteral("Nechat film"),
            QStringLiteral("Nechat všechny")};
}

Question missingFileQuestion(const FilmRecord& film, const QString& path)
{
    Question q;
    q.caption = MissingTexts::DialogCaption.toString();
    // Example: a series titled X that misses "/a/b.mkv" reads "Seriál: X", then "Soubor: /a/b.mkv"
    // on the next line.
    q.text = (isSeries(film) ? QStringLiteral("Seriál") : QStringLiteral("Film")) + QStringLiteral(": ") +
             film[Col::Title] + u'\n' + QStringLiteral("Soubor: ") + path;
    q.icon = MessageIcon::Warning;
    q.buttons = ButtonSet::Custom;
    q.captions = missingDialogButtons();
    // Closing keeps everything; a stray Enter keeps too, so nothing is removed by accident.
    q.defaultButton = int(MissingAnswer::KeepAll);
    q.cancelButton = int(MissingAnswer::KeepAll);
    return q;
}

// Rows are 1-based. originalRow counts the rows as they were numbered before the check, while row
// steps back after each removal, so both keep pointing at the same film.
CheckResult Kontrola_souboru(FilmList& films, CheckContext& context)
{
    // Mode 1 asks. Mode 2 removes missing entries. Mode 3 removes them too, but drops the whole
    // film when its last entry is missing and no earlier entry existed, was kept or was replaced.
    // Any other value keeps everything.
    const int mode = context.settings.pokud_neexistuje;
    CheckResult result;
    // The remembered answer; "for the whole check" and "for this film" kinds.
    std::optional<MissingAnswer> forAll;
    std::optional<MissingAnswer> forFilm;

    int originalRow = 0;
    for (int row = 1; row <= films.filmCount(); ++row) {
        ++originalRow;
        const QString files = films.cell(row, Col::Files);
        if (files.isEmpty())
            continue;
        // The per-film answer covers only this film's entries; forAll lasts until the check ends.
        forFilm.reset();

        const QStringList entries = splitEntries(files);
        QStringList kept;
        QStringList removedHere;
        bool sizeRefreshed = false;
        bool replaced = false;
        // allRemoved stays true only while no entry has existed, been kept or been replaced; mode
        // 3 reads it at the last entry.
        bool allRemoved = true;
        bool removeFilm = false;

        // Once removeFilm is set, the remaining entries are not examined.
        for (qsizetype i = 0; i < entries.size() && !removeFilm; ++i) {
            const QString& entry = entries[i];
            const QString p = entryPath(entry);
            struct stat st;
            if (::stat(encodeFileName(p).constData(), &st) == 0) {
                allRemoved = false;
                // Folder entries other than a Blu-ray have no size of their own to refresh.
                if (isStructureEntry(p) || !S_ISREG(st.st_mode) || entrySize(entry) == qint64(st.st_size)) {
                    kept.append(entry);
                } else {
                    // A regular file whose stored size differs from st_size gets a new entry with
                    // the disk size; e.g. an entry of 700 for a file now 702 bytes long becomes an
                    // entry of 702.
                    kept.append(fileEntry(p, quint64(st.st_size)));
                    sizeRefreshed = true;
                }
                continue;
            }

            auto keep = [&] {
                kept.append(entry);
                allRemoved = false;
            };
            auto remove = [&] {
                removedHere.append(entry);
            };

            // In every mode, a missing path on the ignored list is kept without a question.
            if (context.ignored.Ignorovano(p)) {
                keep();
                continue;
            }
            if (context.settings.pokud_neexistuje_podminka_disk) {
                const QString volume = volumeFolderOf(p);
                // With the setting on, a path on a volume folder that the probe reports as absent
                // is kept and not asked about; paths outside /media, /run/media and /mnt always go
                // on to the mode.
                if (!volume.isEmpty() && !context.volumes.isConnected(volume)) {
                    keep();
                    continue;
                }
            }
            switch (mode) {
            case 2:
                remove();
                break;
            case 3:
                // Example: with entries a and b both missing, a is removed, and b, being last with
                // allRemoved still true, removes the film; had a existed, b would only be removed.
                if (i == entries.size() - 1 && allRemoved)
                    removeFilm = true;
                else
                    remove();
                break;
            case 1: {
                // forAll wins over forFilm; the user is asked only when neither holds an answer.
                std::optional<MissingAnswer> answer = forAll ? forAll : forFilm;
                if (!answer) {
                    const Question q = missingFileQuestion(films.film(row), p);
                    // Each question asked is recorded with the film's title and the missing path.
                    result.questions.append({films.cell(row, Col::Title), p});
                    const int pressed = context.prompter.ask(q);
                    // An index outside 0..6, such as -1 for a closed dialog, falls back to
                    // KeepAll.
                    answer = pressed >= 0 && pressed <= int(MissingAnswer::KeepAll) ? MissingAnswer(pressed)
                                                                                    : MissingAnswer::KeepAll;
                    // RemoveAll and KeepAll are remembered for the rest of the check, RemoveFilm
                    // and KeepFilm for this film; RemoveFile, KeepFile and Replace ask again at
                    // the next missing path.
                    if (*answer == MissingAnswer::RemoveAll || *answer == MissingAnswer::KeepAll)
                        forAll = answer;
                    else if (*answer == MissingAnswer::RemoveFilm || *answer == MissingAnswer::KeepFilm)
                        forFilm = answer;
                }
                switch (*answer) {
                case MissingAnswer::RemoveFile:
                case MissingAnswer::RemoveAll:
                    remove();
                    break;
                case MissingAnswer::RemoveFilm:
                    // The film goes with all its entries, whatever was kept before.
                    removeFilm = true;
                    break;
                case MissingAnswer::Replace: {
                    // The chooser opens in the missing file's folder; a cancelled or empty choice
                    // keeps the old entry.
                    const std::optional<QString> chosen = context.chooser.openFile(
                        MissingTexts::DialogCaption.toString(), p.left(p.lastIndexOf(PathSeparator)),
                        VideoFileFilter.toString());
                    if (chosen && !chosen->isEmpty()) {
                        // The new entry replaces the missing one in place, and replaced makes the
                        // row go through Usporadat_soubory below.
                        kept.append(replacementEntry(*chosen));
                        allRemoved = false;
                        replaced = true;
                    } else {
                        keep();
                    }
                    break;
                }
                case MissingAnswer::KeepFile:
                case MissingAnswer::KeepFilm:
                case MissingAnswer::KeepAll:
                    keep();
                    // Each keep answer also puts the path on the ignored list, so later checks
                    // keep it without asking.
                    context.ignored.Ignorovat(p);
                    break;
                }
                break;
            }
            default:
                keep();
                break;
            }
        }

        // Removal shifts later rows up, so row steps back while originalRow keeps the old
        // numbering; removedHere is dropped because the whole film went.
        if (removeFilm) {
            films.removeFilm(row);
            result.removedRows.push_back(originalRow);
            result.changed = true;
            --row;
            continue;
        }
        // Entries not examined after an early stop cannot exist here: the loop ends only on removal.
        result.removedEntries += removedHere;
        const QString newFiles = joinEntries(kept);
        // Unchanged text, e.g. every entry existing at its stored size, leaves the row as it was.
        if (newFiles == files)
            continue;
        result.changed = true;
        films.setCell(row, Col::Files, newFiles);
        // Refreshed sizes, replacements and series go through Usporadat_soubory; other films are
        // only stamped with Prepnout_zmeneno(true, row).
        if (sizeRefreshed || replaced || isSeries(films.film(row)))
            Usporadat_soubory(films, row, context.settings);
        else
            films.Prepnout_zmeneno(true, row);
        // Runs for each row whose cell changed, once the cell holds its final text.
        Zkontrolovat_HD(films, row, context.settings);
    }
    return result;
}

// The check's questions and removals happen before the confirmation, so answering No still leaves
// the check's changes in place.
RemoveMissingResult Odebrat_chybejici(FilmList& films, CheckContext& context)
{
    RemoveMissingResult result;
    result.check = Kontrola_souboru(films, context);
    Question q;
    q.caption = MissingTexts::RemoveMissingCaption.toString();
    q.text = MissingTexts::RemoveMissingQuestion.toString();
    q.icon = MessageIcon::Error;
    q.buttons = ButtonSet::YesNo;
    if (context.prompter.ask(q) != Answer::Yes)
        return result;
    result.confirmed = true;
    std::vector<int> gone;
    // Any film with an empty cell goes, including films that had none before the check; numbers
    // are collected first and removed from the highest down, e.g. 5 then 2, so the lower numbers
    // stay valid.
    for (int row = 1; row <= films.filmCount(); ++row) {
        if (films.cell(row, Col::Files).isEmpty())
            gone.push_back(row);
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        films.removeFilm(*it);
    if (!gone.empty())
        films.Prepnout_zmeneno(true);
    result.removedRows = std::move(gone);
    return result;
}

// Example: with no film marked, any film with files gives true; with some marked, an unmarked
// film's files do not count.
bool Obsahuji_soubory(const FilmList& films)
{
    const auto& rows = films.films();
    const bool anyMarked =
        std::any_of(rows.begin(), rows.end(), [](const FilmRecord& f) { return f.marked; });
    return std::any_of(rows.begin(), rows.end(), [anyMarked](const FilmRecord& f) {
        return (!anyMarked || f.marked) && !f[Col::Files].isEmpty();
    });
}

} // namespace vidorka
