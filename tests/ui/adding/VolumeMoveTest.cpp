// The found-files window's moves onto another file system: copied with the progress window, the
// source gone only when the copy is whole.
#include "adding/ui/VolumeMoveFs.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

TEST(VolumeMoveFs, MovesOntoAnotherFileSystemAndNeverReplaces)
{
    QTemporaryDir tmp;
    const QString other = tmp.filePath(u"jiny-disk"_s);
    test::writeFile(other + u"/.keep"_s, "");
    // Mounting a tmpfs needs privileges; where the call fails, the test is skipped rather than
    // failed. The 256k limit leaves room for the 100000-byte file.
    if (::mount("tmpfs", QFile::encodeName(other).constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const QString source = tmp.filePath(u"Kolja.avi"_s);
    test::writeFile(source, QByteArray(100000, 'k'));
    test::writeFile(other + u"/Taken.avi"_s, "other");

    VolumeMoveFs fs(nullptr);
    // The temp dir and the tmpfs lie on different file systems, so the move has to copy.
    EXPECT_FALSE(VolumeMoveFs::sameVolume(source, other));
    QString error;
    // An existing target is never replaced: the move fails and the source stays in place.
    EXPECT_FALSE(fs.move(source, other + u"/Taken.avi"_s, &error));
    EXPECT_TRUE(QFile::exists(source));
    // With a free name the move succeeds, the source is gone and the moved file holds the same
    // 100000 bytes.
    EXPECT_TRUE(fs.move(source, other + u"/Kolja.avi"_s, &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(source));
    QFile moved(other + u"/Kolja.avi"_s);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QByteArray(100000, 'k'));
    moved.close();
    ::umount2(QFile::encodeName(other).constData(), MNT_DETACH);
}
