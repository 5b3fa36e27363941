// The wizard window offscreen: it shows, navigates with its buttons and Esc, reports how it closed,
// names its controls and fits every page.
#include "app/ui/Pruvodce_f.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh window with a fixed data path; closed stays empty until the window
// reports how it closed.
struct WizardWindowTest : ::testing::Test
{
    WizardWindow window{u"/home/eva/.local/share/Vidorka/"_s};
    std::optional<WizardClosed> closed;

    void SetUp() override
    {
        // Keeps the last reported reason, which the tests compare after each close.
        QObject::connect(&window, &WizardWindow::closed, [this](WizardClosed what) { closed = what; });
    }
};

TEST_F(WizardWindowTest, FirstStartWalksToPageFourAndNextOpensTheSettings)
{
    // First-start mode: page 0 shows the welcome title and Back is disabled.
    window.showWizard(true);
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), u"Průvodce"_s);
    EXPECT_EQ(window.titleLabel()->text(), u"Vítejte v programu Vidorka"_s);
    EXPECT_FALSE(window.backButton()->isEnabled());

    // Each Next click moves one page, hides the title and enables Back; pages 1 to 4 are checked
    // in turn.
    for (int page = 1; page <= 4; ++page) {
        QTest::mouseClick(window.nextButton(), Qt::LeftButton);
        EXPECT_EQ(window.logic().page(), page);
        EXPECT_FALSE(window.titleLabel()->isVisible());
        EXPECT_TRUE(window.backButton()->isEnabled());
        // Nothing of the page is cut off, once the layout has followed the new texts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // After the posted layout pass, each text label is at least its hinted width and height.
        for (QLabel* text : {window.leftText(), window.rightText()}) {
            EXPECT_GE(text->width(), text->sizeHint().width()) << page;
            EXPECT_GE(text->height(), text->sizeHint().height()) << page;
        }
    }
    EXPECT_TRUE(window.leftText()->text().endsWith(u"Nyní následuje nastavení programu..."_s));
    EXPECT_TRUE(window.nextButton()->isEnabled());
    // At the first start, Next on page 4 closes with OpenSettings and resets the page to 0.
    QTest::mouseClick(window.nextButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closed, WizardClosed::OpenSettings);
    EXPECT_EQ(window.logic().page(), 0);
}

TEST_F(WizardWindowTest, FromTheAboutBoxPageFourEndsAndEscCloses)
{
    window.showWizard(false);
    EXPECT_EQ(window.titleLabel()->text(), u"Vidorka"_s);
    for (int i = 0; i < 4; ++i)
        window.nextButton()->click();
    // From the about box, page 4 is the end: Next is disabled and the text lacks the lead-in to
    // the settings.
    EXPECT_FALSE(window.nextButton()->isEnabled());
    EXPECT_FALSE(window.leftText()->text().contains(u"Nyní následuje"_s));
    // Back returns to page 3 and enables Next again.
    window.backButton()->click();
    EXPECT_TRUE(window.nextButton()->isEnabled());
    EXPECT_EQ(window.logic().page(), 3);

    // Esc closes the window with the ordinary reason.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closed, WizardClosed::Ordinary);

    // At the first start, leaving early ends the first start.
    window.showWizard(true);
    window.nextButton()->click();
    // Finish on page 1 of a first start reports FirstStartEnded.
    window.finishButton()->click();
    EXPECT_EQ(closed, WizardClosed::FirstStartEnded);
}

TEST_F(WizardWindowTest, EveryControlHasAnAccessibleName)
{
    // Two pages in, so the labels visible on a content page are checked.
    window.showWizard(false);
    window.nextButton()->click();
    window.nextButton()->click();
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        EXPECT_FALSE(button->accessibleName().isEmpty()) << button->text().toStdString();
    // All buttons need a name, but only visible labels do.
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisible()) {
            EXPECT_FALSE(label->accessibleName().isEmpty()) << label->text().toStdString();
        }
    }
}

} // namespace
