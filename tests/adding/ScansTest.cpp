/*
 * Tests the folder scan that feeds the add dialog (Hledani_souboru), the watched-folder search
 * (WatchedSearch), single-file acceptance and the folder and file size helpers against real trees
 * built in a temporary directory. The fixture loads each run with its films, ignore list,
 * add-table entries and by-folder-name flag, then flattens every report or find into one line of
 * text so that a whole result compares as a sorted list. m_outcome and m_watchedOutcome keep the
 * outcome of the last scan() and watched() for the tests that check completeness or unread
 * folders. Some tests lower the descriptor limit, drop root's effective user, or build names
 * beyond PATH_MAX or outside UTF-8, each with a guard that restores or removes what it changed.
 */
#include "adding/Scans.h"

#include "adding/FileNames.h"
#include "adding/FsDir.h"
#include "adding/IgnoreList.h"
#include "adding/VideoPaths.h"
#include "core/FilmList.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// A report flattened to one line, so that a whole scan compares as a list of texts.
QString line(const ScanReport::Report& r)
{
    switch (r.kind) {
    case ScanReport::Kind::New: {
        // Indexed by the numeric value of the item kind, so the array must follow that
        // enumeration's order; a kind outside it would read past the end.
        static const char16_t* const kinds[] = {u"file", u"dvd", u"bluray"};
        // entry() yields the path followed by the size in parentheses, as the expected lines show,
        // e.g. "file /tmp/x/a.avi (1) "a"".
        return QString::fromUtf16(kinds[int(r.item.kind)]) + u' ' + r.item.entry() + u" \""_s + r.item.title +
               u'"';
    }
    case ScanReport::Kind::Listed:
        // E.g. "listed /tmp/x/Filmy/ B.avi @Druhý": the folder, the file name, then the title of
        // the film that lists it.
        return u"listed "_s + r.location + u' ' + r.name + u" @"_s + r.film;
    case ScanReport::Kind::Ignored:
        return u"ignored "_s + r.location + u' ' + r.name;
    }
    // Reached only for a kind outside the three cases, giving an empty line.
    return {};
}

// Disc finds carry an empty extension, so their lines end in " | ".
QString findLine(const WatchedFind& f)
{
    return f.location + u" | "_s + f.name + u" | "_s + f.extension;
}

class ScanTest : public ::testing::Test
{
protected:
    // Without the directory every path built by at() would point nowhere and the test's results
    // would mean nothing.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString root() const { return m_dir.path(); }
    QString at(const QString& relative) const { return root() + u'/' + relative; }

    // With empty content the file is sized to size zero bytes; with content, size is ignored and
    // the file holds exactly those bytes.
    void file(const QString& relative, qint64 size = 1, const QByteArray& content = {})
    {
        const QString path = at(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        if (content.isEmpty())
            ASSERT_TRUE(f.resize(size));
        else
            f.write(content);
    }

    // Files holds "path (size)|" entries back to back, the form the list check matches files
    // against.
    FilmRecord film(const QString& title, const QString& files)
    {
        FilmRecord r;
        r[Col::Title] = title;
        r[Col::Files] = files;
        return r;
    }

    // Scan A as the add dialog's first pass runs it; reports of one folder sorted, since the file
    // system chooses their order.
    QStringList scan(const QString& folder, const QString& mask = {}, const QString& extensions = {},
                     bool skipListCheck = false, bool folderRule = true)
    {
        ScanReport report;
        // Table entries go in before the scan so that matching files are skipped without any
        // report.
        for (const QString& entry : m_table)
            report.addTableEntry(entry);
        const ScanContext context{m_films, &m_ignore, m_byFolderName};
        AddScanOptions options;
        options.mask = mask;
        options.skipListCheck = skipListCheck;
        options.folderRule = folderRule;
        options.extensionSet = extensionSetFromField(extensions);
        // Kept for the tests that check complete() or the unread folders afterwards.
        m_outcome = Hledani_souboru(folder, options, context, report);
        QStringList lines;
        for (const ScanReport::Report& r : report.reports())
            lines << line(r);
        // Sorting makes results independent of listing order; the depth-first order test calls
        // Hledani_souboru directly for that reason.
        lines.sort();
        return lines;
    }

    QStringList watched(const QStringList& folders)
    {
        // The by-folder-name flag is passed but, as
        // WatchedFindsOfFilesDvdsAndDuplicatesAcrossFolders shows, has no effect on the titles
        // found.
        WatchedSearch search(ScanContext{m_films, &m_ignore, m_byFolderName});
        search.searchFolders(folders);
        m_watchedOutcome = search.outcome();
        QStringList lines;
        for (const WatchedFind& f : search.finds())
            lines << findLine(f);
        lines.sort();
        return lines;
    }

    QTemporaryDir m_dir;
    std::vector<FilmRecord> m_films;
    IgnoreList m_ignore;
    // Entries in "path (size)" form; AddTableEntriesAreSkippedSilently shows they match regardless
    // of case.
    QStringList m_table;
    bool m_byFolderName = false;
    ScanOutcome m_outcome;        // of the last scan()
    ScanOutcome m_watchedOutcome; // of the last watched()
};

TEST_F(ScanTest, FileItemTitleFromFileOrFolderName)
{
    file(u"Filmy/Alien/Alien.1979.mkv"_s, 4702);
    file(u"Filmy/Alien/notes.txt"_s);
    const QString path = at(u"Filmy/Alien/Alien.1979.mkv"_s);
    // Without the by-folder-name flag the title is the file name without its extension; the text
    // file is not reported.
    EXPECT_EQ(scan(at(u"Filmy"_s)), QStringList{u"file "_s + path + u" (4702) \"Alien.1979\""_s});
    m_byFolderName = true;
    // The trailing slash on the folder yields the same file path as without it.
    EXPECT_EQ(scan(at(u"Filmy/"_s)), QStringList{u"file "_s + path + u" (4702) \"Alien\""_s});
}

TEST_F(ScanTest, DvdInVideoTsFolder)
{
    file(u"Alien/VIDEO_TS/VIDEO_TS.IFO"_s, 10);
    file(u"Alien/VIDEO_TS/VIDEO_TS.BUP"_s, 10);
    file(u"Alien/VIDEO_TS/VTS_01_1.IFO"_s, 20);
    file(u"Alien/VIDEO_TS/VTS_01_1.VOB"_s, 3000);
    const QString dvd = at(u"Alien/VIDEO_TS/"_s);
    // The DVD's size sums every file in VIDEO_TS, 10 + 10 + 20 + 3000 = 3040, and its title comes
    // from the folder above VIDEO_TS; the VOB is reported once more as an ordinary file.
    EXPECT_EQ(scan(root()), (QStringList{u"dvd "_s + dvd + u"VIDEO_TS.IFO (3040) \"Alien\""_s,
                                         u"file "_s + dvd + u"VTS_01_1.VOB (3000) \"VTS_01_1\""_s}));
    // A set without "ifo" leaves the index file out, and "VOB" in any case still passes.
    EXPECT_EQ(scan(root(), {}, u"vob"_s),
              QStringList{u"file "_s + dvd + u"VTS_01_1.VOB (3000) \"VTS_01_1\""_s});
}

TEST_F(ScanTest, DvdWithoutVideoTsFolderCountsItsWholeFolder)
{
    file(u"Alien2/video_ts.ifo"_s, 10);
    file(u"Alien2/cover.jpg"_s, 5);
    file(u"Alien2/extras/a.bin"_s, 100);
    file(u"Alien2/.thumbs/t.bin"_s, 1000);
    // The lower-case index file counts as a DVD and the size takes its folder with sub-folders, 10
    // + 5 + 100 = 115, but not the 1000 bytes in the hidden folder.
    EXPECT_EQ(scan(root()), QStringList{u"dvd "_s + at(u"Alien2/video_ts.ifo (115) \"Alien2\""_s)});
}

struct BlurayCase
{
    const char* name;
    QByteArray xml; // empty: no file
    // The expected title: the name from the XML, else the folder holding BDMV.
    const char16_t* title;
};

class BlurayTest : public ScanTest, public ::testing::WithParamInterface<BlurayCase>
{
};

TEST_P(BlurayTest, OneItemPerStructureTitledFromTheFirstXmlLine)
{
    // The stream files make up the structure and none of them is reported as a file of its own.
    for (int i = 0; i < 5; ++i)
        file(u"Alien/BDMV/STREAM/0000%1.m2ts"_s.arg(i), 1000);
    file(u"Alien/BDMV/index.bdmv"_s, 7);
    file(u"Alien/BDMV/CLIPINF/00000.clpi"_s, 3);
    // Five streams of 1000 bytes plus 7 and 3 give 5010, and the XML adds its own length when
    // present.
    qint64 size = 5000 + 7 + 3;
    if (!GetParam().xml.isEmpty()) {
        file(u"Alien/BDMV/META/DL/bdmt_eng.xml"_s, 0, GetParam().xml);
        size += GetParam().xml.size();
    }
    const QString title = QString::fromUtf16(GetParam().title);
    const QString item = u"bluray "_s + at(u"Alien/BDMV"_s) + u" (%1) \""_s.arg(size) + title + u'"';
    EXPECT_EQ(scan(root()), QStringList{item});

    // Giving both the root and the Alien folder still yields one find for the structure.
    const QStringList finds = watched({root(), root() + u"/Alien"_s});
    EXPECT_EQ(finds, QStringList{at(u"Alien/BDMV | "_s) + title + u" | "_s});
}

// Each case's name field becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Xml, BlurayTest,
    ::testing::Values(
        BlurayCase{"NoXml", {}, u"Alien"},
        BlurayCase{"NameOnFirstLine", "<di:name>Alien 2</di:name><x/>\r\n<a/>", u"Alien 2"},
        BlurayCase{"NameOnLaterLine", "<?xml version=\"1.0\"?>\n<di:name>Alien 2</di:name>", u"Alien"},
        BlurayCase{"EmptyName", "<di:name></di:name>", u"Alien"},
        BlurayCase{"UnclosedName", "<di:name>Alien 2", u"Alien"},
        // Only the first 64 KiB are read, however long the first line.
        BlurayCase{"NameBeyondTheCap", QByteArray(65536, ' ') + "<di:name>Alien 2</di:name>", u"Alien"},
        BlurayCase{"NameWithinTheCap", QByteArray(65000, ' ') + "<di:name>Alien 2</di:name>", u"Alien 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The mkv is reported as an ordinary file yet its 20 bytes also count in the Blu-ray's 10 + 20 =
// 30.
TEST_F(ScanTest, StrayFileInsideBlurayIsAnOrdinaryFile)
{
    file(u"Alien/BDMV/STREAM/00000.m2ts"_s, 10);
    file(u"Alien/BDMV/AUXDATA/trailer.mkv"_s, 20);
    EXPECT_EQ(scan(root()),
              (QStringList{u"bluray "_s + at(u"Alien/BDMV (30) \"Alien\""_s),
                           u"file "_s + at(u"Alien/BDMV/AUXDATA/trailer.mkv (20) \"trailer\""_s)}));
    EXPECT_EQ(watched({root()}),
              (QStringList{at(u"Alien/BDMV | Alien | "_s), at(u"Alien/BDMV/AUXDATA/ | trailer | .mkv"_s)}));
}

TEST_F(ScanTest, BlurayFolderNameIsCaseSensitiveButStreamAndExtensionAreNot)
{
    file(u"A/BDMV_old/stream/00000.M2TS"_s, 10);
    file(u"B/bdmv/STREAM/00000.m2ts"_s, 20);
    file(u"C/video_ts/VIDEO_TS.IFO"_s, 30);
    // BDMV_old with a lower-case stream folder and upper-case extension still counts as a Blu-ray,
    // while lower-case bdmv leaves its stream an ordinary file; the lower-case video_ts folder
    // still gives a DVD.
    EXPECT_EQ(scan(root()), (QStringList{u"bluray "_s + at(u"A/BDMV_old (10) \"A\""_s),
                                         u"dvd "_s + at(u"C/video_ts/VIDEO_TS.IFO (30) \"C\""_s),
                                         u"file "_s + at(u"B/bdmv/STREAM/00000.m2ts (20) \"00000\""_s)}));
}

TEST_F(ScanTest, ExtensionFieldIsLowerCasedAndFilesOfAnyCaseMatch)
{
    file(u"a.MKV"_s);
    file(u"b.mkv"_s);
    file(u"c.avi"_s);
    // The upper-case field matches both names, and c.avi falls outside the set.
    EXPECT_EQ(scan(root(), {}, u"MKV"_s),
              (QStringList{u"file "_s + at(u"a.MKV (1) \"a\""_s), u"file "_s + at(u"b.mkv (1) \"b\""_s)}));
}

TEST_F(ScanTest, MaskFiltersFileNamesButEveryFolderIsEntered)
{
    file(u"Other/Alien.1979.mkv"_s);
    file(u"Other/Predator.mkv"_s);
    file(u"ALIENS.avi"_s);
    // The mask matches regardless of case; the folder "Other" does not match it, yet its file is
    // found.
    EXPECT_EQ(scan(root(), u"alien"_s),
              (QStringList{u"file "_s + at(u"ALIENS.avi (1) \"ALIENS\""_s),
                           u"file "_s + at(u"Other/Alien.1979.mkv (1) \"Alien.1979\""_s)}));
}

TEST_F(ScanTest, FolderWhoseFilesAreAllListedGivesOnlyListedReports)
{
    file(u"Filmy/a.avi"_s);
    file(u"Filmy/B.avi"_s);
    m_films.push_back(film(u"Jiný"_s, u"/elsewhere/x.avi (1)|"_s));
    m_films.push_back(film(u"První"_s, at(u"FILMY/A.AVI (1)|"_s))); // case does not matter
    m_films.push_back(film(u"Druhý"_s, at(u"Filmy/a.avi (1)|"_s) + at(u"Filmy/B.avi (1)|"_s)));
    const QString location = at(u"Filmy/"_s);
    // a.avi is named in two films and reported for První, the earlier one in the list; the film
    // with another path contributes nothing.
    EXPECT_EQ(scan(root()), (QStringList{u"listed "_s + location + u" B.avi @Druhý"_s,
                                         u"listed "_s + location + u" a.avi @První"_s}));
    // Attaching a file to a film treats listed files as new.
    EXPECT_EQ(scan(root(), {}, {}, true).size(), 2);
    // Both lines sort the same way, so the first is a file report.
    EXPECT_TRUE(scan(root(), {}, {}, true).constFirst().startsWith(u"file "));
    // The watched search offers no listed file.
    EXPECT_TRUE(watched({root()}).isEmpty());
}

TEST_F(ScanTest, HiddenFileIsFoundButHiddenFolderIsNotEntered)
{
    file(u".secret.avi"_s);
    file(u".hidden/inside.avi"_s);
    EXPECT_EQ(scan(root()), QStringList{u"file "_s + at(u".secret.avi (1) \".secret\""_s)});
    EXPECT_EQ(watched({root()}), QStringList{at(u" | .secret | .avi"_s)});
}

// Each ignore entry is an absolute path: one sub-folder, one file and one folder that is later
// scanned itself.
TEST_F(ScanTest, IgnoreListAndFolderRule)
{
    file(u"keep/a.avi"_s);
    file(u"keep/b.avi"_s);
    file(u"skipped/c.avi"_s);
    file(u"own/d.avi"_s);
    m_ignore.add(at(u"skipped"_s));    // a sub-folder: not entered at all
    m_ignore.add(at(u"keep/b.avi"_s)); // a file: reported as ignored
    m_ignore.add(at(u"own"_s));        // the scanned folder itself
    EXPECT_EQ(scan(root()), (QStringList{u"file "_s + at(u"keep/a.avi (1) \"a\""_s),
                                         u"ignored "_s + at(u"keep/ b.avi"_s)}));
    // The folder rule makes the files of an ignored folder that is scanned itself count as ignored.
    EXPECT_EQ(scan(at(u"own"_s)), QStringList{u"ignored "_s + at(u"own/ d.avi"_s)});
    EXPECT_EQ(scan(at(u"own"_s), {}, {}, false, false),
              QStringList{u"file "_s + at(u"own/d.avi (1) \"d\""_s)});

    // The watched search skips an ignored watched folder and an ignored file, but not a folder's
    // files by their own folder.
    EXPECT_EQ(watched({at(u"own"_s), root(), at(u"missing"_s)}), QStringList{at(u"keep/ | a | .avi"_s)});
    EXPECT_EQ(watched({at(u"keep"_s)}), QStringList{at(u"keep/ | a | .avi"_s)});
}

TEST_F(ScanTest, AddTableEntriesAreSkippedSilently)
{
    file(u"a.avi"_s);
    file(u"b.avi"_s);
    // The differing case of the name still hides a.avi completely, with no ignored or listed
    // report.
    m_table << at(u"A.avi (1)"_s);
    EXPECT_EQ(scan(root()), QStringList{u"file "_s + at(u"b.avi (1) \"b\""_s)});
}

TEST_F(ScanTest, WatchedFindsOfFilesDvdsAndDuplicatesAcrossFolders)
{
    file(u"Filmy/Alien.1979.mkv"_s);
    file(u"Filmy/Alien/VIDEO_TS/VIDEO_TS.IFO"_s);
    file(u"Filmy/Vetřelec/VIDEO_TS.IFO"_s);
    file(u"Filmy/Vetřelec/VTS_01_0.IFO"_s);
    // File finds keep a trailing slash on their location; disc finds name the disc folder without
    // one, and VTS_01_0.IFO is no find of its own.
    const QStringList expected = {at(u"Filmy/ | Alien.1979 | .mkv"_s),
                                  at(u"Filmy/Alien/VIDEO_TS | Alien | "_s),
                                  at(u"Filmy/Vetřelec | Vetřelec | "_s)};
    EXPECT_EQ(watched({at(u"Filmy"_s)}), expected);
    // Overlapping watched folders offer each find once.
    EXPECT_EQ(watched({at(u"Filmy/Alien"_s), at(u"Filmy"_s), at(u"Filmy/"_s)}), expected);
    // Also when one watched folder is a link to another: the folder is read once.
    ASSERT_TRUE(QFile::link(at(u"Filmy"_s), at(u"Odkaz"_s)));
    EXPECT_EQ(watched({at(u"Filmy"_s), at(u"Odkaz"_s)}), expected);
    // The by-folder-name setting does not apply to the watched search.
    m_byFolderName = true;
    EXPECT_EQ(watched({at(u"Filmy"_s)}), expected);
}

TEST_F(ScanTest, LinkLoopEndsAndMissingFolderGivesNothing)
{
    file(u"sub/a.avi"_s);
    // The link points back to the root, so following it would revisit the whole tree without end.
    ASSERT_TRUE(QFile::link(root(), at(u"sub/loop"_s)));
    EXPECT_EQ(scan(root()), QStringList{u"file "_s + at(u"sub/a.avi (1) \"a\""_s)});
    EXPECT_TRUE(m_outcome.complete());
    // A folder that is not there is nothing to read, not a failure.
    EXPECT_TRUE(scan(at(u"missing"_s)).isEmpty());
    EXPECT_TRUE(m_outcome.complete());
    // An empty folder string yields no reports.
    EXPECT_TRUE(scan(QString()).isEmpty());
}

TEST_F(ScanTest, ReportsFollowTheDepthFirstOrderFilesBeforeSubFolders)
{
    file(u"z.avi"_s);
    file(u"a/b/c.avi"_s);
    file(u"a/d.avi"_s);
    file(u"e/f.avi"_s);
    ScanReport report;
    // Default options and an empty context, so every video file is a new item.
    Hledani_souboru(root(), AddScanOptions{}, ScanContext{}, report);
    QStringList paths;
    for (const ScanReport::Report& r : report.reports())
        paths << r.item.path.mid(root().size());
    // Sibling folders come in the order the file system lists them, each with all below it.
    std::optional<fs::Listing> listing = fs::Dir::open(QFile::encodeName(root())).list();
    ASSERT_TRUE(listing);
    QStringList siblings;
    for (const fs::Listing::Entry& entry : listing->entries()) {
        if (entry.type == fs::EntryType::Folder)
            siblings << QString::fromUtf8(listing->name(entry));
    }
    const QStringList a = {u"/a/d.avi"_s, u"/a/b/c.avi"_s};
    const QStringList e = {u"/e/f.avi"_s};
    // z.avi comes first as the root's own file, and within a, d.avi precedes the deeper c.avi.
    EXPECT_EQ(paths, QStringList{u"/z.avi"_s} + (siblings == QStringList{u"a"_s, u"e"_s} ? a + e : e + a));
}

TEST_F(ScanTest, SingleFileAcceptance)
{
    file(u"Alien/Alien.1979.mkv"_s, 42);
    file(u"Alien/VIDEO_TS.IFO"_s, 9);
    file(u"Alien/readme.txt"_s);
    m_films.push_back(film(u"Vetřelec"_s, at(u"Alien/listed.avi (1)|"_s)));
    // Each call builds a fresh report with the current table entries and the default video
    // extensions as its field.
    auto accept = [&](const QString& relative, const QString& filter = {}) {
        ScanReport report;
        for (const QString& entry : m_table)
            report.addTableEntry(entry);
        m_ignore.add(at(relative)); // never consulted for single files
        acceptSingleFile(at(relative), filter, DefaultVideoExtensions.toString(),
                         ScanContext{m_films, &m_ignore, m_byFolderName}, report);
        QStringList lines;
        for (const ScanReport::Report& r : report.reports())
            lines << line(r);
        return lines;
    };
    EXPECT_EQ(accept(u"Alien/Alien.1979.mkv"_s),
              QStringList{u"file "_s + at(u"Alien/Alien.1979.mkv (42) \"Alien.1979\""_s)});
    // A lone IFO is accepted as an ordinary file, not as a DVD.
    EXPECT_EQ(accept(u"Alien/VIDEO_TS.IFO"_s),
              QStringList{u"file "_s + at(u"Alien/VIDEO_TS.IFO (9) \"VIDEO_TS\""_s)});
    EXPECT_TRUE(accept(u"Alien/readme.txt"_s).isEmpty());
    // The filter matches the name regardless of case: "predator" rejects the file and "ALIEN"
    // accepts it.
    EXPECT_TRUE(accept(u"Alien/Alien.1979.mkv"_s, u"predator"_s).isEmpty());
    EXPECT_EQ(accept(u"Alien/Alien.1979.mkv"_s, u"ALIEN"_s).size(), 1);
    // The filter looks at the name without its extension.
    EXPECT_TRUE(accept(u"Alien/Alien.1979.mkv"_s, u"mkv"_s).isEmpty());
    // For a single file the expected line shows the whole path, then the name without extension,
    // then the film listing it.
    EXPECT_EQ(accept(u"Alien/listed.avi"_s),
              QStringList{u"listed "_s + at(u"Alien/listed.avi listed @Vetřelec"_s)});
    m_byFolderName = true;
    EXPECT_EQ(accept(u"Alien/Alien.1979.mkv"_s),
              QStringList{u"file "_s + at(u"Alien/Alien.1979.mkv (42) \"Alien\""_s)});
    m_table << at(u"Alien/Alien.1979.mkv (42)"_s);
    // A matching add-table entry makes the file be skipped without a report.
    EXPECT_TRUE(accept(u"Alien/Alien.1979.mkv"_s).isEmpty());
}

// The process's limit of open descriptors, lowered for one test.
class DescriptorLimit
{
public:
    // Only the soft limit is lowered; ok() is true only when both reading and setting succeeded,
    // and only then does the destructor restore the saved limit.
    explicit DescriptorLimit(rlim_t soft)
    {
        m_ok = ::getrlimit(RLIMIT_NOFILE, &m_saved) == 0;
        rlimit lowered = m_saved;
        lowered.rlim_cur = soft;
        m_ok = m_ok && ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit()
    {
        if (m_ok)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    bool m_ok = false;
};

// A tree that QTemporaryDir cannot remove: its paths pass PATH_MAX.
struct DeepTreeRemover
{
    QString path;
    // The "--" keeps a path starting with a dash from being taken as an option.
    ~DeepTreeRemover() { QProcess::execute(u"rm"_s, {u"-rf"_s, u"--"_s, path}); }
};

// A chain of depth folders below parent, made through descriptors since the paths pass PATH_MAX,
// with a file at the bottom. Returns the bottom folder's path.
constexpr const char* DeepName = "slozka-s-dlouhym-nazvem";

QString deepChain(const QString& parent, int depth, const char* fileName, qint64 size)
{
    // Each level is made and opened relative to the descriptor of the one above, so no call takes
    // a long path and at most two descriptors are open at once.
    int fd = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failed open ends the loop with a negative descriptor, which the check after it reports.
    for (int i = 0; i < depth && fd >= 0; ++i) {
        ::mkdirat(fd, DeepName, 0755);
        const int below = ::openat(fd, DeepName, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = below;
    }
    EXPECT_GE(fd, 0);
    const int file = ::openat(fd, fileName, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(file, 0);
    EXPECT_EQ(::ftruncate(file, size), 0);
    ::close(file);
    ::close(fd);
    // E.g. with 300 levels the path grows by 300 × 24 = 7200 bytes beyond the parent.
    return (u'/' + QString::fromLatin1(DeepName)).repeated(depth).prepend(parent);
}

TEST_F(ScanTest, DeepTreeIsReadToTheBottomWithFewDescriptors)
{
    // 300 levels of 24 bytes pass PATH_MAX (4,096 bytes) as well as the descriptor limit below.
    constexpr int Depth = 300;
    file(u"top.avi"_s, 1);
    QDir().mkpath(at(u"deep"_s));
    const DeepTreeRemover remover{at(u"deep"_s)};
    const QString bottom = deepChain(at(u"deep"_s), Depth, "bottom.avi", 5);
    ASSERT_GT(QFile::encodeName(bottom).size(), PATH_MAX);

    // 64 descriptors are far fewer than the 300 levels, so the scan cannot keep one open per
    // level.
    const DescriptorLimit limit(64);
    ASSERT_TRUE(limit.ok());
    EXPECT_EQ(scan(root()), (QStringList{u"file "_s + bottom + u"/bottom.avi (5) \"bottom\""_s,
                                         u"file "_s + at(u"top.avi (1) \"top\""_s)}));
    EXPECT_TRUE(m_outcome.complete());
    EXPECT_EQ(watched({root()}), (QStringList{at(u" | top | .avi"_s), bottom + u"/ | bottom | .avi"_s}));
    EXPECT_TRUE(m_watchedOutcome.complete());
    // The folder size is the sum of both files, 1 + 5.
    EXPECT_EQ(Velikost_slozky(root()), 6u);
}

// Takes root's right to read any folder away for one test, so that permissions count. Nothing to
// do for other users.
class Unprivileged
{
public:
    // When running as root, the effective user is switched to another id so permissions apply;
    // ok() also holds for a user that was never root.
    Unprivileged()
    {
        if (::geteuid() == 0)
            m_dropped = ::seteuid(65534) == 0;
        m_ok = m_dropped || ::geteuid() != 0;
    }
    ~Unprivileged()
    {
        // Aborts rather than let the remaining tests run without root's rights.
        if (m_dropped && ::seteuid(0) != 0)
            std::abort();
    }
    bool ok() const { return m_ok; }

private:
    bool m_dropped = false;
    bool m_ok = false;
};

TEST_F(ScanTest, UnreadableFolderMakesTheScanIncomplete)
{
    file(u"a.avi"_s);
    file(u"locked/b.avi"_s);
    file(u"open/c.avi"_s);
    // The root is opened to group and others so the switched user can still enter it, while the
    // locked folder gets no permission at all.
    ASSERT_TRUE(QFile::setPermissions(root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(at(u"locked"_s), {}));
    {
        const Unprivileged unprivileged;
        if (!unprivileged.ok())
            GTEST_SKIP() << "cannot run without the right to read every folder";
        EXPECT_EQ(scan(root()), (QStringList{u"file "_s + at(u"a.avi (1) \"a\""_s),
                                             u"file "_s + at(u"open/c.avi (1) \"c\""_s)}));
        // The unreadable folder is reported rather than failing the scan, and its neighbours are
        // still read.
        EXPECT_EQ(m_outcome.unreadFolders, QStringList{at(u"locked"_s)});
        // Met twice in one search, named once.
        EXPECT_EQ(watched({root(), at(u"locked"_s)}),
                  (QStringList{at(u" | a | .avi"_s), at(u"open/ | c | .avi"_s)}));
        EXPECT_EQ(m_watchedOutcome.unreadFolders, QStringList{at(u"locked"_s)});
    }
    // Restores the owner's rights so the temporary directory can be removed.
    QFile::setPermissions(at(u"locked"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ScanTest, BlurayTitleFileThatIsNoRegularFileIsNotRead)
{
    // A pipe would keep the scan waiting for a writer; a device would feed it without end.
    for (const QString& name : {u"Pipe"_s, u"Zero"_s, u"Folder"_s})
        file(name + u"/BDMV/STREAM/00000.m2ts"_s, 10);
    auto xml = [&](const QString& name) {
        const QString folder = at(name + u"/BDMV/META/DL"_s);
        QDir().mkpath(folder);
        return folder + u"/bdmt_eng.xml"_s;
    };
    // A named pipe where the Blu-ray title file is looked for.
    ASSERT_EQ(::mkfifo(QFile::encodeName(xml(u"Pipe"_s)).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, xml(u"Zero"_s)));
    ASSERT_TRUE(QDir().mkpath(xml(u"Folder"_s)));
    // Each falls back to the folder name and none adds to the size, which stays at the 10 bytes of
    // the stream.
    EXPECT_EQ(scan(root()), (QStringList{u"bluray "_s + at(u"Folder/BDMV (10) \"Folder\""_s),
                                         u"bluray "_s + at(u"Pipe/BDMV (10) \"Pipe\""_s),
                                         u"bluray "_s + at(u"Zero/BDMV (10) \"Zero\""_s)}));
}

// Hidden .chain is not entered directly; the only way in is the start link.
TEST_F(ScanTest, FolderReachedByManyLinksIsReadOnce)
{
    // Each level links twice to the next: 4,096 paths lead to the film.
    constexpr int Levels = 12;
    // Only the last level holds the film; each level's links a and b both lead to the next.
    file(u".chain/%1/film.avi"_s.arg(Levels), 7);
    for (int i = 0; i < Levels; ++i) {
        QDir().mkpath(at(u".chain/%1"_s.arg(i)));
        const QByteArray next = "../" + QByteArray::number(i + 1);
        for (const char* name : {"/a", "/b"})
            ASSERT_EQ(::symlink(next.constData(),
                                (QFile::encodeName(at(u".chain/%1"_s.arg(i))) + name).constData()),
                      0);
    }
    ASSERT_EQ(::symlink(".chain/0", QFile::encodeName(at(u"start"_s)).constData()), 0);

    const QStringList lines = scan(root());
    ASSERT_EQ(lines.size(), 1);
    // Which of the many link paths is reported is not fixed, so only the end is checked.
    EXPECT_TRUE(lines.constFirst().endsWith(u"/film.avi (7) \"film\""_s)) << lines.constFirst().toStdString();
    EXPECT_TRUE(m_outcome.complete());
    EXPECT_EQ(watched({root()}).size(), 1);
    // The 7 bytes count once however many paths reach the file.
    EXPECT_EQ(Velikost_slozky(root()), 7u);
}

TEST_F(ScanTest, NamesThatAreNotUtf8NameTheirFiles)
{
    // The folder and file names contain bytes that are not valid UTF-8.
    const QByteArray folder = QFile::encodeName(root()) + QByteArray("/Slo\xfeka");
    const QByteArray film = folder + QByteArray("/Film\xff.avi");
    const QByteArray dvd = folder + "/VIDEO_TS.IFO";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    // QTemporaryDir cannot remove them: Qt's own file names lose the bytes.
    const auto remove = qScopeGuard([&] {
        ::unlink(film.constData());
        ::unlink(dvd.constData());
        ::rmdir(folder.constData());
    });
    for (const auto& [path, size] : {std::pair{film, 7}, std::pair{dvd, 10}}) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }

    ScanReport report;
    Hledani_souboru(root(), AddScanOptions{}, ScanContext{}, report);
    // One report for the video file and one for the DVD.
    ASSERT_EQ(report.reports().size(), 2u);
    for (const ScanReport::Report& r : report.reports()) {
        struct stat st;
        // encodeFileName must turn the reported path back into the exact bytes so the file is
        // found.
        EXPECT_EQ(::stat(encodeFileName(r.item.path).constData(), &st), 0) << r.item.path.toStdString();
        // The DVD counts its whole folder, read through the same name.
        EXPECT_EQ(r.item.size, r.item.kind == ItemKind::Dvd ? 17u : 7u);
        if (r.item.kind == ItemKind::File) {
            EXPECT_EQ(Velikost_souboru(r.item.path), u"7"_s);
        }
    }
    WatchedSearch search(ScanContext{});
    search.searchFolders({root()});
    for (const WatchedFind& f : search.finds()) {
        struct stat st;
        // A disc find's location is the disc itself, while a file find is split into location,
        // name and extension.
        const QString path = f.extension.isEmpty() ? f.location : f.location + f.name + f.extension;
        EXPECT_EQ(::stat(encodeFileName(path).constData(), &st), 0) << path.toStdString();
    }
    EXPECT_EQ(search.finds().size(), 2u);
}

} // namespace
