/*
 * Turns a double into plain decimal text: non-finite values give empty text, zero gives "0", and
 * Qt's shortest round-trip form is kept unless it holds an exponent, which is then removed by
 * moving the decimal point.
 */
#include "core/xls/NumberText.h"

#include <QLocale>
#include <cmath>

namespace vidorka::xls {

QString numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0"); // also -0
    const QString shortest = QString::number(value, 'g', QLocale::FloatingPointShortest);
    const qsizetype e = shortest.indexOf(u'e');
    if (e < 0)
        return shortest;

    // Expand "d.ddde±x" to plain decimal.
    const bool negative = shortest.startsWith(u'-');
    const QStringView mantissa = QStringView(shortest).mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    const int exponent = QStringView(shortest).mid(e + 1).toInt();
    QString digits;
    qsizetype point = mantissa.size();
    for (qsizetype i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] == u'.')
            point = i;
        else
            digits += mantissa[i];
    }
    // pointAt is where the point falls among the digits. For 1.5e-07 the digits are "15" and
    // pointAt is 1-7=-6, giving "0.00000015". For 1.25e+21 pointAt is 22, so nineteen zeros follow
    // "125".
    const qsizetype pointAt = point + exponent;
    QString text;
    if (negative)
        text += u'-';
    if (pointAt <= 0) {
        text += QStringLiteral("0.");
        text += QString(-pointAt, u'0');
        text += digits;
    } else if (pointAt >= digits.size()) {
        text += digits;
        text += QString(pointAt - digits.size(), u'0');
    } else {
        text += QStringView(digits).left(pointAt);
        text += u'.';
        text += QStringView(digits).mid(pointAt);
    }
    return text;
}

} // namespace vidorka::xls
