#pragma once

#include "media/RenamePlan.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

namespace vidorka {

class FilmList;
class MediaReader;
class RenameFs;
class UiDispatcher;

// What renaming one film did.
struct FilmResult
{
    int row = 0;
    QList<PlannedMove> moves;   // the moves made
    QString files;              // the files cell afterwards (unchanged when nothing moved)
    QList<SkippedPath> skipped; // left alone, with the reason; failed moves included
    bool changed = false;       // a file or folder of the film got a new name
};

// Makes a film's planned moves in order. A move whose earlier move failed is not tried; the entries
// follow only the moves that were made, so the files cell names what is on disk.
FilmResult applyPlan(const FilmPlan& plan, RenameFs& fs);

// The films a renaming processes: the marked rows when there are any, else every film.
std::vector<int> rowsToRename(const FilmList& list);

// Whether any film has files; without, the command shows "Filmy neobsahují soubory." instead.
bool anyFilmHasFiles(const FilmList& list);

// The message after a run that left paths alone (empty when it left none): a heading and one line per
// path with the reason.
QString skippedReport(const QList<FilmResult>& results);
inline constexpr QStringView SkippedHeading = u"Tyto soubory a složky nebyly přejmenovány:";

// The windows of a renaming run; called on the UI thread.
class RenameView
{
public:
    virtual ~RenameView() = default;
    // A film is about to be renamed: select its row and show the status; on the last film the
    // abort button is disabled.
    virtual void filmStarted(int row, const QString& status, bool lastFilm) = 0;
    virtual void progress(int percent) = 0;
    // The run ended; anyChanged: refresh the detail panel and the marks' colours.
    virtual void finished(bool anyChanged, const QList<FilmResult>& results) = 0;
};

// The renaming run: plans and renames the films' files one film after another on a worker thread
// (one run per object), reading film rows and writing files cells through the UI dispatcher.
class Tprejmenovavani final
{
public:
    struct Services
    {
        UiDispatcher& ui;
        RenameFs& fs;
        MediaReader* media;
        PartChooser* parts;
        RenameView* view;
    };

    // ignored: paths on the ignore list or the list of ignored missing files (read on this thread).
    Tprejmenovavani(FilmList& list, RenameOptions options, std::vector<int> rows,
                    std::function<bool(const QString&)> ignored, Services services);

    void run();
    // "Přerušit": the run stops after the current film or at the next part choice.
    void requestAbort() { m_abort = true; }
    bool isRunning() const { return m_running; }
    // After the run.
    const QList<FilmResult>& results() const { return m_results; }

    // The status text for film number (1-based) of count.
    static QString statusText(int number, int count);

private:
    FilmList& m_list;
    RenameContext m_context;
    std::vector<int> m_rows;
    Services m_services;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_running{false};
    QList<FilmResult> m_results;
};

} // namespace vidorka
