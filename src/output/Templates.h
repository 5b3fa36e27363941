#pragma once

#include "output/RichText.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vidorka {

class Prompter;

// Named clipboard templates in the data folder: NAME.rtf (film template) and
// NAME-oddělovač.rtf (separator); a name counts only when both files exist. UI thread.
namespace TemplateTexts {
inline constexpr char16_t DefaultName[] = u"schránka";
inline constexpr char16_t SeparatorSuffix[] = u"-oddělovač";
inline constexpr char16_t OverwriteCaption[] = u"Přepis šablony";
inline constexpr char16_t OverwriteText[] = u"Chcete šablonu přepsat?";
inline constexpr char16_t SaveFailedCaption[] = u"Uložení šablony";
inline constexpr char16_t SaveFailedText[] = u"Nepodařilo se uložit šablonu. Přejete si to zkusit znovu?";
inline constexpr char16_t DeleteCaption[] = u"Smazání šablony";
inline constexpr char16_t DeleteText[] = u"Opravdu si přejete šablonu smazat?";
} // namespace TemplateTexts

struct TemplatePair
{
    RichDocument film;
    RichDocument separator;
};

// "%nazev" in Calibri 11 pt without a line break after it.
RichDocument defaultFilmTemplate();

// A template name is a plain file name: not empty, no separators, "..", control characters or
// "-oddělovač" (a name like "../x" would write outside the data folder).
bool isPlainTemplateName(const QString& name);

QString filmTemplatePath(const QString& dataDir, const QString& name);
QString separatorTemplatePath(const QString& dataDir, const QString& name);

// Both files of a valid name read; empty when one is missing or is not RTF.
std::optional<TemplatePair> loadTemplate(const QString& dataDir, const QString& name);

// The names the opening window lists, in directory order.
QStringList listTemplates(const QString& dataDir);

// Writes both files, each replaced only by a complete new one.
bool writeTemplate(const QString& dataDir, const QString& name, const TemplatePair& pair);

// Deletes the film template file (the separator stays, so the name no longer counts).
bool deleteTemplate(const QString& dataDir, const QString& name);

// When the settings dialog is created: saves the default pair as "schránka" when "schránka.rtf"
// is missing, then loads the pair named by sablona; without it the editors get the default pair
// and sablona becomes "schránka".
TemplatePair prepareTemplates(const QString& dataDir, QString& sablona);

enum class TemplateSave
{
    Saved,
    Kept,    // the user declined to overwrite: the name window stays open
    GaveUp,  // writing failed and the user declined to retry
    BadName, // not a plain name: nothing was written
};

// "OK" of the template name window: the overwrite question, both files written with the retry
// question, and on success the name becomes sablona.
TemplateSave saveTemplateAs(const QString& dataDir, const QString& name, const TemplatePair& pair,
                            Prompter& prompter, QString& sablona);

// "Smazat" of the opening window: asks, then deletes; returns whether the file is gone.
bool askAndDeleteTemplate(const QString& dataDir, const QString& name, Prompter& prompter);

} // namespace vidorka
