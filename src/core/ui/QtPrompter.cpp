/*
 * Implements Prompter by running every question on the UI thread through a blocking dispatch, so
 * an ask from a worker returns only once the user has answered. Custom button sets go to
 * Zobrazit_zpravu. Standard sets become a QMessageBox with its own buttons, and the answer is the
 * clicked button's index in that set.
 */
#include "core/ui/QtPrompter.h"

#include "core/UiDispatcher.h"
#include "core/ui/Zprava_f.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

using namespace Qt::StringLiterals;

namespace vidorka {

namespace {

QMessageBox::Icon boxIcon(MessageIcon kind)
{
    switch (kind) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        break;
    }
    // Question, and any value outside the listed ones, get the question icon.
    return QMessageBox::Question;
}

// Captions of the standard sets in answer-index order (see Answer).
QStringList standardCaptions(ButtonSet set)
{
    switch (set) {
    case ButtonSet::YesNo:
        return {u"&Ano"_s, u"&Ne"_s};
    case ButtonSet::YesNoCancel:
        return {u"&Ano"_s, u"&Ne"_s, u"Storno"_s};
    case ButtonSet::AbortRetryIgnore:
        return {u"&Přerušit"_s, u"&Opakovat"_s, u"&Ignorovat"_s};
    case ButtonSet::Ok:
    case ButtonSet::Custom:
        break;
    }
    return {u"OK"_s};
}

} // namespace

QtPrompter::QtPrompter(QWidget* parent) : m_parent(parent)
{}

int QtPrompter::ask(const Question& question)
{
    int answer = 0;
    // A fresh dispatcher on the application object for each call; on the UI thread it simply runs
    // the lambda.
    QtUiDispatcher(QCoreApplication::instance()).runBlocking([&] { answer = askOnUiThread(question); });
    return answer;
}

int QtPrompter::askOnUiThread(const Question& question)
{
    if (question.buttons == ButtonSet::Custom)
        return Zobrazit_zpravu(m_parent, question.caption, question.text, question.defaultButton,
                               question.captions, question.icon);

    // A lone CR breaks the line, as in the program's own dialog.
    const QString shown = QString(question.text).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    // NoButton, so the only buttons are the ones added below.
    QMessageBox box(boxIcon(question.icon), question.caption, shown, QMessageBox::NoButton, m_parent);
    // Our own buttons, all of one role, so every platform keeps the order the answer indexes assume.
    QList<QPushButton*> buttons;
    for (const QString& caption : standardCaptions(question.buttons))
        buttons.append(box.addButton(caption, QMessageBox::ActionRole));

    const auto count = int(buttons.size());
    // An out-of-range cancel index falls back to the last button; YesNoCancel with cancelButton -1
    // gives 2, Storno.
    const int cancel =
        question.cancelButton >= 0 && question.cancelButton < count ? question.cancelButton : count - 1;
    // An out-of-range default leaves the box's own default choice.
    if (question.defaultButton >= 0 && question.defaultButton < count)
        box.setDefaultButton(buttons[question.defaultButton]);
    box.setEscapeButton(buttons[cancel]);
    box.exec();

    const auto pressed = int(buttons.indexOf(box.clickedButton()));
    // indexOf gives -1 when no added button was clicked, which answers as cancel; standardCaptions
    // always yields at least one button, so the result stays within 0..count-1.
    return pressed >= 0 ? pressed : cancel;
}

} // namespace vidorka
