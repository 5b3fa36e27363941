/*
 * Start-up and close helpers: cleaning the data folder, choosing what to open from the arguments
 * and settings, and turning the stored window geometry into a placement and back. startPlacement
 * and capturePlacement are inverses around StoredWidthExtra, and saveSettingsOnClose repeats the
 * caller's write until it succeeds or the user gives up.
 */
#include "core/Startup.h"

#include "core/DataDir.h"
#include "core/Prompter.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace vidorka {

void prepareDataFolder(const QString& dataDir)
{
    const QDir dir(dataDir);
    QFile::remove(dir.filePath(QString::fromUtf16(DataFiles::ErrorLog)));

    const QString posters = QString::fromUtf16(DataFiles::Posters);
    const QString oldPosters = QString::fromUtf16(DataFiles::PostersOld);
    if (QFileInfo(dir.filePath(oldPosters)).isDir())
        QDir(dataDir).rename(oldPosters, posters);

    const QDir posterDir(dir.filePath(posters));
    // Only files directly in the poster folder are listed, so subfolders and their contents are
    // not touched; hidden and system files are included.
    const QFileInfoList files = posterDir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : files) {
        if (f.size() == 0)
            QFile::remove(f.absoluteFilePath());
    }
}

StartChoice Spousteni(const QStringList& arguments, const Settings& settings, bool firstStart)
{
    // A list given on the command line wins over every setting; the suffix check ignores case.
    if (!arguments.isEmpty() && arguments.first().endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return {StartAction::OpenList, arguments.first()};
    if (!settings.vybrat_seznam && !settings.seznam.isEmpty())
        return {StartAction::OpenList, settings.seznam};
    if (firstStart)
        return {StartAction::Wizard, {}};
    if (settings.vybrat_seznam) {
        const QString& recent = settings.seznamy;
        const qsizetype bar = recent.indexOf(u'|');
        // There is exactly one recent entry when its "|" is the last character: "/a/Moje.xls|"
        // opens "/a/Moje.xls"; with more entries the dialog opens.
        if (bar >= 0 && bar == recent.size() - 1)
            return {StartAction::OpenList, recent.left(bar)};
        if (bar >= 0)
            return {StartAction::OpenListDialog, {}};
    }
    return {};
}

WindowPlacement startPlacement(const Settings& s, const ScreenGeometry& screen)
{
    WindowPlacement p;
    QRect r(0, 0, DefaultWindowWidth, DefaultWindowHeight);

    if (!s.pamatovat_pozici) {
        const QRect& area = screen.workArea;
        // Centres the window, but never left of or above the work area: an area of 1920×1040 at
        // 0,0 gives left 418 and top 156.
        r.moveLeft(std::max(area.left(), area.left() + (area.width() - r.width()) / 2));
        r.moveTop(std::max(area.top(), area.top() + (area.height() - r.height()) / 2));
    }
    if (!s.pamatovat_pozici && !s.pamatovat_velikost) {
        p.normal = r;
        return p;
    }
    if (s.pamatovat_pozici)
        r.moveTopLeft(QPoint(s.pozice_x, s.pozice_y));
    if (s.pamatovat_velikost) {
        // The stored width includes 12 px extra, so 1296 gives 1284; a stored width below 1084
        // keeps the default width.
        if (s.velikost_x > DefaultWindowWidth - 1)
            r.setWidth(s.velikost_x - StoredWidthExtra);
        const int maxHeight = screen.screenHeight - screen.taskbarHeight;
        // Height is clamped to at least 560 and at most the screen minus the taskbar: 400 gives
        // 560, and 1200 on a 1080 screen with a 40 px taskbar gives 1040.
        r.setHeight(std::min(std::max(s.velikost_y, MinimumWindowHeight), maxHeight));
    } else {
        r.setSize(QSize(DefaultWindowWidth, DefaultWindowHeight));
    }
    p.normal = r;
    p.maximised = s.stav_okna == 1;
    return p;
}

void capturePlacement(Settings& s, const WindowPlacement& p)
{
    s.pozice_x = p.normal.left();
    s.pozice_y = p.normal.top();
    // Adds back the 12 px that startPlacement removes, so a width of 1284 is stored as 1296 and
    // restored as 1284.
    s.velikost_x = p.normal.width() + StoredWidthExtra;
    s.velikost_y = p.normal.height();
    s.stav_okna = p.maximised ? 1 : 0;
}

bool saveSettingsOnClose(Prompter& prompter, const std::function<bool()>& writeAll)
{
    return retryUntilDone(prompter, QStringLiteral("Uložení nastavení"),
                          QStringLiteral("Nepodařilo se uložit nastavení. Přejete si to zkusit znovu?"),
                          writeAll);
}

} // namespace vidorka
