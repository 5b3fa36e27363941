// The ČSFD login: the form's address on the login page, and whether the form's answer shows a
// login. The input is both.
#include "csfd/Tvlakno.h"

#include <cstdint>

using namespace vidorka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    csfd::loginFormTarget(body, QStringLiteral("https://www.csfd.cz"));
    csfd::loginAccepted(body);
    return 0;
}
