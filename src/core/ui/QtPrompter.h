#pragma once

#include "core/Prompter.h"

#include <QPointer>
#include <QWidget>

namespace vidorka {

// Asks the user with the program's message dialog or a standard message box, always on the UI
// thread: a call from a worker waits there until the user has answered.
class QtPrompter final : public Prompter
{
public:
    // parent: the window the boxes are centred on (the main window); may be null.
    explicit QtPrompter(QWidget* parent = nullptr);

    int ask(const Question& question) override;

private:
    int askOnUiThread(const Question& question);

    QPointer<QWidget> m_parent;
};

} // namespace vidorka
