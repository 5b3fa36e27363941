#pragma once

#include <QString>
#include <QStringView>
#include <optional>

class QCollator;

namespace vidorka {

// A case-insensitive collator in Czech order, whatever the machine's locale. One per thread: a
// collator must not be shared between threads.
QCollator& czechCollator();

// Where a text's first letter stands in Czech order, as a rank shared by letters that differ only by
// case or accent ("ch" counts as the letter after "h"). Texts whose ranks differ compare as their
// ranks do, whatever follows. -1 when the text does not begin with one of the plain Latin letters
// the ranks cover; such texts need the full comparison.
int leadingLetterRank(QStringView text);

// Odstranit_uvozovky: remove the quotes.
// The sort key of titles: leading "." removed, every "„" and "“" deleted.
QString Odstranit_uvozovky(const QString& text);

// A cell read as a decimal integer (blanks around it allowed); none when empty or not a number.
std::optional<int> cellNumber(QStringView cell);

} // namespace vidorka
