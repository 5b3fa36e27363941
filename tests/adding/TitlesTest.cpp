/*
 * Table-driven checks for three title helpers: Procistit_nazev cleans a title in place, Shoda
 * scores how alike two strings are, and commonPartProposal proposes a shared part of several names
 * plus whether to show it. Each failing row prints its input.
 */
#include "adding/Titles.h"

#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// The rows pin that tags go even inside words ("Isaac" keeps "Is", "DTSX" keeps "X"), that dots
// become blanks, that four blanks come out as two while three dots come out as one, and that edge
// whitespace and control characters go while underscores stay.
TEST(Procistit_nazev, CleaningTable)
{
    struct Case
    {
        const char16_t* in;
        const char16_t* out;
    };
    // clang-format off
    const Case cases[] = {
        {u"The.Matrix.1999.1080p.BluRay.x264-GROUP", u"The Matrix 1999 -GROUP"},
        {u"Film.2019.AAC5.1", u"Film 2019"},
        {u"Film AAC5 1", u"Film"},
        {u"Isaac", u"Is"},
        {u"Baseline DTSX", u"Baseline X"},
        {u"a..b", u"a b"},
        {u"a    b", u"a  b"},
        {u"a...b", u"a b"},
        {u"Dune.2021.2160p.UHD.HDR.HEVC.TrueHD.WEBRip.10bit", u"Dune 2021"},
        {u"Show.S01E02.720p.HDTV.h264.AC3.avc1", u"Show S01E02"},
        {u"Film.Web-DL.DDP5.1.Remastered.BRRip.BDRip", u"Film"},
        {u"\t Pelíšky_1999 \x01", u"Pelíšky_1999"},
        {u"x265", u""},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Procistit_nazev changes its argument, so each row works on a fresh copy of the input.
        QString title = QString::fromUtf16(c.in);
        Procistit_nazev(title);
        EXPECT_EQ(title, QString::fromUtf16(c.out)) << QString::fromUtf16(c.in).toStdString();
    }
}

// The expected values match the characters both strings share, counted with repeats and in any
// order, over the longer length: "Alien 2" and "Alien" share 5 of 7, "aab" and "abb" share one a
// and one b, 2 of 3. Case matters, and two empty strings score 1.
TEST(Shoda, Examples)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        double expected;
    };
    // clang-format off
    const Case cases[] = {
        {u"Alien", u"Alien", 1.0},
        {u"Alien 2", u"Alien", 5.0 / 7},
        {u"Alien", u"Alien 2", 5.0 / 7},
        {u"Vetřelec", u"Alien", 2.0 / 8},
        {u"Alien", u"", 0.0},
        {u"", u"", 1.0},
        {u"", u"Alien", 0.0},
        {u"ABC", u"abc", 0.0},
        {u"aab", u"abb", 2.0 / 3},
        {u"listen", u"silent", 1.0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Shoda(QString::fromUtf16(c.a), QString::fromUtf16(c.b)), c.expected)
            << QString::fromUtf16(c.a).toStdString() << " / " << QString::fromUtf16(c.b).toStdString();
}

TEST(CommonPart, Proposals)
{
    struct Case
    {
        QStringList names;
        QString part;
        bool shown;
    };
    // With no shared text the first name's first character is still proposed and shown
    // ("xyz"/"abc", "alien"/"ALIEN"). A one-letter name among the inputs gives an empty, hidden
    // proposal.
    const Case cases[] = {
        {{u"Film CD1"_s, u"Film CD2"_s}, u"Film CD"_s, true},
        {{u"Alien"_s, u"Alien (extended)"_s}, u"Alien"_s, true},
        {{u"A"_s, u"Alien"_s}, QString(), false},
        {{u"Alien"_s, u"B"_s}, QString(), false},
        {{u"xyz"_s, u"abc"_s}, u"x"_s, true},
        // The leftmost of the longest parts; blanks around it are dropped.
        {{u"ab cd"_s, u"cd ab"_s}, u"ab"_s, true},
        {{u"S01 - Pilot"_s, u"S02 - Pilot"_s}, u"- Pilot"_s, true},
        {{u"Only"_s}, u"Only"_s, true},
        {{u"alien"_s, u"ALIEN"_s}, u"a"_s, true},
    };
    for (const Case& c : cases) {
        const CommonPart result = commonPartProposal(c.names);
        EXPECT_EQ(result.part, c.part) << c.names.join(u" / "_s).toStdString();
        EXPECT_EQ(result.shown, c.shown) << c.names.join(u" / "_s).toStdString();
    }
}

} // namespace
