#pragma once

#include <QString>

namespace vidorka {

// The running program's version number: two digits each of year, month and day, then one more
// digit (e.g. "2604280"), kept in the built-in resource "verze".
QString programVersion();

} // namespace vidorka
