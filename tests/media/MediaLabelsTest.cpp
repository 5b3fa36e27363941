/*
 * Tests the pure label and placeholder functions on fixed inputs, without reading any media file.
 * formatLabel, channelLabel with leadingNumber, languageCode, mainAudioFormat and hdLabel turn raw
 * values into short labels. fillFilePlaceholders and fillFilmPlaceholders fill templates from
 * hand-built MediaValues, and fileNeeds and filmNeeds decide which values a template makes the
 * reader fetch.
 */
#include "media/MediaLabels.h"

#include "media/MediaPlaceholders.h"
#include "media/MediaValues.h"

#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

TEST(MediaLabels, FormatLabel)
{
    struct Case
    {
        // Profile and features can each decide the label: "MA / Core" and "XLL" both give
        // DTS-HDMA, while "ES" gives plain DTS.
        const char16_t *format, *profile, *features, *expected;
    };
    // clang-format off
    const Case cases[] = {
        {u"AC-3", u"", u"", u"DD"},
        {u"E-AC-3", u"", u"JOC", u"E-DD"},
        {u"MPEG Audio", u"Layer 3", u"", u"MPEG"},
        {u"DTS", u"MA / Core", u"", u"DTS-HDMA"},
        {u"DTS", u"", u"XLL", u"DTS-HDMA"},      // this library's DTS-HD MA
        {u"DTS", u"", u"XLL X", u"DTS-HDMA"},
        {u"DTS", u"", u"ES", u"DTS"},
        {u"DTS", u"", u"", u"DTS"},
        {u"MLP FBA", u"", u"16-ch", u"TrueHD"},  // this library's TrueHD
        {u"AAC", u"", u"LC", u"AAC"},
        {u"", u"", u"", u""},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(formatLabel(QString::fromUtf16(c.format), QString::fromUtf16(c.profile),
                              QString::fromUtf16(c.features)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.format).toStdString() << " / "
            << QString::fromUtf16(c.features).toStdString();
}

TEST(MediaLabels, ChannelsLanguagesAndPicture)
{
    // Channel counts map to labels such as 6 to 5.1 and 8 to 7.1. "8 / 6" uses its leading 8, and
    // text, empty input and 0 give an empty label.
    const std::pair<const char16_t*, const char16_t*> channels[] = {
        {u"2", u"2.0"},     {u"1", u"1.0"},         {u"5", u"5.0"}, {u"6", u"5.1"}, {u"8", u"7.1"},
        {u"8 / 6", u"7.1"}, {u"Object Based", u""}, {u"", u""},     {u"0", u""},
    };
    for (const auto& [value, label] : channels)
        EXPECT_EQ(channelLabel(leadingNumber(QString::fromUtf16(value))), QString::fromUtf16(label))
            << QString::fromUtf16(value).toStdString();

    EXPECT_EQ(languageCode(u"cs"_s), u"CZ"_s);
    EXPECT_EQ(languageCode(u"sk"_s), u"SK"_s);
    EXPECT_EQ(languageCode(u"en"_s), u"EN"_s);
    EXPECT_EQ(languageCode(QString()), QString());

    // TrueHD wins over DTS and DD, DTS-HDMA over DTS and DTS over AAC. AAC and DD give AAC, and an
    // empty list gives an empty string.
    EXPECT_EQ(mainAudioFormat({u"DD"_s, u"DTS"_s, u"TrueHD"_s}), u"TrueHD"_s);
    EXPECT_EQ(mainAudioFormat({u"DTS"_s, u"DTS-HDMA"_s}), u"DTS-HDMA"_s);
    EXPECT_EQ(mainAudioFormat({u"AAC"_s, u"DTS"_s}), u"DTS"_s);
    EXPECT_EQ(mainAudioFormat({u"AAC"_s, u"DD"_s}), u"AAC"_s);
    EXPECT_EQ(mainAudioFormat({}), QString());

    // 1920x800 still counts as 1080p and 1440x1080 too, so either a wide enough width or a tall
    // enough height qualifies. 720x576 gets no label.
    EXPECT_EQ(hdLabel(1920, 800), u"1080p"_s);
    EXPECT_EQ(hdLabel(1440, 1080), u"1080p"_s);
    EXPECT_EQ(hdLabel(1280, 536), u"720p"_s);
    EXPECT_EQ(hdLabel(960, 720), u"720p"_s);
    EXPECT_EQ(hdLabel(720, 576), QString());
}

MediaValues czechAndEnglish()
{
    MediaValues v;
    v.width = 1920;
    v.height = 1080;
    v.audioCount = 2;
    // Each entry holds format, channel count and language, in that order.
    v.audio = {{u"DD"_s, 6, u"CZ"_s}, {u"DTS-HDMA"_s, 8, u"EN"_s}};
    return v;
}

TEST(MediaPlaceholders, OneFile)
{
    const MediaValues v = czechAndEnglish();
    // %audio_kanaly gives 5.1 from the first stream although the second has 7.1, while
    // %audio_format picks DTS-HDMA over DD. The lower-case %hd and %cz_sk are filled here too.
    EXPECT_EQ(fillFilePlaceholders(u"%hd|%sirka|%vyska|%audio_format|%audio_kanaly|%jazyky|%cz_sk"_s, v),
              u"1080p|1920|1080|DTS-HDMA|5.1|CZ EN|CZ"_s);
    // The longer placeholders first, so "%jazyky" does not eat into them.
    EXPECT_EQ(fillFilePlaceholders(u"%jazyky_kanaly_formaty %jazyky_kanaly %jazyky"_s, v),
              u"CZ5.1DD EN7.1DTS-HDMA CZ5.1 EN7.1 CZ EN"_s);
    // First occurrence only; "%sirka" is case-sensitive for a file.
    EXPECT_EQ(fillFilePlaceholders(u"%HD %HD %SIRKA"_s, v), u"1080p %HD %SIRKA"_s);

    MediaValues silent;
    silent.width = 720;
    // A height of 0 is printed as "0". A width of 720 has no HD label, and with no streams every
    // audio value is empty.
    EXPECT_EQ(fillFilePlaceholders(u"[%HD][%sirka][%vyska][%audio_format][%audio_kanaly][%jazyky][%CZ_SK]"_s,
                                   silent),
              u"[][720][0][][][][]"_s);

    MediaValues repeated;
    repeated.audio = {{u"DD"_s, 2, u"SK"_s}, {u"DD"_s, 6, u"SK"_s}, {u"AAC"_s, 2, QString()}};
    // %jazyky lists SK once, the stream without a language shows as a bare "2.0" in
    // %jazyky_kanaly, and DD wins over AAC.
    EXPECT_EQ(fillFilePlaceholders(u"%jazyky|%jazyky_kanaly|%CZ_SK|%audio_format"_s, repeated),
              u"SK|SK2.0 SK5.1 2.0|SK|DD"_s);
}

TEST(MediaPlaceholders, Film)
{
    MediaValues second;
    second.width = 1280;
    second.height = 1088;
    // "sk".toUpper() gives the same "SK" as a literal would.
    second.audio = {{u"AAC"_s, 8, u"sk"_s.toUpper()}, {u"DD"_s, 6, u"CZ"_s}};
    // For a film the placeholders match in any case. Each picture value is the largest across
    // files: width 1920 comes from the first file and height 1088 from the second. Channels are
    // the highest, 7.1, and languages are listed once each, sorted.
    EXPECT_EQ(fillFilmPlaceholders(u"%HD %SIRKA %Vyska %audio_format %audio_kanaly %jazyky %CZ_SK"_s,
                                   {czechAndEnglish(), second}),
              u"1080p 1920 1088 DTS-HDMA 7.1 CZ EN SK CZ SK"_s);
    // Triples already listed are dropped, so the second file's CZ5.1DD does not repeat.
    EXPECT_EQ(fillFilmPlaceholders(u"%jazyky_kanaly_formaty|%jazyky_kanaly"_s, {czechAndEnglish(), second}),
              u"CZ5.1DD EN7.1DTS-HDMA SK7.1AAC|CZ5.1 EN7.1 SK7.1"_s);
    // Nothing readable: every value empty.
    EXPECT_EQ(fillFilmPlaceholders(u"[%HD][%sirka][%vyska][%audio_format][%audio_kanaly][%jazyky]"_s, {}),
              u"[][][][][][]"_s);
}

TEST(MediaNeedsTest, OnlyWhatTheTemplateAsksFor)
{
    auto needs = [](const char16_t* t) {
        const MediaNeeds n = fileNeeds(QString::fromUtf16(t));
        return std::tuple(n.width, n.height, n.audio);
    };
    // Placeholders that are not media ones need nothing.
    EXPECT_EQ(needs(u"%rok %zanr"), std::tuple(false, false, false));
    // %hd needs both width and height.
    EXPECT_EQ(needs(u"%hd"), std::tuple(true, true, false));
    EXPECT_EQ(needs(u"%sirka"), std::tuple(true, false, false));
    // For a file the upper-case %SIRKA is not matched, so only %vyska counts.
    EXPECT_EQ(needs(u"%SIRKA %vyska"), std::tuple(false, true, false));
    EXPECT_EQ(needs(u"%jazyky"), std::tuple(false, false, true));
    EXPECT_EQ(needs(u"%cz_sk"), std::tuple(false, false, true));
    // The mixed-case %Audio_format is not matched and needs nothing.
    EXPECT_EQ(needs(u"%Audio_format"), std::tuple(false, false, false));
    // Even for %rok, filmNeeds asks for width and height, but not for audio.
    const MediaNeeds film = filmNeeds(u"%rok"_s);
    EXPECT_TRUE(film.width && film.height && !film.audio);
}

} // namespace
