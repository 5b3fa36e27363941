/*
 * Starts the GUI test run: it chooses the offscreen platform, optionally with one screen of a
 * given size, creates the QApplication and runs all gtest tests.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// VIDORKA_TEST_SCREEN=WIDTHxHEIGHT gives the offscreen platform one screen of that size, so windows
// can be measured against the screens people have.
QByteArray offscreenPlatform()
{
    const QByteArray screen = qgetenv("VIDORKA_TEST_SCREEN");
    const QList<QByteArray> size = screen.split('x');
    // Anything but two positive numbers, e.g. "1920" or "0x768", falls back to the default
    // offscreen screen.
    if (size.size() != 2 || size[0].toInt() <= 0 || size[1].toInt() <= 0)
        return "offscreen";
    // The process id keeps concurrent test runs from writing the same config file.
    const QString path = QDir::temp().filePath(
        QStringLiteral("vidorka-screen-%1.json").arg(QCoreApplication::applicationPid()));
    QFile config(path);
    if (!config.open(QIODevice::WriteOnly))
        return "offscreen";
    config.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [)"
                 R"({"name": "Screen", "x": 0, "y": 0, "width": )" +
                 size[0] + R"(, "height": )" + size[1] +
                 R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return "offscreen:configfile=" + QFile::encodeName(path);
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, since the platform plugin is chosen when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", offscreenPlatform());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
