// The template editor group, the windows "Otevřít šablonu pro filmy kopírované do schránky" and
// "Název šablony", and the conversion between the editors and our styled runs.
#include "output/RichTextPrint.h"
#include "output/Rtf.h"
#include "output/ui/CopyToClipboard.h"
#include "output/ui/EditorConversion.h"
#include "output/ui/Nazev_sablony_f.h"
#include "output/ui/Otevrit_sablonu_f.h"
#include "output/ui/TemplateChoice.h"
#include "output/ui/TemplateEditorGroup.h"
#include "support/FilmBuilder.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Builds a CharFormat from positional flags; hasColor is set only when an rgb value is passed, and
// rgb is 0 otherwise. So fmt("Arial", 24, false, true, false, 0xC00000) is italic Arial at 24 half
// points with colour 0xC00000, while two colourless formats built here also agree on rgb.
CharFormat fmt(const QString& font, int halfPoints, bool b = false, bool i = false, bool u = false,
               std::optional<quint32> rgb = std::nullopt)
{
    CharFormat f;
    f.font = font;
    f.halfPoints = halfPoints;
    f.bold = b;
    f.italic = i;
    f.underline = u;
    f.hasColor = rgb.has_value();
    f.rgb = rgb.value_or(0);
    return f;
}

// Appends each (text, format) pair in the order given, so a document of several runs can be
// written inline as a brace list.
RichDocument doc(std::initializer_list<std::pair<QString, CharFormat>> runs)
{
    RichDocument d;
    for (const auto& [text, format] : runs)
        d.append(text, format);
    return d;
}

// 22 half points is 11 points, the size the size list is expected to show for unformatted film
// text later on.
const CharFormat Calibri = fmt(u"Calibri"_s, 22);

// A data folder with named templates whose film template holds its own name.
struct TemplateFolder
{
    // Writes the three templates "schránka", "krátká" and "dlouhá" into the temporary folder, so
    // every test using it starts with three complete pairs.
    TemplateFolder()
    {
        for (const QString& name : {u"schránka"_s, u"krátká"_s, u"dlouhá"_s})
            add(name);
    }
    // The film document holds the template's own name and the separator holds "--", both in
    // Calibri. The later checks look for the files "<name>.rtf" and "<name>-oddělovač.rtf".
    // EXPECT_TRUE marks a failed write without stopping the test.
    void add(const QString& name)
    {
        EXPECT_TRUE(
            writeTemplate(path(), name, {RichDocument(name, Calibri), RichDocument(u"--"_s, Calibri)}));
    }
    // Ends in '/' because callers append file names to it directly.
    QString path() const { return dir.path() + u'/'; }
    bool exists(const QString& file) const { return QFileInfo::exists(path() + file); }

    // QTemporaryDir removes the folder and its templates when the struct is destroyed.
    QTemporaryDir dir;
};

} // namespace

// Each document is put into a QTextDocument and read back, then also sent through writeRtf and
// readRtf, and both results must equal the original. The cases cover an empty document, a single
// run, runs that differ in font, size, bold, italic, underline and colour, empty middle
// paragraphs, and a document that is only a line break.
TEST(EditorConversion, StyledRunsSurviveTheEditor)
{
    const RichDocument cases[] = {
        RichDocument(),
        RichDocument(u"%nazev"_s, Calibri),
        doc({{u"Název: "_s, fmt(u"Arial"_s, 24, true)},
             {u"%nazev"_s, fmt(u"Arial"_s, 24, false, true, false, 0xC00000)},
             {u"\n"_s, fmt(u"Arial"_s, 24)},
             {u"Žluťoučký kůň\t"_s, fmt(u"DejaVu Serif"_s, 21, false, false, true)},
             {u"%rok"_s, fmt(u"DejaVu Serif"_s, 32, true, true, true, 0x0000FF)}}),
        // Empty paragraphs in the middle and a final line break are kept.
        RichDocument(u"a\n\nb\n"_s, Calibri),
        RichDocument(u"\n"_s, Calibri),
    };
    for (const RichDocument& original : cases) {
        QTextDocument editor;
        setEditorDocument(editor, original);
        // The failure message prints the plain text, so a failing case can be told apart from the
        // others.
        EXPECT_EQ(editorDocument(editor, Calibri), original) << qPrintable(original.plainText());
        // And through our RTF as the files carry it.
        EXPECT_EQ(readRtf(writeRtf(editorDocument(editor, Calibri))), original);
    }
}

// RTF files from the test data folder are parsed, loaded into an editor and read back, and each
// must equal what was parsed. The ASSERT stops the test when a file cannot be parsed at all.
TEST(EditorConversion, TemplatesOfOtherProgramsComeBackUnchanged)
{
    for (const char* name : {"libreoffice.rtf", "word.rtf", "wordpad.rtf"}) {
        // VIDORKA_OUTPUT_TEST_DATA is a string-literal macro that joins with "/" at compile time
        // to form the folder prefix.
        const std::optional<RichDocument> original =
            readRtf(test::readFile(QStringLiteral(VIDORKA_OUTPUT_TEST_DATA "/") + QString::fromLatin1(name)));
        ASSERT_TRUE(original) << name;
        QTextDocument editor;
        setEditorDocument(editor, *original);
        EXPECT_EQ(editorDocument(editor, Calibri), *original) << name;
    }
}

TEST(TemplateChoice, ListsPairsOpensAndDeletes)
{
    TemplateFolder folder;
    // A film file with no separator file beside it; the expected name list leaves it out.
    test::writeFile(folder.path() + u"jen film.rtf"_s, writeRtf(RichDocument(u"x"_s, Calibri)));
    // A file that is not RTF, which must not appear as a name either.
    test::writeFile(folder.path() + u"nic.txt"_s, "x");
    TemplateChoice choice(folder.path());
    choice.refresh();
    QStringList names = choice.names();
    // Sorted first, so the check does not depend on the order names() returns.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"dlouhá"_s, u"krátká"_s, u"schránka"_s}));
    EXPECT_EQ(choice.current(), 0);
    EXPECT_EQ(choice.secondButtonCaption(), u"Otevřít"_s);

    // indexOf returns qsizetype, so the result is cast to int to fit select().
    const int krátká = int(choice.names().indexOf(u"krátká"_s));
    choice.select(krátká);
    EXPECT_EQ(choice.preview().plainText(), u"krátká"_s);
    QString sablona = u"schránka"_s;
    // open() takes the current template name by reference and, on success, replaces it with the
    // name it opened: "schränka" becomes "krátká".
    const std::optional<TemplatePair> opened = choice.open(sablona);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->separator.plainText(), u"--"_s);
    EXPECT_EQ(sablona, u"krátká"_s);

    // "Smazat": No keeps it; Yes deletes the film file only, and the first name is selected.
    test::ScriptedPrompter prompter({Answer::No, Answer::Yes});
    EXPECT_FALSE(choice.deleteCurrent(prompter));
    EXPECT_TRUE(folder.exists(u"krátká.rtf"_s));
    EXPECT_TRUE(choice.deleteCurrent(prompter));
    EXPECT_EQ(prompter.questions().constLast().caption, u"Smazání šablony"_s);
    EXPECT_EQ(prompter.questions().constLast().text, u"Opravdu si přejete šablonu smazat?"_s);
    EXPECT_FALSE(folder.exists(u"krátká.rtf"_s));
    // Only the film file is removed; the separator file stays, and its name is no longer listed
    // because it has no film file.
    EXPECT_TRUE(folder.exists(u"krátká-oddělovač.rtf"_s));
    EXPECT_EQ(choice.names().size(), 2);
    EXPECT_EQ(choice.current(), 0);
    EXPECT_EQ(sablona, u"krátká"_s); // the template in use stays named until another is chosen

    // Without names the second button only closes and nothing is opened.
    test::ScriptedPrompter yes({Answer::Yes, Answer::Yes});
    EXPECT_TRUE(choice.deleteCurrent(yes));
    EXPECT_TRUE(choice.deleteCurrent(yes));
    EXPECT_FALSE(choice.hasNames());
    EXPECT_EQ(choice.secondButtonCaption(), u"Zavřít"_s);
    EXPECT_TRUE(choice.preview().isEmpty());
    // With no names, open() returns nothing and leaves the name in use unchanged.
    EXPECT_FALSE(choice.open(sablona));
    EXPECT_EQ(sablona, u"krátká"_s);

    // Names that would leave the data folder are never template names.
    for (const QString& name : {u""_s, u"../x"_s, u"a/b"_s, u"x-oddělovač"_s, u"a\tb"_s, u".."_s})
        EXPECT_FALSE(templateNameAccepted(name)) << qPrintable(name);
    EXPECT_TRUE(templateNameAccepted(u"Moje šablona 2"_s));
}

// A group created with a name that has no files falls back to "schránka". It writes both of that
// template's files, with the film template "%nazev" in Calibri and an empty separator.
TEST(TemplateEditorGroup, StartsWithTheDefaultTemplateAndNamesEveryControl)
{
    QTemporaryDir dir;
    const QString dataDir = dir.path() + u'/';
    test::ScriptedPrompter prompter;
    QString sablona = u"neexistuje"_s;
    TemplateEditorGroup group(sablona, dataDir, prompter);

    EXPECT_EQ(group.title(), u"Šablona pro filmy kopírované do schránky"_s);
    EXPECT_EQ(sablona, u"schránka"_s);
    EXPECT_TRUE(QFileInfo::exists(dataDir + u"schránka.rtf"_s));
    EXPECT_TRUE(QFileInfo::exists(dataDir + u"schránka-oddělovač.rtf"_s));
    EXPECT_EQ(group.templates().film, RichDocument(u"%nazev"_s, Calibri));
    EXPECT_TRUE(group.templates().separator.isEmpty());
    EXPECT_FALSE(group.filmTemplateEmpty());
    EXPECT_TRUE(group.placeholderList()->isReadOnly());
    EXPECT_TRUE(group.placeholderList()->toPlainText().startsWith(u"%nazev\n%originalni_nazev\n%zanr\n"_s));
    EXPECT_TRUE(
        group.placeholderList()->toPlainText().endsWith(u"%velikost\n%vlastni1\n%vlastni2\n%vlastni3"_s));
    EXPECT_EQ(group.colourButton()->text(), u"Barva písma     "_s);
    // 16 sizes, the last being 72 at index 15.
    EXPECT_EQ(group.sizeList()->count(), 16);
    EXPECT_EQ(group.sizeList()->itemText(15), u"72"_s);

    // Every control the group exposes must have an accessible name; the failure message names the
    // widget class.
    const QList<QWidget*> controls{group.filmEditor(), group.separatorEditor(), group.placeholderList(),
                                   group.fontList(),   group.sizeList(),        group.colourButton(),
                                   group.boldButton(), group.italicButton(),    group.underlineButton(),
                                   group.openButton(), group.saveButton()};
    for (QWidget* w : controls)
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
    EXPECT_EQ(group.openButton()->text(), u"Otevřít"_s);
    EXPECT_EQ(group.saveButton()->text(), u"Uložit"_s);
}

TEST(TemplateEditorGroup, FormatsTheSelectionOfTheLastUsedEditor)
{
    QTemporaryDir dir;
    test::ScriptedPrompter prompter;
    QString sablona = u"schránka"_s;
    // A QDialog host matters for the final check, where Esc must not close it.
    QDialog window; // as the settings dialog hosts it
    // The window is the parent, so it owns and deletes the group.
    TemplateEditorGroup* group = new TemplateEditorGroup(sablona, dir.path() + u'/', prompter, &window);
    window.show();
    // Waits until the window is exposed, so setting the focus and typing reach the editor.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTextEdit* film = group->filmEditor();
    film->setFocus();
    QTextCursor cursor = film->textCursor();
    cursor.setPosition(0);
    // Positions 0 to 4 select "%naz", the first four characters of the default "%nazev".
    cursor.setPosition(4, QTextCursor::KeepAnchor); // "%naz"
    film->setTextCursor(cursor);
    // Bold comes from the button and italic from Ctrl+I, so both ways of formatting are exercised
    // on the same selection.
    group->boldButton()->click();
    QTest::keyClick(film, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(group->italicButton()->isChecked());
    // Size 16 is stored as 32 half points, which is what the expected format at 275 holds.
    group->sizeList()->setCurrentText(u"16"_s);
    // The colour 0x12, 0x34, 0x56 is stored as rgb 0x123456 with hasColor set.
    group->applyColour(QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(film->hasFocus()); // every control hands the focus back

    CharFormat styled = Calibri;
    styled.bold = styled.italic = true;
    styled.halfPoints = 32;
    styled.hasColor = true;
    styled.rgb = 0x123456;
    // The film splits into the formatted "%naz" and the untouched "ev" run, which keeps Calibri
    // 11.
    EXPECT_EQ(group->templates().film, doc({{u"%naz"_s, styled}, {u"ev"_s, Calibri}}));

    // The controls follow the format where the cursor stands.
    cursor.setPosition(6);
    film->setTextCursor(cursor);
    EXPECT_FALSE(group->boldButton()->isChecked());
    EXPECT_EQ(group->sizeList()->currentText(), u"11"_s);
    // Position 2 lies inside "%naz", so the controls show bold and 16.
    cursor.setPosition(2);
    film->setTextCursor(cursor);
    EXPECT_TRUE(group->boldButton()->isChecked());
    EXPECT_EQ(group->sizeList()->currentText(), u"16"_s);

    // The separator editor becomes the target once it has had the focus.
    QTextEdit* separator = group->separatorEditor();
    separator->setFocus();
    QTest::keyClicks(separator, u"---"_s);
    separator->selectAll();
    QTest::keyClick(separator, Qt::Key_U, Qt::ControlModifier);
    QTest::keyClick(separator, Qt::Key_B, Qt::ControlModifier);
    group->fontList()->setCurrentFont(QFont(u"DejaVu Serif"_s));
    // After the separator editor has had the focus, the buttons and lists format it instead of the
    // film editor.
    EXPECT_EQ(group->targetEditor(), separator);
    const CharFormat sepFormat = group->templates().separator.runs().at(0).format;
    EXPECT_TRUE(sepFormat.underline);
    EXPECT_TRUE(sepFormat.bold);
    // Compared with the family the combo box reports, not with the requested name.
    EXPECT_EQ(sepFormat.font, group->fontList()->currentFont().family());
    EXPECT_EQ(group->templates().separator.plainText(), u"---"_s);
    // Still the two runs from above, so formatting the separator did not touch the film template.
    EXPECT_EQ(group->templates().film.runs().size(), 2u); // the film template was left alone

    // Esc in an editor stays there instead of closing the dialog.
    QTest::keyClick(separator, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
}

TEST(TemplateEditorGroup, SavesUnderANameWithItsQuestions)
{
    QTemporaryDir dir;
    const QString dataDir = dir.path() + u'/';
    test::ScriptedPrompter prompter;
    QString sablona = u"schránka"_s;
    QWidget window;
    TemplateEditorGroup* group = new TemplateEditorGroup(sablona, dataDir, prompter, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The "Název šablony" window belongs to the group and is shown by its save action.
    Nazev_sablony_f* names = group->nameWindow();

    // Ctrl+S in an editor opens "Název šablony" with the name in use.
    group->filmEditor()->setFocus();
    // Ctrl+S in an editor opens the naming window with the name in use.
    QTest::keyClick(group->filmEditor(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(names->isVisible());
    EXPECT_EQ(names->windowTitle(), u"Název šablony"_s);
    EXPECT_EQ(names->nameField()->text(), u"schránka"_s);
    EXPECT_EQ(names->cancelButton()->text(), u"Storno"_s);
    // An empty name and one leaving the data folder both keep OK disabled.
    for (const QString& refused : {u""_s, u"../venku"_s}) {
        names->nameField()->setText(refused);
        EXPECT_FALSE(names->okButton()->isEnabled());
    }

    // An existing name asks; No leaves the window open, Yes writes both files.
    names->nameField()->setText(u"schránka"_s);
    // No to the overwrite question for an existing name leaves the naming window open and writes
    // nothing.
    prompter.addAnswer(Answer::No);
    names->okButton()->click();
    EXPECT_EQ(prompter.questions().constLast().text, u"Chcete šablonu přepsat?"_s);
    EXPECT_EQ(prompter.questions().constLast().caption, u"Přepis šablony"_s);
    EXPECT_TRUE(names->isVisible());

    // A file that cannot be written: the retry question; No keeps the window for another name.
    QDir(dataDir).mkdir(u"vadná.rtf"_s);
    names->nameField()->setText(u"vadná"_s);
    // Two answers are queued; the last question asked must be the retry, answered No, after which
    // the name in use stays "schránka".
    prompter.addAnswer(Answer::Yes);
    prompter.addAnswer(Answer::No);
    names->okButton()->click();
    EXPECT_EQ(prompter.questions().constLast().text,
              u"Nepodařilo se uložit šablonu. Přejete si to zkusit znovu?"_s);
    EXPECT_EQ(prompter.questions().constLast().caption, u"Uložení šablony"_s);
    EXPECT_TRUE(names->isVisible());
    EXPECT_EQ(sablona, u"schránka"_s);

    // The separator is changed without saving, so the saved pair must carry it.
    group->separatorEditor()->setPlainText(u"***"_s);
    names->nameField()->setText(u"Moje šablona"_s);
    // Return in the name field acts like OK: the window closes and the name in use becomes the new
    // one.
    QTest::keyClick(names->nameField(), Qt::Key_Return);
    EXPECT_FALSE(names->isVisible());
    EXPECT_EQ(sablona, u"Moje šablona"_s);
    const std::optional<TemplatePair> saved = loadTemplate(dataDir, u"Moje šablona"_s);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->film, group->templates().film);
    EXPECT_EQ(saved->separator.plainText(), u"***"_s);
    // Every queued answer must have been used, so no question was skipped.
    EXPECT_EQ(prompter.remainingAnswers(), 0);
}

TEST(TemplateEditorGroup, OpensAndDeletesThroughTheOpeningWindow)
{
    TemplateFolder folder;
    test::ScriptedPrompter prompter;
    QString sablona = u"schránka"_s;
    QWidget window;
    TemplateEditorGroup* group = new TemplateEditorGroup(sablona, folder.path(), prompter, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The opening window belongs to the group and is shown by Ctrl+O or the open button.
    Otevrit_sablonu_f* open = group->openWindow();

    group->separatorEditor()->setFocus();
    // Ctrl+O works from the separator editor too, which also makes it the editor that gets the
    // focus back.
    QTest::keyClick(group->separatorEditor(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(open->isVisible());
    EXPECT_EQ(open->windowTitle(), u"Otevřít šablonu pro filmy kopírované do schránky"_s);
    ASSERT_EQ(open->nameList()->count(), 3);
    EXPECT_EQ(open->nameList()->currentRow(), 0);
    // The preview shows the film template of the selected row; each film template here holds its
    // own name.
    EXPECT_EQ(open->preview()->toPlainText(), open->nameList()->item(0)->text());
    EXPECT_TRUE(open->preview()->isReadOnly());
    EXPECT_EQ(open->openButton()->text(), u"Otevřít"_s);

    // The Delete key asks; Yes deletes the selected template.
    const auto row = [&](const QString& name) {
        return int(open->nameList()->row(open->nameList()->findItems(name, Qt::MatchExactly).value(0)));
    };
    open->nameList()->setCurrentRow(row(u"dlouhá"_s));
    EXPECT_EQ(open->preview()->toPlainText(), u"dlouhá"_s);
    prompter.addAnswer(Answer::Yes);
    open->nameList()->setFocus();
    // The Delete key asks the same question as the delete button, and Yes removes the template.
    QTest::keyClick(open->nameList(), Qt::Key_Delete);
    EXPECT_FALSE(folder.exists(u"dlouhá.rtf"_s));
    EXPECT_EQ(open->nameList()->count(), 2);
    // After a deletion the first row is selected.
    EXPECT_EQ(open->nameList()->currentRow(), 0);

    // Enter opens the selected one into both editors; the focus goes back to the last editor.
    open->nameList()->setCurrentRow(row(u"krátká"_s));
    // Return opens the selected template into both editors and closes the window.
    QTest::keyClick(open->nameList(), Qt::Key_Return);
    EXPECT_FALSE(open->isVisible());
    EXPECT_EQ(sablona, u"krátká"_s);
    EXPECT_EQ(group->templates().film.plainText(), u"krátká"_s);
    EXPECT_EQ(group->templates().separator.plainText(), u"--"_s);
    // The focus goes back to the separator editor because it was the last editor used.
    EXPECT_TRUE(group->separatorEditor()->hasFocus());

    // Without templates the list and preview are off and the button only closes.
    QFile::remove(folder.path() + u"krátká.rtf"_s);
    QFile::remove(folder.path() + u"schránka.rtf"_s);
    group->openButton()->click();
    ASSERT_TRUE(open->isVisible());
    EXPECT_FALSE(open->nameList()->isEnabled());
    EXPECT_FALSE(open->deleteButton()->isEnabled());
    EXPECT_FALSE(open->preview()->isEnabled());
    EXPECT_TRUE(open->preview()->toPlainText().isEmpty());
    EXPECT_EQ(open->openButton()->text(), u"Zavřít"_s);
    // The button labelled "Zavřít" only closes, and the editors and the name in use keep the last
    // template.
    open->openButton()->click();
    EXPECT_FALSE(open->isVisible());
    EXPECT_EQ(sablona, u"krátká"_s);
    EXPECT_EQ(group->templates().film.plainText(), u"krátká"_s);
}

TEST(TemplateEditorGroup, CopiesTheMarkedFilmsThroughTheEditorsInAllThreeForms)
{
    QTemporaryDir dir;
    test::ScriptedPrompter prompter;
    QString sablona = u"schránka"_s;
    TemplateEditorGroup group(sablona, dir.path() + u'/', prompter);
    // The separator is edited but not saved, so the copy uses what the editors hold.
    group.separatorEditor()->setPlainText(u"---"_s); // unsaved: the copy takes what the editors hold

    std::vector<FilmRecord> films;
    for (const QString& title : {u"První"_s, u"Druhý <b>"_s, u"Třetí"_s, u"Čtvrtý"_s})
        films.push_back(test::film({{Col::Title, title}}));
    // Only films 0, 1 and 3 are marked, and the clipboard text holds exactly those three, in list
    // order.
    films[0].marked = films[1].marked = films[3].marked = true;
    ASSERT_TRUE(copyFilmsToClipboard(group, films, {1, 2, 3, 4}));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    // Each marked film becomes its film template "%nazev" filled with the title, and "---"
    // separates the films: three films give two separator lines.
    EXPECT_EQ(mime->text(), u"První\n---\nDruhý <b>\n---\nČtvrtý"_s);
    // The HTML form escapes the angle brackets in a title.
    EXPECT_TRUE(mime->html().contains(u"Druhý &lt;b&gt;"_s));
    // The RTF form must hold the same text as the plain form and start in Calibri, the font of the
    // default template.
    const std::optional<RichDocument> rtf = readRtf(mime->data(u"text/rtf"_s));
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->plainText(), mime->text());
    EXPECT_EQ(rtf->runs().front().format.font, u"Calibri"_s);

    // An empty list copies nothing.
    EXPECT_FALSE(copyFilmsToClipboard(group, {}, {}));
}
