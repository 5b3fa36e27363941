/*
 * Fills a clipboard template with one film's values. valuesOf computes every placeholder's text up
 * front, reading the files cell only when the template names %cesta or %velikost. fillCopyTemplate
 * then scans the template's plain text once, copying unmatched text in maximal runs of equal
 * format. Each matched placeholder becomes its value in the format of the placeholder's '%'.
 * firstFileOf parses the first "|"-separated entry of a files cell.
 */
#include "output/CopyPlaceholders.h"

#include <cmath>

namespace vidorka {

namespace {

// Replacement order; no name is the beginning of another, so the first that matches is the one.
enum Placeholder : int
{
    Nazev,
    OriginalniNazev,
    Zanr,
    Rezie,
    Zeme,
    Rok,
    Delka,
    Csfd,
    Imdb,
    Moje,
    Obsah,
    Poznamka,
    AdresaImdb,
    AdresaCsfd,
    Cesta,
    Velikost,
    Vlastni1,
    Vlastni2,
    Vlastni3,
    // Sizes the Names and values arrays; Names must follow the enum's order.
    PlaceholderCount
};

// clang-format off
constexpr std::array<QStringView, PlaceholderCount> Names = {
    u"%nazev", u"%originalni_nazev", u"%zanr", u"%rezie", u"%zeme", u"%rok", u"%delka", u"%csfd",
    u"%imdb", u"%moje", u"%obsah", u"%poznamka", u"%adresa_imdb", u"%adresa_csfd", u"%cesta",
    u"%velikost", u"%vlastni1", u"%vlastni2", u"%vlastni3",
};
// clang-format on

QString withSuffix(const QString& value, QStringView suffix)
{
    // An empty value gets no suffix: "" stays "", while "78" with "%" becomes "78%".
    return value.isEmpty() ? QString() : value + suffix.toString();
}

// Rich text knows only "\n" as a paragraph end.
QString paragraphs(QString value)
{
    // "\r\n" is replaced first, so that it becomes one "\n" and not two.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    value.replace(u'\r', u'\n');
    return value;
}

std::array<QString, PlaceholderCount> valuesOf(const FilmRecord& film, bool withFile)
{
    std::array<QString, PlaceholderCount> v;
    v[Nazev] = film[Col::Title];
    v[OriginalniNazev] = film[Col::OriginalTitle];
    v[Zanr] = film[Col::Genres];
    v[Rezie] = film[Col::Director];
    v[Zeme] = film[Col::Country];
    v[Rok] = film[Col::Year];
    v[Delka] = film[Col::Length];
    v[Csfd] = withSuffix(film[Col::CsfdRating], u"%");
    v[Imdb] = withSuffix(film[Col::ImdbRating], u"%");
    v[Moje] = withSuffix(film[Col::UserRating], u"/5");
    v[Obsah] = paragraphs(film[Col::Content]);
    v[Poznamka] = paragraphs(film[Col::Note]);
    v[AdresaImdb] = imdbPartOfUrl(film[Col::Url]);
    v[AdresaCsfd] = csfdPartOfUrl(film[Col::Url]);
    // Without withFile, %cesta and %velikost are left empty.
    if (withFile) {
        const FirstFile file = firstFileOf(film[Col::Files]);
        v[Cesta] = file.path;
        // The size is in decimal megabytes, rounded: 1 500 000 bytes gives "2MB" and 1 499 999
        // gives "1MB".
        if (file.size >= 0)
            v[Velikost] = QString::number(std::llround(double(file.size) / 1000000.0)) + QStringLiteral("MB");
    }
    v[Vlastni1] = film[Col::Custom1];
    v[Vlastni2] = film[Col::Custom2];
    v[Vlastni3] = film[Col::Custom3];
    return v;
}

} // namespace

FirstFile firstFileOf(const QString& filesCell)
{
    FirstFile file;
    // Only the first entry counts: "a.mkv (700)|b.mkv" gives "a.mkv (700)".
    const qsizetype end = filesCell.indexOf(u'|');
    const QString entry = end < 0 ? filesCell : filesCell.left(end);
    if (entry.isEmpty())
        return file;
    // The last " (" is used, so "X (2001).mkv (700)" gives the path "X (2001).mkv" and the size
    // 700.
    const qsizetype open = entry.lastIndexOf(QStringLiteral(" ("));
    // An entry without a trailing "(…)" is taken whole as the path, and the size stays -1.
    if (open < 0 || !entry.endsWith(u')')) {
        file.path = entry;
        return file;
    }
    file.path = entry.left(open);
    bool ok = false;
    // Drops the leading " (" and the trailing ")". A non-number such as "x (abc)" keeps the path
    // "x" with the size -1.
    const qint64 size = QStringView(entry).sliced(open + 2, entry.size() - open - 3).toLongLong(&ok);
    if (ok && size >= 0)
        file.size = size;
    return file;
}

RichDocument fillCopyTemplate(const RichDocument& filmTemplate, const FilmRecord& film)
{
    const QString text = filmTemplate.plainText();
    // The file is looked at only when the template asks for it (case-sensitive, as documented).
    const bool withFile = text.contains(Names[Cesta]) || text.contains(Names[Velikost]);
    const std::array<QString, PlaceholderCount> values = valuesOf(film, withFile);

    RichDocument out;
    const std::vector<TextRun>& runs = filmTemplate.runs();
    // Maps each character index of the plain text to its run's format. This relies on plainText()
    // being the runs' texts joined in order.
    std::vector<const CharFormat*> formatAt;
    formatAt.reserve(std::size_t(text.size()));
    for (const TextRun& run : runs) {
        for (qsizetype i = 0; i < run.text.size(); ++i)
            formatAt.push_back(&run.format);
    }

    qsizetype pos = 0;
    qsizetype copiedFrom = 0;
    // Emits the pending template text from copiedFrom to end, splitting it wherever the format
    // pointer changes.
    const auto copyPlain = [&](qsizetype end) {
        while (copiedFrom < end) {
            const CharFormat* format = formatAt[std::size_t(copiedFrom)];
            qsizetype stop = copiedFrom + 1;
            while (stop < end && formatAt[std::size_t(stop)] == format)
                ++stop;
            out.append(text.mid(copiedFrom, stop - copiedFrom), *format);
            copiedFrom = stop;
        }
    };
    // The scan runs over the template text, not over out, so inserted values are never searched.
    while ((pos = text.indexOf(u'%', pos)) >= 0) {
        int found = -1;
        for (int p = 0; p < PlaceholderCount; ++p) {
            // Matching ignores letter case, so "%NAZEV" also matches; the first name in enum order
            // wins.
            if (QStringView(text).sliced(pos).startsWith(Names[std::size_t(p)], Qt::CaseInsensitive)) {
                found = p;
                break;
            }
        }
        if (found < 0) {
            // A '%' that starts no placeholder stays in the pending text and is copied later by
            // copyPlain.
            ++pos;
            continue;
        }
        copyPlain(pos);
        out.append(values[std::size_t(found)], *formatAt[std::size_t(pos)]);
        pos += Names[std::size_t(found)].size();
        copiedFrom = pos;
    }
    // Copies whatever follows the last placeholder.
    copyPlain(text.size());
    return out;
}

} // namespace vidorka
