#pragma once

class QCoreApplication;

namespace vidorka {

// Installs Qt's own Czech texts (file, print and message dialogs, standard buttons) from the
// system's Qt translations folder. Returns whether they were found. UI thread, before any window.
bool installQtCzechTranslations(QCoreApplication& app);

} // namespace vidorka
