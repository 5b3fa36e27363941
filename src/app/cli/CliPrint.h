#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QCoreApplication;

namespace vidorka::cli {

// The parts of the command-line companion that need fonts or the web view; built only with the
// windows (VIDORKA_BUILD_UI).

// A GUI application on the offscreen platform unless QT_QPA_PLATFORM names another, prepared for
// the web view. Made before anything else in main().
std::unique_ptr<QCoreApplication> makeGuiApplication(int& argc, char** argv);

// Height of a text as pagination measures it.
int measurePageText(const QString& text);

// Prints a page file as "Vytisknout" does into PDF bytes; pages is the printed page count.
bool printPageToPdf(const QString& pagePath, const QString& header, const QString& footer, QByteArray& pdf,
                    int& pages, QString& error);

} // namespace vidorka::cli
