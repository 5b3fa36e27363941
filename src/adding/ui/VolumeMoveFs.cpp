#include "adding/ui/VolumeMoveFs.h"

#include "adding/CrossDeviceMove.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace vidorka {

bool VolumeMoveFs::sameVolume(const QString& path, const QString& folder)
{
    struct stat a = {};
    struct stat b = {};
    if (::lstat(QFile::encodeName(path).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(folder).constData(), &b) != 0)
        return true; // let the rename report what is wrong
    return a.st_dev == b.st_dev;
}

bool VolumeMoveFs::move(const QString& from, const QString& to, QString* error)
{
    if (sameVolume(from, folderOf(to)))
        return m_disk.move(from, to, error);
    return copyAcross(from, to, error);
}

bool VolumeMoveFs::copyAcross(const QString& from, const QString& to, QString* error)
{
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    MoveOutcome outcome = MoveOutcome::Failed;
    QString reason;
    std::thread worker([&] {
        outcome = moveAcrossVolumes(from, to, &reason, [&](qint64 d, qint64 t) {
            done = d;
            total = t;
            return !cancel.load();
        });
        finished = true;
    });

    // A copy of a film takes long: the program stays responsive and the copy can be stopped.
    QProgressDialog progress(QStringLiteral("Probíhá přesouvání na jiný disk..."), QStringLiteral("Storno"),
                             0, 1000, m_parent);
    progress.setWindowTitle(QStringLiteral("Přesouvání"));
    progress.setAccessibleName(QStringLiteral("Přesouvání"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(300);
    while (!finished.load()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        const qint64 t = total.load();
        progress.setValue(t > 0 ? int(done.load() * 1000 / t) : 0);
        if (progress.wasCanceled())
            cancel = true;
    }
    worker.join();
    progress.reset();
    if (outcome == MoveOutcome::Moved)
        return true;
    if (error)
        *error = reason;
    return false;
}

} // namespace vidorka
