/*
 * Checks how a film's files are played, attached and removed, and how the default player is found
 * from the desktop configuration. Xdg builds an isolated XDG tree in a temporary folder with an
 * environment that points only there. MappedHandlers keeps the real parsing of desktop entries but
 * replaces the xdg-mime lookup with a fixed map from MIME type to desktop id. RecordingLauncher
 * records commands instead of starting processes. PlayFixture wires the film list, settings,
 * scripted prompter and chooser, both ignore lists, the handlers and the launcher into one
 * FilmFiles, through which Prehrat, removeEntry and Pridani_souboru are driven.
 */
#include "adding/Playing.h"

#include "adding/DesktopHandlers.h"
#include "adding/FileEntries.h"
#include "adding/IgnoreList.h"
#include "adding/VideoPaths.h"
#include "core/FilmList.h"
#include "core/Settings.h"
#include "support/FilmBuilder.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// A desktop Exec line whose %U sits between "@@u" and "@@" markers. The tests expect each word to
// become its own argument and %U to become the file URL, which is argument 7 counting from 0.
const QString FlatpakExec = u"/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=vlc "
                            u"--file-forwarding org.videolan.VLC @@u %U @@"_s;

// Fully encoded, so spaces, quotes, '&' and non-ASCII letters become percent escapes. This is the
// form the tests expect %u and %U to produce.
QString url(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// A temporary XDG configuration: desktop entries in XDG_DATA_HOME, defaults in mimeapps.list.
struct Xdg
{
    // Removed with the object, together with every entry and list written below it.
    QTemporaryDir dir;
    QString data() const { return dir.path() + u"/data"_s; }
    // Writes a minimal application entry whose Name, which %c expands to, is "Přehrávač". The
    // extra keys go before Exec.
    void entry(const QString& id, const QString& exec, const QString& extra = {})
    {
        test::writeFile(
            data() + u"/applications/"_s + id,
            (u"[Desktop Entry]\nType=Application\nName=Přehrávač\n"_s + extra + u"Exec="_s + exec + u'\n')
                .toUtf8());
    }
    // Each line maps a MIME type to a desktop id in the user's mimeapps.list.
    void defaults(const QString& lines)
    {
        test::writeFile(dir.path() + u"/config/mimeapps.list"_s,
                        (u"[Default Applications]\n"_s + lines).toUtf8());
    }
    // PATH is kept so that xdg-mime and the entry's program can be found. HOME and both XDG homes
    // point into the temporary folder, and both *_DIRS variables point to a folder that does not
    // exist, so no system-wide entries or defaults are seen.
    QProcessEnvironment env() const
    {
        QProcessEnvironment e;
        e.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
        e.insert(u"HOME"_s, dir.path());
        e.insert(u"XDG_DATA_HOME"_s, data());
        e.insert(u"XDG_DATA_DIRS"_s, dir.path() + u"/none"_s);
        e.insert(u"XDG_CONFIG_HOME"_s, dir.path() + u"/config"_s);
        e.insert(u"XDG_CONFIG_DIRS"_s, dir.path() + u"/none"_s);
        return e;
    }
};

// The default applications by type without asking xdg-mime, whose answer depends on the
// programs installed.
class MappedHandlers final : public DesktopHandlers
{
public:
    MappedHandlers(QProcessEnvironment env, QHash<QString, QString> ids)
        : DesktopHandlers(std::move(env)), m_ids(std::move(ids))
    {}
    // An unmapped type gives an empty id, since QHash::value returns a default-constructed string.
    QString defaultDesktopId(const QString& mimeType) const override { return m_ids.value(mimeType); }

private:
    QHash<QString, QString> m_ids;
};

struct RecordingLauncher final : Launcher
{
    QList<LaunchCommand> started;
    // Always reports success, so code that checks the launch result carries on as if a player had
    // started.
    bool start(const LaunchCommand& c) override
    {
        started.append(c);
        return true;
    }
};

// Needs the real xdg-mime, so it is skipped where that tool is absent. The default for mkv names
// the entry, the entry's program is its first Exec word, and avi has no default, so it resolves to
// an empty string. %f becomes the path unchanged.
TEST(DesktopHandlersTest, XdgMimeNamesTheDefaultEntryAndItsExecIsExpanded)
{
    if (QStandardPaths::findExecutable(u"xdg-mime"_s).isEmpty())
        GTEST_SKIP() << "xdg-mime is not installed";
    Xdg xdg;
    // xdg-mime takes an entry only when its program exists.
    xdg.entry(u"prehravac.desktop"_s, u"/bin/echo --play %f"_s);
    xdg.defaults(u"video/x-matroska=prehravac.desktop;\n"_s);
    const DesktopHandlers handlers(xdg.env());
    EXPECT_EQ(handlers.defaultDesktopId(u"video/x-matroska"_s), u"prehravac.desktop"_s);
    EXPECT_EQ(handlers.programForExtension(u"mkv"_s), u"/bin/echo"_s);
    EXPECT_EQ(handlers.programForExtension(u"avi"_s), QString());
    const LaunchCommand c = handlers.commandFor(u"/f/Vetřelec.mkv"_s, {u"/f/Vetřelec.mkv"_s});
    EXPECT_EQ(c.program, u"/bin/echo"_s);
    EXPECT_EQ(c.arguments, (QStringList{u"--play"_s, u"/f/Vetřelec.mkv"_s}));
}

// A path with spaces, '&' and double quotes still arrives as a single URL argument, and the
// program is the first word of the Exec line.
TEST(DesktopHandlersTest, FlatpakEntryGetsTheFileAsAUrlArgument)
{
    Xdg xdg;
    xdg.entry(u"org.videolan.VLC.desktop"_s, FlatpakExec);
    const MappedHandlers handlers(xdg.env(), {{u"video/x-matroska"_s, u"org.videolan.VLC.desktop"_s}});
    const QString film = u"/média/Film s mezerou & \"uvozovkou\".mkv"_s;
    const LaunchCommand c = handlers.commandFor(film, {film});
    EXPECT_EQ(c.program, u"/usr/bin/flatpak"_s);
    EXPECT_EQ(c.arguments,
              (QStringList{u"run"_s, u"--branch=stable"_s, u"--arch=x86_64"_s, u"--command=vlc"_s,
                           u"--file-forwarding"_s, u"org.videolan.VLC"_s, u"@@u"_s, url(film), u"@@"_s}));
}

// Expected expansions of each code: %f gives the first file, %F all files, %u and %U the same as
// URLs. No file code appends every file. %i gives "--icon" plus the icon, %c the Name, %k the
// entry's path, %% a literal '%', and %d an empty argument. A quoted program path may contain
// spaces, and inside quotes a backslash escapes '"' and '$'.
TEST(DesktopHandlersTest, FieldCodes)
{
    struct Case
    {
        QString exec;
        QStringList expected;
    };
    const QStringList files{u"/a b.mkv"_s, u"/c.mkv"_s};
    const QList<Case> cases = {
        {u"p %f"_s, {u"/a b.mkv"_s}},
        {u"p %F"_s, files},
        {u"p %u"_s, {url(u"/a b.mkv"_s)}},
        {u"p %U"_s, {url(u"/a b.mkv"_s), url(u"/c.mkv"_s)}},
        {u"p"_s, files}, // no file code: the files go last
        {u"p %i --x %f"_s, {u"--icon"_s, u"vlc"_s, u"--x"_s, u"/a b.mkv"_s}},
        {u"p --title=%c %k 100%% %d %f"_s,
         {u"--title=Přehrávač"_s, u"/x.desktop"_s, u"100%"_s, u""_s, u"/a b.mkv"_s}},
        {u"\"/opt/my player/p\" \"a \\\"q\\\" \\$x\" %f"_s, {u"a \"q\" $x"_s, u"/a b.mkv"_s}},
    };
    for (const Case& c : cases) {
        const std::optional<QStringList> words = splitExec(c.exec);
        ASSERT_TRUE(words) << c.exec.toStdString();
        // The fields are the split words, the icon "vlc", the entry's Name and the entry's path;
        // the program itself is not among the expected arguments.
        const LaunchCommand command = expandExec({*words, u"vlc"_s, u"Přehrávač"_s, u"/x.desktop"_s}, files);
        EXPECT_EQ(command.arguments, c.expected) << c.exec.toStdString();
    }
    // An unclosed quote makes splitting fail, giving no value at all.
    EXPECT_FALSE(splitExec(u"p \"unclosed"_s));
}

// Index 0 is the first entry, and the result keeps its " (size)|" suffix. An index past the end,
// or an empty Files cell, gives an empty string.
TEST(PlayingTest, CurrentFileWalksTheEntries)
{
    const QString files = u"/a (1)|/b (2)|/c (3)|"_s;
    EXPECT_EQ(Aktualni_soubor(files, 0), u"/a (1)|"_s);
    EXPECT_EQ(Aktualni_soubor(files, 2), u"/c (3)|"_s);
    EXPECT_EQ(Aktualni_soubor(files, 3), QString());
    EXPECT_EQ(Aktualni_soubor(QString(), 0), QString());
}

class PlayFixture : public ::testing::Test
{
protected:
    // avi is mapped to an entry with a relative program name and %U after "--"; mkv is mapped to
    // the FlatpakExec entry.
    PlayFixture()
    {
        xdg.entry(u"vlc.desktop"_s, FlatpakExec);
        xdg.entry(u"mpv.desktop"_s, u"mpv --player-operation-mode=pseudo-gui -- %U"_s);
        settings.razeni_souboru = 1;
    }
    QString path(const QString& rel) const { return m_dir.path() + u'/' + rel; }
    // The '|' is appended to fileEntry's result to make one Files cell item, e.g. "…/A.avi (9)|".
    QString entryOf(const QString& rel, int size) const { return fileEntry(path(rel), quint64(size)) + u'|'; }
    int addFilm(const QString& files, bool series = false)
    {
        return films.appendFilm(test::film(
            {{Col::Title, u"Vetřelec"_s}, {Col::Files, files}, {Col::Serial, series ? u"1"_s : u"0"_s}}));
    }

    QTemporaryDir m_dir;
    Xdg xdg;
    // Declared after xdg, so xdg's folder exists when its environment is taken here.
    MappedHandlers handlers{
        xdg.env(), {{u"video/x-matroska"_s, u"vlc.desktop"_s}, {u"video/x-msvideo"_s, u"mpv.desktop"_s}}};
    test::TestClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 0))};
    FilmList films{clock};
    Settings settings;
    test::ScriptedPrompter prompter;
    test::ScriptedFileChooser chooser;
    IgnoreList ignore;
    QStringList ignoredMissing;
    RecordingLauncher launcher;
    // Declared last because it keeps references to every member above it.
    FilmFiles files{films, settings, prompter, chooser, ignore, ignoredMissing, handlers, launcher};
};

// planPlay picks an action for entry 0. An empty cell asks to attach a file, an existing avi opens
// with the avi player, a Blu-ray folder and a DVD index file open with the mkv player, a missing
// file asks what to do, and an unknown extension has no player.
TEST_F(PlayFixture, PlayDecisionTable)
{
    test::writeFile(path(u"Alien.avi"_s), "x");
    test::writeFile(path(u"Alien.xyzzy"_s), "x");
    test::writeFile(path(u"Blu/BDMV/index.bdmv"_s), "x");
    test::writeFile(path(u"Dvd/VIDEO_TS/VIDEO_TS.IFO"_s), "x");
    const QString bd = path(u"Blu/BDMV"_s);
    struct Case
    {
        QString files;
        PlayAction action;
        QString program;
        QStringList arguments;
    };
    const QList<Case> cases = {
        {QString(), PlayAction::AskAttach, {}, {}},
        {entryOf(u"Alien.avi"_s, 1),
         PlayAction::Open,
         u"mpv"_s,
         {u"--player-operation-mode=pseudo-gui"_s, u"--"_s, url(path(u"Alien.avi"_s))}},
        {entryOf(u"Blu/BDMV"_s, 1), PlayAction::Open, u"/usr/bin/flatpak"_s, {}},
        {entryOf(u"Dvd/VIDEO_TS/VIDEO_TS.IFO"_s, 1), PlayAction::Open, u"/usr/bin/flatpak"_s, {}},
        {entryOf(u"Gone.avi"_s, 1), PlayAction::AskMissing, {}, {}},
        {entryOf(u"Alien.xyzzy"_s, 1), PlayAction::NoPlayer, {}, {}}, // nothing registered for it
    };
    for (const Case& c : cases) {
        // Only the program is compared for the disc cases, because their arguments are checked
        // separately below.
        const PlayPlan plan = planPlay(test::film({{Col::Files, c.files}}), 0, handlers);
        EXPECT_EQ(plan.action, c.action) << c.files.toStdString();
        EXPECT_EQ(plan.command.program, c.program) << c.files.toStdString();
        if (!c.arguments.isEmpty()) {
            EXPECT_EQ(plan.command.arguments, c.arguments);
        }
    }
    // Blu-ray and DVD go to the program for mkv: "…/BDMV/index.bdmv" and the DVD's folder.
    EXPECT_EQ(
        planPlay(test::film({{Col::Files, entryOf(u"Blu/BDMV"_s, 1)}}), 0, handlers).command.arguments.at(7),
        url(bd + u"/index.bdmv"_s));
    EXPECT_EQ(planPlay(test::film({{Col::Files, entryOf(u"Dvd/VIDEO_TS/VIDEO_TS.IFO"_s, 1)}}), 0, handlers)
                  .command.arguments.at(7),
              url(path(u"Dvd/VIDEO_TS"_s)));
}

// Playing entry 1 launches B. Only with uprednostnit_prehrane set does B move to the front (A and
// C keep their order), the list get marked changed and filesChanged come back true. Playing an
// entry that is already first changes nothing. No question is ever asked.
TEST_F(PlayFixture, PlayingTheSecondFilePromotesItWhenAsked)
{
    for (const char* name : {"A.avi", "B.avi", "C.avi"})
        test::writeFile(path(QString::fromLatin1(name)), "x");
    const QString abc = entryOf(u"A.avi"_s, 9) + entryOf(u"B.avi"_s, 5) + entryOf(u"C.avi"_s, 1);
    const int row = addFilm(abc);
    // The launched command's last argument is B's URL, from the %U at the end of the avi entry's
    // Exec line.
    FilmFiles::PlayResult r = files.Prehrat(row, 1);
    EXPECT_TRUE(r.played);
    EXPECT_EQ(films.cell(row, Col::Files), abc);
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(launcher.started[0].arguments.last(), url(path(u"B.avi"_s)));

    settings.uprednostnit_prehrane = true;
    films.Prepnout_zmeneno(false);
    r = files.Prehrat(row, 1);
    EXPECT_TRUE(r.filesChanged);
    EXPECT_EQ(films.cell(row, Col::Files),
              entryOf(u"B.avi"_s, 5) + entryOf(u"A.avi"_s, 9) + entryOf(u"C.avi"_s, 1));
    EXPECT_TRUE(films.listModified());
    EXPECT_FALSE(files.Prehrat(row, 0).filesChanged);
    EXPECT_TRUE(prompter.questions().isEmpty());
}

// The NoPlayer case shows an Ok-only message and launches nothing.
TEST_F(PlayFixture, WithoutAPlayerItSaysSoAndNothingCountsAsPlayed)
{
    test::writeFile(path(u"Alien.xyzzy"_s), "x");
    const int row = addFilm(entryOf(u"Alien.xyzzy"_s, 1));
    prompter.addAnswer(Answer::Ok);
    const FilmFiles::PlayResult r = files.Prehrat(row, 0);
    EXPECT_FALSE(r.played);
    EXPECT_TRUE(launcher.started.isEmpty());
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].text, u"Pro tento typ souboru není nainstalovaný žádný přehrávač"_s);
    EXPECT_EQ(prompter.questions()[0].buttons, ButtonSet::Ok);
}

// Both answers are No, so the chooser is never used and nothing is launched. The question's
// wording differs for a film and for a series, and the dialog uses the error icon.
TEST_F(PlayFixture, WithoutFilesItAsksToAttachOne)
{
    const int film = addFilm(QString());
    const int series = addFilm(QString(), true);
    prompter.addAnswer(Answer::No);
    prompter.addAnswer(Answer::No);
    EXPECT_FALSE(files.Prehrat(film, 0).played);
    files.Prehrat(series, 0);
    ASSERT_EQ(prompter.questions().size(), 2);
    EXPECT_EQ(prompter.questions()[0].caption, u"Přidání souboru"_s);
    EXPECT_EQ(prompter.questions()[0].icon, MessageIcon::Error);
    EXPECT_EQ(prompter.questions()[0].text,
              u"K filmu není přiřazen žádný soubor. Přejete si nějaký přiřadit?"_s);
    EXPECT_EQ(prompter.questions()[1].text,
              u"K seriálu není přiřazen žádný soubor. Přejete si nějaký přiřadit?"_s);
    EXPECT_TRUE(launcher.started.isEmpty());
}

// The missing-file question offers three buttons: 0 erases the entry, 1 replaces it through the
// chooser, and 2 cancels. A cancelled choice and a cancel both leave the cell as it was, and a
// replacement stores the new file with its real size of 5.
TEST_F(PlayFixture, MissingFileIsErasedOrReplaced)
{
    test::writeFile(path(u"New.avi"_s), "12345");
    const QString gone = entryOf(u"Gone.avi"_s, 3);
    const int row = addFilm(gone);
    // "&Nahradit" and a cancelled choice keep the entry.
    prompter.addAnswer(1);
    chooser.addAnswer(std::nullopt);
    files.Prehrat(row, 0);
    const Question& q = prompter.questions()[0];
    EXPECT_EQ(q.caption, u"Vymazání či nahrazení souboru"_s);
    EXPECT_EQ(q.text, u"Daný soubor neexistuje ("_s + path(u"Gone.avi"_s) +
                          u").\nChcete jej vymazat ze seznamu souborů či nahradit jiným?"_s);
    EXPECT_EQ(q.captions, (QStringList{u"&Vymazat"_s, u"&Nahradit"_s, u"&Storno"_s}));
    EXPECT_EQ(films.cell(row, Col::Files), gone);

    prompter.addAnswer(1);
    chooser.addAnswer(path(u"New.avi"_s));
    files.Prehrat(row, 0);
    EXPECT_EQ(films.cell(row, Col::Files), entryOf(u"New.avi"_s, 5));

    // Put back because the replacement above overwrote the missing entry.
    films.setCell(row, Col::Files, gone);
    prompter.addAnswer(2);
    files.Prehrat(row, 0);
    EXPECT_EQ(films.cell(row, Col::Files), gone);
    prompter.addAnswer(0);
    files.Prehrat(row, 0);
    EXPECT_EQ(films.cell(row, Col::Files), QString());
}

// removeEntry(row, index, delete). Without delete the entry goes but the file stays, and its path
// also leaves the ignored-missing list. With delete the file on disk is removed as well. On an
// empty cell the call returns false.
TEST_F(PlayFixture, DeleteKeepsTheFileShiftDeleteRemovesIt)
{
    test::writeFile(path(u"A.avi"_s), "x");
    test::writeFile(path(u"B.avi"_s), "x");
    test::writeFile(path(u"Dvd/VIDEO_TS.IFO"_s), "x");
    const int row = addFilm(entryOf(u"A.avi"_s, 2) + entryOf(u"B.avi"_s, 1));
    ignoredMissing = {path(u"B.avi"_s)};
    EXPECT_TRUE(files.removeEntry(row, 1, false));
    EXPECT_EQ(films.cell(row, Col::Files), entryOf(u"A.avi"_s, 2));
    EXPECT_TRUE(QFileInfo::exists(path(u"B.avi"_s)));
    EXPECT_TRUE(ignoredMissing.isEmpty());

    EXPECT_TRUE(files.removeEntry(row, 0, true));
    EXPECT_EQ(films.cell(row, Col::Files), QString());
    EXPECT_FALSE(QFileInfo::exists(path(u"A.avi"_s)));
    EXPECT_FALSE(files.removeEntry(row, 0, true));

    // A DVD's index file alone is never deleted.
    films.setCell(row, Col::Files, entryOf(u"Dvd/VIDEO_TS.IFO"_s, 1));
    EXPECT_TRUE(files.removeEntry(row, 0, true));
    EXPECT_TRUE(QFileInfo::exists(path(u"Dvd/VIDEO_TS.IFO"_s)));
}

// Choosing a file the film already has asks, with the information icon, whether to choose another;
// Yes opens the chooser again. B.mkv (5 bytes) goes in ahead of A.avi (3 bytes). Choosing a
// Blu-ray index.bdmv stores the BDMV folder with size 7, which goes first. A file that is not a
// video, or one on the ignore list, is refused with an Ok message and leaves the cell as it was,
// making three questions in all.
TEST_F(PlayFixture, AttachingAFile)
{
    test::writeFile(path(u"A.avi"_s), "123");
    test::writeFile(path(u"B.mkv"_s), "12345");
    test::writeFile(path(u"note.txt"_s), "x");
    test::writeFile(path(u"Blu/BDMV/index.bdmv"_s), "1234567");
    const int row = addFilm(entryOf(u"A.avi"_s, 3));
    // The film's own file again: Yes lets the user choose another.
    chooser.addAnswer(path(u"A.avi"_s));
    prompter.addAnswer(Answer::Yes);
    chooser.addAnswer(path(u"B.mkv"_s));
    EXPECT_TRUE(files.Pridani_souboru(row));
    EXPECT_EQ(prompter.questions()[0].text,
              u"Zvolený soubor je již k filmu přiřazen. Přejete si zvolit jiný?"_s);
    EXPECT_EQ(prompter.questions()[0].icon, MessageIcon::Information);
    // The chooser is offered the video file filter.
    EXPECT_EQ(chooser.requests()[0].filter, VideoFileFilter.toString());
    EXPECT_EQ(films.cell(row, Col::Files), entryOf(u"B.mkv"_s, 5) + entryOf(u"A.avi"_s, 3));

    chooser.addAnswer(path(u"Blu/BDMV/index.bdmv"_s));
    EXPECT_TRUE(files.Pridani_souboru(row));
    EXPECT_TRUE(films.cell(row, Col::Files).startsWith(entryOf(u"Blu/BDMV"_s, 7)));

    // Not a video, or ignored: nothing is inserted and the user is told.
    const QString before = films.cell(row, Col::Files);
    chooser.addAnswer(path(u"note.txt"_s));
    prompter.addAnswer(Answer::Ok);
    EXPECT_FALSE(files.Pridani_souboru(row));
    test::writeFile(path(u"C.avi"_s), "x");
    ignore.add(path(u"C.avi"_s));
    chooser.addAnswer(path(u"C.avi"_s));
    prompter.addAnswer(Answer::Ok);
    EXPECT_FALSE(files.Pridani_souboru(row));
    EXPECT_EQ(films.cell(row, Col::Files), before);
    EXPECT_EQ(prompter.questions().size(), 3);
}

// The file's modification time is set to a local date and time and must come back unchanged; a
// path that does not exist gives an invalid date.
TEST(PlayingTest, FileDateIsTheLocalLastWriteTime)
{
    QTemporaryDir dir;
    const QString file = dir.path() + u"/a.avi"_s;
    test::writeFile(file, "x");
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(Datum_souboru(file), when);
    EXPECT_FALSE(Datum_souboru(dir.path() + u"/none"_s).isValid());
}

} // namespace
