/*
 * Asks an error-icon Yes/No question with Yes as the default; closing the box counts as No, so
 * only an explicit Yes returns true.
 */
#include "core/Prompter.h"

namespace vidorka {

bool askRetry(Prompter& prompter, const QString& caption, const QString& text)
{
    Question q;
    q.caption = caption;
    q.text = text;
    q.icon = MessageIcon::Error;
    q.buttons = ButtonSet::YesNo;
    q.defaultButton = Answer::Yes;
    q.cancelButton = Answer::No;
    return prompter.ask(q) == Answer::Yes;
}

} // namespace vidorka
