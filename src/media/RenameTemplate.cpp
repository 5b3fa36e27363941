/*
 * Turns the rename dialog's options into text for new file names. It copies the options to and
 * from the settings, checks dialog texts against the nine forbidden characters and control
 * characters, and cleans a film name so it can serve as a file name. It also expands the
 * extra-data template and proposes the shared part of several file names for the part choice.
 * extraData fills the placeholders first and only then passes the whole text through cleanName and
 * tidyExtra, so separators from film values cannot reach the name. proposePart works on the names
 * alone and uses none of the other functions.
 */
#include "media/RenameTemplate.h"

#include "core/FilmList.h"
#include "core/Settings.h"
#include "media/MediaPlaceholders.h"

namespace vidorka {

const std::array<QStringView, 16> RenamePlaceholders = {u"%druhy_nazev",
                                                        u"%HD",
                                                        u"%sirka",
                                                        u"%vyska",
                                                        u"%audio_format",
                                                        u"%audio_kanaly",
                                                        u"%jazyky",
                                                        u"%jazyky_kanaly",
                                                        u"%jazyky_kanaly_formaty",
                                                        u"%CZ_SK",
                                                        u"%zanr",
                                                        u"%rok",
                                                        u"%delka",
                                                        u"%CSFD",
                                                        u"%IMDB",
                                                        u"%ponechane"};

RenameOptions RenameOptions::fromSettings(const Settings& settings)
{
    RenameOptions o;
    // Any stored value other than 1 falls back to 0, so the name is taken from the title.
    o.byColumn = settings.prejmenovat_podle_nazvu == 1 ? 1 : 0;
    o.colon = settings.nahradit_dvojtecku;
    o.slash = settings.nahradit_lomitko;
    o.renameFolder = settings.prejmenovat_slozku;
    o.templateText = settings.prejmenovani_udaje;
    o.keep = settings.prejmenovani_ponechat;
    return o;
}

void RenameOptions::toSettings(Settings& settings) const
{
    // keepSeparator is not written, so fromSettings always leaves it at its default single blank.
    settings.prejmenovat_podle_nazvu = byColumn;
    settings.nahradit_dvojtecku = colon;
    settings.nahradit_lomitko = slash;
    settings.prejmenovat_slozku = renameFolder;
    settings.prejmenovani_udaje = templateText;
    settings.prejmenovani_ponechat = keep;
}

QString forbiddenCharactersMessage()
{
    return RenameTexts::ForbiddenMessage.toString() + RenameTexts::ForbiddenCharacters.toString();
}

bool allowedInName(const QString& text)
{
    for (QChar c : text) {
        // The category test also rejects characters the fixed list lacks, such as a tab or a
        // newline.
        if (RenameTexts::ForbiddenCharacters.contains(c) || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool optionsAllowed(const RenameOptions& options)
{
    return allowedInName(options.colon) && allowedInName(options.slash) &&
           allowedInName(options.templateText) && allowedInName(options.keepSeparator);
}

QString cleanName(const QString& name, const RenameOptions& options)
{
    QString s = name;
    // A control character has no business in a file name and some tools choke on it.
    s.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    s.remove(u'"');
    s.remove(u'*');
    s.replace(u'/', options.slash);
    // ": " is replaced before ":" so that "Alien: Covenant" with the colon text " - " becomes
    // "Alien - Covenant"; a bare ":" pass first would leave "Alien -  Covenant" with two blanks.
    s.replace(QStringLiteral(": "), options.colon);
    s.replace(u':', options.colon);
    s.remove(u'<');
    s.remove(u'>');
    s.remove(u'?');
    s.replace(u'\\', options.slash);
    s.remove(u'|');
    return s;
}

// For example, "HD,, (1080p ) -": the blank pass turns " )" into ")", the comma pass turns ",,"
// into ",", and the trailing " -" is cut, giving "HD, (1080p)".
QString tidyExtra(QString text)
{
    for (QChar c : {u' ', u',', u'.', u'-', u'_'}) {
        text.replace(QString(2, c), QString(c));
        text.replace(QString(u'(') + c, QStringLiteral("("));
        text.replace(QString(c) + u')', QStringLiteral(")"));
    }
    // This runs after the separators next to brackets are dropped, so "( - )" becomes "(- )", then
    // "(-)", then "()" and vanishes.
    text.remove(QStringLiteral("()"));
    qsizetype end = text.size();
    // Only trailing separators are cut; leading ones stay.
    while (end > 0 && QStringView(u" ,.-_").contains(text[end - 1]))
        --end;
    text.truncate(end);
    return text;
}

QString extraData(const FilmRecord& film, const QString& oldPath, const MediaValues& media,
                  const RenameOptions& options, const QRegularExpression& keep)
{
    if (options.templateText.isEmpty())
        return {};
    QString text = options.templateText;
    // %druhy_nazev takes the column the name is not built from: the title when renaming by
    // original title, else the original title.
    const int otherColumn = options.byColumn == 1 ? Col::Title : Col::OriginalTitle;
    replaceFirst(text, u"%druhy_nazev", cleanName(film[otherColumn], options));
    text = fillFilePlaceholders(text, media);
    replaceFirst(text, u"%zanr", film[Col::Genres]);
    replaceFirst(text, u"%rok", film[Col::Year]);
    replaceFirst(text, u"%delka", film[Col::Length]);
    replaceFirst(text, u"%CSFD", film[Col::CsfdRating] + u'%');
    replaceFirst(text, u"%IMDB", film[Col::ImdbRating] + u'%');
    // The old path is matched only when the template uses the placeholder.
    if (text.contains(u"%ponechane")) {
        QStringList kept;
        // With an empty or invalid expression nothing is kept, and the placeholder becomes empty.
        if (!options.keep.isEmpty() && keep.isValid()) {
            for (auto it = keep.globalMatch(oldPath); it.hasNext();) {
                const QString piece = it.next().captured(0);
                // Empty matches are dropped, so an expression that can match nothing adds no stray
                // separators.
                if (!piece.isEmpty())
                    kept.append(piece);
            }
        }
        replaceFirst(text, u"%ponechane", kept.join(options.keepSeparator));
    }
    // Cleaned as a whole: no film value, label or kept text may put a separator into the name.
    text = tidyExtra(cleanName(text, options));
    // The leading blank lets the caller append the result straight after the name; an empty result
    // adds nothing.
    return text.isEmpty() ? QString() : u' ' + text;
}

PartProposal proposePart(const QStringList& names)
{
    // A one-character name anywhere wins over every other case, even when other names are empty.
    for (const QString& name : names) {
        if (name.size() == 1)
            return {QString(), false};
    }
    if (names.isEmpty())
        return {};
    const QString& first = names.constFirst();
    // Longer pieces are tried first and, within one length, the leftmost first. For "Film.CD1" and
    // "Film.CD2", length 7 at offset 0 gives "Film.CD", found in the second name. With one name,
    // the other-name loop never runs, so "Movie" yields "Movi". An empty first name skips the loop
    // and gives empty text with show true.
    for (qsizetype length = first.size() - 1; length > 0; --length) {
        for (qsizetype from = 0; from + length <= first.size(); ++from) {
            const QStringView piece = QStringView(first).mid(from, length);
            bool everywhere = true;
            for (qsizetype i = 1; i < names.size() && everywhere; ++i)
                everywhere = names[i].contains(piece);
            if (everywhere)
                return {piece.toString(), true};
        }
    }
    return {};
}

} // namespace vidorka
