#pragma once

#include <QFunctionPointer>
#include <QString>

namespace vidorka {

// The heavy parts (the web engine, the fonts of the command line) live in modules loaded when
// first needed, so a start maps none of them. A module is looked for beside the executable, in
// "../lib/vidorka" from it (installed), and in the build tree when the executable is in it.
// Loaded modules stay loaded. Works before the application object exists.

inline constexpr char WebExportModule[] = "vidorka-webexport";
inline constexpr char PageTextModule[] = "vidorka-pagetext";

// The address of a function the module exports (extern "C"), loading the module first; null with
// the reason in error when the module or the function cannot be found.
QFunctionPointer onDemandFunction(const char* module, const char* function, QString* error = nullptr);

} // namespace vidorka
