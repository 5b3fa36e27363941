#pragma once

#include "core/FilmList.h"

#include <initializer_list>
#include <utility>

namespace vidorka::test {

// A film row with the given cells; watched "0" and serial "0" unless given, as new films have.
inline FilmRecord film(std::initializer_list<std::pair<int, QString>> cells)
{
    FilmRecord f;
    f[Col::Watched] = QStringLiteral("0");
    f[Col::Serial] = QStringLiteral("0");
    f[Col::Hd] = QStringLiteral("0");
    for (const auto& [col, text] : cells)
        f[col] = text;
    return f;
}

} // namespace vidorka::test
