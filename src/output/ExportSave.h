#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vidorka {

class FileChooser;
class Prompter;

// Fixed texts of saving and printing the export.
namespace ExportSaveTexts {
inline constexpr char16_t Filter[] = u"htm|*.htm";
inline constexpr char16_t OverwriteCaption[] = u"Přepis souboru";
inline constexpr char16_t OverwriteText[] = u"Chcete soubor přepsat?";
inline constexpr char16_t FailedCaption[] = u"Export seznamu";
inline constexpr char16_t FailedText[] = u"Nepodařilo se exportovat seznam. Přejete si to zkusit znovu?";
inline constexpr char16_t PartSeparator[] = u"&b";
inline constexpr char16_t DefaultFooterCentre[] = u"&p / &P";
} // namespace ExportSaveTexts

// Ulozit_export ("Uložit" of "Export / Tisk"): the save dialog in the data folder with the list's
// name; a chosen ".htm" ending is not doubled; the overwrite question; the generated page copied
// there, the posters it links in a folder beside it ("NAME_soubory"), a failure asking to retry
// with the dialog again. Returns the written path, or nothing
// when the user cancelled or declined. UI thread.
std::optional<QString> Ulozit_export(FileChooser& chooser, Prompter& prompter, const QString& dataDir,
                                     const QString& listPath, const QString& pagePath);

// The "Další údaje" fragment ("další údaje.htm" in the data folder, UTF-8): read when its window
// is created, the file created empty when missing; written when the program closes, replaced only
// by a complete new file.
QString readExtraData(const QString& dataDir);
bool writeExtraData(const QString& dataDir, const QString& fragment);

// A page header or footer: its three parts joined by "&b".
QString joinHeaderParts(const QString& left, const QString& centre, const QString& right);
// The three parts of a joined header ("&b" separates them; missing parts are empty) with "&p" and
// "&P" replaced by the page number and the page count.
QStringList headerPartsForPage(const QString& joined, int page, int pageCount);

} // namespace vidorka
