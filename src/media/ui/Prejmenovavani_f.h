#pragma once

#include "media/RenameTemplate.h"
#include "media/Tprejmenovavani.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

namespace vidorka {

class FilmList;
class MediaReader;
class PartChooser;
class Prompter;
class RenameFs;
class UiDispatcher;

// "Přejmenovávání": the progress of a renaming run, which it starts on its own thread. "Přerušit",
// Esc or closing asks the run to stop. UI thread.
class RenameProgressWindow final : public QDialog, public RenameView
{
    Q_OBJECT

public:
    struct Services
    {
        FilmList& list;
        UiDispatcher& ui;
        RenameFs& fs;
        MediaReader& media;
        PartChooser& parts;
        Prompter& prompter;
    };

    explicit RenameProgressWindow(Services services, QWidget* parent = nullptr);
    ~RenameProgressWindow() override;

    // Shows the window and starts the run; false while one is running.
    bool start(const RenameOptions& options, std::vector<int> rows,
               std::function<bool(const QString&)> ignored);
    bool isRunning() const;

    QProgressBar* bar() const { return m_bar; }
    QLabel* statusLabel() const { return m_status; }
    QPushButton* abortButton() const { return m_abort; }

    void filmStarted(int row, const QString& status, bool lastFilm) override;
    void progress(int percent) override;
    void finished(bool anyChanged, const QList<FilmResult>& results) override;

signals:
    // The main window selects the film's row.
    void rowStarted(int row);
    // The user stopped the run: the main window shows its finishing window.
    void abortRequested();
    // The run ended: with anyChanged the main window refreshes the detail panel and the marks.
    void runFinished(bool anyChanged);
    // The window was minimised: the main window steps aside with the whole program.
    void minimised();

protected:
    void reject() override;
    void changeEvent(QEvent* event) override;

private:
    Services m_services;
    std::unique_ptr<Tprejmenovavani> m_worker;
    QThread* m_thread = nullptr;
    QProgressBar* m_bar;
    QLabel* m_status;
    QPushButton* m_abort;
};

class RenameDialog;

// "Pře&jmenovat soubory" (rename files): "Filmy neobsahují soubory." when no film has files; else,
// with the media library answering, the dialog, and on "OK" the run over the marked films (all when
// none are marked). The dialog keeps its options between showings; the main window fills it from
// the settings at start and writes it back on exit. Returns whether a run started.
bool Prejmenovat_soubory(FilmList& list, Prompter& prompter, RenameDialog& dialog,
                         RenameProgressWindow& progress, std::function<bool(const QString&)> ignored);

} // namespace vidorka
