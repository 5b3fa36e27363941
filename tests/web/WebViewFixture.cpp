// Fills vidorka-web for the web view's browser test by a real synchronisation: writes a list of a
// given number of films with their posters, then sends it with the sync chain as the program does.
// "web_view_fixture WEB_BASE USER LIST.xls DATA_DIR COUNT", the password on standard input.
// A few known films come first, the rest are generated with varied years, genres, ratings, dates.
#include "core/Clock.h"
#include "core/Endpoints.h"
#include "core/FilmColumns.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "core/Prompter.h"
#include "support/FilmBuilder.h"
#include "support/InlineUiDispatcher.h"
#include "sync/SyncChain.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <cstdio>
#include <iostream>
#include <string>

using namespace vidorka;

namespace {

// A solid 300 × 440 JPEG at quality 70. The hue is (seed × 37) mod 360, so seed 10 gives hue 370
// mod 360 = 10.
bool writePoster(const QString& path, int seed)
{
    QImage image(300, 440, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 37) % 360, 120, 200));
    return image.save(path, "JPEG", 70);
}

// Nobody answers: every question is confirmed with its first button (the end's "OK").
class FirstButton final : public Prompter
{
public:
    // simplified() folds the text's line breaks into spaces, so each question takes one line of
    // the log.
    int ask(const Question& question) override
    {
        std::fputs(qUtf8Printable(question.text.simplified() + u'\n'), stderr);
        return 0;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name plus five arguments: web base, user, list path, data folder and count.
    if (args.size() != 6) {
        std::fputs("usage: web_view_fixture WEB_BASE USER LIST.xls DATA_DIR COUNT\n", stderr);
        return 2;
    }
    const QString listPath = QDir(args[3]).absolutePath();
    // The trailing slash matters because names are joined to the data folder by plain
    // concatenation.
    const QString dataDir = QDir(args[4]).absolutePath() + u'/';
    const QDir posters(dataDir + QString::fromUtf16(u"obrázky"));
    // mkpath of "." creates the posters folder together with any missing parents.
    if (!posters.mkpath(QStringLiteral(".")))
        return 1;
    // A count that is not a number reads as 0, which makes an empty list.
    const int total = args[5].toInt();

    struct Known
    {
        const char* title;
        const char* original;
        const char* year;
        const char* genres;
        const char* director;
        const char* actors;
        const char* content;
    };
    // Films placed first in the list. The fourth has a very long title, partly without spaces, and
    // no original title or actors.
    const Known known[] = {
        {"Pelíšky", "Pelíšky", "1999", "Komedie, Drama", "Jan Hřebejk",
         "Miroslav Donutil (1-miroslav-donutil), Jiří Kodet (2-jiri-kodet)",
         "Vánoce roku 1967 ve dvou rodinách, které se nemají rády."},
        {"Kolja", "Kolja", "1996", "Drama", "Jan Svěrák", "Zdeněk Svěrák (3-zdenek-sverak)",
         "Violoncellista se nečekaně stará o malého chlapce."},
        {"Amélie z Montmartru", "Le Fabuleux destin d'Amélie Poulain", "2001", "Komedie, Romantický",
         "Jean-Pierre Jeunet", "Audrey Tautou (4-audrey-tautou)", "Amélie pomáhá lidem kolem sebe."},
        {"Nejdelší název filmu, jaký kdy kdo viděl, s pokračováním_bez_mezer_které_se_nikam_nevejde_celé", "",
         "2020", "Dokumentární", "Někdo Neznámý", "", "Film s dlouhým názvem."},
    };
    const char* const genres[] = {"Drama", "Komedie", "Krimi", "Sci-Fi", "Animovaný", "Thriller", "Western"};
    const char* const words[] = {"Čas",   "Řeka", "Noc",  "Ďábel", "Zámek",
                                 "Úsvit", "Síla", "Hory", "Chata", "Les"};

    std::vector<FilmRecord> films;
    for (int i = 0; i < total; ++i) {
        const int id = 1000 + i;
        FilmRecord f = test::film({});
        // Known films take the first slots; a COUNT below four uses only that many of them.
        if (i < int(std::size(known))) {
            const Known& k = known[i];
            f[Col::Title] = QString::fromUtf8(k.title);
            f[Col::OriginalTitle] = QString::fromUtf8(k.original);
            f[Col::Year] = QString::fromUtf8(k.year);
            f[Col::Genres] = QString::fromUtf8(k.genres);
            f[Col::Director] = QString::fromUtf8(k.director);
            f[Col::Actors] = QString::fromUtf8(k.actors);
            f[Col::Content] = QString::fromUtf8(k.content);
        } else {
            // The ones and tens digits of i pick two words: i = 23 picks words[3] and words[2] and
            // gives Ďábel Noc 23.
            f[Col::Title] = QString::fromUtf8(words[i % 10]) + u' ' +
                            QString::fromUtf8(words[(i / 10) % 10]) + QStringLiteral(" %1").arg(i);
            // Years run from 1950 to 2024; i = 23 gives 1950 + 161 mod 75 = 1961.
            f[Col::Year] = QString::number(1950 + (i * 7) % 75);
            // Two genres from i mod 7 and (i / 7) mod 7 can coincide: i = 8 gives Komedie,
            // Komedie.
            f[Col::Genres] = QString::fromUtf8(genres[i % 7]) + QStringLiteral(", ") +
                             QString::fromUtf8(genres[(i / 7) % 7]);
            f[Col::Director] = QStringLiteral("Režisér %1").arg(i % 40);
            f[Col::Actors] = QStringLiteral("Herec %1 (%2-herec), Herečka %3 (%4-herecka)")
                                 .arg(i % 50)
                                 .arg(i)
                                 .arg(i % 30)
                                 .arg(i + 1);
            f[Col::Content] = QStringLiteral("Děj filmu číslo %1.").arg(i);
        }
        f[Col::Country] = QStringLiteral("Česko");
        f[Col::Length] = QString::number(80 + i % 60);
        // ČSFD rating 0 to 100 and IMDb 10 to 100. The user rating is empty for every third film
        // and 0 to 5 otherwise.
        f[Col::CsfdRating] = QString::number((i * 13) % 101);
        f[Col::ImdbRating] = QString::number(10 + (i * 7) % 91);
        f[Col::UserRating] = i % 3 == 0 ? QString() : QString::number(i % 6);
        // Even films are watched in 202512, odd ones carry 0.
        f[Col::Watched] = i % 2 == 0 ? QStringLiteral("202512") : QStringLiteral("0");
        // Dates in 2025 with month 1 to 12 and day 1 to 28, zero-padded to yyyyMMdd, so every one
        // is a real date.
        f[Col::AddedDate] = QStringLiteral("2025%1%2")
                                .arg(1 + i % 12, 2, 10, QChar(u'0'))
                                .arg(1 + i % 28, 2, 10, QChar(u'0'));
        f[Col::Note] = i == 0 ? QStringLiteral("Každé Vánoce") : QString();
        f[Col::Url] = QStringLiteral("https://www.csfd.cz/film/%1-film/").arg(id);
        f[Col::Changed] = QStringLiteral("20240101120000");
        const QString poster = QStringLiteral("%1.jpg").arg(id);
        // Posters are named by the film id, 1000 + i; the record keeps only the file name.
        if (!writePoster(posters.filePath(poster), i))
            return 1;
        f[Col::Poster] = poster;
        films.push_back(std::move(f));
    }
    QString error;
    // The list is written to disk before syncing; on failure the reason goes to standard error and
    // the exit code is 1.
    if (!writeListFile(listPath, films, &error)) {
        std::fputs(qPrintable(error + u'\n'), stderr);
        return 1;
    }

    std::string password;
    // Only the first line of standard input is taken as the password.
    std::getline(std::cin, password);
    FilmList list(Clock::system());
    list.setFilms(std::move(films));
    list.setPath(listPath);
    test::InlineUiDispatcher ui;
    FirstButton prompter;
    Endpoints endpoints;
    endpoints.webBase = args[1];
    sync::SyncEnvironment env{list, ui, prompter, Clock::system(), endpoints, dataDir, nullptr};
    // The chain gets the user name and passwordDigest of the password.
    sync::SyncChain chain(env, {args[2], sync::passwordDigest(QString::fromStdString(password))});
    if (!chain.run()) {
        std::fputs(qPrintable(QStringLiteral("synchronisation failed: ") + chain.error() + u'\n'), stderr);
        return 1;
    }
    // Prints the number of films the chain reports as sent.
    std::printf("sent %d films\n", chain.counts().sent);
    return 0;
}
