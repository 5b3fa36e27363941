/*
 * Checks that decodeFileName and encodeFileName take any byte string to a QString and back without
 * loss. Valid UTF-8 decodes as text. Each byte outside a valid sequence becomes a lone low
 * surrogate carrying that byte, e.g. 0xFF becomes U+DCFF, so encoding can restore it exactly.
 */
#include "adding/FileNames.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

struct NameCase
{
    const char* name;
    QByteArray bytes;
    QString decoded;
};

class FileNameCodec : public ::testing::TestWithParam<NameCase>
{
};

// Each case is checked in both directions, so the decoded text must also encode back to the very
// same bytes.
TEST_P(FileNameCodec, DecodesUtf8AndEscapesEveryOtherByteExactly)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(decodeFileName(c.bytes), c.decoded);
    EXPECT_EQ(encodeFileName(c.decoded), c.bytes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, FileNameCodec, ::testing::Values(
    NameCase{"Ascii", "Alien.1979.mkv", u"Alien.1979.mkv"_s},
    NameCase{"Czech", "Vet\xc5\x99" "elec.avi", u"Vetřelec.avi"_s},
    NameCase{"Latin2Byte", "a\xff" "b", u"a\xdcff" "b"_s},
    NameCase{"Overlong", "\xc0\xaf", u"\xdcc0\xdcaf"_s},
    NameCase{"EncodedSurrogate", "\xed\xa0\x80", u"\xdced\xdca0\xdc80"_s},
    NameCase{"CutSequence", "x\xe2\x82", u"x\xdce2\xdc82"_s},
    NameCase{"AboveUnicode", "\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80"_s},
    // U+10080: its low surrogate is U+DC80, which must not be taken for an escaped byte.
    NameCase{"AstralThenEscape", "\xf0\x90\x82\x80\xff", u"\xd800\xdc80\xdcff"_s}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(FileNameCodec, EveryByteStringSurvivesTheTripThroughQString)
{
    // A fixed seed makes a failing byte string recur on every run, and the failure message prints
    // it in hex.
    QRandomGenerator random(20261213);
    for (int i = 0; i < 5000; ++i) {
        QByteArray bytes(random.bounded(1, 24), Qt::Uninitialized);
        // Biased towards bytes that start and continue sequences.
        for (char& b : bytes)
            b = char(random.bounded(4) == 0 ? random.bounded(0x20, 0x80) : random.bounded(0x80, 0x100));
        ASSERT_EQ(encodeFileName(decodeFileName(bytes)), bytes) << bytes.toHex().toStdString();
    }
}

} // namespace
