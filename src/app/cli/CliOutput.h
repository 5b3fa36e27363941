#pragma once

#include <QStringList>

namespace vidorka::cli {

// "copy FILE.xls [--template NAME] [--rows 2,5] [--data-dir DIR] [filter options]": what copying
// puts on the clipboard, as plain text, HTML and RTF; the films are the marked (--rows) among the
// shown, else the shown.
int runCopy(const QStringList& arguments);
// "template show FILE.rtf": a template's plain text and styled runs.
int runTemplate(const QStringList& arguments);
// "export FILE.xls --out FILE.htm [options] [filter options]": the page the export generates;
// pagination (without --no-pages) needs the windows build.
int runExport(const QStringList& arguments);
// "print-pdf FILE.xls --out x.pdf [--header T] [--footer T] [export options]": what printing prints.
// Needs the windows build.
int runPrintPdf(const QStringList& arguments);
// Whether a command line (after the program's name) needs a GUI application: fonts or the web view.
bool needsGuiApplication(const QStringList& arguments);

} // namespace vidorka::cli
