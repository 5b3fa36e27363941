/*
 * Tests the settings field table, text parsing per field type, and reading and writing an INI file
 * whose program values live in the section [hlavní]. Reading is checked across several encodings,
 * comment lines, duplicate keys and quoting. Writing is checked for table order, UTF-8 with CRLF,
 * keys that depend on switches, values that could break lines, and other sections kept in place.
 * An in-memory secret store takes the passwords: they move there from old files and leave it when
 * forgotten. The Windows-1250 code page is checked against iconv. Each fixture test gets its own
 * temporary directory with no file in it.
 */
#include "core/SettingsFile.h"

#include "core/CodePage.h"
#include "core/IniFile.h"
#include "core/SecretStore.h"
#include "core/Settings.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iconv.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Looks a key up in the field table and returns its value as text; an unknown key fails the test
// and gives an empty string.
QString textOf(const Settings& settings, QStringView key)
{
    const SettingField* field = findSettingField(key);
    EXPECT_NE(field, nullptr) << key.toString().toStdString();
    return field ? settingText(settings, *field) : QString();
}

// Every key's text, to compare whole settings states.
QStringList allTexts(const Settings& settings)
{
    QStringList texts;
    for (const SettingField& field : settingFields())
        texts.append(field.key.toString() + u'=' + settingText(settings, field));
    return texts;
}

class SettingsFileTest : public ::testing::Test
{
protected:
    // Stops the test early if the temporary directory could not be created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath(u"Vidorka.ini"_s); }

    // Replaces the whole file with exactly these bytes.
    void writeBytes(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray fileBytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Splits on CRLF only, so a line ending in a bare LF stays joined to the next; the empty piece
    // after the final CRLF is dropped.
    QStringList fileLines() const
    {
        QStringList lines = QString::fromUtf8(fileBytes()).split(u"\r\n"_s);
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Reads into default Settings and expects read to report that the file was there.
    Settings readBack()
    {
        Settings settings;
        EXPECT_TRUE(SettingsFile::read(path(), settings, m_secrets));
        return settings;
    }

    QTemporaryDir m_dir;
    // Shared by every read and write within one test, so secrets moved by a read are seen by a
    // later write.
    MemorySecretStore m_secrets;
};

// --- values as text ---

struct TextCase
{
    const char16_t* key;
    const char16_t* text;
    // Whether setSettingFromText must accept the text; when false, written is unused and the field
    // must keep its previous text.
    bool accepted;
    const char16_t* written; // the value written afterwards
};

// Shows key and input in failure output instead of the struct's bytes.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.key).toStdString() << " = \"" << QString::fromUtf16(c.text).toStdString()
        << '"';
}

// Names a case in test output instead of a byte dump.
template <typename Case>
requires requires(const Case& c)
{
    c.name;
}
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class SettingTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(SettingTextTest, ParsesByTypeAndWritesCanonically)
{
    const TextCase& c = GetParam();
    const SettingField* field = findSettingField(c.key);
    ASSERT_NE(field, nullptr);
    Settings settings;
    const QString before = settingText(settings, *field);
    EXPECT_EQ(setSettingFromText(settings, *field, QString::fromUtf16(c.text)), c.accepted);
    // A rejected text must leave the field exactly as it was.
    EXPECT_EQ(settingText(settings, *field), c.accepted ? QString::fromUtf16(c.written) : before);
}

// hodnoceni takes a trimmed, signed integer but refuses trailing letters, empty text and a number
// beyond int range; boolean fields turn any nonzero integer into 1 and refuse words; colours are
// hex, lower-cased and padded to six digits, with seven digits refused; plain text keeps its
// spaces.
INSTANTIATE_TEST_SUITE_P(Values, SettingTextTest,
                         ::testing::Values(TextCase{u"hodnoceni", u" -12 ", true, u"-12"},
                                           TextCase{u"hodnoceni", u"+8", true, u"8"},
                                           TextCase{u"hodnoceni", u"12abc", false, nullptr},
                                           TextCase{u"hodnoceni", u"", false, nullptr},
                                           TextCase{u"hodnoceni", u"99999999999", false, nullptr},
                                           TextCase{u"vybrat_seznam", u"0", true, u"0"},
                                           TextCase{u"uprednostnit_prehrane", u"2", true, u"1"},
                                           TextCase{u"uprednostnit_prehrane", u"-1", true, u"1"},
                                           TextCase{u"vybrat_seznam", u"x", false, nullptr},
                                           TextCase{u"vybrat_seznam", u"true", false, nullptr},
                                           TextCase{u"barva_radku_pod_mysi", u"FCE4D0", true, u"fce4d0"},
                                           TextCase{u"barva_radku_pod_mysi", u"ff", true, u"0000ff"},
                                           TextCase{u"barva_radku_pod_mysi", u"00ff00", true, u"00ff00"},
                                           TextCase{u"barva_radku_pod_mysi", u"modrá", false, nullptr},
                                           TextCase{u"barva_radku_pod_mysi", u"1000000", false, nullptr},
                                           TextCase{u"sablona", u" a=b; c ", true, u" a=b; c "}));

TEST(SettingFieldsTest, KeysAreUniqueAndFoundCaseInsensitively)
{
    const auto fields = settingFields();
    // 79 fields, from seznam to neukladat_originalni_nazev; the line count in the write test
    // depends on this number.
    ASSERT_EQ(fields.size(), 79u);
    EXPECT_EQ(fields.front().key, u"seznam");
    EXPECT_EQ(fields.back().key, u"neukladat_originalni_nazev");
    for (const SettingField& field : fields) {
        // Lookup ignores case and returns the table's own entry, not a copy.
        EXPECT_EQ(findSettingField(field.key.toString().toUpper()), &field)
            << field.key.toString().toStdString();
    }
    // The key stored in the table keeps its own case.
    EXPECT_EQ(findSettingField(u"hd_film_min")->key, u"HD_film_min");
    // A longer key is not matched by its prefix.
    EXPECT_EQ(findSettingField(u"seznam_"), nullptr);
}

// --- reading ---

TEST_F(SettingsFileTest, MissingFileIsFirstStartWithDefaults)
{
    Settings settings;
    settings.hodnoceni = 8;
    settings.rememberCredentials = true;
    m_secrets.write(u"heslo"_s, u"z minula"_s);

    // A missing file returns false and resets every value to its default, except that heslo comes
    // from the secret store and rememberCredentials is cleared.
    EXPECT_FALSE(SettingsFile::read(path(), settings, m_secrets));

    Settings expected;
    expected.heslo = u"z minula"_s;
    EXPECT_EQ(allTexts(settings), allTexts(expected));
    EXPECT_FALSE(settings.rememberCredentials);
    EXPECT_EQ(textOf(settings, u"sablona"), u"schránka");
    EXPECT_EQ(textOf(settings, u"velikost_x"), u"1084");
}

struct ReadCase
{
    const char* name;
    const char* lines; // UTF-8, inside section "hlavní"
    const char16_t* key;
    const char16_t* expected;
};

class SettingsReadTest : public SettingsFileTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(SettingsReadTest, ValueAsTheProgramHoldsIt)
{
    // Each case's lines follow the section header.
    writeBytes(QByteArray("[hlavní]\r\n") + GetParam().lines);
    EXPECT_EQ(textOf(readBack(), GetParam().key), QString::fromUtf16(GetParam().expected));
}

// In order: semicolons in seznamy become pipes; colours are lower-cased; a boolean takes 1 from
// any nonzero integer, and a non-number keeps the default for booleans and integers alike; blanks
// around key and value go and keys match in any case; quotes keep blanks; only the first = splits;
// the first occurrence wins; a line starting with ; is a comment; bare LF line ends read; an empty
// value is kept.
INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsReadTest,
    ::testing::Values(
        ReadCase{"RecentListsSemicolons", "seznamy=A.xls;B.xls;\r\n", u"seznamy", u"A.xls|B.xls|"},
        ReadCase{"ColourLowerCaseIsDefault", "barva_radku_pod_mysi=fce4d0\r\n", u"barva_radku_pod_mysi",
                 u"fce4d0"},
        ReadCase{"ColourUpperCase", "barva_radku_pod_mysi=00FF80\r\n", u"barva_radku_pod_mysi", u"00ff80"},
        ReadCase{"BooleanFromAnyInteger", "pamatovat_pozici=2\r\n", u"pamatovat_pozici", u"1"},
        ReadCase{"BooleanNotANumber", "pamatovat_filtry=x\r\n", u"pamatovat_filtry", u"1"},
        ReadCase{"IntegerNotANumber", "hodnoceni=osm\r\n", u"hodnoceni", u"7"},
        ReadCase{"BlanksAndKeyCase", "  HD_FILM_MIN =  3000 \r\n", u"HD_film_min", u"3000"},
        ReadCase{"QuotedBlankSurvives", "nahradit_dvojtecku=\" \"\r\n", u"nahradit_dvojtecku", u" "},
        ReadCase{"UnquotedIsTrimmed", "nahradit_lomitko= _ \r\n", u"nahradit_lomitko", u"_"},
        ReadCase{"EqualsInValue", "prejmenovani_udaje=%nazev = %rok\r\n", u"prejmenovani_udaje",
                 u"%nazev = %rok"},
        ReadCase{"FirstOccurrenceWins", "stari_do=3\r\nstari_do=9\r\n", u"stari_do", u"3"},
        ReadCase{"CommentLineIgnored", ";stari_do=3\r\n", u"stari_do", u"7"},
        ReadCase{"LineFeedOnly", "vzhled=Auric\nstari_do=14\n", u"stari_do", u"14"},
        ReadCase{"EmptyStringIsKept", "sablona=\r\n", u"sablona", u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, KeysOutsideTheSectionAreNotRead)
{
    // Keys before any section and in another section are skipped; the section name matches in any
    // case, including its accented letter.
    writeBytes("stari_do=1\r\n[jiné]\r\nstari_do=2\r\n[HLAVNÍ]\r\nvzhled=Amakrits\r\n");
    const Settings settings = readBack();
    EXPECT_EQ(settings.stari_do, 7);
    EXPECT_EQ(settings.vzhled, u"Amakrits");
}

TEST_F(SettingsFileTest, LoginReadDecidesWhetherCredentialsAreRemembered)
{
    writeBytes("[hlavní]\r\nlogin=eva\r\n");
    // A non-empty login turns rememberCredentials on, and an empty one leaves it off.
    EXPECT_TRUE(readBack().rememberCredentials);
    writeBytes("[hlavní]\r\nlogin=\r\n");
    EXPECT_FALSE(readBack().rememberCredentials);
}

struct EncodingCase
{
    const char* name;
    std::function<QByteArray(const QString&)> encode;
};

class SettingsEncodingTest : public SettingsFileTest, public ::testing::WithParamInterface<EncodingCase>
{
};

TEST_P(SettingsEncodingTest, CzechSectionAndValuesRead)
{
    const QString text = u"[hlavní]\r\nsablona=Žluťoučký kůň\r\nvlastni1_nazev=Půjčeno\r\n"_s;
    // The same text must read back the same in every encoding listed below.
    writeBytes(GetParam().encode(text));
    const Settings settings = readBack();
    EXPECT_EQ(settings.sablona, u"Žluťoučký kůň");
    EXPECT_EQ(settings.vlastni1_nazev, u"Půjčeno");
}

QByteArray encodeWith(QStringConverter::Encoding encoding, const QString& text, bool bom)
{
    // With WriteBom the encoder puts a byte order mark before the text.
    QStringEncoder encoder(encoding,
                           bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, SettingsEncodingTest,
    ::testing::Values(EncodingCase{"Utf8",
                                   [](const QString& t) {
                                       return t.toUtf8();
                                   }},
                      EncodingCase{"Utf8Bom",
                                   [](const QString& t) {
                                       return encodeWith(QStringConverter::Utf8, t, true);
                                   }},
                      EncodingCase{"Utf16LeBom",
                                   [](const QString& t) {
                                       return encodeWith(QStringConverter::Utf16LE, t, true);
                                   }},
                      EncodingCase{"Utf16BeBom",
                                   [](const QString& t) {
                                       return encodeWith(QStringConverter::Utf16BE, t, true);
                                   }},
                      EncodingCase{"Windows1250",
                                   [](const QString& t) {
                                       return CodePage::encode(t, CodePage::Windows1250);
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- writing ---

TEST_F(SettingsFileTest, WritesTheSectionInTableOrderAsUtf8WithCrLf)
{
    Settings settings;
    settings.seznam = u"/home/eva/Filmy/Moje.xls"_s;
    settings.uprednostnit_prehrane = true;
    ASSERT_TRUE(SettingsFile::write(path(), settings, m_secrets));

    const QByteArray bytes = fileBytes();
    // The section header comes first, then the keys in field-table order, each line ending in
    // CRLF.
    EXPECT_TRUE(bytes.startsWith("[hlavní]\r\nseznam=/home/eva/Filmy/Moje.xls\r\nseznamy=\r\n"
                                 "nestahovat_verzi=\r\nhodnoceni=7\r\nvybrat_seznam=1\r\n"));
    EXPECT_TRUE(bytes.endsWith("posledni_verze=0\r\numisteni_posledni_slozky_s_filmy=\r\n"));
    const QStringList lines = fileLines();
    // The two replacement keys appear in quotes even with their default values.
    for (const char16_t* line :
         {u"uprednostnit_prehrane=1", u"velikost_x=1084", u"barva_radku_pod_mysi=fce4d0", u"sablona=schránka",
          u"nahradit_dvojtecku=\" - \"", u"nahradit_lomitko=\"-\""}) {
        EXPECT_TRUE(lines.contains(QString::fromUtf16(line))) << QString::fromUtf16(line).toStdString();
    }
    // Unconditional keys only: 79 minus the eight conditional or secret ones, plus the header.
    EXPECT_EQ(lines.size(), 72);
}

struct ConditionCase
{
    const char* name;
    std::function<void(Settings&)> change;
    // Whole lines that must appear in the written file.
    QStringList present;
    // Keys that must not start any line.
    QStringList absent;
};

class SettingsConditionTest : public SettingsFileTest, public ::testing::WithParamInterface<ConditionCase>
{
};

// The old file holds every conditional key, so a key left out really disappears from it.
TEST_P(SettingsConditionTest, ConditionalKeysFollowTheirSwitch)
{
    writeBytes("[hlavní]\r\npozice_x=10\r\npozice_y=20\r\nvelikost_y=700\r\nstav_okna=1\r\nlogin=eva\r\n"
               "neukladat_originalni_nazev=1\r\n");
    Settings settings;
    GetParam().change(settings);
    ASSERT_TRUE(SettingsFile::write(path(), settings, m_secrets));
    const QStringList lines = fileLines();
    for (const QString& line : GetParam().present)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    for (const QString& key : GetParam().absent) {
        // Joining with \n and searching for \nkey= matches only at line starts; the first line is
        // the header, so no key line is missed.
        EXPECT_FALSE(lines.join(u'\n').contains(u'\n' + key + u'=')) << key.toStdString();
    }
}

// Position keys follow pamatovat_pozici, velikost_y and stav_okna follow pamatovat_velikost, login
// follows rememberCredentials, no case writes either password, and neukladat_originalni_nazev
// appears only when set.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsConditionTest,
    ::testing::Values(
        ConditionCase{"Defaults",
                      [](Settings&) {},
                      {u"velikost_x=1084"_s, u"pamatovat_pozici=0"_s},
                      {u"pozice_x"_s, u"pozice_y"_s, u"velikost_y"_s, u"stav_okna"_s, u"login"_s, u"heslo"_s,
                       u"vidorka_com_heslo"_s, u"neukladat_originalni_nazev"_s}},
        ConditionCase{"PositionRemembered",
                      [](Settings& s) {
                          s.pamatovat_pozici = true;
                          s.pozice_x = -8;
                          s.pozice_y = 31;
                      },
                      {u"pozice_x=-8"_s, u"pozice_y=31"_s},
                      {u"velikost_y"_s, u"stav_okna"_s}},
        ConditionCase{"SizeRemembered",
                      [](Settings& s) {
                          s.pamatovat_velikost = true;
                          s.stav_okna = 1;
                      },
                      {u"velikost_y=728"_s, u"stav_okna=1"_s},
                      {u"pozice_x"_s, u"pozice_y"_s}},
        ConditionCase{"CredentialsRemembered",
                      [](Settings& s) {
                          s.rememberCredentials = true;
                          s.login = u"eva"_s;
                          s.heslo = u"tajné"_s;
                          s.vidorka_com_heslo = u"ab12"_s;
                      },
                      {u"login=eva"_s},
                      {u"heslo"_s, u"vidorka_com_heslo"_s}},
        ConditionCase{
            "NoLoginEntered", [](Settings& s) { s.heslo = u"tajné"_s; }, {}, {u"login"_s, u"heslo"_s}},
        ConditionCase{"OriginalTitlesNotStored",
                      [](Settings& s) { s.neukladat_originalni_nazev = true; },
                      {u"neukladat_originalni_nazev=1"_s},
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, SaveAndReloadKeepsEveryValue)
{
    Settings settings;
    settings.seznam = u"/média/Filmy/Seznam; druhý.xls"_s;
    settings.seznamy = u"/a.xls|/b c.xls|"_s;
    settings.hodnoceni = 8;
    settings.vybrat_seznam = false;
    settings.barva_radku_pod_mysi = 0x0A0B0C;
    settings.vlastni2_nazev = u"Komu půjčeno = kdy"_s;
    settings.nahradit_dvojtecku = u" "_s;
    settings.nahradit_lomitko = u" ; "_s;
    settings.prejmenovani_udaje = u"%nazev (%rok)"_s;
    settings.neukladat_originalni_nazev = true;
    settings.pamatovat_pozici = true;
    settings.pozice_x = -1920;
    // Every field's text must survive a write and a read, including semicolons, = signs, spaces,
    // accents and a negative coordinate.
    ASSERT_TRUE(SettingsFile::write(path(), settings, m_secrets));

    EXPECT_EQ(allTexts(readBack()), allTexts(settings));
}

// Whatever a text value holds comes back, and a value cannot start a section or a key of its own:
// the keys written after it keep their values.
TEST_F(SettingsFileTest, AwkwardValuesRoundTrip)
{
    const QString values[] = {
        u"A\n[X]"_s,
        u"A\r\nzalohovat=1"_s,
        u"konec\r"_s,
        u"\nna začátku"_s,
        u"  mezery kolem  "_s,
        u"\ttab\t"_s,
        u"\"v uvozovkách\""_s,
        u"\""_s,
        u"a \" b"_s,
        u"=;"_s,
        u";jako poznámka"_s,
        u"[hlavní]"_s,
        u"C:\\Filmy\\nové\\"_s,
        u"\\\\server\\r\\n"_s,
        u"\\"_s,
        u"a\\\nb"_s,
        u"\" \\n \""_s,
        u"Žluťoučký kůň úpěl ďábelské ódy"_s,
        QString(),
    };
    // Each value goes into three fields written in different ways; zalohovat and the last key must
    // still read back, so the value cannot have spilled into the following lines.
    for (const QString& value : values) {
        Settings settings;
        settings.vlastni1_nazev = value;
        settings.nahradit_dvojtecku = value; // always written in quotes
        settings.seznam = value;
        settings.zalohovat = false;
        settings.neukladat_originalni_nazev = true; // the last key
        ASSERT_TRUE(SettingsFile::write(path(), settings, m_secrets));
        const Settings back = readBack();
        EXPECT_EQ(back.vlastni1_nazev, value) << fileBytes().toStdString();
        EXPECT_EQ(back.nahradit_dvojtecku, value) << fileBytes().toStdString();
        EXPECT_EQ(back.seznam, value);
        EXPECT_FALSE(back.zalohovat) << fileBytes().toStdString();
        EXPECT_TRUE(back.neukladat_originalni_nazev);
        const QStringList lines = fileLines();
        // Exactly one line starts with [, so no value opened a section.
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(u'['); }),
            1);
    }
}

// Values that need nothing are written as every version wrote them, so that older files and other
// readers keep working.
TEST_F(SettingsFileTest, PlainValuesAreWrittenAsBefore)
{
    Settings settings;
    settings.seznam = u"C:\\Filmy\\nové\\Moje.xls"_s;
    settings.vlastni1_nazev = u"Půjčeno = komu; kdy"_s;
    settings.nahradit_lomitko = u"\\"_s;
    settings.nahradit_dvojtecku = u" - "_s;
    ASSERT_TRUE(SettingsFile::write(path(), settings, m_secrets));
    const QStringList lines = fileLines();
    // Backslashes and an = or ; inside a value are written unchanged; only the two replacement
    // keys get quotes, and the lone backslash inside them stays single.
    for (const QString& line :
         {u"seznam=C:\\Filmy\\nové\\Moje.xls"_s, u"vlastni1_nazev=Půjčeno = komu; kdy"_s,
          u"nahradit_lomitko=\"\\\""_s, u"nahradit_dvojtecku=\" - \""_s})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
}

// One stray byte in a UTF-8 file costs that line only; the section name and the other values read.
TEST_F(SettingsFileTest, OneBadByteCostsOneValue)
{
    // Only the vlastni1_nazev line holds bytes that are not valid UTF-8.
    writeBytes("[hlavní]\r\nsablona=Žluťoučký\r\nvlastni1_nazev=P\xF9j\xE8\x65no \xFF\r\n"
               "vlastni2_nazev=Půjčeno\r\nzalohovat=0\r\n");
    const Settings settings = readBack();
    EXPECT_EQ(settings.sablona, u"Žluťoučký");
    EXPECT_EQ(settings.vlastni1_nazev, u"Půjčeno ˙"); // that line as windows-1250
    EXPECT_EQ(settings.vlastni2_nazev, u"Půjčeno");
    // The lines after the bad one still read as UTF-8.
    EXPECT_FALSE(settings.zalohovat);
}

TEST_F(SettingsFileTest, OtherSectionsSurviveInPlace)
{
    writeBytes("; poznámka\r\n[okna]\r\nšířka=5\r\n\r\n[hlavní]\r\npozice_x=5\r\n[Další]\nx = \"y\"\n");
    // Writing default settings rewrites only [hlavní]: the comment, the earlier section and its
    // blank line stay in front, and the later section stays at the end, its bare LF line ends now
    // CRLF.
    ASSERT_TRUE(SettingsFile::write(path(), Settings(), m_secrets));

    const QStringList lines = fileLines();
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.mid(0, 5),
              (QStringList{u"; poznámka"_s, u"[okna]"_s, u"šířka=5"_s, u""_s, u"[hlavní]"_s}));
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{u"[Další]"_s, u"x = \"y\""_s}));
    // The old pozice_x line is gone, since position is not remembered by default.
    EXPECT_FALSE(lines.contains(u"pozice_x=5"_s));
}

TEST_F(SettingsFileTest, FailedWriteReportsAndLeavesSecretsAlone)
{
    m_secrets.write(u"heslo"_s, u"staré"_s);
    Settings settings; // no credentials remembered: a successful write would remove the password
    const QString unwritable = m_dir.filePath(u"chybí/Vidorka.ini"_s);
    EXPECT_FALSE(SettingsFile::write(unwritable, settings, m_secrets));
    // A failed write creates no file and leaves the stored password as it was.
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_EQ(m_secrets.read(u"heslo"_s), u"staré"_s);
}

// --- secrets ---

TEST_F(SettingsFileTest, SecretsOfAnOldFileMoveToTheStore)
{
    writeBytes("[hlavní]\r\nlogin=eva\r\nheslo=tajné\r\nvidorka_com_heslo=c0ffee\r\n");
    Settings settings = readBack();
    // Passwords found in the file are read and copied into the store.
    EXPECT_EQ(settings.heslo, u"tajné");
    EXPECT_EQ(settings.vidorka_com_heslo, u"c0ffee");
    EXPECT_EQ(m_secrets.read(u"heslo"_s), u"tajné"_s);
    EXPECT_EQ(m_secrets.read(u"vidorka_com_heslo"_s), u"c0ffee"_s);

    ASSERT_TRUE(SettingsFile::write(path(), settings, m_secrets));
    // The next write keeps them out of the file but keeps login.
    EXPECT_FALSE(fileBytes().contains("heslo="));
    EXPECT_TRUE(fileLines().contains(u"login=eva"_s));

    // The reload takes the passwords from the store.
    settings = readBack();
    EXPECT_EQ(settings.heslo, u"tajné");
    EXPECT_EQ(settings.vidorka_com_heslo, u"c0ffee");
}

TEST_F(SettingsFileTest, ForgottenSecretsLeaveTheStore)
{
    m_secrets.write(u"heslo"_s, u"tajné"_s);
    m_secrets.write(u"vidorka_com_heslo"_s, u"c0ffee"_s);
    writeBytes("[hlavní]\r\nlogin=eva\r\n");
    Settings settings = readBack();
    ASSERT_EQ(settings.heslo, u"tajné");

    settings.rememberCredentials = false; // e.g. the site rejected the login
    settings.vidorka_com_heslo.clear();
    ASSERT_TRUE(SettingsFile::write(path(), settings, m_secrets));
    // With credentials not remembered and vidorka_com_heslo cleared, both entries leave the store
    // and login leaves the file.
    EXPECT_EQ(m_secrets.read(u"heslo"_s), std::nullopt);
    EXPECT_EQ(m_secrets.read(u"vidorka_com_heslo"_s), std::nullopt);
    EXPECT_FALSE(fileBytes().contains("\r\nlogin="));
}

// --- code pages ---

TEST(CodePageTest, DecodesLikeTheSystemConverter)
{
    // Converts each of the 256 bytes with iconv from CP1250 to UTF-16LE; a byte iconv cannot
    // convert must decode to U+FFFD, and every converted byte must encode back to itself.
    iconv_t cd = iconv_open("UTF-16LE", "CP1250");
    ASSERT_NE(cd, iconv_t(-1));
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        char16_t out = 0;
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(&out);
        // One input byte and room for one UTF-16 unit.
        size_t inLeft = 1, outLeft = sizeof out;
        const bool assigned = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
        const QString decoded = CodePage::decode(QByteArrayView(&in, 1), CodePage::Windows1250);
        EXPECT_EQ(decoded, QString(QChar(assigned ? out : char16_t(0xFFFD)))) << "byte " << b;
        if (assigned) {
            EXPECT_EQ(CodePage::encode(decoded, CodePage::Windows1250), QByteArray(1, in)) << "byte " << b;
        }
    }
    iconv_close(cd);
}

TEST(CodePageTest, CharactersOutsideBecomeReferences)
{
    // Characters that Windows-1250 lacks become decimal character references, one per code point,
    // so the emoji outside the BMP gives one reference, not one per surrogate.
    EXPECT_EQ(CodePage::encode(u"Čas – ☃ 😀 ©", CodePage::Windows1250),
              QByteArray("\xC8"
                         "as \x96 &#9731; &#128512; \xA9"));
}

} // namespace
