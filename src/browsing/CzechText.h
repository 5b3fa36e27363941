#pragma once

#include <QString>
#include <QStringView>
#include <optional>

class QCollator;

namespace vidorka {

// A case-insensitive collator in Czech order, whatever the machine's locale. One per thread: a
// collator must not be shared between threads.
QCollator& czechCollator();

// The sort key of titles: leading "." removed, every "„" and "“" deleted.
QString Odstranit_uvozovky(const QString& text);

// A cell read as a decimal integer (blanks around it allowed); none when empty or not a number.
std::optional<int> cellNumber(QStringView cell);

} // namespace vidorka
