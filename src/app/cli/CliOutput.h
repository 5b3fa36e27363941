#pragma once

#include <QStringList>

namespace vidorka::cli {

// "copy FILE.xls [--template NAME] [--rows 2,5] [--data-dir DIR]": what copying puts on the
// clipboard, as plain text, HTML and RTF.
int runCopy(const QStringList& arguments);
// "template show FILE.rtf": a template's plain text and styled runs.
int runTemplate(const QStringList& arguments);
// "export FILE.xls --out FILE.htm --no-pages [options]": the page the export generates.
int runExport(const QStringList& arguments);
// "print-pdf FILE.xls --out x.pdf [--header T] [--footer T] [export options]": what printing prints.
int runPrintPdf(const QStringList& arguments);

} // namespace vidorka::cli
