// The companion lists beside a film list (watched folders, ignored files, ignored missing files):
// one entry per line, UTF-8 with or without a byte order mark, as the program reads them from
// the file, and the file entries the ignore lists hold.
#include "adding/FileEntries.h"
#include "core/CompanionLists.h"
#include "fuzz/FuzzFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace vidorka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzz::scratchDir() + QStringLiteral("companion.txt");
    fuzz::writeInput(path, data, size);

    QStringList entries;
    if (!CompanionLists::readFile(path, entries))
        return 0;
    for (const QString& entry : entries) {
        entryPath(entry);
        entrySize(entry);
    }
    // What is read is written back unchanged when the list is saved. Lines of CR LF files cannot
    // hold a CR of their own, and a damaged UTF-16 file can give lone surrogates, which no UTF-8
    // file holds: such entries are not compared.
    if (!std::all_of(entries.cbegin(), entries.cend(),
                     [](const QString& e) { return e.isValidUtf16() && !e.contains(u'\r'); }))
        return 0;
    QStringList again;
    if (!CompanionLists::writeFile(path, entries) || !CompanionLists::readFile(path, again) ||
        again != entries)
        std::abort();
    return 0;
}
