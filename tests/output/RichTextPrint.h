#pragma once

#include "output/RichText.h"

#include <ostream>

namespace vidorka {

// Readable failure messages: each run as [font size flags #colour]"text".
inline void PrintTo(const RichDocument& d, std::ostream* os)
{
    for (const TextRun& run : d.runs()) {
        const CharFormat& f = run.format;
        *os << '[' << f.font.toStdString() << ' ' << f.halfPoints << (f.bold ? " b" : "")
            << (f.italic ? " i" : "") << (f.underline ? " u" : "");
        if (f.hasColor)
            *os << " #" << std::hex << f.rgb << std::dec;
        *os << "]\"" << QString(run.text).replace(u'\n', QStringLiteral("\\n")).toStdString() << "\" ";
    }
}

} // namespace vidorka
