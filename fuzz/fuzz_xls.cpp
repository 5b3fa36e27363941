// The .xls reader: the OLE2 container and, inside it, the BIFF records of the first worksheet
// (SST and CONTINUE included). Inputs without the container's signature go to the BIFF reader
// directly, so that the fuzzer need not rebuild a valid container around every stream.
#include "core/xls/BiffReader.h"
#include "core/xls/OleFile.h"

#include <cstdint>
#include <glib.h>

// libgsf warns of each damaged container on stderr; that is expected here and slows the fuzzer.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_log_set_handler(
        "libgsf:msole", GLogLevelFlags(G_LOG_LEVEL_MASK),
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    static constexpr char OleSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (bytes.startsWith(QByteArrayView(OleSignature, 8))) {
        vidorka::xls::withWorkbookStream(
            bytes, [](QByteArrayView stream) { vidorka::xls::parseFirstSheet(stream); });
    } else {
        // A narrow kept width as well, for the rows' cut-off.
        vidorka::xls::parseFirstSheet(bytes, nullptr, size % 2 ? vidorka::xls::SheetColumns : 3);
    }
    return 0;
}
