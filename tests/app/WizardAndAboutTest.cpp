// The wizard's navigation and texts, and the About box's lines and links, without windows.
#include "app/AboutBox.h"
#include "app/WizardPages.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Ends in a slash. The print-template page shows it with native separators.
const QString DataDir = u"/home/eva/.local/share/Vidorka/"_s;

// One button press and the wizard state expected right after it.
struct Step
{
    char press; // 'n' "Dále", 'b' "Zpět"
    int page;
    bool back, next;
    WizardFocus focus;
    // The expected return of next(). walk never reads a result from back(), so a back step must
    // leave this false.
    bool closes = false;
};

// The trace is set per step, so a failure names the step index. Each step checks the return value,
// page, both button states and focus.
void walk(WizardLogic& wizard, const std::vector<Step>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        bool closes = false;
        if (s.press == 'n')
            closes = wizard.next();
        else
            wizard.back();
        SCOPED_TRACE(i);
        EXPECT_EQ(closes, s.closes);
        EXPECT_EQ(wizard.page(), s.page);
        EXPECT_EQ(wizard.backEnabled(), s.back);
        EXPECT_EQ(wizard.nextEnabled(), s.next);
        EXPECT_EQ(wizard.focus(), s.focus);
    }
}

TEST(WizardLogic, OnRequestPageFourDisablesNextAndFocusesFinish)
{
    // Opened on request with show(false), page 4 is last. Next is disabled there and a further
    // press stays put. Back moves focus to Back. Page 0 disables Back and gives focus to Next.
    WizardLogic wizard(DataDir);
    wizard.show(false);
    EXPECT_FALSE(wizard.backEnabled());
    EXPECT_EQ(wizard.focus(), WizardFocus::Next);
    walk(wizard, {{'n', 1, true, true, WizardFocus::Next},
                  {'n', 2, true, true, WizardFocus::Next},
                  {'n', 3, true, true, WizardFocus::Next},
                  {'n', 4, true, false, WizardFocus::Finish},
                  {'n', 4, true, false, WizardFocus::Finish},
                  {'b', 3, true, true, WizardFocus::Back},
                  {'b', 2, true, true, WizardFocus::Back},
                  {'b', 1, true, true, WizardFocus::Back},
                  {'b', 0, false, true, WizardFocus::Next},
                  {'b', 0, false, true, WizardFocus::Next}});
    EXPECT_EQ(wizard.close(), WizardClosed::Ordinary);
}

TEST(WizardLogic, FirstStartNextOnPageFourClosesIntoTheSettings)
{
    // On a first start Next stays enabled on page 4, and pressing it there returns true. close()
    // then asks for the settings and rewinds to page 0.
    WizardLogic wizard(DataDir);
    wizard.show(true);
    walk(wizard, {{'n', 1, true, true, WizardFocus::Next},
                  {'n', 2, true, true, WizardFocus::Next},
                  {'n', 3, true, true, WizardFocus::Next},
                  {'n', 4, true, true, WizardFocus::Next},
                  {'n', 4, true, true, WizardFocus::Next, true}});
    EXPECT_EQ(wizard.close(), WizardClosed::OpenSettings);
    EXPECT_EQ(wizard.page(), 0);
    EXPECT_FALSE(wizard.backEnabled());
    EXPECT_TRUE(wizard.nextEnabled());
}

TEST(WizardLogic, FirstStartClosedEarlierEndsTheFirstStart)
{
    // Closing before the end of a first start ends the first start. The next show(false) behaves
    // as an ordinary wizard.
    WizardLogic wizard(DataDir);
    wizard.show(true);
    wizard.next();
    wizard.next();
    EXPECT_EQ(wizard.close(), WizardClosed::FirstStartEnded);
    EXPECT_EQ(wizard.page(), 0);
    // Shown again from the About box, it is an ordinary wizard.
    wizard.show(false);
    EXPECT_EQ(wizard.close(), WizardClosed::Ordinary);
}

TEST(WizardLogic, PagesShowTheirTextsAndTheFirstStartVariants)
{
    // First-start page 0 shows a title with text at y 56. Its last page adds the lead-in to the
    // settings, which the ordinary last page lacks. The ordinary title sits at x 243, and page 1
    // drops the title and raises the text to y 8.
    WizardLogic wizard(DataDir);
    wizard.show(true);
    WizardPage page = wizard.content();
    EXPECT_TRUE(page.titleShown);
    EXPECT_EQ(page.title, u"Vítejte v programu Vidorka"_s);
    EXPECT_EQ(page.leftTextY, 56);
    EXPECT_TRUE(page.left.startsWith(u"Program Vidorka slouží pro přehled vašich filmů. O filmech se stáhnou "
                                     u"data z ČSFD.\rFilmy můžete filtrovat"_s));
    EXPECT_TRUE(page.left.endsWith(
        u"Po přidání filmů se k nim načtou podrobnější data. Toto může pár minut trvat."_s));
    for (int i = 0; i < 4; ++i)
        wizard.next();
    page = wizard.content();
    EXPECT_FALSE(page.titleShown);
    EXPECT_TRUE(
        page.left.endsWith(u"Stačí kliknout na tlačítko Další/Vytvořit přenosnou verzi.\r\rPrůvodce můžete "
                           u"zobrazit později, když kliknete na Další a O programu. Nyní následuje "
                           u"nastavení programu..."_s));
    EXPECT_TRUE(page.right.isEmpty());

    wizard.close();
    wizard.show(false);
    page = wizard.content();
    EXPECT_EQ(page.title, u"Vidorka"_s);
    EXPECT_EQ(page.titleX, 243);
    wizard.next();
    page = wizard.content();
    EXPECT_FALSE(page.titleShown);
    EXPECT_EQ(page.leftTextY, 8);
    wizard.next();
    page = wizard.content();
    EXPECT_TRUE(page.left.startsWith(u"Hlavní okno:\rF1 - nový seznam\r"_s));
    EXPECT_TRUE(page.right.startsWith(u"Vidorka:\ršipka doleva, doprava - přepínání souborů\r"_s));
    EXPECT_TRUE(page.right.endsWith(u"mezerník (nalezené filmy) - skočit na seznam"_s));
    wizard.next();
    page = wizard.content();
    EXPECT_TRUE(page.left.contains(u"Toto se dělá dle šablony tisk-šablona.htm, kterou najdete:\r"_s +
                                   QDir::toNativeSeparators(DataDir) +
                                   u"\rNení však doporučeno šablonu pro tisk měnit"_s));
    EXPECT_FALSE(page.left.contains(u"Win + R"_s));
    EXPECT_TRUE(page.right.isEmpty());
    wizard.next();
    EXPECT_TRUE(
        wizard.content().left.endsWith(u"Stačí kliknout na tlačítko Další/Vytvořit přenosnou verzi."_s));
}

// Records the calls it receives and lets a test flip newer to change the button and status text.
struct FakeUpdates final : AboutUpdates
{
    QStringList calls;
    bool newer = false;
    void aboutShown(bool firstRun) override { calls << (firstRun ? u"shown first"_s : u"shown"_s); }
    void checkOrUpdate() override { calls << u"press"_s; }
    QString buttonText() const override { return newer ? u"Aktualizovat"_s : u"Zjistit verzi"_s; }
    bool buttonVisible() const override { return true; }
    QString statusText() const override { return newer ? u"Verze není aktuální."_s : QString(); }
};

TEST(AboutBoxLogic, LinesLinksAndTheUpdateButtonComeFromTheUpdateLogic)
{
    // The button and status text are read after newer flips, so AboutBoxLogic asks the update
    // logic on each call. The web link text is the address without its scheme.
    FakeUpdates updates;
    AboutBoxLogic about(u"2604280 (28. 4. 2026)"_s, u"https://www.vidorka.com"_s, updates);
    EXPECT_EQ(about.versionLine(), u"Verze: 2604280 (28. 4. 2026)"_s);
    EXPECT_EQ(about.linkTarget(AboutLink::Email), QUrl(u"mailto:info@vidorka.com"_s));
    EXPECT_EQ(about.linkTarget(AboutLink::Web), QUrl(u"https://www.vidorka.com"_s));
    EXPECT_EQ(about.linkText(AboutLink::Web), u"www.vidorka.com"_s);

    about.shown(true);
    about.updateButtonPressed();
    EXPECT_EQ(updates.calls, (QStringList{u"shown first"_s, u"press"_s}));
    updates.newer = true;
    EXPECT_EQ(about.updateButtonText(), u"Aktualizovat"_s);
    EXPECT_EQ(about.statusLine(), u"Verze není aktuální."_s);
}

} // namespace
