#pragma once

#include "core/Prompter.h"

#include <QList>

namespace vidorka::test {

// Records every question and answers from a script, in order. A question with no scripted
// answer left fails the test and gets the cancel index.
class ScriptedPrompter final : public Prompter
{
public:
    ScriptedPrompter() = default;
    explicit ScriptedPrompter(QList<int> answers) : m_answers(std::move(answers)) {}

    void addAnswer(int index) { m_answers.append(index); }
    int ask(const Question& question) override;

    const QList<Question>& questions() const { return m_questions; }
    int remainingAnswers() const { return int(m_answers.size()); }

private:
    QList<int> m_answers;
    QList<Question> m_questions;
};

} // namespace vidorka::test
