// Copies 10,000 films through the default clipboard template and a template with every
// placeholder, and exports 10,000 films with posters; prints times and sizes. Pagination here
// measures with a stand-in (characters per line); the window measures with the font on the UI
// thread, one call per paragraph.
#include "core/DataDir.h"
#include "output/ClipboardCopy.h"
#include "output/CopyPlaceholders.h"
#include "output/ExportPage.h"
#include "output/Templates.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// The pool of words; words() picks from it at random, with repeats.
const QStringList Words = {u"příběh"_s,    u"žena"_s,   u"muž"_s,    u"válka"_s,  u"láska"_s, u"město"_s,
                           u"tajemství"_s, u"rodina"_s, u"přítel"_s, u"cesta"_s,  u"noc"_s,   u"čas"_s,
                           u"ďábel"_s,     u"štěstí"_s, u"řeka"_s,   u"hvězdy"_s, u"a"_s,     u"v"_s};

QString words(QRandomGenerator& rng, int length)
{
    QString text;
    // Adds a random word plus a space until the length is reached, so the text can overshoot. For
    // example, at 10 characters with length 12, adding "tajemství " gives 20.
    while (text.size() < length)
        text += Words[int(rng.bounded(Words.size()))] + u' ';
    return text;
}

std::vector<FilmRecord> films(int count)
{
    // The fixed seed 7 gives the same titles and contents on every run, so sizes and times can be
    // compared between runs.
    QRandomGenerator rng(7);
    std::vector<FilmRecord> rows(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        FilmRecord& f = rows[std::size_t(i)];
        f[Col::Title] = u"Film %1 – %2"_s.arg(i).arg(words(rng, 12));
        f[Col::OriginalTitle] = u"Original %1"_s.arg(i);
        f[Col::Genres] = u"Drama, Komedie"_s;
        f[Col::Director] = u"Jiří Novák"_s;
        f[Col::Country] = u"Česko, Slovensko"_s;
        f[Col::Year] = QString::number(1950 + i % 70);
        f[Col::Length] = u"104"_s;
        f[Col::CsfdRating] = u"81"_s;
        f[Col::ImdbRating] = u"77"_s;
        f[Col::UserRating] = u"4"_s;
        QStringList cast;
        // Thirty actors per film, all in the same "name (id)" form, joined with ", ".
        for (int a = 0; a < 30; ++a)
            cast.append(u"Herec Číslo%1 (%1-herec)"_s.arg(a));
        f[Col::Actors] = cast.join(u", "_s);
        f[Col::Content] = words(rng, 600);
        f[Col::Files] = u"/media/eva/Filmy/Film %1.mkv (4702000000)|"_s.arg(i);
        // Poster names cycle through i % 500, so the 500 files written in main cover all 10,000
        // films; film 503 uses p3.jpg.
        f[Col::Poster] = u"p%1.jpg"_s.arg(i % 500);
        f[Col::Url] = u"https://www.csfd.cz/film/%1;https://www.imdb.com/title/tt%1/"_s.arg(i);
    }
    return rows;
}

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void benchCopy(const std::vector<FilmRecord>& rows, const RichDocument& filmTemplate, const char* name)
{
    // Every row is listed by its 1-based number, from 1 to N, in order.
    std::vector<int> shown(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        shown[i] = int(i) + 1;
    QElapsedTimer timer;
    timer.start();
    // The fill time covers only Kopirovat. Building the plain, HTML and RTF forms is timed
    // separately after the restart.
    const std::optional<RichDocument> document =
        Kopirovat(filmTemplate, RichDocument(u"—"_s, CharFormat{}), rows, shown);
    const double fill = ms(timer);
    timer.restart();
    const ClipboardContent content = clipboardContent(*document);
    const double forms = ms(timer);
    std::printf(
        "copy %zu films, %s: fill %.0f ms, plain+html+rtf %.0f ms (plain %lld, html %lld, rtf %lld bytes)\n",
        rows.size(), name, fill, forms, (long long)content.plain.toUtf8().size(),
        (long long)content.html.toUtf8().size(), (long long)content.rtf.size());
}

} // namespace

int main()
{
    constexpr int Count = 10000;
    const std::vector<FilmRecord> rows = films(Count);

    benchCopy(rows, defaultFilmTemplate(), "default template");
    QString every;
    // Joins every listed placeholder, each followed by a space, into one template line.
    for (const QStringView p : CopyPlaceholderList)
        every += p.toString() + u' ';
    benchCopy(rows, RichDocument(every, CharFormat{}), "every placeholder");

    QTemporaryDir tmp;
    const QString dataDir = tmp.path() + u'/';
    QDir().mkpath(dataDir + QString::fromUtf16(DataFiles::Posters));
    // 500 distinct posters of a typical size (about 12 kB), shared by the films.
    QByteArray poster("\xFF\xD8\xFF\xE0");
    // Each poster is 12,004 bytes: the four leading bytes plus 12,000 filler bytes.
    poster.append(QByteArray(12000, 'j'));
    for (int i = 0; i < 500; ++i) {
        QFile f(dataDir + QString::fromUtf16(DataFiles::Posters) + u"/p%1.jpg"_s.arg(i));
        if (!f.open(QIODevice::WriteOnly) || f.write(poster) != poster.size())
            return 1;
    }
    ExportInput input;
    input.films = rows;
    input.fragment = u"<b>Moje:</b> %moje<br>%soubory<br>%HD %jazyky"_s;
    // The same input is built twice, first without and then with pagination, and each build gets
    // its own hooks and counter.
    for (const bool pages : {false, true}) {
        input.options.pages = pages;
        int measured = 0;
        ExportHooks hooks;
        hooks.measure = [&](const QString& text) {
            ++measured;
            // Counts the call and returns 11 per started block of 140 characters. For example, 141
            // characters gives (141 + 139) / 140 = 2 blocks, so 22; empty text gives 0.
            return 11 * int((text.size() + 139) / 140);
        };
        QElapsedTimer timer;
        timer.start();
        const std::optional<QByteArray> page = buildExportPage(dataDir, input, hooks);
        const double build = ms(timer);
        timer.restart();
        // A failed build or a failed write ends the program with 1 before anything is printed for
        // that pass.
        if (!page || !writeExportPage(dataDir, *page))
            return 1;
        std::printf(
            "export %d films with posters%s: generation %.0f ms, writing %.0f ms, tisk.htm %.1f MB%s\n",
            Count, pages ? ", paginated" : "", build, ms(timer), double(page->size()) / 1e6,
            pages ? qPrintable(u", %1 texts measured"_s.arg(measured)) : "");
    }
    return 0;
}
