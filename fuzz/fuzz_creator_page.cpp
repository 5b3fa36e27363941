// The ČSFD creator page: the actor's photo path in its header and the file name made of it.
#include "csfd/FilmLoader.h"

#include <cstdint>

using namespace vidorka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path =
        csfd::creatorPhotoPath(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const qsizetype dot = path.indexOf(u'.');
    if (dot >= 0)
        csfd::plainFileName(QStringLiteral("4929.") + path.mid(dot + 1));
    return 0;
}
