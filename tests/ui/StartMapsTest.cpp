/*
 * Checks that a start maps no heavy library, and that opening the export window then loads the web
 * engine. It does this by reading this process's /proc/self/maps. mapped() returns each mapped
 * file path, once, that contains any of the given parts. The window test calls it after the list
 * has finished opening and again after showing the export window. A second test runs ldd on both
 * programs to check that neither links those libraries.
 */
#include "app/ui/Vidorka_f.h"
#include "output/ui/Tisk_f.h"
#include "support/WindowFixture.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Libraries a start must not map: the web engine and what it brings (Qt Quick, QML, Qt PDF) and
// an OpenGL driver (Mesa's, with LLVM).
const QStringList HeavyLibraries = {u"libQt6WebEngine"_s, u"libQt6Quick"_s, u"libQt6Qml"_s,
                                    u"libQt6Pdf"_s,       u"_dri.so"_s,     u"libGLX_mesa"_s,
                                    u"libEGL_mesa"_s,     u"libLLVM"_s,     u"libgallium"_s};

// The files this process maps that name one of the parts.
QStringList mapped(const QStringList& parts)
{
    // An unreadable map yields one marker entry, so the empty check at start fails instead of
    // passing.
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {u"(no /proc/self/maps)"_s};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // Lines without a slash, such as anonymous mappings, are skipped; the path runs from the
        // first slash to the end of the line.
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString file = QString::fromLocal8Bit(line.mid(slash));
        for (const QString& part : parts) {
            // A file mapped in several segments appears on several lines, and this check keeps it
            // once.
            if (file.contains(part) && !found.contains(file))
                found.append(file);
        }
    }
    return found;
}

struct StartMapsTest : test::WindowFixture
{
};

} // namespace

TEST_F(StartMapsTest, TheWebEngineIsMappedOnlyWhenTheExportFirstOpens)
{
    const QString list = writeList(u"Filmy.xls"_s, {u"Pelíšky"_s, u"Obecná škola"_s});
    TForm1 window(env({list}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Waits for the list to open, so whatever opening it loads is already mapped when checked.
    waitUntilOpened(window);
    const QStringList atStart = mapped(HeavyLibraries);
    EXPECT_TRUE(atStart.isEmpty()) << atStart.join(u' ').toStdString();

    Tisk_f* exportWindow = window.exportWindow();
    exportWindow->show();
    const QStringList opened = mapped({u"libQt6WebEngineCore"_s, u"libvidorka-webexport"_s});
    // The web engine core and the web export library must both be mapped just after show.
    EXPECT_EQ(opened.size(), 2) << opened.join(u' ').toStdString();
    // Allows up to 60 s for the page to load and enable printing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return exportWindow->printButton()->isEnabled(); }, 60000));
    EXPECT_TRUE(exportWindow->view()->isVisible());
    exportWindow->closeButton()->click();
}

TEST(StartLinksTest, NeitherProgramLinksWhatItLoadsOnDemand)
{
    // The command line needs no fonts either, except in the commands that load them.
    const std::vector<std::pair<QString, QStringList>> programs = {
        {QStringLiteral(VIDORKA_PROGRAM_PATH), HeavyLibraries},
        {QStringLiteral(VIDORKA_CLI_PATH), HeavyLibraries + QStringList{u"libQt6Gui"_s, u"libQt6Widgets"_s}},
    };
    for (const auto& [program, heavy] : programs) {
        QProcess ldd;
        ldd.start(u"ldd"_s, {program});
        ASSERT_TRUE(ldd.waitForFinished(60000));
        const QString linked = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        // If ldd printed nothing, every check below would pass, so Qt Core must appear first.
        ASSERT_TRUE(linked.contains(u"libQt6Core"_s)) << program.toStdString();
        for (const QString& library : heavy)
            EXPECT_FALSE(linked.contains(library))
                << program.toStdString() << " links " << library.toStdString();
    }
}
