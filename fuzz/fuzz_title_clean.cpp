// File names taken from folders: their bytes as names (which must turn back into the same bytes),
// the titles derived from them and cleaned for the search, the file entries of a film, the match
// of two titles and the common part of several names. The input is one name per line.
#include "adding/FileEntries.h"
#include "adding/FileNames.h"
#include "adding/Titles.h"
#include "csfd/FilmPage.h"
#include "csfd/Search.h"

#include <cstdint>
#include <cstdlib>

using namespace vidorka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = decodeFileName(bytes);
    // A name read from a folder must open the same file again.
    if (encodeFileName(name) != bytes)
        std::abort();

    const QStringList names = name.split(u'\n');
    for (const QString& line : names) {
        const QString title = csfd::titleFromFileEntry(line);
        const QString cleaned = cleanedTitle(title);
        csfd::buildSearchQuery(cleaned, QStringLiteral("https://www.csfd.cz"));
        Shoda(title, cleaned);
        entryPath(line);
        entrySize(line);
    }
    splitEntries(name);
    commonPartProposal(names);
    return 0;
}
