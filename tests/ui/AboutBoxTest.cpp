// The About box offscreen: its lines, the update button following the update logic, "Průvodce"
// and "Zavřít".
#include "app/ui/O_programu_f.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// FakeUpdates records each call in order in calls, and its button and status texts switch once
// checkOrUpdate has run, so the test can see whether the window reads them again after a press.
struct FakeUpdates final : AboutUpdates
{
    QStringList calls;
    bool checked = false;
    void aboutShown(bool firstRun) override { calls << (firstRun ? u"shown first"_s : u"shown"_s); }
    void checkOrUpdate() override
    {
        calls << u"press"_s;
        checked = true;
    }
    QString buttonText() const override { return checked ? u"Aktualizovat"_s : u"Zjistit verzi"_s; }
    bool buttonVisible() const override { return true; }
    QString statusText() const override { return checked ? u"Verze není aktuální."_s : QString(); }
};

TEST(AboutBox, ShowsTheVersionChecksAndClosesIntoTheWizardOrTheMainWindow)
{
    FakeUpdates updates;
    AboutWindow about(u"2604280 (28. 4. 2026)"_s, u"https://www.vidorka.com"_s, updates);
    int closed = 0, wizard = 0;
    QObject::connect(&about, &AboutWindow::closed, [&] { ++closed; });
    QObject::connect(&about, &AboutWindow::wizardRequested, [&] { ++wizard; });

    // showAbout(true) tells the update logic this is a first run, which the fake records as "shown
    // first".
    about.showAbout(true);
    ASSERT_TRUE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), u"O programu"_s);
    EXPECT_EQ(about.versionLabel()->text(), u"Verze: 2604280 (28. 4. 2026)"_s);
    EXPECT_EQ(about.updateButton()->text(), u"Zjistit verzi"_s);
    EXPECT_EQ(about.linkLabel(AboutLink::Email)->text(), u"info@vidorka.com"_s);
    // Every button and label must carry an accessible name; the label's own text goes into the
    // failure message so the offending one can be found.
    for (QAbstractButton* button : about.findChildren<QAbstractButton*>())
        EXPECT_FALSE(button->accessibleName().isEmpty());
    for (QLabel* label : about.findChildren<QLabel*>())
        EXPECT_FALSE(label->accessibleName().isEmpty()) << label->text().toStdString();

    // One press reaches checkOrUpdate once, and the window then reads buttonText and statusText
    // again, so the fake's flipped state shows up as "Aktualizovat" and the status line.
    QTest::mouseClick(about.updateButton(), Qt::LeftButton);
    EXPECT_EQ(updates.calls, (QStringList{u"shown first"_s, u"press"_s}));
    EXPECT_EQ(about.updateButton()->text(), u"Aktualizovat"_s);
    EXPECT_EQ(about.statusLabel()->text(), u"Verze není aktuální."_s);

    // The wizard button hides the window and emits wizardRequested, but not closed.
    QTest::mouseClick(about.wizardButton(), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(wizard, 1);
    EXPECT_EQ(closed, 0);

    about.showAbout(false);
    // Escape and the close button each hide the window and emit closed once, while wizard stays at
    // 1.
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(closed, 1);
    about.showAbout(false);
    about.closeButton()->click();
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(wizard, 1);
}

} // namespace
