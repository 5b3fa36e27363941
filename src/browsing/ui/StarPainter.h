#pragma once

#include <QPointF>

class QPainter;

namespace vidorka {

// The 17 x 17 own-rating star ("HVEZDICKA"), drawn red; faded it is the half-transparent
// "HVEZDICKA1". UI thread.
inline constexpr int StarSize = 17;
void paintStar(QPainter* painter, QPointF topLeft, bool faded);

} // namespace vidorka
