/*
 * Records each question before answering it, so an unscripted question still appears in
 * questions() after failing the test.
 */
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace vidorka::test {

int ScriptedPrompter::ask(const Question& question)
{
    m_questions.append(question);
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unscripted question: " << question.caption.toStdString() << " / "
                      << question.text.toStdString();
        return question.cancelButton;
    }
    return m_answers.takeFirst();
}

} // namespace vidorka::test
