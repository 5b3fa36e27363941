// The values MediaInfo reports for a file, as the program turns them into labels and fills the
// renaming and export placeholders with them. Lines of the input: a template, the width, the
// height, then five per audio stream (format, profile, additional features, channels, language).
#include "media/MediaLabels.h"
#include "media/MediaPlaceholders.h"
#include "media/MediaValues.h"

#include <algorithm>
#include <cstdint>

using namespace vidorka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines =
        QString::fromUtf8(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))).split(u'\n');
    const auto line = [&](qsizetype i) {
        return i < lines.size() ? lines[i] : QString();
    };
    const QString templateText = line(0);
    fileNeeds(templateText);
    filmNeeds(templateText);

    MediaValues values;
    values.width = leadingNumber(line(1));
    values.height = leadingNumber(line(2));
    hdLabel(values.width, values.height);
    QStringList labels;
    for (qsizetype at = 3; at + 4 < lines.size(); at += 5) {
        AudioStreamValues stream;
        stream.format = formatLabel(line(at), line(at + 1), line(at + 2));
        stream.channels = leadingNumber(line(at + 3));
        stream.language = languageCode(line(at + 4));
        channelLabel(stream.channels);
        labels.append(stream.format);
        values.audio.append(stream);
    }
    values.audioCount = int(values.audio.size());
    mainAudioFormat(labels);

    fillFilePlaceholders(templateText, values);
    MediaValues second = values;
    second.width /= 2;
    std::reverse(second.audio.begin(), second.audio.end());
    fillFilmPlaceholders(templateText, {values, second, {}});
    return 0;
}
