/*
 * Checks the path helpers used when adding videos on plain strings and on real temporary files. It
 * covers building an extension set from a settings field and testing names against it, the
 * file-dialog filter, folder-name and DVD path handling, folder and file sizes, and
 * PathSubstringIndex lookups.
 */
#include "adding/VideoPaths.h"

#include "adding/PathSubstringIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// The field is lower-cased and each item gets a leading dot, but a blank after a comma is kept, so
// "avi, mkv" yields ". mkv". An empty field falls back to DefaultVideoExtensions.
TEST(ExtensionSet, BuiltFromTheFieldKeepingBlanks)
{
    EXPECT_EQ(extensionSetFromField(u"avi,mkv"_s), u".avi;.mkv"_s);
    EXPECT_EQ(extensionSetFromField(u"MKV"_s), u".mkv"_s);
    EXPECT_EQ(extensionSetFromField(u"avi, mkv"_s), u".avi;. mkv"_s);
    EXPECT_EQ(extensionSetFromField(QString()), DefaultVideoExtensions.toString());
}

// The name's last extension, dot included, is looked for anywhere in the set text. So partial
// extensions such as ".m" pass, while "a.avi.txt" fails because only ".txt" counts.
TEST(ExtensionSet, TestIsASubstringTest)
{
    struct Case
    {
        const char16_t* name;
        bool passes;
    };
    // clang-format off
    const Case cases[] = {
        {u"a.mkv", true}, {u"A.MKV", true}, {u"a.mp", true}, {u"a.m", true}, {u"a.txt", false},
        {u"noextension", false}, {u"x.tar.avi", true}, {u"a.avi.txt", false},
        {u"a.", true}, // the bare "." occurs in every set
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(passesExtensionTest(QStringView(c.name), DefaultVideoExtensions), c.passes)
            << QString::fromUtf16(c.name).toStdString();
    // "avi, mkv" keeps the blank, so ".mkv" does not occur in it.
    EXPECT_FALSE(passesExtensionTest(u"a.mkv", extensionSetFromField(u"avi, mkv"_s)));
    EXPECT_TRUE(passesExtensionTest(u"a.avi", extensionSetFromField(u"avi, mkv"_s)));
}

TEST(VideoFileFilter, DialogFormKeepsThePatterns)
{
    const QString filter = videoFileDialogFilter();
    EXPECT_TRUE(filter.startsWith(u"video formáty (*.3g2 *.3gp "_s));
    EXPECT_TRUE(filter.contains(u" index.bdmv "_s));
    EXPECT_TRUE(filter.contains(u" .m4v "_s));
    EXPECT_TRUE(filter.endsWith(u"*.xvid)"_s));
}

// Je_DVD and Odstranit_DVD_slozku match only an upper-case "VIDEO_TS" folder written with its
// trailing slash. Odstranit_DVD_soubor matches only an upper-case "VIDEO_TS.IFO". Any other input
// comes back unchanged.
TEST(PathFunctions, FolderNamesAndDvdPaths)
{
    EXPECT_EQ(Vzit_nazev_ze_slozky(u"/f/Alien/"), u"Alien"_s);
    EXPECT_EQ(Vzit_nazev_ze_slozky(u"/f/Alien/a.avi"), u"Alien"_s);
    EXPECT_EQ(Vzit_nazev_ze_slozky(u"/f/Alien/BDMV"), u"Alien"_s);
    EXPECT_EQ(Vzit_nazev_ze_slozky(u"a.avi"), QString());

    EXPECT_TRUE(Je_DVD(u"/x/VIDEO_TS/"));
    EXPECT_FALSE(Je_DVD(u"/x/VIDEO_TS"));
    EXPECT_FALSE(Je_DVD(u"/x/video_ts/"));
    EXPECT_EQ(Odstranit_DVD_slozku(u"/x/VIDEO_TS/"_s), u"/x"_s);
    EXPECT_EQ(Odstranit_DVD_slozku(u"/x/VIDEO_TS"_s), u"/x/VIDEO_TS"_s);
    EXPECT_EQ(Odstranit_DVD_soubor(u"/x/VIDEO_TS/VIDEO_TS.IFO"_s), u"/x/VIDEO_TS"_s);
    EXPECT_EQ(Odstranit_DVD_soubor(u"/x/VIDEO_TS.IFO"_s), u"/x"_s);
    EXPECT_EQ(Odstranit_DVD_soubor(u"/x/video_ts.ifo"_s), u"/x/video_ts.ifo"_s);
}

// Creates the parent folders and sets the size with resize, so no bytes are written. A failed
// ASSERT here ends only this helper, not the calling test.
void writeFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}

// The expected total is 100 + 20 + 3 + 4000000000: ".hidden" counts, the 7 bytes under ".thumbs"
// do not, and the large file checks sizes above 32 bits.
TEST(Sizes, FolderSizeCountsHiddenFilesButNotDotFolders)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + u"/a.bin"_s, 100);
    writeFile(root + u"/.hidden"_s, 20);
    writeFile(root + u"/sub/b.bin"_s, 3);
    writeFile(root + u"/sub/deeper/c.bin"_s, 4000000000LL); // beyond 32 bits, sparse
    writeFile(root + u"/.thumbs/d.bin"_s, 7);
    EXPECT_EQ(Velikost_slozky(root), 100u + 20u + 3u + 4000000000u);
    EXPECT_EQ(Velikost_slozky(root + u'/'), Velikost_slozky(root));
    EXPECT_EQ(Velikost_slozky(root + u"/missing"_s), 0u);

    EXPECT_EQ(Velikost_souboru(root + u"/sub/deeper/c.bin"_s), u"4000000000"_s);
    EXPECT_EQ(Velikost_souboru(root + u"/missing.avi"_s), u"0"_s);
}

TEST(Sizes, LinkLoopIsNotFollowedForever)
{
    QTemporaryDir dir;
    writeFile(dir.path() + u"/sub/a.bin"_s, 5);
    ASSERT_TRUE(QFile::link(dir.path(), dir.path() + u"/sub/loop"_s));
    EXPECT_EQ(Velikost_slozky(dir.path()), 5u);
}

// firstHolding gives the index of the first added text that holds the path in any case, or -1 when
// none does. "/home/eva/a.avix" therefore finds nothing.
TEST(PathSubstringIndex, FindsPathsAnywhereIgnoringCase)
{
    PathSubstringIndex index;
    index.add(u"/mnt/Home/Eva/a.avi (1)|/x/B.mkv (2)|"_s);
    index.add(u"/home/eva/A.AVI (3)|"_s);
    index.add(u"relative/c.avi (4)|"_s);
    EXPECT_EQ(index.firstHolding(u"/home/eva/a.avi"_s), 0); // inside the first text, not at its start
    EXPECT_EQ(index.firstHolding(u"/X/b.mkv"_s), 0);
    EXPECT_EQ(index.firstHolding(u"/home/eva/a.avi (3)"_s), 1);
    EXPECT_EQ(index.firstHolding(u"/home/eva/a.avix"_s), -1);
    EXPECT_EQ(index.firstHolding(u"c.AVI"_s), 2); // not a path: read text by text
    EXPECT_EQ(index.firstHolding(u"/nowhere"_s), -1);
}

} // namespace
