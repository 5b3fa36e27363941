/*
 * Checks the naming helpers, none of which touch files. A list path maps to a key by turning each
 * slash into a tilde and dropping the .xls ending, and the key maps back to the path. Display
 * names, window captions, companion files and backup files are all built from that key. The
 * recent-list helpers edit and show a pipe-separated string, and repairFilmValues rewrites old
 * forms of film values.
 */
#include "core/ListNames.h"

#include "core/ListIo.h"

#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

TEST(ListNames, KeysPathsAndCompanionNames)
{
    // Each / becomes ~ and the .xls ending is dropped; the reverse restores both.
    EXPECT_EQ(listKey(u"/home/eva/Filmy/Moje.xls"_s), u"~home~eva~Filmy~Moje"_s);
    EXPECT_EQ(listPathFromKey(u"~home~eva~Filmy~Moje"_s), u"/home/eva/Filmy/Moje.xls"_s);
    EXPECT_EQ(listDisplayName(u"/home/eva/Filmy/Moje.xls"_s), u"Moje"_s);
    EXPECT_EQ(listWindowCaption(u"/a/Sbírka.xls"_s), u"Sbírka - Vidorka"_s);
    // A companion file sits in a subfolder of the data folder named for its kind, and is named by
    // the list key with a .dat ending.
    EXPECT_EQ(companionPath(u"/data/"_s, Companion::Ignored, u"/home/eva/Moje.xls"_s),
              u"/data/ignorované/~home~eva~Moje.dat"_s);
    // A "~" in a name cannot be told from a separator: both lists share their companion files.
    EXPECT_EQ(companionPath(u"/d/"_s, Companion::WatchedFolders, u"/home/eva/Filmy/Moje.xls"_s),
              companionPath(u"/d/"_s, Companion::WatchedFolders, u"/home/eva/Filmy~Moje.xls"_s));
}

TEST(ListNames, BackupNames)
{
    // A backup name is the list key, a % sign, the time as dash-separated year, month, day, hours,
    // minutes and seconds, and .xls.
    const QString name =
        backupFileName(u"/home/eva/Moje.xls"_s, QDateTime(QDate(2024, 5, 1), QTime(12, 34, 56)));
    EXPECT_EQ(name, u"~home~eva~Moje%2024-05-01-12-34-56.xls"_s);
    BackupName parsed;
    ASSERT_TRUE(parseBackupName(name, &parsed));
    EXPECT_EQ(parsed.listPath, u"/home/eva/Moje.xls"_s);
    EXPECT_EQ(parsed.displayName, u"Moje"_s);
    EXPECT_EQ(parsed.timeText, u"2024-05-01-12-34-56"_s);

    // Rejected in turn: a name without the leading ~, one without the % time part, and one ending
    // in .xlsx.
    for (const QString& notBackup : {u"home~eva~Moje%2024-05-01-12-34-56.xls"_s, u"~home~Moje.xls"_s,
                                     u"~home~Moje%2024-05-01-12-34-56.xlsx"_s})
        EXPECT_FALSE(parseBackupName(notBackup)) << notBackup.toStdString();
}

TEST(RecentLists, ReorderRemoveAndRows)
{
    const QString recent = u"/c/C.xls|/b/B.xls|/a/A.xls|"_s;
    // An entry already present moves to the front; a new one goes in front of all the others.
    EXPECT_EQ(putRecentFirst(recent, u"/b/B.xls"_s), u"/b/B.xls|/c/C.xls|/a/A.xls|"_s);
    EXPECT_EQ(putRecentFirst(recent, u"/n/N.xls"_s), u"/n/N.xls|/c/C.xls|/b/B.xls|/a/A.xls|"_s);
    // Only whole entries match.
    EXPECT_EQ(putRecentFirst(u"/x/b/B.xls|"_s, u"/b/B.xls"_s), u"/b/B.xls|/x/b/B.xls|"_s);

    QString edited = recent;
    EXPECT_TRUE(removeRecent(edited, u"/a/A.xls"_s));
    EXPECT_EQ(edited, u"/c/C.xls|/b/B.xls|"_s);
    // Removing an entry that is not there returns false.
    EXPECT_FALSE(removeRecent(edited, u"/a/A.xls"_s));

    // Clashing names show full paths; a third one with that name is unique again.
    const std::vector<RecentRow> rows = recentRows(u"/c/A/Moje.xls|/d/Moje.xls|/e/Moje.xls|/f/Jiny.xls|"_s);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].shown, u"/c/A/Moje.xls"_s);
    EXPECT_EQ(rows[1].shown, u"/d/Moje.xls"_s);
    EXPECT_EQ(rows[2].shown, u"Moje"_s);
    EXPECT_EQ(rows[3].shown, u"Jiny"_s);
    // Every row keeps its full path, even when only the name is shown.
    EXPECT_EQ(rows[2].path, u"/e/Moje.xls"_s);
    EXPECT_TRUE(recentRows(QString()).empty());
}

TEST(ListRepairs, OldValuesAreRepaired)
{
    struct Case
    {
        int column;
        QString found;
        QString expected;
    };
    // An en dash, as found in old length ranges.
    const QString dash = QString(QChar(0x2013));
    // clang-format off
    const Case cases[] = {
        {Col::Year, u"(1999)"_s, u"1999"_s},
        {Col::Length, u"95"_s + dash + u"120"_s, u"95 (120)"_s},
        {Col::CsfdRating, u"<b>  85"_s, u"85"_s},
        {Col::ImdbRating, u"\"7.5\""_s, QString()},
    };
    // clang-format on
    for (const Case& c : cases) {
        FilmRecord film;
        film[c.column] = c.found;
        // Each case must report a change and leave the expected text; the quoted rating with a
        // decimal point is cleared rather than converted.
        EXPECT_TRUE(repairFilmValues(film)) << c.found.toStdString();
        EXPECT_EQ(film[c.column], c.expected) << c.found.toStdString();
    }

    FilmRecord lengths;
    // A dash range in MinLength is split into its two ends.
    lengths[Col::MinLength] = u"90"_s + dash + u"110"_s;
    EXPECT_TRUE(repairFilmValues(lengths));
    EXPECT_EQ(lengths[Col::MinLength], u"90"_s);
    EXPECT_EQ(lengths[Col::MaxLength], u"110"_s);

    FilmRecord series;
    // From 12x45 only the part after the x is kept, and a MaxLength already present stays.
    series[Col::MinLength] = u"12x45"_s;
    series[Col::MaxLength] = u"60"_s;
    EXPECT_TRUE(repairFilmValues(series));
    EXPECT_EQ(series[Col::MinLength], u"45"_s);
    EXPECT_EQ(series[Col::MaxLength], u"60"_s);

    FilmRecord good;
    good[Col::Year] = u"1999"_s;
    good[Col::Length] = u"95 (120)"_s;
    good[Col::CsfdRating] = u"85"_s;
    good[Col::ImdbRating] = u"75"_s;
    // Values already in the current form report no repair.
    EXPECT_FALSE(repairFilmValues(good));
}
