#pragma once

#include "core/CodePage.h"

// windows-1250 shorthands of CodePage, defined with it in CodePage.cpp.
namespace vidorka::Cp1250 {

QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);

} // namespace vidorka::Cp1250
