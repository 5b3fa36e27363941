/*
 * Pure helpers that turn media values into short labels for codecs, channel layouts, languages and
 * HD sizes.
 */
#include "media/MediaLabels.h"

namespace vidorka {

int leadingNumber(const QString& value)
{
    const QString trimmed = value.trimmed();
    qsizetype digits = 0;
    // Only ASCII digits count: "  6 ch" gives 6 and "x6" gives 0.
    while (digits < trimmed.size() && trimmed[digits].isDigit() && trimmed[digits].unicode() < 128)
        ++digits;
    // Nine digits at most: no channel count or picture size comes near, and it cannot overflow.
    return int(trimmed.left(qMin<qsizetype>(digits, 9)).toInt());
}

QString formatLabel(const QString& format, const QString& profile, const QString& features)
{
    if (format == u"MLP FBA")
        return QStringLiteral("TrueHD");
    QString label = format;
    // Only the first match is replaced, so "E-AC-3" becomes "E-DD".
    const qsizetype ac3 = label.indexOf(u"AC-3");
    if (ac3 >= 0)
        label.replace(ac3, 4, QStringLiteral("DD"));
    const qsizetype audio = label.indexOf(u" Audio");
    if (audio >= 0)
        label.remove(audio, 6);
    if (label == u"DTS" &&
        (profile.startsWith(u"MA") || features.split(u' ', Qt::SkipEmptyParts).contains(u"XLL")))
        return QStringLiteral("DTS-HDMA");
    return label;
}

QString channelLabel(int channels)
{
    if (channels <= 0)
        return {};
    if (channels <= 5)
        return QString::number(channels) + QStringLiteral(".0");
    // Above five channels the last one counts as ".1": 6 gives "5.1" and 8 gives "7.1", while 2
    // gives "2.0".
    return QString::number(channels - 1) + QStringLiteral(".1");
}

QString languageCode(const QString& language)
{
    QString code = language.toUpper();
    // "cs" becomes "CZ"; only the first match changes.
    const qsizetype cs = code.indexOf(u"CS");
    if (cs >= 0)
        code.replace(cs, 2, QStringLiteral("CZ"));
    return code;
}

QString mainAudioFormat(const QStringList& labels)
{
    // The first of these that is present wins, in this order; otherwise the first label is
    // returned, or an empty string when there are no labels.
    for (const char16_t* preferred : {u"DTS-HDMA", u"TrueHD", u"DTS"}) {
        if (labels.contains(QStringView(preferred)))
            return QString::fromUtf16(preferred);
    }
    return labels.value(0);
}

QString hdLabel(int width, int height)
{
    // Width decides before height, so 1920x800 gives "1080p".
    if (width == 1920)
        return QStringLiteral("1080p");
    if (width == 1280)
        return QStringLiteral("720p");
    if (height == 1080)
        return QStringLiteral("1080p");
    if (height == 720)
        return QStringLiteral("720p");
    return {};
}

} // namespace vidorka
