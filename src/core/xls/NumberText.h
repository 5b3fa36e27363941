#pragma once

#include <QString>

namespace vidorka::xls {

// A cell's number as the text the list holds: whole numbers without fraction or exponent
// (1999 -> "1999"), others as their shortest exact decimal, never in exponent form.
QString numberText(double value);

} // namespace vidorka::xls
