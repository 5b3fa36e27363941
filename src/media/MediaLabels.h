#pragma once

#include <QString>
#include <QStringList>

namespace vidorka {

// Short labels made from MediaInfo's values: "DD", "5.1", "CZ", "1080p".

// The leading whole number of a value ("6", "8 / 6", "Object Based" is 0); 0 when there is none.
int leadingNumber(const QString& value);

// Format label of an audio stream from its "Format", "Format_Profile" and
// "Format_AdditionalFeatures": the first "AC-3" becomes "DD", the first " Audio" goes, and a DTS
// with an "MA" profile is "DTS-HDMA". The library names TrueHD "MLP FBA" and reports DTS-HD MA as
// "DTS" with the feature "XLL"; both get the labels older versions gave them.
QString formatLabel(const QString& format, const QString& profile, const QString& features);
// "2.0" for 2 channels, "5.1" for 6; empty for 0.
QString channelLabel(int channels);
// "Language/String2" upper-cased, its first "CS" turned into "CZ".
QString languageCode(const QString& language);
// "DTS-HDMA", else "TrueHD", else "DTS" when among the labels; else the first label.
QString mainAudioFormat(const QStringList& labels);
// "1080p" or "720p" by width first, then by height; empty for anything else.
QString hdLabel(int width, int height);

} // namespace vidorka
