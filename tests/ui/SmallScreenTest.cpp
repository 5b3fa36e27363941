// Every window on a 1366×768 screen (the test runs on one): on the screen whole, its buttons in reach.
#include "app/ui/Nastaveni_f.h"
#include "app/ui/Vidorka_f.h"
#include "core/ui/ScreenFit.h"
#include "support/WindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Set before main() makes the application: the offscreen platform then has one 1366×768 screen.
const bool smallScreen = qputenv("VIDORKA_TEST_SCREEN", "1366x768");

struct SmallScreenTest : test::WindowFixture
{
};

// Where the window and its buttons fall off the screen, or are cut by the window itself.
QStringList unreachable(QWidget* window, const QRect& screen)
{
    QStringList faults;
    const QString name = window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle();
    if (!screen.contains(window->frameGeometry()))
        faults << name + u": frame "_s + QString::number(window->frameGeometry().width()) + u'x' +
                      QString::number(window->frameGeometry().height()) + u" off the screen"_s;
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(window) || b->window() != window)
            continue;
        // A button inside a scrolling area is reached by scrolling: its scroll area must be in view.
        QWidget* holder = b;
        for (QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget()) {
            if (p->inherits("QAbstractScrollArea"))
                holder = p;
        }
        const QRect rect(holder->mapToGlobal(QPoint(0, 0)), holder->size());
        if (!inside.contains(rect) || !screen.contains(rect))
            faults << name + u": "_s + b->text() + u" out of reach"_s;
    }
    return faults;
}

} // namespace

TEST_F(SmallScreenTest, EveryWindowFitsTheScreenWithItsButtonsInReach)
{
    ASSERT_TRUE(smallScreen);
    fitWindowsToScreen(QCoreApplication::instance());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));

    TForm1 w(env());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(unreachable(&w, screen), QStringList());
    // Windows made when first needed.
    w.picker(true);
    w.picker(false);

    QList<QDialog*> dialogs = w.findChildren<QDialog*>();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(top); d && !dialogs.contains(d))
            dialogs << d;
    }
    ASSERT_GT(dialogs.size(), 15);
    QStringList faults;
    for (QDialog* d : dialogs) {
        if (d->inherits("QFileDialog") || d->inherits("QColorDialog"))
            continue;
        const bool wasVisible = d->isVisible();
        d->show();
        QCoreApplication::processEvents();
        faults << unreachable(d, screen);
        if (!wasVisible)
            d->hide();
    }
    EXPECT_EQ(faults, QStringList());
}

// The settings dialog is taller than a small screen: its groups scroll, its buttons stay in view,
// and the focus starts on its first field.
TEST_F(SmallScreenTest, TheSettingsDialogScrollsAndStartsOnItsFirstField)
{
    fitWindowsToScreen(QCoreApplication::instance());
    TForm1 w(env());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    SettingsDialog* settings = w.settingsDialog();
    settings->showDialog();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(settings->frameGeometry()));
    EXPECT_NE(settings->minimumSize(), settings->maximumSize()); // resizable
    const QWidget* focused = settings->focusWidget();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->accessibleName(), u"Otevřít poslední seznam"_s);
    EXPECT_EQ(unreachable(settings, screen), QStringList());
}
