/*
 * Tests how named RTF template pairs are kept in a folder: a film template name.rtf with a
 * separator name-oddělovač.rtf. prepareTemplates makes the default pair if it is missing and falls
 * back to it by changing the sablona argument passed by reference. Names must be plain file names,
 * and a listing holds only complete pairs. Saving and deleting ask through a Prompter;
 * ScriptedPrompter returns queued answers and records each question, so the tests check both the
 * outcome and the exact wording.
 */
#include "output/Templates.h"

#include "RichTextPrint.h"
#include "output/Rtf.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

class TemplatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        dir = m_tmp.path() + u'/';
    }

    void writePair(const QString& name, const QString& filmText, const QString& separatorText)
    {
        // Both files hold one run in a default CharFormat; an empty separator text gives an empty
        // document.
        test::writeFile(dir + name + u".rtf"_s, writeRtf(RichDocument(filmText, CharFormat{})));
        test::writeFile(dir + name + u"-oddělovač.rtf"_s,
                        writeRtf(RichDocument(separatorText, CharFormat{})));
    }

    QTemporaryDir m_tmp;
    QString dir;
};

TEST_F(TemplatesTest, DefaultCreatedWhenMissingAndSablonaFallsBack)
{
    QString sablona = u"neexistuje"_s;
    // A name with no files makes prepareTemplates switch sablona to schránka and create that
    // default pair on disk.
    const TemplatePair pair = prepareTemplates(dir, sablona);
    EXPECT_EQ(sablona, u"schránka"_s);
    EXPECT_EQ(pair.film, defaultFilmTemplate());
    EXPECT_TRUE(pair.separator.isEmpty());
    ASSERT_EQ(pair.film.runs().size(), 1u);
    EXPECT_EQ(pair.film.runs()[0].format.font, u"Calibri"_s);
    EXPECT_EQ(pair.film.runs()[0].format.halfPoints, 22);
    EXPECT_EQ(readRtf(test::readFile(dir + u"schránka.rtf"_s)), defaultFilmTemplate());
    // The default separator file holds an empty document, not a missing file.
    EXPECT_EQ(readRtf(test::readFile(dir + u"schránka-oddělovač.rtf"_s)), RichDocument());

    // An existing default is not replaced; the named pair is loaded.
    writePair(u"schránka"_s, u"vlastní %nazev"_s, QString());
    writePair(u"dlouhá"_s, u"%nazev %rok"_s, u"---"_s);
    sablona = u"dlouhá"_s;
    const TemplatePair named = prepareTemplates(dir, sablona);
    EXPECT_EQ(sablona, u"dlouhá"_s);
    EXPECT_EQ(named.film.plainText(), u"%nazev %rok"_s);
    EXPECT_EQ(named.separator.plainText(), u"---"_s);
    EXPECT_EQ(readRtf(test::readFile(dir + u"schránka.rtf"_s))->plainText(), u"vlastní %nazev"_s);

    // A name whose separator file is gone does not count.
    QFile::remove(dir + u"dlouhá-oddělovač.rtf"_s);
    // With the separator gone, dlouhá is no longer a valid pair, so sablona falls back to the
    // default again.
    prepareTemplates(dir, sablona);
    EXPECT_EQ(sablona, u"schránka"_s);
}

TEST_F(TemplatesTest, NamesArePlainFileNames)
{
    for (const QString& good : {u"schránka"_s, u"Můj seznam 2"_s, u"a.b"_s, u".skrytá"_s})
        EXPECT_TRUE(isPlainTemplateName(good)) << qPrintable(good);
    // The name may not be empty or contain a path separator, "..", a control character or the
    // separator suffix, since that suffix would make it clash with a separator file name. Single
    // dots are allowed, even at the start.
    for (const QString& bad : {QString(), u"../x"_s, u"a/b"_s, u"a\\b"_s, u".."_s, u"x..y"_s, u"a\nb"_s,
                               u"a\u0001"_s, u"x-oddělovač"_s})
        EXPECT_FALSE(isPlainTemplateName(bad)) << qPrintable(bad);

    test::ScriptedPrompter prompter;
    QString sablona = u"schránka"_s;
    // A bad name is refused before any file is written or any question asked, and sablona keeps
    // its old value.
    EXPECT_EQ(saveTemplateAs(dir, u"../venku"_s, {}, prompter, sablona), TemplateSave::BadName);
    EXPECT_FALSE(QFile::exists(m_tmp.path() + u"/../venku.rtf"_s));
    EXPECT_EQ(sablona, u"schránka"_s);
    EXPECT_FALSE(loadTemplate(dir, u"../venku"_s));
}

TEST_F(TemplatesTest, ListingTakesOnlyCompletePairs)
{
    writePair(u"první"_s, u"%nazev"_s, QString());
    writePair(u"druhá"_s, u"%rok"_s, QString());
    // sama.rtf has no separator file and jiný.txt is not RTF, so only druhá and první are listed.
    // The listing order is not fixed, so the names are sorted first.
    test::writeFile(dir + u"sama.rtf"_s, writeRtf(RichDocument()));
    test::writeFile(dir + u"jiný.txt"_s, "x");
    QStringList names = listTemplates(dir);
    names.sort();
    EXPECT_EQ(names, (QStringList{u"druhá"_s, u"první"_s}));
}

TEST_F(TemplatesTest, SavingAsksBeforeOverwritingAndRetriesFailures)
{
    const TemplatePair pair{RichDocument(u"%nazev (%rok)"_s, CharFormat{}),
                            RichDocument(u"--"_s, CharFormat{})};
    QString sablona = u"schránka"_s;
    {
        test::ScriptedPrompter prompter;
        // A new name is written without a question, and sablona is switched to it.
        EXPECT_EQ(saveTemplateAs(dir, u"nová"_s, pair, prompter, sablona), TemplateSave::Saved);
        EXPECT_TRUE(prompter.questions().isEmpty());
        EXPECT_EQ(sablona, u"nová"_s);
        ASSERT_TRUE(loadTemplate(dir, u"nová"_s));
        EXPECT_EQ(loadTemplate(dir, u"nová"_s)->separator.plainText(), u"--"_s);
    }
    {
        test::ScriptedPrompter prompter({Answer::No});
        sablona = u"schránka"_s;
        const TemplatePair other{RichDocument(u"jiná"_s, CharFormat{}), RichDocument()};
        // Answering No to the overwrite warning leaves the files and sablona untouched, and the
        // call reports Kept.
        EXPECT_EQ(saveTemplateAs(dir, u"nová"_s, other, prompter, sablona), TemplateSave::Kept);
        ASSERT_EQ(prompter.questions().size(), 1);
        EXPECT_EQ(prompter.questions()[0].caption, u"Přepis šablony"_s);
        EXPECT_EQ(prompter.questions()[0].text, u"Chcete šablonu přepsat?"_s);
        EXPECT_EQ(prompter.questions()[0].icon, MessageIcon::Warning);
        EXPECT_EQ(sablona, u"schránka"_s);
        EXPECT_EQ(loadTemplate(dir, u"nová"_s)->film.plainText(), u"%nazev (%rok)"_s);
    }
    {
        // The folder is gone: the retry question; Yes after it is back writes the files.
        const QString missing = dir + u"pryč/"_s;
        test::ScriptedPrompter prompter;
        // Creates the missing folder whenever a question is asked, so the retry after Yes finds it
        // and the save succeeds.
        struct CreatingPrompter : Prompter
        {
            test::ScriptedPrompter& inner;
            QString folder;
            CreatingPrompter(test::ScriptedPrompter& p, QString f) : inner(p), folder(std::move(f)) {}
            int ask(const Question& q) override
            {
                QDir().mkpath(folder);
                return inner.ask(q);
            }
        } creating(prompter, missing);
        prompter.addAnswer(Answer::Yes);
        // The first write fails because the folder is missing; after the single retry question the
        // write succeeds.
        EXPECT_EQ(saveTemplateAs(missing, u"t"_s, pair, creating, sablona), TemplateSave::Saved);
        ASSERT_EQ(prompter.questions().size(), 1);
        EXPECT_EQ(prompter.questions()[0].caption, u"Uložení šablony"_s);
        EXPECT_EQ(prompter.questions()[0].text,
                  u"Nepodařilo se uložit šablonu. Přejete si to zkusit znovu?"_s);
        EXPECT_TRUE(loadTemplate(missing, u"t"_s));

        test::ScriptedPrompter declining({Answer::No});
        sablona = u"schránka"_s;
        // A declined retry reports GaveUp and leaves sablona unchanged.
        EXPECT_EQ(saveTemplateAs(dir + u"nikde/"_s, u"t"_s, pair, declining, sablona), TemplateSave::GaveUp);
        EXPECT_EQ(sablona, u"schránka"_s);
    }
}

TEST_F(TemplatesTest, DeletingAsksAndKeepsTheSeparator)
{
    writePair(u"pryč"_s, u"%nazev"_s, u"-"_s);
    // The answers are used in order: No for the first call, Yes for the second.
    test::ScriptedPrompter prompter({Answer::No, Answer::Yes});
    EXPECT_FALSE(askAndDeleteTemplate(dir, u"pryč"_s, prompter));
    EXPECT_TRUE(QFile::exists(dir + u"pryč.rtf"_s));
    EXPECT_TRUE(askAndDeleteTemplate(dir, u"pryč"_s, prompter));
    EXPECT_FALSE(QFile::exists(dir + u"pryč.rtf"_s));
    // Only the film file is removed. The separator stays, but without its partner it no longer
    // counts as a template in the listing.
    EXPECT_TRUE(QFile::exists(dir + u"pryč-oddělovač.rtf"_s));
    EXPECT_TRUE(listTemplates(dir).isEmpty());
    ASSERT_EQ(prompter.questions().size(), 2);
    EXPECT_EQ(prompter.questions()[0].caption, u"Smazání šablony"_s);
    EXPECT_EQ(prompter.questions()[0].text, u"Opravdu si přejete šablonu smazat?"_s);
    EXPECT_EQ(prompter.questions()[0].icon, MessageIcon::Question);
}

} // namespace
