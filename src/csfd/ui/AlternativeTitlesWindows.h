#pragma once

#include "core/ui/BusyWindow.h"
#include "csfd/AlternativeTitles.h"
#include "csfd/Tnazvy.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace vidorka {
class FilmList;
} // namespace vidorka

namespace vidorka::csfd {

class Nacitani_dat_f;
class Zmenit_nazev_f;

// The commands "Změnit &název" and "Změnit originální náze&v": the dialog "Změnit název", filled by
// the worker Tnazvy behind the progress window, and what its OK writes. Made once by the main
// window. UI thread.
class AlternativeTitlesWindows final : public QObject
{
    Q_OBJECT

public:
    // setup must outlive this object; mainWindow parents the windows. threads as for TitlesRun.
    AlternativeTitlesWindows(TitlesRun::Setup setup, QWidget* mainWindow, bool threads = true);
    ~AlternativeTitlesWindows() override;

    // Zmenit_nazev (change the title): opens the dialog for the film row's title (column 0) or
    // original title (column 1) and returns at once; false when a run is already active or the row
    // or column is not one. On OK a new value is written into films, then resortAndRestore
    // re-sorts the grid by its current order, selects the film again and returns its row now; that
    // row is stamped changed. films must stay alive, and its rows in place, until closed().
    bool Zmenit_nazev(FilmList& films, int filmRow, int column, std::function<int()> resortAndRestore);

    Zmenit_nazev_f* dialog() const { return m_dialog; }
    Nacitani_dat_f* progressWindow() const { return m_progress; }
    BusyWindow* finishingWindow() const { return m_finishing; }
    TitlesRun& run() { return m_run; }
    const TitleChoice& choice() const { return m_choice; }

signals:
    // The dialog closed (OK, Esc or its close box): the main grid takes the focus again.
    void closed();

private:
    void runFinished();
    void ok();

    const Clock* m_clock;
    TitlesRun m_run;
    TitleChoice m_choice;
    // Owned here, parented to the main window for placement.
    QPointer<Zmenit_nazev_f> m_dialog;
    QPointer<Nacitani_dat_f> m_progress;
    QPointer<BusyWindow> m_finishing;
    FilmList* m_films = nullptr;
    int m_filmRow = 0;
    std::function<int()> m_resortAndRestore;
};

} // namespace vidorka::csfd
