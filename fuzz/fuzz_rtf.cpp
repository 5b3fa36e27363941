// The RTF reader of the print templates; what it reads must survive the writer and a second read,
// and become HTML.
#include "output/RichText.h"
#include "output/Rtf.h"

#include <cstdint>
#include <cstdlib>

using namespace vidorka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<RichDocument> document =
        readRtf(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!document)
        return 0;
    toHtml(*document);
    // The program writes back what it read when the template is saved: that must read again.
    if (!readRtf(writeRtf(*document)))
        std::abort();
    return 0;
}
