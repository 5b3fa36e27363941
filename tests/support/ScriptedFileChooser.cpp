/*
 * Answers each dialog by recording a Request with the dialog's kind and arguments, then returning
 * the next scripted answer in order. When the script runs out, the current test fails and the
 * dialog returns an empty optional, the same as a cancel.
 */
#include "support/ScriptedFileChooser.h"

#include <gtest/gtest.h>

namespace vidorka::test {

std::optional<QString> ScriptedFileChooser::next(Request request)
{
    // Recorded before the script is checked, so an unscripted dialog still shows in requests().
    m_requests.append(request);
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unscripted " << request.kind.toStdString() << " dialog";
        return std::nullopt;
    }
    return m_answers.takeFirst();
}

std::optional<QString> ScriptedFileChooser::openFile(const QString& caption, const QString& folder,
                                                     const QString& filter)
{
    return next({QStringLiteral("open"), caption, folder, {}, filter});
}

std::optional<QString> ScriptedFileChooser::saveFile(const QString& caption, const QString& folder,
                                                     const QString& fileName, const QString& filter)
{
    return next({QStringLiteral("save"), caption, folder, fileName, filter});
}

std::optional<QString> ScriptedFileChooser::chooseFolder(const QString& caption, const QString& folder)
{
    return next({QStringLiteral("folder"), caption, folder, {}, {}});
}

} // namespace vidorka::test
