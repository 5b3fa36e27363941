#pragma once

#include <QString>
#include <QStringList>

namespace vidorka {

// Procistit_nazev: clean the title.
// The search text of a derived title: release tags removed, dots turned into blanks, trimmed.
void Procistit_nazev(QString& title);
QString cleanedTitle(QString title);

// How much of the two titles is the same, 0 to 1: the characters they share (each counted as
// often as it occurs in both, order disregarded) over the length of the longer one.
double Shoda(const QString& a, const QString& b);

// The proposal of the chooser "Výběr části názvu": the longest part of the first name found in
// every other name. The window is not shown when a name is one character long.
struct CommonPart
{
    QString part;
    bool shown = true;
};
CommonPart commonPartProposal(const QStringList& names);

} // namespace vidorka
