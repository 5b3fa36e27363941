// Fonts for the command line's paginated export and print-pdf, in a module so that other commands
// start with Qt Core alone.
#include "output/ui/ExportPrinting.h"

#include <QGuiApplication>

extern "C" Q_DECL_EXPORT QCoreApplication* vidorka_make_gui_application(int* argc, char** argv)
{
    return new QGuiApplication(*argc, argv);
}

extern "C" Q_DECL_EXPORT int vidorka_measure_export_text(const QString* text)
{
    return vidorka::measureExportText(*text);
}
