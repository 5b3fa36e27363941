#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

namespace vidorka {

struct FilmRecord;
struct MediaValues;
struct Settings;

// The options of the dialog "Přejmenovat soubory".
struct RenameOptions
{
    int byColumn = 0;                            // 0: title, 1: originalTitle
    QString colon = QStringLiteral(" - ");       // replaces ": " and ":"
    QString slash = QStringLiteral("-");         // replaces "/" and "\"
    bool renameFolder = false;                   // also the folder of an ordinary file
    QString templateText;                        // extra data after the name
    QString keep;                                // expression whose matches in the old path are kept
    QString keepSeparator = QStringLiteral(" "); // between kept texts; not kept in the settings

    static RenameOptions fromSettings(const Settings& settings);
    void toSettings(Settings& settings) const;
};

// Fixed texts of the renaming windows and messages.
namespace RenameTexts {
inline constexpr QStringView Caption = u"Přejmenování souborů";
inline constexpr QStringView NoFiles = u"Filmy neobsahují soubory.";
inline constexpr QStringView ForbiddenCharacters = u"\"*/:<>?\\|";
inline constexpr QStringView ForbiddenMessage = u"Název souboru nemůže obsahovat tyto znaky: ";
inline constexpr QStringView Command = u"Pře&jmenovat soubory";
inline constexpr QStringView DialogCaption = u"Přejmenovat soubory";
inline constexpr QStringView ByTitle = u"Podle názvu";
inline constexpr QStringView ByOriginalTitle = u"Podle originálního názvu";
inline constexpr QStringView ReplaceColon = u"Nahradit dvojtečku:";
inline constexpr QStringView ReplaceSlash = u"Nahradit lomítko:";
inline constexpr QStringView RenameFolder = u"Přejmenovat složku";
inline constexpr QStringView Template = u"Doplnit za název údaje:";
inline constexpr QStringView Keep = u"Ponechat (regulární výrazy, např.: \"..tit|..dub\"):";
inline constexpr QStringView KeepSeparator = u"Oddělovač ponechaných textů:";
inline constexpr QStringView Cancel = u"Storno";
inline constexpr QStringView Ok = u"OK";
inline constexpr QStringView ProgressCaption = u"Přejmenovávání";
inline constexpr QStringView Running = u"Probíhá přejmenovávání souborů";
inline constexpr QStringView RunningFilm = u"Probíhá přejmenovávání souborů u filmu (";
inline constexpr QStringView Abort = u"Přerušit";
inline constexpr QStringView PartCaption = u"Výběr části názvu";
inline constexpr QStringView PartLabel = u"Nahradí se výběr nebo se název vloží na začátek:";
inline constexpr QStringView Skip = u"Přeskočit";
} // namespace RenameTexts

// The placeholders the dialog lists beside the template.
extern const std::array<QStringView, 16> RenamePlaceholders;

// The forbidden-characters message: the fixed text and the nine characters.
QString forbiddenCharactersMessage();
// Whether a text of the dialog may go into a file name: none of the nine characters, no control
// characters.
bool allowedInName(const QString& text);
// Whether all four texts that go into names are allowed (both replacements, template, separator).
bool optionsAllowed(const RenameOptions& options);

// Name cleaning: '"', "*", "<", ">", "?", "|" and control characters go; "/" and "\" become the slash
// text; ": " and ":" the colon text.
QString cleanName(const QString& name, const RenameOptions& options);

// The extra data E for one file: the template expanded ("%druhy_nazev", the media placeholders,
// "%zanr", "%rok", "%delka", "%CSFD", "%IMDB", "%ponechane"), cleaned as a whole, tidied, trimmed
// of trailing " ,.-_", with a blank in front; empty when nothing is left. keep matches "%ponechane"
// in the file's old path.
QString extraData(const FilmRecord& film, const QString& oldPath, const MediaValues& media,
                  const RenameOptions& options, const QRegularExpression& keep);
// Steps of the expansion on their own: doubled " ,.-_" made single, next to brackets removed, "()"
// removed; then the trailing ones.
QString tidyExtra(QString text);

// The part-choice proposal: the longest piece of the first name, leftmost first, shorter than the
// name, found in every other name. show is false when any name is a single character (the dialog is
// then skipped and the text is empty).
struct PartProposal
{
    QString text;
    bool show = true;
};
PartProposal proposePart(const QStringList& names);

} // namespace vidorka
