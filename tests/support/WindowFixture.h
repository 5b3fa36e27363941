#pragma once

#include "core/AppEnvironment.h"
#include "core/SecretStore.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vidorka {
class TForm1;
}

namespace vidorka::test {

// What an offscreen test of the main window gives it: a temporary data folder, the test clock,
// scripted questions and file dialogs, secrets in memory.
struct WindowFixture : ::testing::Test
{
    QTemporaryDir tmp;
    TestClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 0, 0))};
    MemorySecretStore secrets;
    ScriptedPrompter prompter;
    ScriptedFileChooser chooser;

    // The data folder, ending with "/".
    QString dataDir() const;
    QString settingsPath() const;
    AppEnvironment env(const QStringList& arguments = {});
    // A list file in the temporary folder with one film per title (urls 1, 2, …).
    QString writeList(const QString& name, const QStringList& titles);
    // Waits for the start choice, then steps the clock over the end of opening.
    void waitUntilOpened(TForm1& window);
};

} // namespace vidorka::test
