// The update's version file (its number and display form), a downloaded program's signature
// checked with the release key, and a release key file. The input up to its first NUL byte is the
// version file and the signed program; the rest is the signature.
#include "update/ReleaseKey.h"
#include "update/Versions.h"

#include <cstdint>

using namespace vidorka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = input.indexOf('\0');
    const QByteArray program = cut < 0 ? input : input.left(cut);
    const QByteArray signature = cut < 0 ? QByteArray() : input.mid(cut + 1);

    const QString answer = QString::fromUtf8(program).trimmed();
    if (update::versionNumber(answer))
        update::Verze_s_datem(answer);
    static const update::ReleaseKey key = update::ReleaseKey::builtIn();
    key.verify(program, signature);
    if (const std::optional<update::ReleaseKey> fromFile = update::ReleaseKey::fromPem(input))
        fromFile->verify(program, signature);
    return 0;
}
