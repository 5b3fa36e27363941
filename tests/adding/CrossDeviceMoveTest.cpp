/*
 * Checks moveAcrossVolumes, which moves a file or a whole folder and reports a MoveOutcome, and
 * movingUnit, which picks what has to move for a listed path. The fixture tries to mount a small
 * tmpfs inside its temporary folder as a second file system. Tests that copy between file systems
 * skip when that mount failed, and TearDown unmounts only a mount that succeeded. Any existing
 * target is refused on either file system. A copy to the tmpfs reports its progress and removes
 * the source once it completes, and leaves no copy behind when it fails or is cancelled.
 */
#include "adding/CrossDeviceMove.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>

using namespace vidorka;

namespace {

// A second file system: a small tmpfs mounted in a temporary folder, unmounted afterwards. Tests
// that need it skip where mounting is not permitted.
class CrossDeviceMoveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        other = dir.filePath(QStringLiteral("other"));
        QDir().mkpath(other);
        // Mounting needs privileges that many test runs lack, so a failure is only recorded and
        // the same-file-system test still runs.
        mounted = ::mount("tmpfs", QFile::encodeName(other).constData(), "tmpfs", 0, "size=256k") == 0;
    }
    void TearDown() override
    {
        if (mounted)
            ::umount2(QFile::encodeName(other).constData(), MNT_DETACH);
    }
    QString put(const QString& path, const QByteArray& bytes)
    {
        test::writeFile(path, bytes);
        return path;
    }
    QString here(const QString& relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
    QString other;
    bool mounted = false;
};

TEST_F(CrossDeviceMoveTest, NeverReplacesAnExistingName)
{
    const QString a = put(here(QStringLiteral("a.avi")), "aaa");
    const QString b = put(here(QStringLiteral("b.avi")), "bbb");
    QDir().mkpath(here(QStringLiteral("folder/inner")));
    QDir().mkpath(here(QStringLiteral("empty")));
    // Both names exist, so the move reports TargetExists and each file keeps its contents.
    EXPECT_EQ(moveAcrossVolumes(a, b), MoveOutcome::TargetExists);
    EXPECT_EQ(test::readFile(a), "aaa");
    EXPECT_EQ(test::readFile(b), "bbb");
    // rename(2) would replace an empty folder with a folder.
    EXPECT_EQ(moveAcrossVolumes(here(QStringLiteral("folder")), here(QStringLiteral("empty"))),
              MoveOutcome::TargetExists);
    EXPECT_TRUE(QDir(here(QStringLiteral("folder/inner"))).exists());
    // With a free name the move succeeds: the content arrives under c.avi and a.avi is gone.
    EXPECT_EQ(moveAcrossVolumes(a, here(QStringLiteral("c.avi"))), MoveOutcome::Moved);
    EXPECT_EQ(test::readFile(here(QStringLiteral("c.avi"))), "aaa");
    EXPECT_FALSE(QFile::exists(a));
}

TEST_F(CrossDeviceMoveTest, CopiesAcrossFileSystemsAndRemovesTheSource)
{
    if (!mounted)
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const QString ifo = put(here(QStringLiteral("Alien/VIDEO_TS/VIDEO_TS.IFO")), QByteArray(3000, 'i'));
    put(here(QStringLiteral("Alien/VIDEO_TS/VTS_01_1.VOB")), QByteArray(50000, 'v'));
    // The IFO sits in Alien/VIDEO_TS, so the whole Alien title folder is what moves.
    const QString unit = movingUnit(ifo);
    EXPECT_EQ(unit, here(QStringLiteral("Alien")));
    qint64 lastDone = 0, total = 0;
    const MoveOutcome outcome =
        moveAcrossVolumes(unit, other + QStringLiteral("/Alien"), nullptr, [&](qint64 d, qint64 t) {
            lastDone = d;
            total = t;
            return true;
        });
    ASSERT_EQ(outcome, MoveOutcome::Moved);
    // The total covers the whole folder, 3000 + 50000 = 53000 bytes, and the last call reports all
    // of it done.
    EXPECT_EQ(total, 53000);
    EXPECT_EQ(lastDone, total);
    EXPECT_FALSE(QFile::exists(unit));
    EXPECT_EQ(test::readFile(other + QStringLiteral("/Alien/VIDEO_TS/VTS_01_1.VOB")), QByteArray(50000, 'v'));

    // A taken name on the other file system is refused as well.
    const QString x = put(here(QStringLiteral("x.avi")), "new");
    put(other + QStringLiteral("/x.avi"), "old");
    EXPECT_EQ(moveAcrossVolumes(x, other + QStringLiteral("/x.avi")), MoveOutcome::TargetExists);
    EXPECT_EQ(test::readFile(other + QStringLiteral("/x.avi")), "old");
    EXPECT_EQ(test::readFile(x), "new");
}

TEST_F(CrossDeviceMoveTest, AFailedOrCancelledCopyLeavesNoPartialCopyAndKeepsTheSource)
{
    if (!mounted)
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    // 400 KiB cannot fit in the 256k tmpfs, so the copy fails partway through.
    const QString big = put(here(QStringLiteral("Big/big.mkv")), QByteArray(400 * 1024, 'b')); // over 256k
    QString error;
    EXPECT_EQ(moveAcrossVolumes(here(QStringLiteral("Big")), other + QStringLiteral("/Big"), &error),
              MoveOutcome::Failed);
    // The failure text goes into error, the half-copied Big folder is gone from the tmpfs and the
    // source keeps its full size.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("/Big")));
    EXPECT_EQ(QFile(big).size(), 400 * 1024);

    const QString small = put(here(QStringLiteral("s.avi")), QByteArray(1000, 's'));
    // A callback that returns false cancels: no target file remains and the source stays in place.
    EXPECT_EQ(moveAcrossVolumes(small, other + QStringLiteral("/s.avi"), nullptr,
                                [](qint64, qint64) { return false; }),
              MoveOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("/s.avi")));
    EXPECT_TRUE(QFile::exists(small));
}

TEST(MovingUnit, StructuresMoveAsTheirTitleFolder)
{
    // A BDMV folder and a VIDEO_TS.IFO file both move as their parent folder; a plain file moves
    // by itself.
    EXPECT_EQ(movingUnit(QStringLiteral("/f/Alien/BDMV")), QStringLiteral("/f/Alien"));
    EXPECT_EQ(movingUnit(QStringLiteral("/f/Alien/VIDEO_TS.IFO")), QStringLiteral("/f/Alien"));
    EXPECT_EQ(movingUnit(QStringLiteral("/f/a.avi")), QStringLiteral("/f/a.avi"));
}

} // namespace
