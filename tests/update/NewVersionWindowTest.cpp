/*
 * Tests the window shown after an update, built straight from its four strings: version, news,
 * site name and address. The checks cover its title, the version line with its date, the news as
 * plain text, the link with its accessible name, and the fixed labels. A second test checks that
 * Return and Escape close the window.
 */
#include "support/QtPrinters.h"
#include "update/ui/Nova_verze_f.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vidorka::update;
using namespace Qt::StringLiterals;

TEST(NewVersionWindow, ShowsTheVersionTheNewsAndTheWebLink)
{
    Nova_verze_f window(u"2604280"_s, u"- první novinka\n- druhá <b>novinka</b>"_s, u"Vidorka.com"_s,
                        u"https://www.vidorka.com/web"_s);
    EXPECT_EQ(window.windowTitle(), u"Nová verze"_s);
    // The date comes from the version string alone: 2604280 is shown with 28. 4. 2026.
    EXPECT_EQ(window.versionLabel()->text(),
              u"Program Vidorka byl aktualizován na verzi: 2604280 (28. 4. 2026)"_s);
    // The news is shown as written, never as markup.
    EXPECT_EQ(window.newsLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(window.newsLabel()->text(),
              u"Novinky v této verzi: \n- první novinka\n- druhá <b>novinka</b>"_s);
    EXPECT_EQ(window.link()->text(), u"<a href=\"https://www.vidorka.com/web\">Navštívit Vidorka.com</a>"_s);
    EXPECT_EQ(window.link()->accessibleName(), u"Navštívit Vidorka.com"_s);
    // The two fixed lines have no accessor, so they are looked up by text among all child labels.
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    const bool hasWebLine = std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->text() == u"Vidorka má webovou verzi pro chytrou televizi či mobil."_s;
    });
    EXPECT_TRUE(hasWebLine);
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* l) { return l->text() == u"Nová verze nainstalována"_s; }));
}

TEST(NewVersionWindow, EnterAndEscCloseIt)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // A new window for each key, since the first key press closes it.
        Nova_verze_f window(u"2604280"_s, u"x"_s, u"Vidorka.com"_s, u"https://www.vidorka.com/web"_s);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The key is sent with focus on the OK button.
        window.okButton()->setFocus();
        QTest::keyClick(&window, key);
        // The key code goes with a failure to tell which of the two keys left the window open.
        EXPECT_FALSE(window.isVisible()) << int(key);
    }
}
