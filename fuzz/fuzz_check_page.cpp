// ČSFD's check page: the challenge's JSON, the meta refresh and the reason paragraph, and a
// Refresh header's value.
#include "csfd/PageKinds.h"
#include "csfd/SiteCheck.h"

#include <cstdint>

using namespace vidorka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    csfd::isAntiBotPage(body);
    csfd::readCheckPage(body);
    csfd::refreshSeconds(body.left(200));
    return 0;
}
