// Every save, broken at each of its file calls in turn: after the fault the folder holds each
// file as it was or as the save meant to leave it, never a mix and never a stray temporary file,
// and the failure is reported with the system's reason.

#include "FakeUpdateHost.h"
#include "TestKeys.h"
#include "core/Backups.h"
#include "core/FileOps.h"
#include "core/FilmList.h"
#include "core/ListFile.h"
#include "core/ListIo.h"
#include "core/ListNames.h"
#include "core/Prompter.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "output/Templates.h"
#include "support/FileFaults.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"
#include "sync/SyncChain.h"
#include "update/Taktualizace.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vidorka;
using namespace Qt::StringLiterals;
using test::FileFaults;
using Call = FileOps::Call;

namespace {

// Answers every question with its cancel button (no retry) and keeps the texts.
struct DecliningPrompter final : Prompter
{
    QStringList texts;
    int ask(const Question& q) override
    {
        texts << q.text;
        if (q.buttons == ButtonSet::YesNoCancel)
            return Answer::Cancel;
        return q.buttons == ButtonSet::YesNo ? Answer::No : q.cancelButton < 0 ? 0 : q.cancelButton;
    }
};

// What a save reported: whether it says it succeeded, and the texts it showed or returned.
struct Outcome
{
    bool saved = false;
    QStringList reports;
};

using Snapshot = QMap<QString, QByteArray>;

Snapshot snapshot(const QString& root)
{
    Snapshot files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Companion and backup names carry the list's path, and so the folder's random name.
        files.insert(QDir(root).relativeFilePath(path).replace(QFileInfo(root).fileName(), u"FOLDER"_s),
                     test::readFile(path));
    }
    return files;
}

FilmRecord film(const QString& title)
{
    FilmRecord f;
    f[Col::Title] = title;
    f[Col::Year] = u"1999"_s;
    f[Col::Watched] = u"0"_s;
    f[Col::Url] = u"https://csfd.example/film/"_s + QString::number(qHash(title) % 100000);
    return f;
}

std::vector<FilmRecord> films(int count, const QString& prefix)
{
    std::vector<FilmRecord> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(film(prefix + u" Žluťoučký kůň "_s + QString::number(i)));
    return rows;
}

// One save path: prepare puts the old files into a fresh folder, save runs the save there.
struct SavePath
{
    const char* name;
    std::function<void(const QString& dir)> prepare;
    std::function<Outcome(const QString& dir)> save;
    // Whether the save gives a reason, with the system's words, when it fails; the others report
    // only their failure.
    bool reportsReason = true;
};

// The list with its companions and its backup, saved as the program saves it.
Outcome saveList(const QString& dir)
{
    test::TestClock clock{QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0))};
    DecliningPrompter prompter;
    test::ScriptedFileChooser chooser;
    Settings settings;
    FilmList list{clock};
    ListFile lists{list, settings, dir + u"/data"_s, clock, prompter, chooser};
    lists.setListToOpen(dir + u"/filmy.xls"_s);
    EXPECT_TRUE(lists.Otevrit(true));
    lists.finishOpen();
    for (const FilmRecord& f : films(3, u"nový"_s))
        list.insertFilm(list.filmCount() + 1, f);
    list.Prepnout_zmeneno(true);
    lists.companions().list(Companion::Ignored).append(u"/filmy/nový.avi"_s);
    lists.companions().list(Companion::WatchedFolders).clear();
    const std::vector<FilmRecord> before = list.films();

    Outcome out;
    out.saved = lists.Ulozit(SaveMode::Silent);
    out.reports = prompter.texts;
    // Nothing in memory is lost, saved or not.
    EXPECT_EQ(list.films().size(), before.size());
    EXPECT_EQ(list.listModified(), !out.saved);
    return out;
}

void prepareList(const QString& dir)
{
    QString error;
    ASSERT_TRUE(writeListFile(dir + u"/filmy.xls"_s, films(40, u"starý"_s), &error)) << error.toStdString();
    const QString list = dir + u"/filmy.xls"_s;
    test::writeFile(companionPath(dir + u"/data"_s, Companion::Ignored, list),
                    "\xEF\xBB\xBF/filmy/a.avi\r\n");
    test::writeFile(companionPath(dir + u"/data"_s, Companion::WatchedFolders, list),
                    "\xEF\xBB\xBF/filmy\r\n");
}

QString backupFolder(const QString& dir)
{
    return dir + u"/data/"_s + QString::fromUtf16(BackupFolderName);
}

Outcome withReason(bool saved, const QString& reason)
{
    Outcome out;
    out.saved = saved;
    if (!reason.isEmpty())
        out.reports << reason;
    return out;
}

std::vector<SavePath> savePaths()
{
    std::vector<SavePath> paths;
    paths.push_back({"list", prepareList, saveList});
    paths.push_back(
        {"backup restore",
         [](const QString& dir) {
             prepareList(dir);
             test::writeFile(backupFolder(dir) + u"/zaloha.xls"_s, test::readFile(dir + u"/filmy.xls"_s));
             QString error;
             ASSERT_TRUE(writeListFile(dir + u"/filmy.xls"_s, films(2, u"jiný"_s), &error));
         },
         [](const QString& dir) {
             test::TestClock clock{QDateTime(QDate(2026, 5, 1), QTime(10, 0))};
             DecliningPrompter prompter;
             Backups backups(dir + u"/data"_s, clock, prompter);
             QString error;
             const bool ok = backups.copyBackupOver(u"zaloha.xls"_s, dir + u"/filmy.xls"_s, &error);
             return withReason(ok, error);
         }});
    paths.push_back(
        {"settings",
         [](const QString& dir) {
             test::writeFile(dir + u"/Vidorka.ini"_s, "[Jiné]\r\nklíč=1\r\n[Nastaveni]\r\nseznam=a.xls\r\n");
         },
         [](const QString& dir) {
             MemorySecretStore secrets;
             Settings settings;
             settings.seznam = u"/filmy/nový seznam.xls"_s;
             QString error;
             const bool ok = SettingsFile::write(dir + u"/Vidorka.ini"_s, settings, secrets, &error);
             return withReason(ok, error);
         }});
    paths.push_back(
        {"template",
         [](const QString& dir) {
             TemplatePair pair{RichDocument(u"starý %Název%"_s, {}), RichDocument(u"---"_s, {})};
             ASSERT_TRUE(writeTemplate(dir + u'/', u"Moje"_s, pair));
         },
         [](const QString& dir) {
             TemplatePair pair{RichDocument(u"nový %Název% (%Rok%)"_s, {}), RichDocument(u"==="_s, {})};
             return withReason(writeTemplate(dir + u'/', u"Moje"_s, pair), {});
         },
         false});
    paths.push_back({"sync memory",
                     [](const QString& dir) {
                         ASSERT_TRUE(sync::writeSyncMemory(dir + u"/sync/filmy.txt"_s, {{u"1"_s, u"a"_s}}));
                     },
                     [](const QString& dir) {
                         const sync::SyncMemory memory{{u"1"_s, u"b"_s}, {u"22"_s, u"c"_s}};
                         return withReason(sync::writeSyncMemory(dir + u"/sync/filmy.txt"_s, memory), {});
                     },
                     false});
    // Posters and photos, of the loader and of the synchronisation, are written by this call.
    paths.push_back(
        {"poster",
         [](const QString& dir) { test::writeFile(dir + u"/plakaty/1.jpg"_s, QByteArray(70000, 'o')); },
         [](const QString& dir) {
             QString error;
             const bool ok = writeFileSafely(dir + u"/plakaty/1.jpg"_s, QByteArray(150000, 'n'), &error);
             return withReason(ok, error);
         }});
    return paths;
}

int errorFor(Call call)
{
    return call == Call::Write || call == Call::Create ? ENOSPC : EIO;
}

// Each file is as it was or as the save leaves it; anything else (a temporary file, a mix) is
// reported with its name.
void expectOldOrNew(const Snapshot& old, const Snapshot& expected, const Snapshot& now, bool leftoversAllowed,
                    const std::string& where)
{
    QStringList names = old.keys() + expected.keys() + now.keys();
    names.removeDuplicates();
    for (const QString& name : names) {
        const bool inOld = old.contains(name), inNew = expected.contains(name), inNow = now.contains(name);
        if (!inOld && !inNew) {
            EXPECT_TRUE(leftoversAllowed) << where << ": stray file " << name.toStdString();
            continue;
        }
        const bool asBefore = inOld ? inNow && now[name] == old[name] : !inNow;
        const bool asAfter = inNew ? inNow && now[name] == expected[name] : !inNow;
        EXPECT_TRUE(asBefore || asAfter) << where << ": " << name.toStdString() << " is a mix";
    }
}

class SaveFaults : public ::testing::TestWithParam<SavePath>
{
protected:
    // The fault-free run: what the save leaves and how many calls of each kind it makes.
    void reference()
    {
        QTemporaryDir dir;
        GetParam().prepare(dir.path());
        old = snapshot(dir.path());
        FileFaults counter;
        const Outcome out = GetParam().save(dir.path());
        ASSERT_TRUE(out.saved) << out.reports.join(u" | "_s).toStdString();
        expected = snapshot(dir.path());
        ASSERT_NE(old, expected);
        for (int kind = 0; kind < FileOps::CallKinds; ++kind)
            counts[kind] = counter.count(Call(kind));
    }

    Snapshot old, expected;
    int counts[FileOps::CallKinds] = {};
};

TEST_P(SaveFaults, EveryFailedCallLeavesOldOrNewFilesAndSaysWhy)
{
    reference();
    const SavePath& path = GetParam();
    int runs = 0;
    for (int kind = 0; kind < FileOps::CallKinds; ++kind) {
        for (int n = 1; n <= counts[kind]; ++n, ++runs) {
            const std::string where =
                std::string(path.name) + ", " + test::callName(Call(kind)) + " #" + std::to_string(n);
            QTemporaryDir dir;
            path.prepare(dir.path());
            const int error = errorFor(Call(kind));
            Outcome out;
            {
                FileFaults faults(FileFaults::Fault{Call(kind), n, error, false});
                out = path.save(dir.path());
                EXPECT_TRUE(faults.fired()) << where;
            }
            const Snapshot now = snapshot(dir.path());
            // A temporary file may stay only where removing it was the failing call.
            expectOldOrNew(old, expected, now, Call(kind) == Call::Remove, where);
            if (now == expected)
                continue;
            // Whatever stayed as it was is reported (a question, a reason, or the save's false),
            // with the system's words for the fault where the save gives a reason.
            EXPECT_TRUE(!out.saved || !out.reports.isEmpty()) << where;
            if (path.reportsReason && !out.saved) {
                EXPECT_TRUE(out.reports.join(u'\n').contains(systemErrorText(error)))
                    << where << ": " << out.reports.join(u" | "_s).toStdString();
            }
        }
    }
    EXPECT_GT(runs, 0);
    RecordProperty("calls", runs);
    std::printf("%s: %d faulted calls (create %d, write %d, sync %d, close %d, rename %d, remove %d)\n",
                path.name, runs, counts[0], counts[1], counts[2], counts[3], counts[4], counts[5]);
}

TEST_P(SaveFaults, AProcessEndedAtAnyCallLeavesOldOrNewFiles)
{
    reference();
    const SavePath& path = GetParam();
    for (int kind = 0; kind < FileOps::CallKinds; ++kind) {
        for (int n = 1; n <= counts[kind]; ++n) {
            const std::string where =
                std::string(path.name) + ", cut at " + test::callName(Call(kind)) + " #" + std::to_string(n);
            QTemporaryDir dir;
            path.prepare(dir.path());
            std::fflush(nullptr);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                FileFaults faults(FileFaults::Fault{Call(kind), n, 0, true});
                path.save(dir.path());
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << where;
            EXPECT_EQ(WEXITSTATUS(status), FileFaults::CutExitCode) << where;
            // A crash may leave its temporary file behind, never a damaged list.
            Snapshot now = snapshot(dir.path());
            for (auto it = now.begin(); it != now.end();)
                it = it.key().contains(u".tmp"_s) ? now.erase(it) : std::next(it);
            expectOldOrNew(old, expected, now, false, where);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SaveFaults, ::testing::ValuesIn(savePaths()),
                         [](const ::testing::TestParamInfo<SavePath>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// The update download, with a local host: a failed write is retried with the next attempt, and the
// earlier download stays whole until a complete new one replaces it.
TEST(UpdateDownloadFaults, EveryFailedCallLeavesTheEarlierDownloadOrACompleteNewOne)
{
    test::TestKeyPair pair;
    const QByteArray program = QByteArray(150 * 1024, '\x5a') + "the new program";
    test::FakeUpdateHost host({"2701010", program, pair.sign(program), -1, 0});
    auto run = [&](const QString& dir) {
        update::DownloadSettings settings{
            {{host.base(), host.base()}}, 0, dir, *update::ReleaseKey::fromPem(pair.publicPem())};
        DecliningPrompter prompter;
        std::atomic_bool closePending{false};
        update::Taktualizace worker(settings, prompter, closePending, nullptr);
        return worker.run();
    };
    int counts[FileOps::CallKinds] = {};
    {
        QTemporaryDir dir;
        FileFaults counter;
        ASSERT_TRUE(run(dir.path()).written);
        for (int kind = 0; kind < FileOps::CallKinds; ++kind)
            counts[kind] = counter.count(Call(kind));
    }
    for (int kind = 0; kind < FileOps::CallKinds; ++kind) {
        for (int n = 1; n <= counts[kind]; ++n) {
            const std::string where = std::string(test::callName(Call(kind))) + " #" + std::to_string(n);
            QTemporaryDir dir;
            const QString file = dir.path() + u"/Vidorka.tmp"_s;
            test::writeFile(file, "the earlier download");
            FileFaults faults(FileFaults::Fault{Call(kind), n, errorFor(Call(kind)), false});
            const update::DownloadResult r = run(dir.path());
            EXPECT_TRUE(faults.fired()) << where;
            EXPECT_TRUE(r.written) << where << ": " << r.reason.toStdString();
            EXPECT_EQ(test::readFile(file), program) << where;
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"Vidorka.tmp"_s}) << where;
        }
    }
    std::printf("update download: create %d, write %d, sync %d, close %d, rename %d, remove %d\n", counts[0],
                counts[1], counts[2], counts[3], counts[4], counts[5]);
}

} // namespace
