/*
 * Tests the application's message dialog, its Qt prompter, the busy window and the file filter
 * conversion. The layout cases check the dialog's fixed geometry: a 32-pixel icon at (8,8), text
 * at (48,8) no wider than MaxTextWidth, a centred row of 24-pixel buttons, and a fixed size set by
 * whichever is wider, the text or the button row. Modal dialogs are driven through whenModalOpens,
 * which runs its callback on the dialog once it is shown, so each test registers its action before
 * the blocking call that opens the dialog. QtPrompter is checked with custom captions, shown by
 * MessageDialog, and with standard button sets, shown by QMessageBox, including a question asked
 * from a worker thread.
 */
#include "core/ui/BusyWindow.h"
#include "core/ui/QtFileChooser.h"
#include "core/ui/QtPrompter.h"
#include "core/ui/Zprava_f.h"
#include "support/ModalWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace vidorka {
namespace {

using test::whenModalOpens;

// Sends Esc to the focused widget, or to the window itself when nothing inside it has focus, so
// the key arrives where a user's key would.
void pressEscape(QWidget* window)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key_Escape);
}

// Long enough to wrap to several lines at MaxTextWidth, and it contains a blank line, which makes
// it the multi-line layout case.
const QString LongText = u"Nepodařilo se uložit seznam do souboru /home/eva/Filmy/Moje filmy a seriály.xls, "
                         u"protože disk je plný nebo soubor právě používá jiný program. Zavřete ostatní "
                         u"programy, uvolněte místo na disku a zkontrolujte oprávnění složky.\n"
                         u"\n"
                         u"Přejete si to zkusit znovu?"_s;

struct LayoutCase
{
    const char* name;
    QString text;
    QStringList captions;
    QStringList shownCaptions; // as drawn, without accelerator marks
    bool buttonsSetWidth;      // which term of the width rule wins
    // True when the text must take at least four lines, false when it must fit in under two.
    bool multiLine;
};

class MessageDialogLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(MessageDialogLayout, FollowsTheGeometryRules)
{
    const LayoutCase& c = GetParam();
    MessageDialog dialog(nullptr, u"Titulek"_s, c.text, 0, c.captions, MessageIcon::Warning);

    const QLabel* icon = dialog.iconLabel();
    EXPECT_EQ(icon->geometry(), QRect(8, 8, 32, 32));
    EXPECT_FALSE(icon->pixmap().isNull());

    const QLabel* label = dialog.textLabel();
    EXPECT_EQ(label->font().pointSize(), 10);
    EXPECT_EQ(label->pos(), QPoint(48, 8));
    // The label is big enough for its own text at its width.
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    EXPECT_LE(label->width(), MessageDialog::MaxTextWidth);
    const int lineHeight = QFontMetrics(label->font()).height();
    if (c.multiLine) {
        EXPECT_GE(label->height(), 4 * lineHeight);
        EXPECT_GT(label->width(), MessageDialog::MaxTextWidth * 3 / 4)
            << "wrapped lines should fill the width";
    } else {
        EXPECT_LT(label->height(), 2 * lineHeight);
    }

    const QList<QPushButton*>& buttons = dialog.buttons();
    ASSERT_EQ(buttons.size(), c.captions.size());
    // The text block is at least the icon's 32 pixels high, so a short text still leaves room for
    // the icon.
    const int textHeight = std::max(label->height(), 32);
    const QFontMetrics buttonMetrics(dialog.font());
    // The row width starts with the 6-pixel gaps: n buttons have n-1 gaps between them.
    int rowWidth = 6 * int(buttons.size() - 1);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->text(), c.captions[i]);
        // Each button is its drawn caption's width plus 8. The width is measured on shownCaptions,
        // which has no '&' marks and shows '&&' as a single '&'.
        EXPECT_EQ(buttons[i]->width(), buttonMetrics.horizontalAdvance(c.shownCaptions[i]) + 8);
        EXPECT_EQ(buttons[i]->height(), 24);
        // Buttons sit 15 pixels below the text block, which starts at y = 8.
        EXPECT_EQ(buttons[i]->y(), 8 + textHeight + 15);
        if (i > 0) {
            EXPECT_EQ(buttons[i]->x(), buttons[i - 1]->geometry().right() + 1 + 6);
        }
        rowWidth += buttons[i]->width();
    }

    // Width is the larger of the text width plus 56 (48 on the left, 8 on the right) and the
    // button row plus 14. Height is the text block plus 47 (8 above, a 15 gap, 24 for the
    // buttons). Example: text 200 and row 250 give max(256, 264) = 264.
    const QSize expected(std::max(label->width() + 56, rowWidth + 14), textHeight + 47);
    EXPECT_EQ(dialog.size(), expected);
    // Minimum and maximum both equal the size, so the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), expected);
    EXPECT_EQ(dialog.maximumSize(), expected);
    // buttonsSetWidth records which term won in the width rule above.
    EXPECT_EQ(rowWidth + 14 > label->width() + 56, c.buttonsSetWidth);

    const int leftGap = buttons.first()->x();
    const int rightGap = dialog.width() - (buttons.last()->geometry().right() + 1);
    // The left and right margins may differ by one pixel, which allows for an odd spare width
    // split in whole pixels.
    EXPECT_LE(std::abs(leftGap - rightGap), 1) << "button row is centred";
}

// Three long captions under short text let the buttons set the width. The long text sets it in the
// two-button case. '&&' is drawn as one '&'.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageDialogLayout,
    ::testing::Values(
        LayoutCase{"ShortTextThreeButtons",
                   u"Uložit změny?"_s,
                   {u"&Uložit a zavřít"_s, u"&Zahodit změny"_s, u"&Storno"_s},
                   {u"Uložit a zavřít"_s, u"Zahodit změny"_s, u"Storno"_s},
                   true,
                   false},
        LayoutCase{"LongMultiLineText", LongText, {u"&Ano"_s, u"&Ne"_s}, {u"Ano"_s, u"Ne"_s}, false, true},
        LayoutCase{"AmpersandInCaption",
                   u"Přidat?"_s,
                   {u"Filmy && &seriály"_s},
                   {u"Filmy & seriály"_s},
                   true,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageDialog, CarriageReturnsBreakLines)
{
    // Callers join lines with CR LF or with a lone CR.
    for (const QString& text : {u"První řádek.\rDruhý řádek."_s, u"První řádek.\r\nDruhý řádek."_s}) {
        MessageDialog dialog(nullptr, u"Titulek"_s, text, 0, {u"OK"_s}, MessageIcon::Information);
        // Both a lone CR and CR LF become a single newline in the label.
        EXPECT_EQ(dialog.textLabel()->text(), u"První řádek.\nDruhý řádek."_s);
    }
}

// The ways the test ends the dialog: the Esc key, the Enter key, a close request on the window, or
// a click on a button.
enum class Ending
{
    Escape,
    Enter,
    CloseBox,
    Click
};

struct EndingCase
{
    const char* name;
    Ending ending;
    int clicked; // Click only
    // The value Zobrazit_zpravu should return. It is the cancel index 1 unless a button is
    // clicked.
    int expected;
};

class MessageDialogEnding : public ::testing::TestWithParam<EndingCase>
{
};

TEST_P(MessageDialogEnding, ReturnsIndexOfPressedButtonElseCancel)
{
    const EndingCase& c = GetParam();
    // Zobrazit_zpravu's cancel index. That button is made the default, and its index is returned
    // for Esc, Enter and the close box.
    constexpr int cancel = 1;
    const QStringList captions{u"&Otevřít"_s, u"&Storno"_s, u"&Nový seznam"_s};
    QWidget* focusAtOpen = nullptr;
    QPushButton* lastButton = nullptr;

    whenModalOpens([&](QWidget* window) {
        auto* dialog = qobject_cast<MessageDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        lastButton = dialog->buttons().last();
        // Focus is read when the dialog opens, before any key, to check that the last button
        // starts with focus while the cancel button is the default.
        focusAtOpen = QApplication::focusWidget();
        EXPECT_TRUE(dialog->buttons()[cancel]->isDefault());
        switch (c.ending) {
        case Ending::Escape:
            pressEscape(dialog);
            break;
        case Ending::Enter:
            // Enter goes to the focused last button, yet the result is the cancel index, as the
            // test name says, because the default button takes it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case Ending::CloseBox:
            // Closing the window handle acts like the title-bar close box.
            dialog->windowHandle()->close();
            break;
        case Ending::Click:
            QTest::mouseClick(dialog->buttons()[c.clicked], Qt::LeftButton);
            break;
        }
    });
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    const int result = Zobrazit_zpravu(&parent, u"Otevření seznamu"_s, u"Co chcete udělat?"_s, cancel,
                                       captions, MessageIcon::Question);

    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(focusAtOpen, lastButton) << "the last button has the focus when the dialog opens";
}

INSTANTIATE_TEST_SUITE_P(Endings, MessageDialogEnding,
                         ::testing::Values(EndingCase{"EscapeGivesCancelNotFocused", Ending::Escape, -1, 1},
                                           EndingCase{"EnterPressesDefaultNotFocused", Ending::Enter, -1, 1},
                                           EndingCase{"CloseBoxGivesCancel", Ending::CloseBox, -1, 1},
                                           EndingCase{"ClickFirst", Ending::Click, 0, 0},
                                           EndingCase{"ClickLast", Ending::Click, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageDialog, IsCentredOnItsParent)
{
    QWidget parent;
    parent.setGeometry(100, 120, 900, 700);
    parent.show();
    QPoint dialogCentre;
    whenModalOpens([&](QWidget* window) {
        // The centre is read while the dialog is shown. Closing it then lets Zobrazit_zpravu
        // return.
        dialogCentre = window->geometry().center();
        window->close();
    });
    Zobrazit_zpravu(&parent, u"Info"_s, u"Hotovo."_s, 0, {u"OK"_s}, MessageIcon::Information);
    const QPoint parentCentre = parent.geometry().center();
    // Up to two pixels of rounding are allowed between the two centres.
    EXPECT_LE((dialogCentre - parentCentre).manhattanLength(), 2);
}

TEST(QtPrompter, CustomQuestionUsesDefaultButtonAsCancel)
{
    QtPrompter prompter;
    Question q;
    q.caption = u"Seznam"_s;
    q.text = u"Seznam byl změněn."_s;
    q.icon = MessageIcon::Warning;
    q.buttons = ButtonSet::Custom;
    q.captions = QStringList{u"&Uložit"_s, u"&Neukládat"_s, u"&Zpět"_s};
    q.defaultButton = 2;
    q.cancelButton = 0; // not used by the message dialog: its default is its cancel

    QStringList shownCaptions;
    whenModalOpens([&](QWidget* window) {
        auto* dialog = qobject_cast<MessageDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), q.caption);
        EXPECT_EQ(dialog->textLabel()->text(), q.text);
        for (const QPushButton* b : dialog->buttons())
            shownCaptions.append(b->text());
        // Default button 2 is also the answer Esc returns, so the cancelButton value of 0 is not
        // used.
        EXPECT_TRUE(dialog->buttons()[2]->isDefault());
        pressEscape(dialog);
    });
    EXPECT_EQ(prompter.ask(q), 2);
    EXPECT_EQ(shownCaptions, q.captions);
}

QStringList boxButtonCaptions(QMessageBox* box)
{
    // buttons() follows the box's internal order; sort by position to see what the user sees.
    QList<QAbstractButton*> buttons = box->buttons();
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    QStringList captions;
    for (const QAbstractButton* b : buttons)
        captions.append(b->text());
    return captions;
}

struct StandardCase
{
    const char* name;
    ButtonSet set;
    int defaultButton;
    int cancelButton;
    int clicked; // index of the caption to click, -1: Esc
    QStringList captions;
    int expected;
};

class QtPrompterStandard : public ::testing::TestWithParam<StandardCase>
{
};

TEST_P(QtPrompterStandard, ShowsButtonsInAnswerOrder)
{
    const StandardCase& c = GetParam();
    QtPrompter prompter;
    Question q;
    q.caption = u"Uložení nastavení"_s;
    q.text = u"Nepodařilo se uložit nastavení. Přejete si to zkusit znovu?"_s;
    q.icon = MessageIcon::Error;
    q.buttons = c.set;
    q.defaultButton = c.defaultButton;
    q.cancelButton = c.cancelButton;

    QStringList shown;
    QString defaultCaption;
    whenModalOpens([&](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr);
        // The Error icon in the question is shown as QMessageBox's Critical icon.
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->windowTitle(), q.caption);
        shown = boxButtonCaptions(box);
        defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
        if (c.clicked < 0) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        // Buttons are found by caption because the box's own list order need not match the order
        // shown.
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == c.captions[c.clicked])
                QTest::mouseClick(b, Qt::LeftButton);
        }
    });
    const int answer = prompter.ask(q);
    EXPECT_EQ(shown, c.captions);
    // The default is the caption at the question's defaultButton index, counted in the order
    // shown.
    EXPECT_EQ(defaultCaption, c.captions[c.defaultButton]);
    EXPECT_EQ(answer, c.expected);
}

// YesNo with no cancel: Esc gives No, the last button. YesNoCancel with cancelButton Yes: Esc
// gives Yes. AbortRetryIgnore: Esc gives the cancel Abort, and a click returns the answer of the
// button clicked.
INSTANTIATE_TEST_SUITE_P(
    Sets, QtPrompterStandard,
    ::testing::Values(
        StandardCase{
            "YesNoEscapeGivesLast", ButtonSet::YesNo, Answer::Yes, -1, -1, {u"&Ano"_s, u"&Ne"_s}, Answer::No},
        StandardCase{"YesNoCancelEscapeGivesChosen",
                     ButtonSet::YesNoCancel,
                     Answer::No,
                     Answer::Yes,
                     -1,
                     {u"&Ano"_s, u"&Ne"_s, u"Storno"_s},
                     Answer::Yes},
        StandardCase{"AbortRetryIgnoreEscape",
                     ButtonSet::AbortRetryIgnore,
                     Answer::Retry,
                     Answer::Abort,
                     -1,
                     {u"&Přerušit"_s, u"&Opakovat"_s, u"&Ignorovat"_s},
                     Answer::Abort},
        StandardCase{"AbortRetryIgnoreClickRetry",
                     ButtonSet::AbortRetryIgnore,
                     Answer::Abort,
                     -1,
                     Answer::Retry,
                     {u"&Přerušit"_s, u"&Opakovat"_s, u"&Ignorovat"_s},
                     Answer::Retry},
        StandardCase{"Ok", ButtonSet::Ok, Answer::Ok, -1, -1, {u"OK"_s}, Answer::Ok}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtPrompter, WorkerThreadWaitsForAnswerGivenOnUiThread)
{
    QtPrompter prompter;
    Question q;
    q.caption = u"Načítání"_s;
    q.text = u"Nepodařilo se stáhnout stránku."_s;
    q.icon = MessageIcon::Error;
    q.buttons = ButtonSet::AbortRetryIgnore;
    q.defaultButton = Answer::Retry;

    QThread* boxThread = nullptr;
    // The callback records which thread the box runs on, then clicks Ignore.
    whenModalOpens([&](QWidget* window) {
        boxThread = QThread::currentThread();
        for (QAbstractButton* b : qobject_cast<QMessageBox*>(window)->buttons()) {
            if (b->text() == u"&Ignorovat"_s)
                QTest::mouseClick(b, Qt::LeftButton);
        }
    });
    int answer = -1;
    // ask() is called on a worker thread and blocks there until the box, shown on the UI thread,
    // is answered.
    std::unique_ptr<QThread> worker(QThread::create([&] { answer = prompter.ask(q); }));
    worker->start();
    // qWaitFor keeps the UI event loop running while it waits, so the box can be shown and
    // clicked. A plain wait on the thread would block that loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 5000));
    EXPECT_EQ(answer, Answer::Ignore);
    EXPECT_EQ(boxThread, qApp->thread());
}

TEST(BusyWindow, OnlyCodeCanCloseIt)
{
    QWidget parent;
    parent.show();
    // Each busy kind has a fixed title and label text, and the window has no close button.
    BusyWindow busy(BusyKind::Opening, &parent);
    EXPECT_EQ(busy.windowTitle(), u"Otevírání"_s);
    EXPECT_EQ(busy.labelText(), u"Probíhá otevírání seznamu..."_s);
    EXPECT_FALSE(busy.windowFlags() & Qt::WindowCloseButtonHint);

    QList<bool> changes;
    // busyChanged reports each show and each hide, so exactly one true then one false is expected.
    QObject::connect(&busy, &BusyWindow::busyChanged, [&](bool b) { changes.append(b); });
    busy.showBusy();
    ASSERT_TRUE(busy.isVisible());
    QTest::keyClick(&busy, Qt::Key_Escape);
    EXPECT_TRUE(busy.isVisible()) << "Esc";
    QCloseEvent fromCloseBox;
    // A close event marked spontaneous is what the close box sends, and it must stay unaccepted so
    // the window stays open.
    QSpontaneKeyEvent::setSpontaneous(&fromCloseBox);
    QApplication::instance()->notify(&busy, &fromCloseBox);
    EXPECT_FALSE(fromCloseBox.isAccepted()) << "close box";
    busy.hideBusy();
    EXPECT_FALSE(busy.isVisible());
    EXPECT_EQ(changes, (QList<bool>{true, false}));

    // Without a parent, the Finishing kind gets its own title and text.
    const BusyWindow finishing(BusyKind::Finishing);
    EXPECT_EQ(finishing.windowTitle(), u"Dokončování"_s);
    EXPECT_EQ(finishing.labelText(), u"Probíhá dokončování operace..."_s);
}

struct FilterCase
{
    QString given;
    QString expected;
};

class FileFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(FileFilter, ConvertsToQtForm)
{
    EXPECT_EQ(toQtFileFilter(GetParam().given), GetParam().expected);
}

// Pairs are split on '|' into a name and its patterns, patterns separated by ';' become
// space-separated inside parentheses, and several pairs are joined with ';;'. Example:
// 'Šablony|*.htm|Vše|*.*' becomes 'Šablony (*.htm);;Vše (*.*)'. An empty string stays empty.
INSTANTIATE_TEST_SUITE_P(
    Forms, FileFilter,
    ::testing::Values(FilterCase{u"xls|*.xls"_s, u"xls (*.xls)"_s},
                      FilterCase{u"Videa|*.avi;*.mkv;*.mp4"_s, u"Videa (*.avi *.mkv *.mp4)"_s},
                      FilterCase{u"Šablony|*.htm|Vše|*.*"_s, u"Šablony (*.htm);;Vše (*.*)"_s},
                      FilterCase{QString(), QString()}));

} // namespace
} // namespace vidorka
