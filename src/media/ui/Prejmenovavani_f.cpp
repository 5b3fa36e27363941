/*
 * Runs a file renaming pass on its own thread and shows its progress in a reusable dialog. start
 * builds a Tprejmenovavani worker and a QThread that calls its run, passing this window as the
 * view that receives the film, percent and end callbacks. Those callbacks update the bar and the
 * label and re-emit signals for the main window. reject and the destructor ask the worker to
 * abort, and the destructor waits for the thread. Prejmenovat_soubory checks the preconditions,
 * shows the options dialog and then calls start.
 */
#include "media/ui/Prejmenovavani_f.h"

#include "core/FilmList.h"
#include "core/Prompter.h"
#include "media/MediaInfoFile.h"
#include "media/ui/Prejmenovat_f.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace vidorka {

RenameProgressWindow::RenameProgressWindow(Services services, QWidget* parent)
    : QDialog(parent), m_services(services), m_bar(new QProgressBar(this)), m_status(new QLabel(this)),
      m_abort(new QPushButton(RenameTexts::Abort.toString(), this))
{
    setWindowTitle(RenameTexts::ProgressCaption.toString());
    // The bar's range matches the 0–100 percent values that progress receives.
    m_bar->setRange(0, 100);
    m_bar->setAccessibleName(RenameTexts::ProgressCaption.toString());
    m_status->setAccessibleName(RenameTexts::ProgressCaption.toString());
    m_abort->setAccessibleName(m_abort->text());
    // The button is routed through reject, so the button, Esc and closing the window share one
    // abort path.
    connect(m_abort, &QPushButton::clicked, this, &RenameProgressWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_abort);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    // Only the width is fixed; the height stays at what the layout gives.
    resize(460, height());
}

RenameProgressWindow::~RenameProgressWindow()
{
    // The run hands its work to this thread; it is asked to stop, and the owner closes the program
    // only while no run is busy, so the wait is short.
    if (m_worker)
        m_worker->requestAbort();
    // The wait runs in the body, before the members are destroyed, so m_worker is not freed while
    // the thread may still be inside run.
    if (m_thread)
        m_thread->wait();
}

bool RenameProgressWindow::start(const RenameOptions& options, std::vector<int> rows,
                                 std::function<bool(const QString&)> ignored)
{
    // A second run is refused while the thread is busy; false tells the caller that nothing
    // started.
    if (isRunning())
        return false;
    // A finished thread may still be returning from run, so it is waited on and deleted before
    // m_worker is replaced. The old thread's lambda holds a raw pointer to the old worker.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    // The window is reused between runs, so the previous run's state is cleared.
    m_bar->setValue(0);
    m_status->clear();
    m_abort->setEnabled(true);
    m_worker = std::make_unique<Tprejmenovavani>(
        m_services.list, options, std::move(rows), std::move(ignored),
        Tprejmenovavani::Services{m_services.ui, m_services.fs, &m_services.media, &m_services.parts, this});
    // The lambda holds only a raw pointer; m_worker owns the worker and is kept until the thread
    // has been waited on, here or in the destructor.
    m_thread = QThread::create([worker = m_worker.get()] { worker->run(); });
    // The window is shown before the thread starts, so a run that ends at once still finds it
    // visible and closes it in finished.
    show();
    m_thread->start();
    return true;
}

bool RenameProgressWindow::isRunning() const
{
    // False before the first start and once run has returned.
    return m_thread && m_thread->isRunning();
}

void RenameProgressWindow::filmStarted(int row, const QString& status, bool lastFilm)
{
    emit rowStarted(row);
    m_status->setText(status);
    // From the last film on, the button is disabled and the run can no longer be stopped with it.
    if (lastFilm)
        m_abort->setEnabled(false);
}

void RenameProgressWindow::progress(int percent)
{
    m_bar->setValue(percent);
}

void RenameProgressWindow::finished(bool anyChanged, const QList<FilmResult>& results)
{
    emit runFinished(anyChanged);
    const QString report = skippedReport(results);
    // QDialog::accept is called rather than this class's reject, so closing after a finished run
    // sends no abort request. The 600 ms delay leaves the final state on screen briefly.
    if (isVisible())
        QTimer::singleShot(600, this, [this] { QDialog::accept(); });
    if (!report.isEmpty()) {
        // Shown after the run has let go of the film table.
        QTimer::singleShot(0, this, [this, report] {
            Question q;
            q.caption = RenameTexts::Caption.toString();
            q.text = report;
            q.icon = MessageIcon::Information;
            q.buttons = ButtonSet::Ok;
            m_services.prompter.ask(q);
        });
    }
}

void RenameProgressWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only the change into the minimised state emits the signal, not restoring.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        emit minimised();
}

void RenameProgressWindow::reject()
{
    // An abort is requested and signalled only while a run is live; closing an idle window just
    // hides it.
    if (isRunning() && m_worker) {
        m_worker->requestAbort();
        emit abortRequested();
    }
    QDialog::reject();
}

bool Prejmenovat_soubory(FilmList& list, Prompter& prompter, RenameDialog& dialog,
                         RenameProgressWindow& progress, std::function<bool(const QString&)> ignored)
{
    // With no film holding files, the error is shown and the options dialog never opens.
    if (!anyFilmHasFiles(list)) {
        Question q;
        q.caption = RenameTexts::Caption.toString();
        q.text = RenameTexts::NoFiles.toString();
        q.icon = MessageIcon::Error;
        q.buttons = ButtonSet::Ok;
        prompter.ask(q);
        return false;
    }
    // The conditions are checked in order: an unavailable media library or a busy run stops before
    // the dialog is shown.
    if (!mediaLibraryAvailable() || progress.isRunning() || dialog.exec() != QDialog::Accepted)
        return false;
    // The options are read from the dialog only after it was accepted.
    return progress.start(dialog.options(), rowsToRename(list), std::move(ignored));
}

} // namespace vidorka
