/*
 * Tests Ulozit_export, which asks for a file name, copies the built page there with a single .htm
 * ending, asks before overwriting and offers a retry when saving fails. ScriptedFileChooser and
 * ScriptedPrompter give queued answers in order and record each request, so each test queues
 * answers in the order the function asks for them. Further tests cover posters copied beside a
 * saved page, the extra-data file and the splitting of header parts.
 */
#include "output/ExportSave.h"

#include "core/CodePage.h"
#include "output/ExportPage.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

class UlozitExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        dir = m_tmp.path() + u'/';
        page = dir + u"tisk.htm"_s;
        // The fixed page content lets each save be checked byte for byte.
        test::writeFile(page, "<html>page</html>");
    }

    QTemporaryDir m_tmp;
    QString dir;
    QString page;
    test::ScriptedFileChooser chooser;
    test::ScriptedPrompter prompter;
};

TEST_F(UlozitExportTest, SavesUnderTheChosenNameWithOneEnding)
{
    for (const QString& chosen : {u"katalog"_s, u"katalog.htm"_s}) {
        // The target is removed first so the second pass saves without the overwrite question.
        QFile::remove(dir + u"katalog.htm"_s);
        chooser.addAnswer(dir + chosen);
        EXPECT_EQ(Ulozit_export(chooser, prompter, dir, u"/home/eva/Filmy/Moje.xls"_s, page),
                  dir + u"katalog.htm"_s);
        EXPECT_EQ(test::readFile(dir + u"katalog.htm"_s), "<html>page</html>");
    }
    ASSERT_EQ(chooser.requests().size(), 2);
    EXPECT_EQ(chooser.requests()[0].kind, u"save"_s);
    EXPECT_EQ(chooser.requests()[0].folder, dir);
    // The dialog opens in the data folder and suggests the list's name without its folder and
    // ".xls".
    EXPECT_EQ(chooser.requests()[0].fileName, u"Moje"_s);
    EXPECT_EQ(chooser.requests()[0].filter, u"htm|*.htm"_s);
    EXPECT_TRUE(prompter.questions().isEmpty());

    chooser.addAnswer(std::nullopt);
    // A cancelled dialog saves nothing and returns no path.
    EXPECT_FALSE(Ulozit_export(chooser, prompter, dir, u"Moje.xls"_s, page));
}

TEST_F(UlozitExportTest, AsksBeforeOverwritingAndRetriesWithTheDialog)
{
    test::writeFile(dir + u"starý.htm"_s, "old");
    chooser.addAnswer(dir + u"starý.htm"_s);
    // Answering No to the overwrite question leaves the old file unchanged and saves nothing.
    prompter.addAnswer(Answer::No);
    EXPECT_FALSE(Ulozit_export(chooser, prompter, dir, u"Moje.xls"_s, page));
    EXPECT_EQ(test::readFile(dir + u"starý.htm"_s), "old");
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].caption, u"Přepis souboru"_s);
    EXPECT_EQ(prompter.questions()[0].text, u"Chcete soubor přepsat?"_s);
    EXPECT_EQ(prompter.questions()[0].icon, MessageIcon::Warning);

    // A folder that is not there: the retry question, Yes shows the dialog again.
    chooser.addAnswer(dir + u"chybí/x"_s);
    prompter.addAnswer(Answer::Yes);
    chooser.addAnswer(dir + u"x"_s);
    EXPECT_EQ(Ulozit_export(chooser, prompter, dir, u"Moje.xls"_s, page), dir + u"x.htm"_s);
    ASSERT_EQ(prompter.questions().size(), 2);
    EXPECT_EQ(prompter.questions()[1].caption, u"Export seznamu"_s);
    EXPECT_EQ(prompter.questions()[1].text,
              u"Nepodařilo se exportovat seznam. Přejete si to zkusit znovu?"_s);
    EXPECT_EQ(prompter.questions()[1].icon, MessageIcon::Error);
    // The dialog shown again suggests the name last chosen.
    EXPECT_EQ(chooser.requests().last().fileName, u"x"_s);
}

TEST_F(UlozitExportTest, PostersLinkedByThePageAreSavedBesideItOnce)
{
    // A PNG signature followed by filler bytes.
    const QByteArray image = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(100, 'p');
    test::writeFile(dir + u"obrázky/plakát 1.png"_s, image);
    test::writeFile(dir + u"obrázky/text.png"_s, "not an image");
    ExportInput input;
    input.options.pages = false;
    // A real image, a file that is not an image, a path that reaches the same image through "..",
    // and a bare "..": only the first and third give an image link.
    for (const QString& poster : {u"plakát 1.png"_s, u"text.png"_s, u"../obrázky/plakát 1.png"_s, u".."_s}) {
        FilmRecord film;
        film[Col::Title] = poster;
        film[Col::Poster] = poster;
        input.films.push_back(film);
    }
    ExportHooks hooks;
    hooks.linkPosters = true;
    const std::optional<QByteArray> built = buildExportPage(dir, input, hooks);
    ASSERT_TRUE(built);
    const QString linked = CodePage::decode(*built, CodePage::Windows1250);
    EXPECT_EQ(linked.count(u"<img"_s), 2);
    // Both links point at the same file, with the path percent-encoded as UTF-8.
    EXPECT_EQ(linked.count(u"<img src=\"obr%C3%A1zky/plak%C3%A1t%201.png\" />"_s), 2);
    ASSERT_TRUE(writeExportPage(dir, *built));

    QDir().mkpath(dir + u"uložené"_s);
    chooser.addAnswer(dir + u"uložené/katalog"_s);
    ASSERT_EQ(Ulozit_export(chooser, prompter, dir, u"Moje.xls"_s, page), dir + u"uložené/katalog.htm"_s);
    const QString saved =
        CodePage::decode(test::readFile(dir + u"uložené/katalog.htm"_s), CodePage::Windows1250);
    // Saving as katalog rewrites the links to the folder katalog_soubory beside it.
    EXPECT_EQ(saved.count(u"<img src=\"katalog_soubory/plak%C3%A1t%201.png\" />"_s), 2);
    EXPECT_FALSE(saved.contains(u"obr%C3%A1zky"_s));
    EXPECT_EQ(test::readFile(dir + u"uložené/katalog_soubory/plakát 1.png"_s), image);
    // The image linked twice is copied only once.
    EXPECT_EQ(QDir(dir + u"uložené/katalog_soubory"_s).entryList(QDir::Files).size(), 1);
}

TEST_F(UlozitExportTest, ExtraDataIsCreatedEmptyAndKeptAsWritten)
{
    const QString path = dir + u"další údaje.htm"_s;
    // Reading when the file is missing creates it empty.
    EXPECT_TRUE(readExtraData(dir).isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    const QString fragment = u"<b>Médium:</b> %HD\r\nŘádek"_s;
    ASSERT_TRUE(writeExtraData(dir, fragment));
    // The fragment is read back exactly as written, "\r\n" included.
    EXPECT_EQ(readExtraData(dir), fragment);
}

TEST(HeaderPartsTest, JoinedAndFilledPerPage)
{
    const QString joined = joinHeaderParts(u"Vidorka"_s, u"Moje"_s, u"&p / &P"_s);
    // The parts are joined with "&b" in between.
    EXPECT_EQ(joined, u"Vidorka&bMoje&b&p / &P"_s);
    EXPECT_EQ(headerPartsForPage(joined, 3, 12), (QStringList{u"Vidorka"_s, u"Moje"_s, u"3 / 12"_s}));
    EXPECT_EQ(headerPartsForPage(u"&p"_s, 1, 2), (QStringList{u"1"_s, QString(), QString()}));
    // The text is split at "&b" into three parts padded with empty ones; "&p" becomes the page and
    // "&P" the page count, while any other "&" stays, so "a & b &&p" on page 7 gives "a & b &7".
    EXPECT_EQ(headerPartsForPage(u"a & b &&p"_s, 7, 9), (QStringList{u"a & b &7"_s, QString(), QString()}));
}

} // namespace
