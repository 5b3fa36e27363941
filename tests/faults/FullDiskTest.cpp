// A save onto a real full disk: a small tmpfs in a mount namespace of this process (skipped where
// mounting is not allowed).

#include "core/FileOps.h"
#include "core/FilmList.h"
#include "core/ListFile.h"
#include "core/ListIo.h"
#include "core/Prompter.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

FilmRecord film(int i)
{
    FilmRecord f;
    f[Col::Title] = u"Plný disk "_s + QString::number(i);
    f[Col::Year] = u"2001"_s;
    f[Col::Watched] = u"0"_s;
    f[Col::Url] = u"https://csfd.example/film/"_s + QString::number(i);
    f[Col::Content] = QString(300, u'ž');
    return f;
}

qint64 freeBytes(const QString& path)
{
    // Returns 0 when statvfs fails, which makes the loop in fill stop at once, because 0 is never
    // above room. f_bavail times f_frsize counts the bytes an unprivileged writer may still use.
    struct statvfs s = {};
    return ::statvfs(QFile::encodeName(path).constData(), &s) == 0 ? qint64(s.f_bavail) * qint64(s.f_frsize)
                                                                   : 0;
}

// Answers the save question by freeing the disk and retrying, once.
struct FreeingPrompter final : Prompter
{
    QStringList texts;
    QString filler;
    // The first question removes the filler file and answers Yes, so the save is retried once with
    // room. Every later question is answered No, so there is never a second retry.
    int ask(const Question& q) override
    {
        texts << q.text;
        if (texts.size() > 1)
            return Answer::No;
        QFile::remove(filler);
        return Answer::Yes;
    }
};

class FullDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The root is made recursively private in the new namespace so that the tmpfs mounted
        // below stays out of the other namespaces.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "no mount namespace here: " << std::strerror(errno);
        // This mounts a 256 KiB tmpfs over the temporary folder. Every file the test writes lands
        // on this small disk.
        if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "tmpfs cannot be mounted here: " << std::strerror(errno);
        // TearDown unmounts only when SetUp got this far, so a skipped test leaves the folder
        // alone.
        mounted = true;
    }
    void TearDown() override
    {
        // TearDown runs before the QTemporaryDir member is destroyed, so the lazy unmount happens
        // before the folder is removed.
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    // Fills the disk but for about room bytes.
    QString fill(qint64 room)
    {
        const QString filler = dir.filePath(u"výplň"_s);
        QFile f(filler);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Writing stops at the first short write or failed flush (the disk is full), or once free
        // space is down to room. With the 256 KiB disk and room 16 KiB, about 240 KiB of 4 KiB
        // blocks are written.
        while (f.write(block) == block.size() && f.flush()) {
            if (freeBytes(dir.path()) <= room)
                break;
        }
        return filler;
    }
    QTemporaryDir dir;
    bool mounted = false;
};

} // namespace

TEST_F(FullDisk, TheSaveSaysTheDiskIsFullKeepsTheOldListAndSavesOnceThereIsRoom)
{
    const QString list = dir.filePath(u"filmy.xls"_s);
    // The two-film list is written while the disk still has room. It is the old file that a failed
    // save must keep.
    std::vector<FilmRecord> old{film(1), film(2)};
    ASSERT_TRUE(writeListFile(list, old));

    test::TestClock clock{QDateTime(QDate(2026, 5, 1), QTime(10, 0))};
    FreeingPrompter prompter;
    test::ScriptedFileChooser chooser;
    Settings settings;
    settings.zalohovat = false;
    FilmList films{clock};
    ListFile lists{films, settings, dir.filePath(u"data"_s), clock, prompter, chooser};
    lists.setListToOpen(list);
    ASSERT_TRUE(lists.Otevrit(true));
    lists.finishOpen();
    // This adds films 3 to 199, so the list holds 199 films, the count checked after the retried
    // save.
    for (int i = 3; i < 200; ++i)
        films.insertFilm(films.filmCount() + 1, film(i));
    films.Prepnout_zmeneno(true);
    // About 16 KiB stays free, too little for the grown list, so the first save meets the full
    // disk.
    prompter.filler = fill(16 * 1024);

    // The first attempt meets the full disk; the person frees room and answers to try again.
    ASSERT_TRUE(lists.Ulozit(SaveMode::Silent));
    ASSERT_GE(prompter.texts.size(), 1);
    const QString question = prompter.texts.constFirst();
    // The question must carry the system's own text for ENOSPC, not a generic unknown error.
    EXPECT_TRUE(question.contains(u"Chyba: "_s + systemErrorText(ENOSPC))) << question.toStdString();
    EXPECT_FALSE(question.contains(u"Unknown error"_s)) << question.toStdString();
    const std::optional<LoadedList> saved = readListFile(list);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->films.size(), 199u);
    EXPECT_FALSE(films.listModified());
    // Only files are listed, so the data folder does not count. The filler and any temporary file
    // must be gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"filmy.xls"_s});
}

TEST_F(FullDisk, AFailedListOrSettingsSaveKeepsTheOldFileAndSaysWhy)
{
    const QString list = dir.filePath(u"filmy.xls"_s);
    ASSERT_TRUE(writeListFile(list, {film(1)}));
    const QByteArray oldBytes = test::readFile(list);
    std::vector<FilmRecord> many;
    for (int i = 0; i < 400; ++i)
        many.push_back(film(i));
    // About 8 KiB stays free, enough for the small ini written below but not for 400 films or a
    // 40000-character setting.
    fill(8 * 1024);
    QString error;
    EXPECT_FALSE(writeListFile(list, many, &error));
    EXPECT_EQ(error, systemErrorText(ENOSPC));
    // The failed write leaves the earlier list byte for byte.
    EXPECT_EQ(test::readFile(list), oldBytes);
    MemorySecretStore secrets;
    Settings settings;
    // The 40000-character value makes the settings file larger than the free room.
    settings.seznam = QString(40000, u'x');
    const QString ini = dir.filePath(u"Vidorka.ini"_s);
    test::writeFile(ini, "[Nastaveni]\r\nseznam=a.xls\r\n");
    EXPECT_FALSE(SettingsFile::write(ini, settings, secrets, &error));
    EXPECT_EQ(error, systemErrorText(ENOSPC));
    EXPECT_EQ(test::readFile(ini), "[Nastaveni]\r\nseznam=a.xls\r\n");
    // The filler stays, since nothing here removes it. No temporary file of either failed write is
    // left beside the two old files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{u"Vidorka.ini"_s, u"filmy.xls"_s, u"výplň"_s}));
}
