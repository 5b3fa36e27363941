/*
 * Tests the rules behind a film's detail view. They cover wrapping the actors cell into lines with
 * an overflow tooltip, splitting cast entries into names and keys, and deriving photo ids and
 * finding photo files. They also cover the files box entries, file-name, web-address and highlight
 * checks, one refresh's content, note storing with change stamps, the note splitter's pixel limits
 * and the cast sidebar row layout. Most tests compare literal inputs with exact outputs. Pixel
 * results come from width parameters or a fixed-width measure, so they are predictable. Tests that
 * need files create them in a QTemporaryDir.
 */
#include "browsing/DetailTexts.h"

#include "browsing/ActorPhotos.h"
#include "core/DataDir.h"
#include "support/FilmBuilder.h"
#include "support/TestClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// "Herec 1 (1-herec-1), Herec 2 (2-herec-2), …"
QString cast(int count)
{
    QStringList entries;
    // arg(i) fills every %1, so the number is the name suffix, the key's leading id and the key's
    // trailing word at once; each entry therefore carries an all-digit id.
    for (int i = 1; i <= count; ++i)
        entries.append(u"Herec %1 (%1-herec-%1)"_s.arg(i));
    return entries.join(u", "_s);
}

// Builds only the visible form of cast(): names first to last inclusive, without their
// parenthesised keys, joined with ", ". This is the text actorsLine is expected to display.
QString names(int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out.append(u"Herec %1"_s.arg(i));
    return out.join(u", "_s);
}

// One table row: a label printed on failure, the raw actors cell, the available width in pixels,
// and the expected shown text and tooltip. An empty tooltip means nothing overflowed.
struct ActorsLineCase
{
    const char* what;
    QString actors;
    int width;
    QString shown; // lines joined by "\n"
    QString tooltip;
};

class ActorsLineTest : public ::testing::TestWithParam<ActorsLineCase>
{
};

// Besides the exact text, every produced line is checked for two invariants. No line may start
// with the blank left after a comma. No line may exceed a character bound that grows by one per 5
// px over 778: 150 characters at 778 and 158 at 818.
TEST_P(ActorsLineTest, ShowsWhatFitsAndTheRestInTheTooltip)
{
    const ActorsLineCase& c = GetParam();
    // text() joins line.lines with "\n", which is why the expected strings contain ",\n" where a
    // line breaks.
    const ActorsLine line = actorsLine(c.actors, c.width);
    EXPECT_EQ(line.text(), c.shown) << c.what;
    EXPECT_EQ(line.tooltip, c.tooltip) << c.what;
    for (const QString& l : line.lines) {
        EXPECT_FALSE(l.startsWith(u' ')) << c.what;
        EXPECT_LE(l.size(), (c.width - 778) / 5 + 150) << c.what;
    }
}

// 16 names fit at the design width; one more per 40 px.
const QString Twenty = cast(20);
// At 778 twenty names split into 15 names, then a second line holding name 16 ending in "...".
// Names 17 to 20 go to the tooltip after a leading "...". At 818 the cut moves one name later. At
// 978 the limit is 21 names, so all twenty are shown and the tooltip is empty. Sixteen names at
// 778 fit without a tooltip. The last row shows that an unclosed key is dropped up to the end of
// the cell.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActorsLineTest,
    ::testing::Values(
        ActorsLineCase{"no actors", QString(), 778, QString(), QString()},
        ActorsLineCase{"fifteen commas are fewer than 16", cast(16), 778, names(1, 16), QString()},
        ActorsLineCase{"twenty at the design width: 16 names and the rest in the tooltip", Twenty, 778,
                       names(1, 15) + u",\n"_s + names(16, 16) + u"..."_s, u"..."_s + names(17, 20)},
        ActorsLineCase{"40 px wider: one name more", Twenty, 818,
                       names(1, 16) + u",\n"_s + names(17, 17) + u"..."_s, u"..."_s + names(18, 20)},
        ActorsLineCase{"200 px wider: 21 names fit, all twenty shown", Twenty, 978, names(1, 20), QString()},
        ActorsLineCase{"a key without its parenthesis is cut to the end", u"A (1-a), B (2-b"_s, 778,
                       u"A, B"_s, QString()}));

// castEntries splits on commas, keeps the text before the parenthesis as the name and the text
// inside as the key. An entry without parentheses keeps its whole name with an empty key, and an
// empty cell yields no entries. Order follows the cell.
TEST(CastEntriesTest, NamesAndKeysInOrder)
{
    const std::vector<CastEntry> expected = {{u"Jan Novák"_s, u"12345-jan-novak"_s},
                                             {u"Eva Malá"_s, u"678-eva-mala"_s},
                                             {u"Bez klíče"_s, QString()}};
    EXPECT_EQ(castEntries(u"Jan Novák (12345-jan-novak), Eva Malá (678-eva-mala), Bez klíče"_s), expected);
    EXPECT_TRUE(castEntries(QString()).empty());
}

struct IdCase
{
    QString key;
    QString id;
};
class CreatorIdTest : public ::testing::TestWithParam<IdCase>
{
};
// creatorId keeps the leading digits only when they stand alone or are followed by a hyphen. A
// relative path, letters after the digits, a leading hyphen, a slash, non-ASCII digits or an empty
// key all give an empty id.
TEST_P(CreatorIdTest, OnlyAllDigitIdsNamePhotos)
{
    EXPECT_EQ(creatorId(GetParam().key), GetParam().id) << GetParam().key.toStdString();
}
INSTANTIATE_TEST_SUITE_P(Cases, CreatorIdTest,
                         ::testing::Values(IdCase{u"12345-jan-novak"_s, u"12345"_s},
                                           IdCase{u"678"_s, u"678"_s}, IdCase{u"../../x"_s, QString()},
                                           IdCase{u"12a-x"_s, QString()}, IdCase{u"-123"_s, QString()},
                                           IdCase{QString(), QString()}, IdCase{u"12/34-x"_s, QString()},
                                           IdCase{u"١٢-x"_s, QString()}));

TEST(ActorPhotosTest, FindsTheIdsFileInThePhotoFolderOnly)
{
    QTemporaryDir tmp;
    const QString dataDir = tmp.path() + u'/';
    // The photo folder is the DataFiles::ActorPhotos name under the data directory. Files placed
    // directly in the data directory must never be found.
    const QString folder = dataDir + QString::fromUtf16(DataFiles::ActorPhotos) + u'/';
    ASSERT_TRUE(QDir().mkpath(folder));
    // touch creates an empty file. ASSERT_TRUE inside a lambda only returns from the lambda, so a
    // failed open is reported but the test continues.
    const auto touch = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(folder + u"123.jpg"_s);
    touch(folder + u"123.png"_s);
    touch(folder + u"1234.jpg"_s);
    touch(folder + u"55"_s); // no extension: "55.*" does not match it
    touch(dataDir + u"x.jpg"_s);
    touch(dataDir + u"77.jpg"_s);

    // The id from each key is matched against file base names with any extension. The first match
    // by name wins, so 123.jpg comes before 123.png. 1234.jpg is not taken for id 12, and keys
    // with an empty id find nothing, even when a matching file sits one level up.
    ActorPhotos photos(dataDir);
    const struct
    {
        QString key;
        QString found;
    } cases[] = {
        {u"123-jan-novak"_s, folder + u"123.jpg"_s}, // the first by name
        {u"1234"_s, folder + u"1234.jpg"_s},
        {u"12-x"_s, QString()},
        {u"55-x"_s, QString()},
        {u"../../x"_s, QString()},
        {u"../77"_s, QString()},
        {u"999-nobody"_s, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(photos.find(c.key), c.found) << c.key.toStdString();

    // A photo saved later is found; a deleted one is forgotten.
    touch(folder + u"999.webp"_s);
    // The file is deleted on disk and also reported through forget. find then falls back to the
    // remaining 123.png. 999.webp is found although the earlier lookup for id 999 returned empty,
    // so an empty result does not stick.
    QFile::remove(folder + u"123.jpg"_s);
    photos.forget(folder + u"123.jpg"_s);
    EXPECT_EQ(photos.find(u"999-nobody"_s), folder + u"999.webp"_s);
    EXPECT_EQ(photos.find(u"123"_s), folder + u"123.png"_s);
}

// files is the raw cell of "path (bytes)|" entries; fullPaths and sizes are the two display
// switches of the box.
struct FilesCase
{
    const char* what;
    QString files;
    bool fullPaths;
    bool sizes;
    QStringList shown;
};
class FileBoxTest : public ::testing::TestWithParam<FilesCase>
{
};
TEST_P(FileBoxTest, EntriesAsTheBoxShowsThem)
{
    const FilesCase& c = GetParam();
    EXPECT_EQ(fileBoxEntries(c.files, c.fullPaths, c.sizes), c.shown) << c.what;
}
// Sizes are whole megabytes of 1,000,000 bytes rounded down: 4702000000 shows as 4702MB and 999999
// as 0MB. Only the final parenthesised group is taken as the size, so "A (1).mkv" keeps its own
// parentheses. A file inside VIDEO_TS is shown as that folder. A trailing separator is dropped
// before the last name is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileBoxTest,
    ::testing::Values(
        FilesCase{"names and sizes",
                  u"/f/A (1).mkv (4702000000)|/f/B.avi (999999)|"_s,
                  false,
                  true,
                  {u"A (1).mkv (4702MB)"_s, u"B.avi (0MB)"_s}},
        FilesCase{"full paths without sizes", u"/f/A.mkv (4702000000)|"_s, true, false, {u"/f/A.mkv"_s}},
        FilesCase{"a DVD as its VIDEO_TS folder",
                  u"/f/Film/VIDEO_TS/VIDEO_TS.IFO (8000000000)|"_s,
                  true,
                  false,
                  {u"/f/Film/VIDEO_TS"_s}},
        FilesCase{"a DVD without full paths",
                  u"/f/Film/VIDEO_TS/VIDEO_TS.IFO (8000000000)|"_s,
                  false,
                  true,
                  {u"VIDEO_TS (8000MB)"_s}},
        FilesCase{"a Blu-ray folder with a trailing separator",
                  u"/f/Film/BDMV/ (25000000000)|"_s,
                  false,
                  false,
                  {u"BDMV"_s}},
        FilesCase{"no files", QString(), false, true, {}}));

// plainFileName keeps the part after the last forward or backward slash and removes control
// characters; a bare ".." gives an empty name.
TEST(DetailRulesTest, PlainFileNamesAndWebAddresses)
{
    const std::pair<QString, QString> names[] = {{u"plakat.jpg"_s, u"plakat.jpg"_s},
                                                 {u"../../etc/passwd"_s, u"passwd"_s},
                                                 {u"..\\x.jpg"_s, u"x.jpg"_s},
                                                 {u".."_s, QString()},
                                                 {u"a\u0001b.jpg"_s, u"ab.jpg"_s}};
    for (const auto& [cell, plain] : names)
        EXPECT_EQ(plainFileName(cell), plain) << cell.toStdString();

    // Only the http and https schemes count as web addresses, in any letter case, and only with
    // something after "://"; other schemes, local paths and empty text do not.
    const std::pair<QString, bool> addresses[] = {{u"https://www.csfd.cz/film/1"_s, true},
                                                  {u"http://www.imdb.com/title/tt1/"_s, true},
                                                  {u"HTTPS://x.cz"_s, true},
                                                  {u"file:///etc/passwd"_s, false},
                                                  {u"javascript:alert(1)"_s, false},
                                                  {u"/home/eva/skript.sh"_s, false},
                                                  {u"https://"_s, false},
                                                  {QString(), false}};
    for (const auto& [address, web] : addresses)
        EXPECT_EQ(isWebAddress(address), web) << address.toStdString();

    // A name is highlighted when the filter names part of it, ignoring case, even among other
    // terms. A filter of blanks and commas only, or an empty filter, never highlights.
    for (const auto& [filter, highlighted] :
         std::initializer_list<std::pair<QString, bool>>{{u"novák, eva"_s, true},
                                                         {u"x + NOVÁK"_s, true},
                                                         {u"Malá"_s, false},
                                                         {u" , "_s, false},
                                                         {QString(), false}})
        EXPECT_EQ(castNameHighlighted(u"Jan Novák"_s, filter), highlighted) << filter.toStdString();
}

TEST(DetailRulesTest, ContentOfOneRefresh)
{
    QTemporaryDir tmp;
    const QString dataDir = tmp.path() + u'/';
    QDir().mkpath(dataDir + u"obrázky"_s);
    QFile poster(dataDir + u"obrázky/p.jpg"_s);
    ASSERT_TRUE(poster.open(QIODevice::WriteOnly));
    poster.close();

    // The Url cell holds two addresses separated by ';', and the Poster cell is a relative path
    // climbing out of its folder.
    FilmRecord f =
        test::film({{Col::Title, u"Tom & Jerry"_s},
                    {Col::Actors, cast(3)},
                    {Col::Poster, u"../../p.jpg"_s},
                    {Col::Url, u"https://www.csfd.cz/film/5;https://www.imdb.com/title/tt7/combined"_s},
                    {Col::Files, u"/f/A.mkv (2000000)|"_s}});
    DetailOptions options;
    options.dataDir = dataDir;
    options.sidebarOpen = false;
    // With the sidebar closed the cast list stays empty while the actors line is still filled. The
    // poster cell is reduced to its file name and looked up in the obrázky folder of the data
    // directory, where the test created it.
    DetailContent c = detailContent(f, options);
    EXPECT_EQ(c.title, u"Tom & Jerry"_s);
    EXPECT_EQ(c.actors.text(), names(1, 3));
    EXPECT_TRUE(c.cast.empty());
    EXPECT_EQ(c.posterPath, dataDir + u"obrázky/p.jpg"_s); // the cell reduced to its file name
    EXPECT_EQ(c.csfd, u"https://www.csfd.cz/film/5"_s);
    EXPECT_EQ(c.imdb, u"https://www.imdb.com/title/tt7/combined"_s);
    // The copy text drops the trailing "combined" segment but keeps the slash before it.
    EXPECT_EQ(filmImdbCopyText(f[Col::Url]), u"https://www.imdb.com/title/tt7/"_s);
    EXPECT_TRUE(c.imdbEnabled);
    EXPECT_EQ(c.files, QStringList{u"A.mkv"_s});

    // Second refresh: one address only disables the IMDb button, an empty actors cell disables the
    // actor buttons, and a poster file that does not exist gives an empty path.
    options.sidebarOpen = true;
    f[Col::Url] = u"https://www.csfd.cz/film/5"_s;
    f[Col::Actors].clear();
    f[Col::Poster] = u"chybi.jpg"_s;
    c = detailContent(f, options);
    EXPECT_FALSE(c.imdbEnabled);
    EXPECT_TRUE(c.csfdEnabled);
    EXPECT_FALSE(c.actorButtonsEnabled);
    EXPECT_TRUE(c.posterPath.isEmpty());
}

TEST(DetailRulesTest, NoteStampsFromTheFirstDifferingKeystroke)
{
    test::TestClock clock(QDateTime(QDate(2026, 3, 7), QTime(9, 0, 0)));
    FilmList films(clock);
    films.appendFilm(test::film({{Col::Title, u"A"_s}, {Col::Note, u"ab"_s}}));
    // Called with false so listModified() starts false and the unchanged store can be seen to
    // leave it that way.
    films.Prepnout_zmeneno(false);
    // Storing text equal to the cell returns false and stamps nothing. The first differing text
    // stores and returns true. Typing back to the original text is still a change. The Changed
    // stamp comes from the clock at that later call, in yyyyMMddhhmmss form.
    EXPECT_FALSE(storeNote(films, 1, u"ab"_s));
    EXPECT_FALSE(films.listModified());
    EXPECT_TRUE(storeNote(films, 1, u"abc"_s));
    clock.set(QDateTime(QDate(2026, 3, 7), QTime(9, 0, 5)));
    EXPECT_TRUE(storeNote(films, 1, u"ab"_s)); // typed back: still a change
    EXPECT_EQ(films.cell(1, Col::Note), u"ab"_s);
    EXPECT_EQ(films.cell(1, Col::Changed), u"20260307090005"_s);
    EXPECT_TRUE(films.listModified());
}

// The default note width is 315 on a 572 px line. The note can grow only until the files box keeps
// 257 px, so a drag to 500 yields 315. setting() stores the offset from the default, negative when
// narrower: a drag to 200 stores −115. A drag to the 29 minimum and a double-click both return to
// the default with setting 0. With a first argument of 0 the line is 472, so a stored 400 is
// clamped to 472 − 257.
TEST(DetailRulesTest, NoteSplitterKeepsItsPixelRules)
{
    NoteSplitter s;
    s.layout(100, 0);
    EXPECT_EQ(s.noteWidth(), 315);
    EXPECT_EQ(s.lineWidth(), 572);
    EXPECT_EQ(s.drag(500), 572 - 257); // the files box keeps 257 px
    EXPECT_EQ(s.setting(), 572 - 257 - 315);
    EXPECT_EQ(s.drag(29), 315); // dragged to the minimum: the default again
    EXPECT_EQ(s.setting(), 0);
    s.drag(200);
    EXPECT_EQ(s.setting(), -115);
    s.doubleClick();
    EXPECT_EQ(s.noteWidth(), 315);
    EXPECT_EQ(s.setting(), 0);
    // Restored from the setting, within the same limits.
    s.layout(0, -40);
    EXPECT_EQ(s.noteWidth(), 175);
    s.layout(0, 400);
    EXPECT_EQ(s.noteWidth(), 472 - 257);
}

// 7 px per character at size 9, one less per point below; lines of 14 px.
class FixedMeasure final : public CastTextMeasure
{
public:
    // Each character is pointSize − 2 px wide: 7 px at 9 and 6 px at 8.
    int width(const QString& text, int pointSize) const override
    {
        return int(text.size()) * (pointSize - 2);
    }
    // Greedy word wrap. A word joins the current line when the line is empty or the word plus one
    // blank fits boxWidth; otherwise it starts a new line. A word wider than the box still takes a
    // line of its own. Height is 14 px per line.
    int wrappedHeight(const QString& text, int boxWidth, int pointSize) const override
    {
        int lines = 1, used = 0;
        for (const QString& word : text.split(u' ')) {
            const int w = width(word, pointSize);
            if (used > 0 && used + width(u" "_s, pointSize) + w > boxWidth) {
                ++lines;
                used = w;
            } else {
                used += (used > 0 ? width(u" "_s, pointSize) : 0) + w;
            }
        }
        return 14 * lines;
    }
};

// At size 9 "Jan Novák" fits one 14 px line, and the row adds 7 and 12 px. A 22-letter word is 154
// px at 9, too wide, so the font drops to 8 where it is 132 px. The name wraps to two lines of 28
// px, and the second flag adds 132 more. The third flag leaves out the 7 px.
TEST(CastRowTest, FontShrinksForLongWordsAndPhotosAddHeight)
{
    const FixedMeasure measure;
    CastRowLayout row = castRowLayout(u"Jan Novák"_s, false, false, measure);
    EXPECT_EQ(row.pointSize, 9);
    EXPECT_EQ(row.lines, QStringList{u"Jan Novák"_s});
    EXPECT_EQ(row.height, 14 + 7 + 12);

    // A usual name stays on one line.
    EXPECT_EQ(castRowLayout(u"Miroslav Donutil"_s, false, false, measure).lines.size(), 1);
    // 22 characters: 154 px at 9, 132 px at 8.
    row = castRowLayout(u"Wolfeschlegelsteinhaus Adam"_s, true, false, measure);
    EXPECT_EQ(row.pointSize, 8);
    EXPECT_EQ(row.lines, (QStringList{u"Wolfeschlegelsteinhaus"_s, u"Adam"_s}));
    EXPECT_EQ(row.height, 28 + 7 + 12 + 132);
    EXPECT_EQ(castRowLayout(u"Jan Novák"_s, false, true, measure).height, 14 + 12);

    // castPhotoPlace rounds its x result up: width 99 gives 29, one more than width 100.
    EXPECT_EQ(castPhotoPlace(1, 100, false).x, 28);
    EXPECT_EQ(castPhotoPlace(1, 99, false).x, 29); // rounded up
    EXPECT_EQ(castPhotoPlace(2, 100, false).y, 2 + 14 + 16);
    EXPECT_EQ(castPhotoPlace(1, 100, true).y, 2 + 21);
}

// The argument selects which direction's caption, hint, window width change and plot height change
// are returned.
TEST(CastRowTest, SidebarToggleWidths)
{
    EXPECT_EQ(sidebarToggle(true).caption, u"H&rají <<"_s);
    EXPECT_EQ(sidebarToggle(true).windowWidthChange, CastListWidth - 1);
    EXPECT_EQ(sidebarToggle(false).hint, u"Otevře postranní lištu s fotkami herců"_s);
    EXPECT_EQ(sidebarToggle(false).plotHeightChange, -32);
}

} // namespace
