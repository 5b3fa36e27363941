/*
 * Builds the main window's environment from the fixture's own clock, secrets, prompter and
 * chooser. It writes list files into the temporary folder and waits for the window to finish
 * starting.
 */
#include "support/WindowFixture.h"

#include "app/ui/Vidorka_f.h"
#include "core/ListIo.h"
#include "support/FilmBuilder.h"

#include <QDir>
#include <QTest>

namespace vidorka::test {

QString WindowFixture::dataDir() const
{
    return tmp.path() + QStringLiteral("/data/");
}

QString WindowFixture::settingsPath() const
{
    return dataDir() + QStringLiteral("Vidorka.ini");
}

AppEnvironment WindowFixture::env(const QStringList& arguments)
{
    QDir().mkpath(dataDir());
    AppEnvironment e;
    e.dataDir = dataDir();
    e.clock = &clock;
    e.secrets = &secrets;
    e.prompter = &prompter;
    e.chooser = &chooser;
    e.arguments = arguments;
    return e;
}

QString WindowFixture::writeList(const QString& name, const QStringList& titles)
{
    std::vector<FilmRecord> films;
    for (const QString& title : titles) {
        // Numbered from films.size() + 1, so the titles get addresses ending in 1, 2, 3, ….
        const QString url = QStringLiteral("https://csfd.example/film/%1").arg(films.size() + 1);
        films.push_back(film({{Col::Title, title}, {Col::Url, url}}));
    }
    const QString path = tmp.filePath(name);
    EXPECT_TRUE(writeListFile(path, films));
    return path;
}

void WindowFixture::waitUntilOpened(TForm1& window)
{
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Each poll steps the test clock by 100 ms so the window's delayed calls can run;
            // qWaitFor handles events between polls and gives up after 5 s.
            clock.advance(100);
            return window.startupFinished() && window.isEnabled();
        },
        5000));
}

} // namespace vidorka::test
