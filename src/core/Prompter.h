#pragma once

#include <QString>
#include <QStringList>

namespace vidorka {

// Icon kinds of the program's message dialog, numbered as its callers pass them.
enum class MessageIcon
{
    Warning = 0,
    Error = 1,
    Information = 2,
    Question = 3
};

// Which buttons a question offers. For the standard sets the answer indexes are fixed:
// YesNo: 0 Yes, 1 No; YesNoCancel: 0 Yes, 1 No, 2 Cancel; AbortRetryIgnore: 0 Abort, 1 Retry,
// 2 Ignore; Ok: 0. Custom uses the captions of the question, in their order.
enum class ButtonSet
{
    YesNo,
    YesNoCancel,
    AbortRetryIgnore,
    Ok,
    Custom
};

struct Question
{
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Question;
    ButtonSet buttons = ButtonSet::YesNo;
    QStringList captions;  // ButtonSet::Custom only
    int defaultButton = 0; // standard sets: the default; Custom: default and cancel at once
    int cancelButton = -1; // index returned when the box is closed without a button; -1: last
};

namespace Answer {
enum : int
{
    Yes = 0,
    No = 1,
    Cancel = 2,
    Abort = 0,
    Retry = 1,
    Ignore = 2,
    Ok = 0
};
}

// Every question the logic asks the user goes through this. The Qt implementation shows the
// box on the UI thread (also when called from a worker); tests answer from a script.
class Prompter
{
public:
    virtual ~Prompter() = default;
    // Returns the index of the pressed button.
    virtual int ask(const Question& question) = 0;
};

// The retry convention: an error box with Yes/No. Returns true for Yes.
bool askRetry(Prompter& prompter, const QString& caption, const QString& text);

// Runs step until it succeeds or the user declines to retry it; returns whether it succeeded.
template <typename Step>
bool retryUntilDone(Prompter& prompter, const QString& caption, const QString& text, Step&& step)
{
    while (!step()) {
        if (!askRetry(prompter, caption, text))
            return false;
    }
    return true;
}

} // namespace vidorka
