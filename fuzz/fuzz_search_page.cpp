// The ČSFD search page: the result slots, the rest kept for "Další výsledky" and each further
// page of results read from that rest.
#include "csfd/PageKinds.h"
#include "csfd/Search.h"

#include <cstdint>

using namespace vidorka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    csfd::isSearchPage(body);
    const QString base = QStringLiteral("https://www.csfd.cz");
    csfd::AddRow row;
    row.query = QStringLiteral("Matrix (1999)");
    if (!csfd::parseSearchPage(QString::fromUtf8(body), row, base))
        return 0;
    // A person asks for further results one click at a time.
    for (int more = 0; more < 20 && csfd::Dalsi_vysledky(row, base); ++more) {
    }
    return 0;
}
