// Saves and opens a list of 10,000 films with realistic texts and prints both times.
#include "core/FilmColumns.h"
#include "core/xls/Workbook.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

using namespace vidorka;

namespace {

// The words include letters outside both ASCII and Latin-1 (ř, ě, ů), so the saved texts contain
// multibyte characters.
const QStringList Words = {
    u"příběh"_qs,    u"žena"_qs,   u"muž"_qs,    u"válka"_qs,  u"láska"_qs, u"město"_qs,
    u"tajemství"_qs, u"rodina"_qs, u"přítel"_qs, u"cesta"_qs,  u"noc"_qs,   u"čas"_qs,
    u"ďábel"_qs,     u"štěstí"_qs, u"řeka"_qs,   u"hvězdy"_qs, u"úsvit"_qs, u"kůň"_qs,
    u"se"_qs,        u"a"_qs,      u"v"_qs,      u"na"_qs,     u"který"_qs, u"během"_qs,
};
const QStringList FirstNames = {u"Jiří"_qs, u"Věra"_qs,   u"Tomáš"_qs,  u"Šárka"_qs,
                                u"Petr"_qs, u"Zdeněk"_qs, u"Božena"_qs, u"Řehoř"_qs};
const QStringList LastNames = {u"Novák"_qs,     u"Dvořáková"_qs, u"Černý"_qs,
                               u"Procházka"_qs, u"Kučera"_qs,    u"Šťastná"_qs};

// Picks an index uniformly in [0, size), so the list must not be empty.
QString pick(const QStringList& list, QRandomGenerator& rng)
{
    return list[int(rng.bounded(list.size()))];
}

// Appends words until the text has at least 600 characters, so it can run past 600 by one word and
// its separator. About one separator in eight is ". " instead of a space.
QString plot(QRandomGenerator& rng)
{
    QString text;
    while (text.size() < 600) {
        text += pick(Words, rng);
        text += rng.bounded(8) == 0 ? u". "_qs : u" "_qs;
    }
    return text;
}

std::vector<xls::Row> films(int count)
{
    // The fixed seed makes every run build the same rows, so file sizes and times can be compared
    // across runs.
    QRandomGenerator rng(42);
    std::vector<xls::Row> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The row is sized to ColumnCount, so every Col index used below is within range.
        xls::Row row(ColumnCount);
        row[Col::Title] = QStringLiteral("Film %1 – %2 %3").arg(i).arg(pick(Words, rng), pick(Words, rng));
        row[Col::OriginalTitle] = QStringLiteral("Original Title %1").arg(i);
        row[Col::Genres] = u"Drama / Komedie / Krimi"_qs;
        row[Col::Director] = pick(FirstNames, rng) + u' ' + pick(LastNames, rng);
        row[Col::Country] = u"Česko / Slovensko"_qs;
        // Years cycle through 1950 to 2024 (i % 75), and lengths through 80 to 169 min.
        row[Col::Year] = QString::number(1950 + i % 75);
        row[Col::Length] = QStringLiteral("%1 min").arg(80 + i % 90);
        row[Col::CsfdRating] = QString::number(i % 100);
        row[Col::ImdbRating] = QString::number(i % 100);
        row[Col::Watched] = (i % 3) ? u"1"_qs : u"0"_qs;
        // The number 101 + i % 1100 is zero-padded to four digits: i = 0 gives "0101", and i =
        // 1099 gives "1200".
        row[Col::AddedDate] = QStringLiteral("2026%1").arg(101 + i % 1100, 4, 10, QChar(u'0'));
        QString actors;
        // Twenty actors are joined with ", ", each as "First Last (n-first-last)" with a random
        // five-digit n and lower-case names, which makes this the longest cell after the plot.
        for (int a = 0; a < 20; ++a) {
            if (a)
                actors += u", "_qs;
            const QString first = pick(FirstNames, rng), last = pick(LastNames, rng);
            actors += QStringLiteral("%1 %2 (%3-%4-%5)")
                          .arg(first, last)
                          .arg(rng.bounded(10000, 99999))
                          .arg(first.toLower(), last.toLower());
        }
        row[Col::Actors] = actors;
        row[Col::MinLength] = u"1:35:12"_qs;
        row[Col::MaxLength] = u"1:35:12"_qs;
        row[Col::Content] = plot(rng);
        row[Col::Files] =
            QStringLiteral("/home/eva/Filmy/Film %1/film.%1.cz.dabing.1080p.mkv*1:35:12*4.3 GB").arg(i);
        row[Col::Poster] = QStringLiteral("https://image.example.invalid/posters/%1.jpg").arg(100000 + i);
        row[Col::Url] =
            QStringLiteral(
                "https://www.example.invalid/film/%1-film-%1/;https://imdb.example.invalid/title/tt%2/")
                .arg(100000 + i)
                .arg(1000000 + i);
        row[Col::Hd] = u"1080p"_qs;
        row[Col::Changed] = u"1"_qs;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"seznam.xls"_qs);
    const std::vector<xls::Row> rows = films(10000);

    // Only writeSheet and readFirstSheet are timed; building the rows happens before the timer
    // starts.
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!xls::writeSheet(path, rows, ColumnCount, &error)) {
        std::fprintf(stderr, "write failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 writeMs = timer.elapsed();

    timer.restart();
    const std::optional<xls::Sheet> sheet = xls::readFirstSheet(path, &error);
    const qint64 readMs = timer.elapsed();
    // The read counts as good only if the row count matches and the last row equals the one
    // written; the other rows are not compared.
    if (!sheet || sheet->rows.size() != rows.size() || sheet->rows.back() != rows.back()) {
        std::fprintf(stderr, "read failed: %s\n", qPrintable(error));
        return 1;
    }
    // The size is the file's bytes divided by 1024 × 1024.
    std::printf("10000 films, %.1f MB: write %lld ms, read %lld ms\n",
                double(QFileInfo(path).size()) / (1024 * 1024), writeMs, readMs);
    return 0;
}
