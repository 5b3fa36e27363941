/*
 * Holds the fixed Czech texts of the add dialog and of the "Vynechané soubory" window as
 * compile-time QStringView constants, so the dialog code reads no translation tables. The films
 * and series variants come in pairs, and the dialog's captions choose between them.
 */
#pragma once

#include <QStringView>

// The fixed texts of the add dialog and of "Vynechané soubory".
namespace vidorka::AddTexts {

inline constexpr QStringView Caption = u"Přidat";
inline constexpr QStringView FileColumn = u"Soubor";
inline constexpr QStringView MatchColumn = u"Nalezený film";
inline constexpr QStringView NameFilter = u"Filtr pro název souboru/složky:";
inline constexpr QStringView Extensions = u"Koncovky (oddělené čárkami):";
inline constexpr QStringView FolderFilms = u"Filmy můžete přidat z umístění nebo vyhledáním níže:";
// The series counterpart of FolderFilms. ResultsFilms and ResultsSeries pair up the same way.
inline constexpr QStringView FolderSeries = u"Seriál můžete přidat z umístění nebo vyhledáním níže:";
inline constexpr QStringView TableFilms = u"Zde můžete zkontrolovat, zda filmy odpovídají souborům/složkám:";
// Differs from TableFilms only in naming files alone, without folders.
inline constexpr QStringView TableFilmsAfterSeries =
    u"Zde můžete zkontrolovat, zda filmy odpovídají souborům:";
inline constexpr QStringView TableSeries = u"Zde můžete zkontrolovat, zda seriál odpovídá souborům:";
inline constexpr QStringView ResultsFilms = u"Nalezené filmy:";
inline constexpr QStringView ResultsSeries = u"Nalezené seriály:";
// Shown in the result panel in place of four empty choices when a searched row found nothing.
inline constexpr QStringView NothingFound = u"nic nenalezeno";
inline constexpr QStringView Choose = u"Vybrat";
inline constexpr QStringView ChooseTitle = u"Vybrat umístění";
inline constexpr QStringView Scan = u"Prohledat";
inline constexpr QStringView ByFolderName = u"Filmy hledat podle názvu složky";
inline constexpr QStringView Remove = u"Odebrat";
inline constexpr QStringView Search = u"Vyhledat";
inline constexpr QStringView More = u"Další výsledky";
inline constexpr QStringView Series = u"Seriál";
inline constexpr QStringView Close = u"Zavřít";
inline constexpr QStringView Add = u"Přidat";
inline constexpr QStringView CloseAndAdd = u"Zavřít a přidat";
inline constexpr QStringView IgnoreRemoved = u"Ignorovat odebrané";
inline constexpr QStringView TitleFromFile = u"Název podle souboru";

inline constexpr QStringView ScanCaption = u"Prohledávání složky";
inline constexpr QStringView NoFolder = u"Daná složka neexistuje.";
inline constexpr QStringView AddingCaption = u"Přidání souborů";
inline constexpr QStringView FilmsOrSeries = u"Jsou vložené soubory filmy nebo seriál?";
// The "&" marks the button's shortcut letter, following the Qt convention for mnemonics.
inline constexpr QStringView Films = u"&Filmy";
inline constexpr QStringView SeriesButton = u"&Seriál";
inline constexpr QStringView Cancel = u"Sto&rno";
// Ends in ": " so that further text can follow directly. SeveralListed is the plural form.
inline constexpr QStringView OneListed = u"Soubor se již v seznamu vyskytuje u filmu: ";
inline constexpr QStringView SeveralListed = u"Soubory se již v seznamu vyskytují u filmu: ";
// ListedAndIgnored is the variant for when some files are also on the ignore list.
inline constexpr QStringView ListedMore = u"Soubory se již v seznamu vyskytují. Přejete si zjistit více?";
inline constexpr QStringView ListedAndIgnored =
    u"Některé soubory se již v seznamu vyskytují, některé jsou ignorovány. Přejete si zjistit více?";

inline constexpr QStringView SkippedCaption = u"Vynechané soubory";
// The reason shown in "Vynechané soubory" for a file that a film already has or that is ignored.
inline constexpr QStringView SkippedFilm = u"Přiřazen u filmu či ignorován";

} // namespace vidorka::AddTexts
