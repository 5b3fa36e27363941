#pragma once

#include "output/Templates.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vidorka {

class Prompter;

// Captions of the template windows.
namespace TemplateWindowTexts {
inline constexpr char16_t OpenCaption[] = u"Otevřít šablonu pro filmy kopírované do schránky";
inline constexpr char16_t NameCaption[] = u"Název šablony";
inline constexpr char16_t Open[] = u"Otevřít";
inline constexpr char16_t Close[] = u"Zavřít";
inline constexpr char16_t Delete[] = u"Smazat";
inline constexpr char16_t Cancel[] = u"Storno";
inline constexpr char16_t Ok[] = u"OK";
} // namespace TemplateWindowTexts

// The state of the window "Otevřít šablonu pro filmy kopírované do schránky": the listed names,
// the selected one, what its buttons read and allow, opening and deleting. Widget-free; UI thread.
class TemplateChoice final
{
public:
    explicit TemplateChoice(QString dataDir) : m_dataDir(std::move(dataDir)) {}

    // On showing: lists the templates and selects the first.
    void refresh();

    const QStringList& names() const { return m_names; }
    int current() const { return m_current; }
    void select(int index);

    bool hasNames() const { return !m_names.isEmpty(); }
    // The list, the preview and "Smazat" work only with names; the second button then opens.
    QString secondButtonCaption() const;
    // The film template of the selected name; empty without one (or when it cannot be read).
    RichDocument preview() const;

    // "Otevřít": the selected pair, its name becoming sablona. Nothing when there is no name to
    // open ("Zavřít" only closes) or its files cannot be read (sablona then stays as it was).
    std::optional<TemplatePair> open(QString& sablona) const;

    // "Smazat": asks, deletes the film template file and drops the name, selecting the first left.
    // Returns whether it was deleted.
    bool deleteCurrent(Prompter& prompter);

private:
    QString m_dataDir;
    QStringList m_names;
    int m_current = -1;
};

// The window "Název šablony": "OK" only for a name that can be a template's (a plain file name).
bool templateNameAccepted(const QString& name);
// Whether the window closes after OK: not when the user declined to overwrite, nor when the files
// could not be written (the editors still hold the template, so another name can be tried).
bool nameWindowClosesAfter(TemplateSave result);

} // namespace vidorka
