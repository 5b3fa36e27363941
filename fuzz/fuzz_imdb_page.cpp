// The IMDb title page (its rating) and Wikidata's answer of IMDb ids.
#include "csfd/FilmPage.h"
#include "csfd/ImdbIds.h"

#include <cstdint>

using namespace vidorka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    csfd::parseImdbRating(QString::fromUtf8(body));
    csfd::readImdbIdResults(body, {QStringLiteral("1"), QStringLiteral("535121"), QStringLiteral("8852")});
    return 0;
}
