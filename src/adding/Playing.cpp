/*
 * Plays, attaches and removes a film's file entries, asking the user through the prompter.
 * planPlay decides what to do without side effects: it picks the entry, checks the disk and builds
 * a launch command from the desktop handlers. FilmFiles::Prehrat acts on that plan: it starts the
 * player, or offers to attach a file, or to erase or replace a missing one. Pridani_souboru asks
 * the chooser until a new item is picked and builds its entry through the add dialog's scan.
 * removeEntry drops one entry and takes its path off the ignored-missing list.
 */
#include "adding/Playing.h"

#include "adding/FileEntries.h"
#include "adding/IgnoreList.h"
#include "adding/Scans.h"
#include "adding/VideoPaths.h"
#include "core/FileChooser.h"
#include "core/FilmList.h"
#include "core/Prompter.h"
#include "core/Settings.h"

#include <QFile>
#include <QFileInfo>

namespace vidorka {

namespace {

bool isSeries(const FilmRecord& film)
{
    return film[Col::Serial] == u"1";
}

QString noun(bool series)
{
    return series ? QStringLiteral("seriál") : QStringLiteral("film");
}

QString parentFolder(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(PathSeparator);
    // A path with no separator, or only a leading one, gives "/": "/x" gives "/", and "/a/b.mkv"
    // gives "/a".
    return slash <= 0 ? QString(PathSeparator) : path.left(slash);
}

QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(PathSeparator) + 1);
}

bool isDvdIndexPath(const QString& path)
{
    return lastComponent(path).compare(u"VIDEO_TS.IFO", Qt::CaseInsensitive) == 0;
}

// The program for mkv with one item to play.
LaunchCommand mkvCommand(const DesktopHandlers& handlers, const QString& item)
{
    // "x.mkv" only selects the handler by type; the item handed to it is the folder or index file.
    return handlers.commandFor(QStringLiteral("x.mkv"), {item});
}

void tellNoPlayer(Prompter& prompter)
{
    Question q;
    q.caption = PlayTexts::PlayCaption.toString();
    q.text = PlayTexts::NoPlayer.toString();
    q.icon = MessageIcon::Information;
    q.buttons = ButtonSet::Ok;
    prompter.ask(q);
}

} // namespace

namespace PlayTexts {

QString noFileQuestion(bool series)
{
    return QStringLiteral("K ") + noun(series) +
           QStringLiteral("u není přiřazen žádný soubor. Přejete si nějaký přiřadit?");
}

QString missingText(const QString& path)
{
    return QStringLiteral("Daný soubor neexistuje (") + path + QStringLiteral(").") + u'\n' +
           QStringLiteral("Chcete jej vymazat ze seznamu souborů či nahradit jiným?");
}

QString alreadyAttachedQuestion(bool series)
{
    return QStringLiteral("Zvolený soubor je již k ") + noun(series) +
           QStringLiteral("u přiřazen. Přejete si zvolit jiný?");
}

QString notAttachable(const QString& path)
{
    return QStringLiteral("Soubor ") + path +
           QStringLiteral(" nelze přiřadit: není mezi video formáty, nebo je mezi ignorovanými.");
}

} // namespace PlayTexts

// Example: for "a|b|", index 1 moves start past the first bar to 2 and returns "b|"; index 2 finds
// no bar after start 4 and gives empty, as does a last entry without its bar.
QString Aktualni_soubor(const QString& files, int index)
{
    if (index < 0)
        return {};
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype bar = files.indexOf(u'|', start);
        if (bar < 0)
            return {};
        start = bar + 1;
    }
    const qsizetype end = files.indexOf(u'|', start);
    if (end < 0)
        return {};
    return files.mid(start, end - start + 1);
}

QDateTime Datum_souboru(const QString& cesta)
{
    const QFileInfo info(cesta);
    if (!info.exists())
        return {};
    return info.lastModified().toLocalTime();
}

PlayPlan planPlay(const FilmRecord& film, int fileIndex, const DesktopHandlers& handlers)
{
    PlayPlan plan;
    const QString& files = film[Col::Files];
    if (files.isEmpty())
        return plan;
    // An index past the end falls back to the first entry.
    plan.entry = Aktualni_soubor(files, fileIndex);
    if (plan.entry.isEmpty())
        plan.entry = Aktualni_soubor(files, 0);
    // chopped(1) drops the trailing "|" before entryPath reads the path.
    plan.path = entryPath(plan.entry.chopped(1));
    const QFileInfo info(plan.path);
    const QString index = plan.path + QStringLiteral("/index.bdmv");
    // A regular file plays with its own type's handler, except a DVD index, which hands its folder
    // to the mkv handler.
    if (info.isFile()) {
        plan.action = PlayAction::Open;
        if (isDvdIndexPath(plan.path)) {
            plan.command = mkvCommand(handlers, parentFolder(plan.path));
        } else {
            plan.command = handlers.commandFor(plan.path, {plan.path});
        }
    } else if (QFileInfo(index).isFile()) {
        plan.action = PlayAction::Open;
        plan.command = mkvCommand(handlers, index);
    } else {
        plan.action = PlayAction::AskMissing;
    }
    // xdg-mime already falls back to any installed program for the type: nothing found means none.
    if (plan.action == PlayAction::Open && plan.command.isEmpty())
        plan.action = PlayAction::NoPlayer;
    return plan;
}

FilmFiles::FilmFiles(FilmList& films, const Settings& settings, Prompter& prompter, FileChooser& chooser,
                     const IgnoreList& ignore, QStringList& ignoredMissing, const DesktopHandlers& handlers,
                     Launcher& launcher)
    : m_films(films), m_settings(settings), m_prompter(prompter), m_chooser(chooser), m_ignore(ignore),
      m_ignoredMissing(ignoredMissing), m_handlers(handlers), m_launcher(launcher)
{}

FilmFiles::PlayResult FilmFiles::Prehrat(int row, int fileIndex)
{
    PlayResult result;
    // A row outside 1..filmCount returns the default result: AskAttach, with nothing asked or
    // played.
    if (row < 1 || row > m_films.filmCount())
        return result;
    const PlayPlan plan = planPlay(m_films.film(row), fileIndex, m_handlers);
    result.action = plan.action;
    result.command = plan.command;
    switch (plan.action) {
    case PlayAction::AskAttach: {
        Question q;
        q.caption = PlayTexts::AttachCaption.toString();
        q.text = PlayTexts::noFileQuestion(isSeries(m_films.film(row)));
        q.icon = MessageIcon::Error;
        q.buttons = ButtonSet::YesNo;
        if (m_prompter.ask(q) == Answer::Yes)
            result.filesChanged = Pridani_souboru(row);
        break;
    }
    case PlayAction::NoPlayer:
        tellNoPlayer(m_prompter);
        break;
    case PlayAction::Open:
        // A player that cannot be started is as good as none: the user must hear why nothing plays.
        if (!m_launcher.start(plan.command)) {
            tellNoPlayer(m_prompter);
            break;
        }
        result.played = true;
        // With uprednostnit_prehrane set, the played entry moves to the front unless the cell
        // already starts with it, so it becomes entry 0.
        if (m_settings.uprednostnit_prehrane && !m_films.cell(row, Col::Files).startsWith(plan.entry)) {
            promote(row, plan.entry);
            result.filesChanged = true;
        }
        break;
    case PlayAction::AskMissing: {
        Question q;
        q.caption = PlayTexts::MissingCaption.toString();
        q.text = PlayTexts::missingText(plan.path);
        q.icon = MessageIcon::Question;
        q.buttons = ButtonSet::Custom;
        q.captions = {PlayTexts::Erase.toString(), PlayTexts::Replace.toString(),
                      PlayTexts::Cancel.toString()};
        q.defaultButton = 2;
        q.cancelButton = 2;
        const int answer = m_prompter.ask(q);
        // Button 0 erases the entry. Button 1 erases it only after a replacement is attached, so a
        // cancelled choice keeps it. Button 2 and closing the dialog do nothing.
        if (answer == 0) {
            Vymazat_soubor(m_films, row, plan.entry, m_settings);
            result.filesChanged = true;
        } else if (answer == 1 && Pridani_souboru(row)) {
            Vymazat_soubor(m_films, row, plan.entry, m_settings);
            result.filesChanged = true;
        }
        break;
    }
    }
    return result;
}

void FilmFiles::promote(int row, const QString& entry)
{
    QString files = m_films.cell(row, Col::Files);
    // The first textual match is moved; e.g. promoting "b|" in "a|b|" gives "b|a|".
    const qsizetype at = files.indexOf(entry);
    if (at < 0)
        return;
    files.remove(at, entry.size());
    m_films.setCell(row, Col::Files, entry + files);
    m_films.Prepnout_zmeneno(true, row);
}

bool FilmFiles::Pridani_souboru(int row)
{
    if (row < 1 || row > m_films.filmCount())
        return false;
    const bool series = isSeries(m_films.film(row));
    QString chosen;
    bool bluray = false;
    // The loop repeats only while the user picks an item already in the cell and answers Yes to
    // choosing again; cancelling the chooser or answering No returns false.
    for (;;) {
        const std::optional<QString> picked =
            m_chooser.openFile(PlayTexts::ChooseFile.toString(), QString(), VideoFileFilter.toString());
        if (!picked || picked->isEmpty())
            return false;
        chosen = *picked;
        bluray = false;
        // The user picked a Blu-ray's "index.bdmv": the item is its "BDMV" folder.
        if (QStringView(chosen).mid(chosen.lastIndexOf(u'.') + 1).startsWith(u"bdmv")) {
            chosen = parentFolder(chosen);
            bluray = true;
        }
        if (!m_films.cell(row, Col::Files).contains(chosen))
            break;
        Question q;
        q.caption = PlayTexts::AttachCaption.toString();
        q.text = PlayTexts::alreadyAttachedQuestion(series);
        q.icon = MessageIcon::Information;
        q.buttons = ButtonSet::YesNo;
        if (m_prompter.ask(q) != Answer::Yes)
            return false;
    }

    QString entry;
    if (bluray) {
        entry = fileEntry(chosen, Velikost_slozky(chosen));
    } else {
        // The add dialog's scan on the file's folder with its name as the mask, so that a
        // "VIDEO_TS.IFO" becomes a DVD entry with the size of its folder.
        AddScanOptions options;
        options.mask = lastComponent(chosen);
        // The entry is taken from the scan's New report for exactly this path; a file the scan
        // filters out yields no entry and the user is told why.
        options.skipListCheck = true;
        options.folderRule = false;
        ScanReport report;
        Hledani_souboru(parentFolder(chosen), options,
                        ScanContext{m_films.films(), &m_ignore, m_settings.filmy_hledat_podle_nazvu_slozky},
                        report);
        for (const ScanReport::Report& r : report.reports()) {
            if (r.kind == ScanReport::Kind::New && r.item.path == chosen) {
                entry = r.item.entry();
                break;
            }
        }
    }
    if (entry.isEmpty()) {
        Question q;
        q.caption = PlayTexts::AttachCaption.toString();
        q.text = PlayTexts::notAttachable(chosen);
        q.icon = MessageIcon::Information;
        q.buttons = ButtonSet::Ok;
        m_prompter.ask(q);
        return false;
    }
    Pridat_soubor(m_films, row, entry, m_settings);
    // Series go through Usporadat_soubory after the entry is added.
    if (series)
        Usporadat_soubory(m_films, row, m_settings);
    m_films.Prepnout_zmeneno(true, row);
    return true;
}

bool FilmFiles::removeEntry(int row, int fileIndex, bool deleteFile)
{
    if (row < 1 || row > m_films.filmCount())
        return false;
    const QString files = m_films.cell(row, Col::Files);
    if (files.isEmpty())
        return false;
    QString entry;
    // When the only bar is the last character, the cell holds one entry, taken whole whatever
    // fileIndex is.
    if (files.indexOf(u'|') == files.size() - 1) {
        entry = files;
    } else {
        entry = Aktualni_soubor(files, fileIndex);
        if (entry.isEmpty())
            return false;
    }
    const QString path = entryPath(entry.chopped(1));
    // The path leaves the ignored-missing list before its entry goes, so a file put back later is
    // not skipped by a check.
    unignoreMissing(path);
    if (deleteFile && !isDvdIndexPath(path)) {
        if (QFileInfo(path).isFile())
            QFile::remove(path);
    }
    Vymazat_soubor(m_films, row, entry, m_settings);
    return true;
}

void FilmFiles::unignoreMissing(const QString& path)
{
    // removeOne drops the first equal path; the film list is marked modified only when one was
    // there.
    if (m_ignoredMissing.removeOne(path))
        m_films.Prepnout_zmeneno(true);
}

} // namespace vidorka
