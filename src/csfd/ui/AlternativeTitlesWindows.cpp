#include "csfd/ui/AlternativeTitlesWindows.h"

#include "core/Clock.h"
#include "core/FilmColumns.h"
#include "core/FilmList.h"
#include "core/ui/BusyWindow.h"
#include "csfd/ui/Nacitani_dat_f.h"
#include "csfd/ui/Zmenit_nazev_f.h"

#include <QWidget>

static void initFlagResources()
{
    Q_INIT_RESOURCE(flags);
}

namespace vidorka::csfd {

AlternativeTitlesWindows::AlternativeTitlesWindows(TitlesRun::Setup setup, QWidget* mainWindow, bool threads)
    : QObject(mainWindow), m_clock(setup.clock), m_run(setup, threads),
      m_dialog(new Zmenit_nazev_f(m_choice, mainWindow)), m_progress(new Nacitani_dat_f(m_run, mainWindow)),
      m_finishing(new BusyWindow(BusyKind::Finishing, mainWindow))
{
    // "Dokončování" after an abort stands above the progress window, as in a loading run.
    m_finishing->setWindowModality(Qt::ApplicationModal);
    for (QWidget* part : m_finishing->findChildren<QWidget*>()) {
        if (part->accessibleName().isEmpty())
            part->setAccessibleName(LoadingTexts::FinishingCaption);
    }
    connect(&m_run, &ProgressSource::progressChanged, this, [this] {
        if (m_run.progress().finishing && m_run.progress().shown)
            m_finishing->showBusy();
        else
            m_finishing->hideBusy();
    });
    // The library is static: its pictures need registering.
    initFlagResources();
    connect(&m_run, &TitlesRun::finished, this, &AlternativeTitlesWindows::runFinished);
    connect(m_dialog, &Zmenit_nazev_f::okPressed, this, &AlternativeTitlesWindows::ok);
    connect(m_dialog, &Zmenit_nazev_f::closed, this, [this] {
        m_films = nullptr;
        m_resortAndRestore = nullptr;
        emit closed();
    });
}

AlternativeTitlesWindows::~AlternativeTitlesWindows()
{
    // The windows refer to the run and the choice, which go with this object.
    delete m_dialog;
    delete m_progress;
    delete m_finishing;
}

bool AlternativeTitlesWindows::Zmenit_nazev(FilmList& films, int filmRow, int column,
                                            std::function<int()> resortAndRestore)
{
    if (m_run.active() || m_dialog->isVisible() || filmRow < 1 || filmRow > films.filmCount() ||
        (column != Col::Title && column != Col::OriginalTitle))
        return false;
    m_films = &films;
    m_filmRow = filmRow;
    m_resortAndRestore = std::move(resortAndRestore);
    TitlesFilm film;
    film.url = films.Adresa_CSFD(filmRow);
    film.title = films.cell(filmRow, Col::Title);
    film.originalTitle = films.cell(filmRow, Col::OriginalTitle);
    film.targetColumn = column;

    m_choice.open(column);
    m_dialog->showChoice();
    m_dialog->show();
    // The run starts once the dialog is up, as after every show.
    m_clock->after(1, this, [this, film] {
        if (m_dialog->isVisible())
            m_run.start(film);
    });
    return true;
}

void AlternativeTitlesWindows::runFinished()
{
    // A dialog closed meanwhile is already empty and stays so.
    if (!m_dialog->isVisible())
        return;
    m_choice.filled(m_run.rows());
    m_dialog->showChoice();
}

void AlternativeTitlesWindows::ok()
{
    if (m_films)
        applyTitleChoice(*m_films, m_filmRow, m_choice.targetColumn(), m_choice.newValue(),
                         m_resortAndRestore);
    m_dialog->accept();
}

} // namespace vidorka::csfd
