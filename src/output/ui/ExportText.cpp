#include "output/ui/ExportPrinting.h"

#include <QFontMetricsF>
#include <QImage>
#include <QtMath>

namespace vidorka {

int measureExportText(const QString& text)
{
    static const QFontMetricsF metrics = [] {
        QFont font(QStringLiteral("Arial")); // Liberation Sans through the fontconfig alias
        font.setPointSizeF(7);
        QImage page(1, 1, QImage::Format_ARGB32);
        page.setDotsPerMeterX(3780); // 96 dpi, as the web view lays out
        page.setDotsPerMeterY(3780);
        return QFontMetricsF(font, &page);
    }();
    return qCeil(metrics.boundingRect(QRectF(0, 0, 660, 1e9), Qt::TextWordWrap, text).height());
}

} // namespace vidorka
