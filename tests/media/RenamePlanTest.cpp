/*
 * Unit tests of the rename planner: name cleaning, tidying of extra text, the proposed common part
 * of multi-part names, and planFilm over an in-memory disk. A table of PlanCase rows drives one
 * parameterised test. That test builds a context from the options, scripted part answers, fixed
 * media values, an ignore rule and folder owners. It then compares the moves, the rewritten files
 * cell and the skipped paths. The PlanRun tests cover what spans several calls: one PlannedFs
 * shared by two films, aborts from the part choice, and entriesAfter with a mask of moves.
 */
#include "media/RenamePlan.h"

#include "MemoryFs.h"
#include "core/FilmList.h"
#include "media/RenameTemplate.h"

#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::test;
using namespace Qt::StringLiterals;

namespace {

TEST(NameCleaning, NineCharactersAndControls)
{
    const RenameOptions o;
    // With default options the colon and the space after it become " - ", so "Star Wars: Epizoda
    // I" gives "Star Wars - Epizoda I".
    EXPECT_EQ(cleanName(u"Star Wars: Epizoda I"_s, o), u"Star Wars - Epizoda I"_s);
    // The slash becomes "-" and the colon " - ". The seven remaining forbidden characters after
    // "Live" leave only one "-" behind.
    EXPECT_EQ(cleanName(u"AC/DC:Live\\\"*<>?|"_s, o), u"AC-DC - Live-"_s);
    // Control characters such as tab and newline are dropped, not replaced.
    EXPECT_EQ(cleanName(u"Film\tX\n"_s, o), u"FilmX"_s);
    RenameOptions custom;
    // Custom replacements are used as given, and the space after the colon is still consumed: "A:
    // B/C" gives "A_B C".
    custom.colon = u"_"_s;
    custom.slash = u" "_s;
    EXPECT_EQ(cleanName(u"A: B/C"_s, custom), u"A_B C"_s);
}

TEST(NameCleaning, DialogTextsRefuseTheNineAndControls)
{
    // The message shown to the user lists the nine forbidden characters.
    EXPECT_EQ(forbiddenCharactersMessage(), u"Název souboru nemůže obsahovat tyto znaky: \"*/:<>?\\|"_s);
    EXPECT_TRUE(allowedInName(u" - "_s));
    // The percent sign and parentheses of placeholder syntax are allowed; only the nine characters
    // and control characters are refused.
    EXPECT_TRUE(allowedInName(u"%HD (%rok)"_s));
    for (const QString& bad :
         {u"a:b"_s, u"/"_s, u"\\"_s, u"|"_s, u"?"_s, u"*"_s, u"<"_s, u">"_s, u"\""_s, u"a\tb"_s})
        EXPECT_FALSE(allowedInName(bad)) << bad.toStdString();
    RenameOptions o;
    EXPECT_TRUE(optionsAllowed(o));
    // A control character in any option text, here the separator of kept texts, makes the whole
    // option set invalid.
    o.keepSeparator = u"\n"_s;
    EXPECT_FALSE(optionsAllowed(o));
}

TEST(ExtraData, TidyAndTrim)
{
    // Each pair is an input and its expected output. A doubled separator shrinks by one per pass,
    // so three spaces give two. Spaces and underscores just inside parentheses go, empty
    // parentheses vanish, and trailing separators are trimmed.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"a  b", u"a b"},   {u"a   b", u"a  b"}, // one pass
        {u"( x)", u"(x)"},   {u"(x_)", u"(x)"},   {u"a () b", u"a  b"}, {u"a,,b..c--d__e", u"a,b.c-d_e"},
        {u"x - , ._", u"x"}, {u"", u""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(tidyExtra(QString::fromUtf16(in)), QString::fromUtf16(out))
            << QString::fromUtf16(in).toStdString();
}

TEST(ExtraData, ProposalOfParts)
{
    // The proposal is text common to every name, here "Film CD" from "Film CD1" and "Film CD2".
    EXPECT_EQ(proposePart({u"Film CD1"_s, u"Film CD2"_s}).text, u"Film CD"_s);
    // The common text may sit anywhere in a name, not only at its start.
    EXPECT_EQ(proposePart({u"abcX"_s, u"Xabc"_s, u"zabcz"_s}).text, u"abc"_s);
    EXPECT_EQ(proposePart({u"ab"_s, u"ba"_s}).text, u"a"_s); // leftmost of one length
    // When the names share nothing, show stays true and the text is empty.
    const PartProposal none = proposePart({u"abc"_s, u"xyz"_s});
    EXPECT_TRUE(none.show);
    EXPECT_EQ(none.text, QString());
    // A one-character name such as "2" in the set clears show, so no question is asked.
    const PartProposal single = proposePart({u"Film 1"_s, u"2"_s});
    EXPECT_FALSE(single.show);
}

// Fixes the original title, genres, year and rating so that placeholders reading them have known
// values; only the title and the files cell vary per case.
FilmRecord film(const QString& title, const QString& files)
{
    FilmRecord f;
    f[Col::Title] = title;
    f[Col::OriginalTitle] = u"Cosy Dens"_s;
    f[Col::Genres] = u"Drama/Komedie"_s;
    f[Col::Year] = u"1999"_s;
    f[Col::CsfdRating] = u"88"_s;
    f[Col::Files] = files;
    return f;
}

// One table row: the disk contents, the film's title and files cell, and an options tweak. Then
// come the expected move descriptions, the files cell after the moves and the skipped
// descriptions. otherFilms is given to row 2 of the folder owners, and parts is the script of part
// answers.
struct PlanCase
{
    const char* name;
    QStringList disk;
    QString title;
    QString files;
    std::function<void(RenameOptions&)> options;
    QStringList moves;
    QString newFiles;
    QStringList skipped = {};
    QStringList otherFilms = {}; // paths of another film's files
    bool caseInsensitive = false;
    QList<PartChoice> parts = {};
};

class PlanTest : public ::testing::TestWithParam<PlanCase>
{
};

TEST_P(PlanTest, MovesAndEntries)
{
    const PlanCase& c = GetParam();
    MemoryFs disk(c.disk, c.caseInsensitive);
    RenameOptions options;
    if (c.options)
        c.options(options);
    RenameContext context(options);
    ScriptedParts parts;
    parts.answers = c.parts;
    context.parts = &parts;
    MemoryMedia media;
    // Only /f/hd.mkv has media values: width 1920 and one DD audio track, which MediaPlaceholders
    // turns into "1080p DD". Every other path reads empty values, so %HD is blank there.
    MediaValues hd;
    hd.width = 1920;
    hd.audio = {{u"DD"_s, 6, u"CZ"_s}};
    media.values.insert(u"/f/hd.mkv"_s, hd);
    context.media = &media;
    // Any path containing "ignored" counts as ignored, which MissingAndIgnoredPassedOver relies
    // on.
    context.ignored = [](const QString& path) {
        return path.contains(u"ignored"_s);
    };
    FolderOwners owners;
    // Row 1, the film being planned, is registered with no paths, and row 2 with the other film's
    // files. A folder holding one of row 2's files is reported as folder-shared.
    owners.setRow(1, {});
    owners.setRow(2, c.otherFilms);
    context.owners = &owners;

    // Planned moves are applied to this view rather than to the MemoryFs, so the existence checks
    // after planning read the view.
    PlannedFs fs(disk);
    const FilmPlan plan = planFilm(1, film(c.title, c.files), context, fs);
    EXPECT_EQ(describe(plan.moves), c.moves);
    // entriesAfter rewrites the original entries by the planned moves, and filesCell joins them
    // back into the cell format with sizes kept.
    EXPECT_EQ(filesCell(entriesAfter(plan.entries, plan.moves)), c.newFiles);
    EXPECT_EQ(describe(plan.skipped), c.skipped);
    // Answers left over mean the planner asked fewer part questions than the case scripted.
    EXPECT_TRUE(parts.answers.isEmpty()) << "part choices left unasked";
    // What the plan leaves is what its view shows.
    for (const PlannedMove& m : plan.moves) {
        EXPECT_TRUE(fs.exists(m.to)) << m.to.toStdString();
        // On a case-insensitive tree the source and target of a case-only move are one file, so
        // the source still exists afterwards.
        if (!c.caseInsensitive) {
            EXPECT_FALSE(fs.exists(m.from)) << m.from.toStdString();
        }
    }
}

// The lambda captures only the pointer, and that is enough because every caller passes a string
// literal, which lives for the whole program.
auto withTemplate(const char16_t* t)
{
    return [t](RenameOptions& o) {
        o.templateText = QString::fromUtf16(t);
    };
}

// Turns on renaming the film's folder as well as its files.
auto withFolder = [](RenameOptions& o) {
    o.renameFolder = true;
};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PlanTest, ::testing::Values(
    PlanCase{"FileAndSubtitle", {u"/f/pelisky.avi"_s, u"/f/pelisky.srt"_s, u"/f/pelisky.txt"_s}, u"Pelíšky"_s,
             u"/f/pelisky.avi (700)|"_s, {},
             {u"file /f/pelisky.avi -> /f/Pelíšky.avi"_s, u"subtitle /f/pelisky.srt -> /f/Pelíšky.srt"_s},
             u"/f/Pelíšky.avi (700)|"_s},
    PlanCase{"ColonReplaced", {u"/f/sw.mkv"_s}, u"Star Wars: Epizoda I"_s, u"/f/sw.mkv (1)|"_s, {},
             {u"file /f/sw.mkv -> /f/Star Wars - Epizoda I.mkv"_s}, u"/f/Star Wars - Epizoda I.mkv (1)|"_s},
    PlanCase{"SlashCannotMoveTheFile", {u"/f/a.avi"_s}, u"AC/DC"_s, u"/f/a.avi (1)|"_s,
             withTemplate(u"%zanr %ponechane"),
             {u"file /f/a.avi -> /f/AC-DC Drama-Komedie.avi"_s}, u"/f/AC-DC Drama-Komedie.avi (1)|"_s},
    PlanCase{"KeptTextsCleanedToo", {u"/f/x/Film CZtit.avi"_s}, u"Film"_s, u"/f/x/Film CZtit.avi (1)|"_s,
             [](RenameOptions& o) { o.templateText = u"%ponechane"_s; o.keep = u"..tit|x/F"_s; o.keepSeparator = u"+"_s; },
             {u"file /f/x/Film CZtit.avi -> /f/x/Film x-F+CZtit.avi"_s}, u"/f/x/Film x-F+CZtit.avi (1)|"_s},
    PlanCase{"ByOriginalTitle", {u"/f/a.avi"_s}, u"Pelíšky"_s, u"/f/a.avi (1)|"_s,
             [](RenameOptions& o) { o.byColumn = 1; o.templateText = u"(%druhy_nazev) %rok, %CSFD"_s; },
             {u"file /f/a.avi -> /f/Cosy Dens (Pelíšky) 1999, 88%.avi"_s}, u"/f/Cosy Dens (Pelíšky) 1999, 88%.avi (1)|"_s},
    PlanCase{"MediaPlaceholders", {u"/f/hd.mkv"_s}, u"Film"_s, u"/f/hd.mkv (1)|"_s, withTemplate(u"%HD %audio_format"),
             {u"file /f/hd.mkv -> /f/Film 1080p DD.mkv"_s}, u"/f/Film 1080p DD.mkv (1)|"_s},
    PlanCase{"EmptyHdLabelLeavesTwoBlanks", {u"/f/sd.mkv"_s}, u"Film"_s, u"/f/sd.mkv (1)|"_s,
             withTemplate(u"%HD %rok"),
             {u"file /f/sd.mkv -> /f/Film  1999.mkv"_s}, u"/f/Film  1999.mkv (1)|"_s},
    PlanCase{"NameCleanedToNothing", {u"/f/a.avi"_s}, u"?*"_s, u"/f/a.avi (1)|"_s, {}, {}, u"/f/a.avi (1)|"_s,
             {u"empty-name /f/a.avi"_s}},
    PlanCase{"DotDotName", {u"/f/a.avi"_s}, u".."_s, u"/f/a.avi (1)|"_s, withFolder, {}, u"/f/a.avi (1)|"_s,
             {u"empty-name /f/a.avi"_s}},
    PlanCase{"TargetExists", {u"/f/a.avi"_s, u"/f/Film.avi"_s}, u"Film"_s, u"/f/a.avi (1)|"_s, {}, {},
             u"/f/a.avi (1)|"_s, {u"target-exists /f/a.avi"_s}},
    PlanCase{"NameOver255Bytes", {u"/f/a.avi"_s}, QString(126, u'ž'), u"/f/a.avi (1)|"_s, {}, {},
             u"/f/a.avi (1)|"_s, {u"name-too-long /f/a.avi"_s}},
    PlanCase{"AlreadyNamed", {u"/f/Film.avi"_s, u"/f/Film.srt"_s}, u"Film"_s, u"/f/Film.avi (1)|"_s, {}, {},
             u"/f/Film.avi (1)|"_s},
    PlanCase{"MissingAndIgnoredPassedOver", {u"/f/ignored.avi"_s}, u"Film"_s,
             u"/f/gone.avi (2)|/f/ignored.avi (1)|"_s, {}, {}, u"/f/gone.avi (2)|/f/ignored.avi (1)|"_s},
    PlanCase{"DvdInVideoTs", {u"/f/X/VIDEO_TS/VIDEO_TS.IFO"_s}, u"Film"_s, u"/f/X/VIDEO_TS/VIDEO_TS.IFO (5)|"_s, {},
             {u"folder /f/X -> /f/Film"_s}, u"/f/Film/VIDEO_TS/VIDEO_TS.IFO (5)|"_s},
    PlanCase{"DvdWithoutVideoTs", {u"/f/X/VIDEO_TS.IFO"_s}, u"Film"_s, u"/f/X/VIDEO_TS.IFO (5)|"_s, {},
             {u"folder /f/X -> /f/Film"_s}, u"/f/Film/VIDEO_TS.IFO (5)|"_s},
    PlanCase{"Bluray", {u"/f/X/BDMV/index.bdmv"_s}, u"Film"_s, u"/f/X/BDMV (900)|"_s, {},
             {u"folder /f/X -> /f/Film"_s}, u"/f/Film/BDMV (900)|"_s},
    PlanCase{"BlurayFolderHoldsAnotherFilm", {u"/f/X/BDMV/index.bdmv"_s, u"/f/X/extra.mkv"_s}, u"Film"_s,
             u"/f/X/BDMV (900)|"_s, {}, {}, u"/f/X/BDMV (900)|"_s, {u"folder-shared /f/X"_s}, {u"/f/X/extra.mkv"_s}},
    PlanCase{"FolderThenFile", {u"/f/Old/a.avi"_s, u"/f/Old/a.srt"_s}, u"Film"_s, u"/f/Old/a.avi (3)|"_s, withFolder,
             {u"folder /f/Old -> /f/Film"_s, u"file /f/Film/a.avi -> /f/Film/Film.avi"_s,
              u"subtitle /f/Film/a.srt -> /f/Film/Film.srt"_s},
             u"/f/Film/Film.avi (3)|"_s},
    PlanCase{"FolderOfOtherFilmsStays", {u"/f/S/a.avi"_s, u"/f/S/b.avi"_s}, u"Film"_s, u"/f/S/a.avi (3)|"_s, withFolder,
             {u"file /f/S/a.avi -> /f/S/Film.avi"_s}, u"/f/S/Film.avi (3)|"_s, {u"folder-shared /f/S"_s},
             {u"/f/S/b.avi"_s}},
    PlanCase{"FolderPrefixIsNotAParent", {u"/f/X/a.avi"_s, u"/f/X2/b.mkv"_s}, u"Film"_s,
             u"/f/X/a.avi (2)|/f/X2/b.mkv (1)|"_s, withFolder,
             {u"folder /f/X -> /f/Film"_s, u"file /f/Film/a.avi -> /f/Film/Film.avi"_s,
              u"file /f/X2/b.mkv -> /f/X2/Film.mkv"_s},
             u"/f/Film/Film.avi (2)|/f/X2/Film.mkv (1)|"_s, {u"folder-shared /f/X2"_s}, {u"/f/X2/c.avi"_s}},
    PlanCase{"FileInTheRoot", {u"/a.avi"_s}, u"Film"_s, u"/a.avi (1)|"_s, withFolder, {u"file /a.avi -> /Film.avi"_s},
             u"/Film.avi (1)|"_s},
    PlanCase{"PartsNarrowedByTheUser", {u"/f/Film CD1.avi"_s, u"/f/Film CD2.avi"_s, u"/f/Film CD2.srt"_s}, u"Nový název"_s,
             u"/f/Film CD1.avi (2)|/f/Film CD2.avi (1)|"_s, {},
             {u"file /f/Film CD1.avi -> /f/Nový název CD1.avi"_s, u"file /f/Film CD2.avi -> /f/Nový název CD2.avi"_s,
              u"subtitle /f/Film CD2.srt -> /f/Nový název CD2.srt"_s},
             u"/f/Nový název CD1.avi (2)|/f/Nový název CD2.avi (1)|"_s, {}, {}, false, {PartChoice{PartChoice::Ok, u"Film"_s}}},
    PlanCase{"PartsWithNameInFront", {u"/f/a1.avi"_s, u"/f/a2.avi"_s, u"/f/b.mkv"_s}, u"Film"_s,
             u"/f/a1.avi (2)|/f/b.mkv (5)|/f/a2.avi (1)|"_s, withTemplate(u"%rok"),
             {u"file /f/a1.avi -> /f/Film 1999 a1.avi"_s, u"file /f/a2.avi -> /f/Film 1999 a2.avi"_s,
              u"file /f/b.mkv -> /f/Film 1999.mkv"_s},
             u"/f/Film 1999 a1.avi (2)|/f/Film 1999.mkv (5)|/f/Film 1999 a2.avi (1)|"_s, {}, {}, false,
             {PartChoice{PartChoice::Ok, {}}}},
    PlanCase{"PartsSkipped", {u"/f/a1.avi"_s, u"/f/a2.avi"_s}, u"Film"_s, u"/f/a1.avi (2)|/f/a2.avi (1)|"_s, {}, {},
             u"/f/a1.avi (2)|/f/a2.avi (1)|"_s, {}, {}, false, {PartChoice{PartChoice::Skip, {}}}},
    PlanCase{"SingleCharacterPartsAskNothing", {u"/f/1.avi"_s, u"/f/2.avi"_s}, u"Film"_s, u"/f/1.avi (2)|/f/2.avi (1)|"_s,
             {}, {u"file /f/1.avi -> /f/Film 1.avi"_s, u"file /f/2.avi -> /f/Film 2.avi"_s},
             u"/f/Film 1.avi (2)|/f/Film 2.avi (1)|"_s},
    PlanCase{"SubtitlesOfTwoFilesClash", {u"/f/a.avi"_s, u"/f/a.srt"_s, u"/f/b.mkv"_s, u"/f/b.srt"_s}, u"Film"_s,
             u"/f/a.avi (2)|/f/b.mkv (1)|"_s, {},
             {u"file /f/a.avi -> /f/Film.avi"_s, u"subtitle /f/a.srt -> /f/Film.srt"_s, u"file /f/b.mkv -> /f/Film.mkv"_s},
             u"/f/Film.avi (2)|/f/Film.mkv (1)|"_s, {u"target-exists /f/b.srt"_s}},
    PlanCase{"CaseOnlyOnACaseInsensitiveVolume", {u"/f/film.avi"_s}, u"Film"_s, u"/f/film.avi (1)|"_s, {},
             {u"file /f/film.avi -> /f/Film.avi"_s}, u"/f/Film.avi (1)|"_s, {}, {}, true},
    PlanCase{"OtherFileInAnotherCaseOnACaseInsensitiveVolume", {u"/f/a.avi"_s, u"/f/film.avi"_s}, u"Film"_s,
             u"/f/a.avi (1)|"_s, {}, {}, u"/f/a.avi (1)|"_s, {u"target-exists /f/a.avi"_s}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(PlanRun, TwoFilmsOfOneNameInOneFolder)
{
    MemoryFs disk({u"/f/a.avi"_s, u"/f/b.avi"_s});
    RenameContext context{RenameOptions()};
    // Both films plan against one PlannedFs. The first film's planned /f/Film.avi therefore blocks
    // the second, although the disk itself has no such file.
    PlannedFs fs(disk);
    const FilmPlan first = planFilm(1, film(u"Film"_s, u"/f/a.avi (1)|"_s), context, fs);
    const FilmPlan second = planFilm(2, film(u"Film"_s, u"/f/b.avi (1)|"_s), context, fs);
    EXPECT_EQ(describe(first.moves), QStringList{u"file /f/a.avi -> /f/Film.avi"_s});
    EXPECT_TRUE(second.moves.isEmpty());
    EXPECT_EQ(describe(second.skipped), QStringList{u"target-exists /f/b.avi"_s});
}

TEST(PlanRun, AbortInThePartChoiceKeepsWhatWasPlanned)
{
    MemoryFs disk({u"/f/x.mkv"_s, u"/f/a1.avi"_s, u"/f/a2.avi"_s, u"/f/z.mp4"_s});
    RenameContext context{RenameOptions()};
    ScriptedParts parts;
    parts.answers = {{PartChoice::Abort, {}}};
    context.parts = &parts;
    PlannedFs fs(disk);
    // The entries are x.mkv, a1, a2 and z.mp4 in that order. x.mkv is planned before the question
    // about a1 and a2 is aborted, so its move is kept and z.mp4 gets no move.
    const FilmPlan plan = planFilm(
        1, film(u"Film"_s, u"/f/x.mkv (9)|/f/a1.avi (2)|/f/a2.avi (1)|/f/z.mp4 (0)|"_s), context, fs);
    EXPECT_TRUE(plan.aborted);
    EXPECT_EQ(describe(plan.moves), QStringList{u"file /f/x.mkv -> /f/Film.mkv"_s});
    ASSERT_EQ(parts.asked.size(), 1);
    // The names are shown without extension, and the proposal is their common part "a".
    EXPECT_EQ(parts.asked[0].first, (QStringList{u"a1"_s, u"a2"_s}));
    EXPECT_EQ(parts.asked[0].second, u"a"_s);

    // An abort requested while the dialog was open ends the plan the same way.
    ScriptedParts ok;
    ok.answers = {{PartChoice::Ok, u"a"_s}};
    RenameContext later{RenameOptions()};
    later.parts = &ok;
    // abortRequested always answers true here, so the plan ends aborted even though the scripted
    // answer is Ok.
    later.abortRequested = [] {
        return true;
    };
    PlannedFs fs2(disk);
    EXPECT_TRUE(planFilm(1, film(u"Film"_s, u"/f/a1.avi (2)|/f/a2.avi (1)|"_s), later, fs2).aborted);
}

TEST(PlanRun, EntriesFollowOnlyTheMovesMade)
{
    const QStringList entries = {u"/f/X/a.avi (1)"_s, u"/f/X2/b.avi (2)"_s};
    // The folder move rewrites a.avi's path by prefix before the file move renames it. /f/X2 is
    // not inside /f/X, so only its own file move applies to b.avi.
    const QList<PlannedMove> moves = {{MoveKind::Folder, u"/f/X"_s, u"/f/N"_s, -1},
                                      {MoveKind::File, u"/f/N/a.avi"_s, u"/f/N/N.avi"_s, 0},
                                      {MoveKind::File, u"/f/X2/b.avi"_s, u"/f/X2/N.avi"_s, -1}};
    EXPECT_EQ(entriesAfter(entries, moves), (QStringList{u"/f/N/N.avi (1)"_s, u"/f/X2/N.avi (2)"_s}));
    // With a mask, only moves marked true are applied. Here only the folder move counts, so a.avi
    // keeps its name under /f/N and b.avi is unchanged.
    EXPECT_EQ(entriesAfter(entries, moves, {true, false, false}),
              (QStringList{u"/f/N/a.avi (1)"_s, u"/f/X2/b.avi (2)"_s}));
    // Only the third move counts, so a.avi stays under /f/X and b.avi becomes N.avi.
    EXPECT_EQ(entriesAfter(entries, moves, {false, false, true}),
              (QStringList{u"/f/X/a.avi (1)"_s, u"/f/X2/N.avi (2)"_s}));
}

} // namespace
