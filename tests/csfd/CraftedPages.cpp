/*
 * Builds HTML strings that imitate the site's film, search result, creator, anti-bot and login
 * pages, so parser and loader tests can serve them from a fake server or parse them directly. Each
 * function is independent and keeps no state, and callers convert the result to UTF-8 themselves.
 * Runs of spaces place markers at fixed character offsets. Some pages also put decoy markers in
 * the head, which a parser must ignore. Most parts of a film page are written only when their
 * CraftedFilm field is non-empty.
 */
#include "CraftedPages.h"

namespace vidorka::test {

QString craftedFilmPage(const CraftedFilm& f)
{
    QString p =
        QStringLiteral("<!DOCTYPE html><html><head><title>%1 | ČSFD</title></head><body>").arg(f.heading);
    // The head also carries markers of the body; they must not count.
    p += QStringLiteral(
        "<script>{\"image\":\"film/posters/000/000/head.jpg\",\"x\":\"<h1>Head</h1>\"}</script>");
    // Pads the head to exactly 3000 characters, counted in UTF-16 units, so the header starts at
    // character 3000 for a heading of ordinary length. The head's decoy h1 and poster path
    // therefore lie inside the first 3000 characters.
    p += QString(3000 - p.size(), u' ');
    // The tabs and newlines around the heading have to be trimmed, because FilmPageTest expects
    // the bare heading as the title. The suffix follows </h1> directly, and that is where a series
    // label is put.
    p += QStringLiteral("<header><h1>\n\t\t%1\n\t</h1>%2\n").arg(f.heading, f.headingSuffix);
    p += QString(220, u' ');
    // A single USA entry followed by a "více" span. FilmPageTest expects only the text before the
    // span as the original title.
    if (!f.otherName.isEmpty())
        p += QStringLiteral(
                 "<ul class=\"film-names\">\n<li>\n<img src=\"//img/flags/usa.svg\" class=\"flag\" "
                 "title=\"USA\" alt=\"USA\"/>\t\t%1\n<span class=\"more\">více</span></li>\n</ul>\n")
                 .arg(f.otherName);
    p += QStringLiteral("</header>");
    // The path is appended after "posters" as given, query included, so the default gives a source
    // ending in "/160/123/160123456_abc.jpg?h180".
    if (!f.posterPath.isEmpty())
        p += QStringLiteral(
                 "<div class=\"film-posters\"><img src=\"//img/cache/resized/w140/files/images/film/"
                 "posters%1\" width=\"140\"></div>\n")
                 .arg(f.posterPath);
    if (!f.genres.isEmpty()) {
        QString g;
        // Genres are split on ", " and rejoined with bullet spans, so "Komedie, Drama" becomes two
        // links with one bullet between them, and the parser is expected to give back "Komedie,
        // Drama".
        for (const QString& genre : f.genres.split(QStringLiteral(", "))) {
            if (!g.isEmpty())
                g += QStringLiteral(" <span class=\"bullet\"></span> ");
            g += QStringLiteral("<a href=\"/zanry/1-x/\">%1</a>").arg(genre);
        }
        p += QStringLiteral("<div class=\"genres\">%1</div>\n").arg(g);
    }
    if (!f.origin.isEmpty())
        p += QStringLiteral("<div class=\"origin\">%1 \n\n\t\t</div>\n").arg(f.origin);
    if (!f.rating.isEmpty())
        p += QStringLiteral("<div class=\"film-rating-average\" data-x=\"1\">\n\t\t%1%\n</div>\n")
                 .arg(f.rating);
    p += QStringLiteral("<div class=\"creators\">");
    // Each list entry holds the link target, a closing quote and '>', then the visible name. An
    // entry "path\">Name" therefore becomes <a href="path">Name</a>, and entries are joined with
    // ", ".
    const auto links = [](const QStringList& list) {
        QString s;
        for (const QString& l : list) {
            if (!s.isEmpty())
                s += QStringLiteral(", ");
            s += QStringLiteral("<a href=\"") + l + QStringLiteral("</a>");
        }
        return s;
    };
    if (!f.directors.isEmpty())
        p += QStringLiteral("<div>\n<h4>Režie:</h4>\n%1\n</div>\n").arg(links(f.directors));
    // The screenwriter block is always written, between directors and actors, so its link must not
    // end up in either list.
    p += QStringLiteral(
        "<div>\n<h4>Scénář:</h4>\n<a href=\"/tvurce/99-petr-jarchovsky/\">Petr Jarchovský</a>\n</div>\n");
    if (!f.actors.isEmpty())
        p += QStringLiteral("<div>\n<h4>Hrají:</h4>\n%1\n</div>\n").arg(links(f.actors));
    p += QStringLiteral("</div>\n");
    // The plot sits in a hidden block with inline tags and a trailing distributor note.
    // FilmPageTest expects the tags stripped and the note left out.
    if (!f.plot.isEmpty())
        p += QStringLiteral("<div class=\"plot-full hidden\">\n\n<p>\n\t\t%1\n<em class=\"span-more-small\">"
                            "(distributor)</em>\n</p></div>\n")
                 .arg(f.plot);
    // A fixed star-20 anchor comes before the one with the given classes. With "star star-80
    // active" the parsed own rating is 4, and with star-100 it is 5.
    if (!f.ownStars.isEmpty())
        p += QStringLiteral(
                 "<div class=\"my-rating\"><a class=\"star star-20\"></a><a class=\"%1\"></a></div>\n")
                 .arg(f.ownStars);
    // Only the given link is written. FilmPageTest expects a trailing "combined" to be cut from it
    // when it is read.
    if (!f.imdbAddress.isEmpty())
        p += QStringLiteral("<a href=\"%1\" class=\"button-imdb\">IMDb</a>\n").arg(f.imdbAddress);
    p += QString(2000, u' ');
    return p + QStringLiteral("</body></html>");
}

// Builds a result page with 9000 blank characters, the results heading, then one article per
// result inside the films container. Each article has a link to /film/<id>/, the title, and an
// optional info span and other-name paragraph.
QString craftedSearchPage(const QList<CraftedResult>& results)
{
    QString page = QStringLiteral("<html><head><title>Výsledky vyhledávání: x</title></head><body>");
    page += QString(9000, u' ');
    page += QStringLiteral("<h2>Výsledky vyhledávání: x</h2><div id=\"snippet--containerFilms\">");
    for (const CraftedResult& r : results) {
        page +=
            QStringLiteral("<article class=\"article\"><div class=\"article-content\"><header>"
                           "<h3 class=\"film-title-nooverflow\"><i class=\"icon\"></i><a href=\"/film/%1/\" "
                           "class=\"film-title-name\">%2</a> <span class=\"film-title-info\">")
                .arg(r.id, r.title);
        if (!r.info.isEmpty())
            page += QStringLiteral("<span class=\"info\">(%1)</span>").arg(r.info);
        page += QStringLiteral("</span></h3></header>");
        if (!r.otherName.isEmpty())
            page += QStringLiteral("<p class=\"search-name\">(%1)</p>").arg(r.otherName);
        // Every result gets the same country and genres line, followed by 300 blank characters.
        page += QStringLiteral("<p class=\"film-origins-genres\"><span class=\"info-country\">Česko</span>, "
                               "Drama / Komedie</span></p>%1</div></article>\n")
                    .arg(QString(300, u' '));
    }
    return page + QStringLiteral("</div></body></html>");
}

// The head carries an og:image naming a different photo from the one in the profile figure, so a
// reader has to take the photo from the figure. An empty photoPath writes the empty-image picture,
// and FilmLoaderTest expects no photo file for such a creator.
QString craftedCreatorPage(const QString& name, const QString& photoPath)
{
    QString p =
        QStringLiteral("<html><head><meta property=\"og:image\" "
                       "content=\"https://img/cache/resized/files/images/creator/photos/0/0/meta.jpg\">");
    p += QString(5200, u' ');
    p += QStringLiteral(
        "<div class=\"creator-profile-header\">\n\t<div class=\"creator-profile-photo\"><figure>");
    if (photoPath.isEmpty())
        p += QStringLiteral("<img src=\"//img/empty-image.svg\" class=\"empty-image\">");
    else
        p += QStringLiteral("<img src=\"//img/cache/resized/w100h132crop/files/images/creator/photos/%1\" "
                            "width=\"100\">")
                 .arg(photoPath);
    p += QStringLiteral("</figure></div>\n") + QString(80, u' ');
    return p + QStringLiteral("<h1>%1</h1></div></body></html>").arg(name);
}

// A fixed page with a title, a matching heading and two JSON script blocks, and none of the film
// markers. CliNamesTest expects it to count as a failed download when served, and as not a film
// page when read from a file.
QString craftedAntiBotPage()
{
    return QStringLiteral(
        "<!doctype html><html lang=\"cs\"><head><title>Ujišťujeme se, že nejste robot!</title>"
        "<script id=\"anubis_version\" type=\"application/json\">\"v1.21.3\"</script>"
        "<script id=\"anubis_challenge\" type=\"application/json\">{\"rules\":{\"algorithm\":"
        "\"fast\",\"difficulty\":4},\"challenge\":\"6f1c\"}</script></head><body>"
        "<h1 id=\"title\" class=\"centered-div\">Ujišťujeme se, že nejste robot!</h1>"
        "<p>Načítání...</p></body></html>");
}

// The form action is built from loginBase. QString::arg fills only the lowest-numbered marker, %1,
// so the percent-encoded service address after it stays intact.
QString craftedLoginPage(const QString& loginBase)
{
    QString p = QStringLiteral("<html><head><title>Přihlášení | ČSFD</title></head><body>");
    p += QString(3000, u' ');
    p += QStringLiteral("<form action=\"%1/login?service=https%3A%2F%2Fwww.csfd.cz%2F\" method=\"post\">"
                        "<input name=\"nick\"><input name=\"password\" type=\"password\">"
                        "<button name=\"send\">Přihlásit se</button></form></body></html>")
             .arg(loginBase);
    return p;
}

} // namespace vidorka::test
