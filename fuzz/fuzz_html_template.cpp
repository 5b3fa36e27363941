// The HTML export template "tisk-šablona.htm" (windows-1250) and the user's "Další údaje" fragment
// that goes into its film block: the page built from them for two films. The input up to its
// first NUL byte is the template; the rest is the fragment.
#include "core/FilmList.h"
#include "fuzz/FuzzFiles.h"
#include "output/ExportPage.h"

#include <cstdint>
#include <cstdlib>

using namespace vidorka;

namespace {

std::vector<FilmRecord> films()
{
    std::vector<FilmRecord> rows(2);
    rows[0][Col::Title] = QStringLiteral("Pulp Fiction: Historky z podsvětí");
    rows[0][Col::OriginalTitle] = QStringLiteral("Pulp Fiction");
    rows[0][Col::Genres] = QStringLiteral("Krimi / Drama");
    rows[0][Col::Year] = QStringLiteral("1994");
    rows[0][Col::CsfdRating] = QStringLiteral("89");
    rows[0][Col::Actors] = QStringLiteral("John Travolta (1-john-travolta), Uma <Thurman> & co");
    rows[0][Col::Content] = QStringLiteral("Obsah\r\nna dvou řádcích %moje");
    rows[0][Col::Note] = QStringLiteral("%poznamka %vlastni1");
    rows[0][Col::Files] = QStringLiteral("/filmy/pulp.mkv (1234)");
    rows[1][Col::Title] = QStringLiteral("Druhý");
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& dataDir = fuzz::scratchDir();
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = input.indexOf('\0');
    fuzz::writeInput(dataDir + QString::fromUtf16(ExportTexts::TemplateFile), data,
                     cut < 0 ? size : size_t(cut));

    ExportInput exportInput;
    exportInput.films = films();
    exportInput.options.originalTitle = size % 2;
    exportInput.options.pages = size % 3 != 0;
    exportInput.fragment = cut < 0 ? QString() : QString::fromUtf8(input.mid(cut + 1));
    ExportHooks hooks;
    hooks.measure = [](const QString& text) {
        return int(text.size() / 4);
    };
    hooks.progress = [](int) {
    };
    hooks.stop = [] {
        return false;
    };
    if (!buildExportPage(dataDir, exportInput, hooks))
        std::abort();
    return 0;
}
