#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QCoreApplication;

namespace vidorka::cli {

// The parts of the command-line companion that need fonts or the web view. They come from modules
// loaded by the commands that need them (OnDemandModule.h), built only with the windows
// (VIDORKA_BUILD_UI); every other command runs on Qt Core alone.

// A GUI application on the offscreen platform unless QT_QPA_PLATFORM names another, prepared for
// the web view when web is set. Made before anything else in main(); null (the reason printed)
// when the modules cannot be loaded.
std::unique_ptr<QCoreApplication> makeGuiApplication(int& argc, char** argv, bool web);

// Height of a text as pagination measures it; empty with the reason when the fonts' module is
// missing.
std::function<int(const QString&)> pageTextMeasure(QString* error);

// Prints a page file as "Vytisknout" does into PDF bytes; pages is the printed page count.
bool printPageToPdf(const QString& pagePath, const QString& header, const QString& footer, QByteArray& pdf,
                    int& pages, QString& error);

} // namespace vidorka::cli
