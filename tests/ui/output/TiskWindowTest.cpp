/*
 * Runs the "Export / Tisk" window offscreen with its real web view and worker thread, against
 * three films whose content holds HTML special characters. The page is written to "tisk.htm" in
 * Windows-1250, and the tests read that file back to check escaping, option boxes and the extra
 * fragment. The print button becoming enabled is taken as the sign that a page is ready. Printing
 * goes to a PDF file whose text must keep the header, the footer and the films.
 */
#include "core/CodePage.h"
#include "core/Settings.h"
#include "output/ui/Dalsi_udaje_f.h"
#include "output/ui/Tisk_f.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// "Export / Tisk" offscreen with the real web view and worker thread.
class TiskWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test at once when the temporary folder could not be made, since every file is
        // written into it.
        ASSERT_TRUE(m_tmp.isValid());
        dir = m_tmp.path() + u'/';
        for (int i = 1; i <= 3; ++i) {
            FilmRecord f;
            f[Col::Title] = u"Žluťoučký film %1"_s.arg(i);
            f[Col::OriginalTitle] = u"Yellow %1"_s.arg(i);
            f[Col::Actors] = u"Herec (1)"_s;
            // The "&" and "<>" here must come out escaped in the page.
            f[Col::Content] = u"Děj & <konec>."_s;
            films.push_back(f);
        }
        // The services return a copy of the fixture's films and a list path; the header field is
        // expected to show "Filmy doma", the name of "/data/Filmy doma.xls" without folder or
        // extension.
        window = std::make_unique<Tisk_f>(Tisk_f::Services{dir, settings, prompter, chooser,
                                                           [this] { return films; },
                                                           [] {
                                                               return u"/data/Filmy doma.xls"_s;
                                                           }});
    }

    // Waits until a page is shown and printing is possible.
    bool pageReady()
    {
        // Allows up to 60 seconds, because the web view renders on its own.
        return QTest::qWaitFor([this] { return window->printButton()->isEnabled(); }, 60000);
    }
    QString page() const
    {
        // The page is stored in Windows-1250, so it is decoded from that code page before it is
        // compared with test strings.
        return CodePage::decode(test::readFile(dir + u"tisk.htm"_s), CodePage::Windows1250);
    }

    QTemporaryDir m_tmp;
    QString dir;
    Settings settings;
    test::ScriptedPrompter prompter;
    test::ScriptedFileChooser chooser;
    std::vector<FilmRecord> films;
    // Declared last, so the window is destroyed before the settings, prompter, chooser and films
    // it refers to.
    std::unique_ptr<Tisk_f> window;
};

TEST_F(TiskWindowTest, ShowsThePageAndFollowsTheOptionsAndTheFragment)
{
    // No page exists before the window is shown, so printing is off.
    EXPECT_FALSE(window->printButton()->isEnabled());
    EXPECT_EQ(window->footerField(1)->text(), u"&p / &P"_s);
    // Focusable widgets need accessible names, except windows and the widgets inside the web view.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool control = w->focusPolicy() != Qt::NoFocus && !w->isWindow() && w->parentWidget() &&
                             !w->parentWidget()->inherits("QWebEngineView");
        if (control) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
    window->show();
    EXPECT_EQ(window->headerField(1)->text(), u"Filmy doma"_s);
    ASSERT_TRUE(pageReady());
    EXPECT_TRUE(window->view()->isVisible());
    EXPECT_FALSE(window->progressBar()->isVisible());
    EXPECT_TRUE(window->saveButton()->isEnabled());
    EXPECT_TRUE(page().contains(u"<a>Děj &amp; &lt;konec&gt;.</a>"_s));

    // The option box writes its setting at once and has the page rebuilt; the wait ends when all
    // three original titles appear.
    window->optionBox(TiskOption::OriginalTitle)->click();
    EXPECT_TRUE(settings.tisk_originalni_nazev);
    ASSERT_TRUE(QTest::qWaitFor([this] { return page().count(u"(Yellow "_s) == 3; }, 60000));
    ASSERT_TRUE(pageReady());

    window->extraButton()->click();
    ASSERT_TRUE(window->extraWindow()->isVisible());
    window->extraWindow()->editor()->setPlainText(u"<i>Disk 7</i>\nřádek"_s);
    window->extraWindow()->closeButton()->click();
    // The extra fragment is saved as typed, including the line break.
    EXPECT_EQ(QString::fromUtf8(test::readFile(dir + u"další údaje.htm"_s)), u"<i>Disk 7</i>\nřádek"_s);
    // In the page the fragment's line break becomes <br> while its markup is kept.
    ASSERT_TRUE(QTest::qWaitFor([this] { return page().contains(u"<i>Disk 7</i><br>řádek"_s); }, 60000));
    ASSERT_TRUE(pageReady());

    window->closeButton()->click();
    EXPECT_FALSE(window->isVisible());
    // Closing the window disables printing again until a new page is ready.
    EXPECT_FALSE(window->printButton()->isEnabled());
}

TEST_F(TiskWindowTest, PrintsWithHeaderAndFooterKeepingTheText)
{
    const QString pdf = dir + u"tisk.pdf"_s;
    // The chooser is replaced so the output goes to a PDF file without a print dialog.
    window->setPrinterChooser([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    window->show();
    ASSERT_TRUE(pageReady());
    // Typed key by key, which carries only ASCII characters.
    QTest::keyClicks(window->headerField(0), u"Moje sbirka"_s); // typed: ASCII keys only
    QSignalSpy printed(window.get(), &Tisk_f::printed);
    window->printButton()->click();
    ASSERT_TRUE(printed.wait(60000));
    // The first argument of the printed signal reports success.
    EXPECT_TRUE(printed.front().front().toBool());
    QProcess text;
    text.start(u"pdftotext"_s, {pdf, u"-"_s});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printedText = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printedText.contains(u"Moje sbirka"_s));
    EXPECT_TRUE(printedText.contains(u"Filmy doma"_s));
    EXPECT_TRUE(printedText.contains(u"Žluťoučký film 3"_s));
    // The footer "&p / &P" prints the page number and the page count, "1 / 1" for one page; spaces
    // are removed, so the check does not depend on how the extracted text spaces it.
    EXPECT_TRUE(QString(printedText).remove(u' ').contains(u"1/1"_s));
    EXPECT_TRUE(window->printButton()->isEnabled());
}

} // namespace
