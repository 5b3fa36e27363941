// vidorka-cli killed with SIGKILL at random moments of a save: the list it was writing over is
// afterwards the old one or the new one, whole.

#include "core/FilmList.h"
#include "core/ListIo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// environ is declared here so posix_spawn can hand the child this process's environment.
extern char** environ;

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

std::vector<FilmRecord> films(int count, const QString& prefix)
{
    std::vector<FilmRecord> rows;
    for (int i = 0; i < count; ++i) {
        FilmRecord f;
        f[Col::Title] = prefix + u" Přerušený film "_s + QString::number(i);
        // Years cycle through 1950 to 2019. The Content ending in i makes every row distinct.
        f[Col::Year] = QString::number(1950 + i % 70);
        f[Col::Watched] = u"0"_s;
        f[Col::Url] = u"https://csfd.example/film/"_s + QString::number(i);
        f[Col::Content] = QString(200, u'ř') + QString::number(i);
        rows.push_back(f);
    }
    return rows;
}

// Each row is fingerprinted by title plus content. Old and new rows carry different prefixes and
// counts, so the two lists can never match each other.
std::vector<QString> titles(const std::vector<FilmRecord>& rows)
{
    std::vector<QString> out;
    for (const FilmRecord& f : rows)
        out.push_back(f[Col::Title] + f[Col::Content]);
    return out;
}

pid_t startConvert(const QByteArray& in, const QByteArray& out)
{
    const char* argv[] = {VIDORKA_CLI_PATH, "list", "convert", in.constData(), out.constData(), nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stderr goes to /dev/null. Spawning returns -1 when the spawn fails, which the
    // ASSERT_GT checks catch.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int e = posix_spawn(&pid, VIDORKA_CLI_PATH, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    return e == 0 ? pid : -1;
}

} // namespace

TEST(SaveCrash, AKilledSaveLeavesTheOldListOrTheNewOneWhole)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(u"nový.xls"_s), out = dir.filePath(u"seznam.xls"_s);
    const std::vector<FilmRecord> oldFilms = films(150, u"starý"_s), newFilms = films(300, u"nový"_s);
    ASSERT_TRUE(writeListFile(in, newFilms));
    // The old list is written once, and its bytes are kept to restore the target before every run.
    const QByteArray oldBytes = [&] {
        EXPECT_TRUE(writeListFile(out, oldFilms));
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto expectOld = titles(oldFilms), expectNew = titles(newFilms);

    // How long a whole run takes, so that the kills fall across all of it.
    QElapsedTimer timer;
    timer.start();
    const pid_t first = startConvert(QFile::encodeName(in), QFile::encodeName(out));
    ASSERT_GT(first, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A whole run's time, with a floor of 1000 microseconds, keeps the random bound below from
    // being zero.
    const qint64 runUs = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);

    int sawOld = 0, sawNew = 0;
    for (int run = 0; run < 200; ++run) {
        {
            // Each run starts from the old list, so a previous run's result cannot carry over.
            QFile f(out);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(oldBytes) == oldBytes.size());
        }
        const pid_t pid = startConvert(QFile::encodeName(in), QFile::encodeName(out));
        ASSERT_GT(pid, 0);
        // The delay is random in [0, 1.2 × runUs). With runUs 50000 the bound is 60000, so some
        // kills come after a complete run and show the new list.
        std::this_thread::sleep_for(
            std::chrono::microseconds(QRandomGenerator::global()->bounded(runUs + runUs / 5)));
        ::kill(pid, SIGKILL);
        // waitpid reaps the child, so the checks below read the file only after the process has
        // surely stopped.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        QString error;
        const std::optional<LoadedList> read = readListFile(out, &error);
        // The list must always read without error, whichever moment the kill hit.
        ASSERT_TRUE(read) << "run " << run << ": " << error.toStdString();
        const auto now = titles(read->films);
        if (now == expectOld)
            ++sawOld;
        else if (now == expectNew)
            ++sawNew;
        else
            ADD_FAILURE() << "run " << run << ": a list of " << now.size() << " films, neither old nor new";
    }
    std::printf("killed saves: %d left the old list, %d the new one (a run takes %lld us)\n", sawOld, sawNew,
                static_cast<long long>(runUs));
    // Kills fell both before and after the new list was in place.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}
