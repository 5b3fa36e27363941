#pragma once

#include <functional>

class QWidget;

namespace vidorka::test {

// Runs action on the modal window as soon as one is open (from inside its exec()). A window the
// action leaves open is closed 3 s later, so a failed check never leaves a test waiting.
void whenModalOpens(std::function<void(QWidget*)> action);

} // namespace vidorka::test
