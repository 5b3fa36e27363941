/*
 * Draws a five-pointed red star into a StarSize square at topLeft, at half opacity when faded.
 */
#include "browsing/ui/StarPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vidorka {

void paintStar(QPainter* painter, QPointF topLeft, bool faded)
{
    QPainterPath path;
    const QPointF centre = topLeft + QPointF(StarSize / 2.0, StarSize / 2.0 + 0.5);
    // The ten vertices alternate between the outer radius 8.5 and the inner radius 17 / 4.6 ≈ 3.7.
    // They step 36 degrees from straight up, so i = 0 is the top point.
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? StarSize / 2.0 : StarSize / 4.6;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF p = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    // save() and restore() put back the caller's antialiasing and opacity.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(faded ? 0.5 : 1.0);
    painter->fillPath(path, QColor(220, 0, 0));
    painter->restore();
}

} // namespace vidorka
