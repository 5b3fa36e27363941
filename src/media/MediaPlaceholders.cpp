/*
 * Fills a template's media placeholders from values already read, either for one file or merged
 * over all of a film's files. Both paths collect per-stream labels into an AudioTexts and hand it
 * to fillAudio, which replaces each audio placeholder once in a fixed order. That order matters
 * because "%jazyky" is a prefix of "%jazyky_kanaly", which is a prefix of
 * "%jazyky_kanaly_formaty". Replacing the longer names first keeps a shorter name from eating the
 * start of a longer one.
 */
#include "media/MediaPlaceholders.h"

#include "media/MediaLabels.h"

#include <algorithm>

namespace vidorka {

namespace {

QString joined(const QStringList& items)
{
    return items.join(u' ');
}

void appendOnce(QStringList& items, const QString& item)
{
    if (!items.contains(item))
        items.append(item);
}

// Sorted without regard to case, each item once.
QStringList sortedOnce(QStringList items)
{
    // stable_sort keeps items that differ only in case in their input order. appendOnce compares
    // with case, so "cz" and "CZ" both stay.
    std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    QStringList once;
    for (const QString& item : items)
        appendOnce(once, item);
    return once;
}

QStringList czSk(const QStringList& codes)
{
    QStringList found;
    // Yields CZ and SK in this fixed order, whatever their order in codes; e.g. {"SK", "EN", "CZ"}
    // joins to "CZ SK".
    for (const char16_t* code : {u"CZ", u"SK"}) {
        if (codes.contains(QStringView(code)))
            found.append(QString::fromUtf16(code));
    }
    return found;
}

QString languageChannels(const AudioStreamValues& s)
{
    // No separator: "CZ" with 6 channels gives "CZ5.1", and 0 channels adds nothing.
    return s.language + channelLabel(s.channels);
}

QString languageChannelsFormat(const AudioStreamValues& s)
{
    return languageChannels(s) + s.format;
}

// The values of the audio placeholders, in their order of replacement.
struct AudioTexts
{
    QString format, channels, languagesChannelsFormats, languagesChannels, languages, czSk;
};

void fillAudio(QString& text, const AudioTexts& a)
{
    replaceFirst(text, MediaPlaceholder::AudioFormat, a.format);
    replaceFirst(text, MediaPlaceholder::AudioChannels, a.channels);
    replaceFirst(text, MediaPlaceholder::LanguagesChannelsFormats, a.languagesChannelsFormats);
    replaceFirst(text, MediaPlaceholder::LanguagesChannels, a.languagesChannels);
    replaceFirst(text, MediaPlaceholder::Languages, a.languages);
    // Only %CZ_SK matches in any case; the other audio names must match exactly.
    replaceFirst(text, MediaPlaceholder::CzSk, a.czSk, Qt::CaseInsensitive);
}

} // namespace

void replaceFirst(QString& text, QStringView placeholder, const QString& value, Qt::CaseSensitivity cs)
{
    // Later copies of the placeholder stay in the text, and an absent placeholder leaves it
    // unchanged.
    const qsizetype at = text.indexOf(placeholder, 0, cs);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
}

QString fillFilePlaceholders(QString text, const MediaValues& file)
{
    replaceFirst(text, MediaPlaceholder::Hd, hdLabel(file.width, file.height), Qt::CaseInsensitive);
    // Width and height are printed even when 0, unlike in the film variant.
    replaceFirst(text, MediaPlaceholder::Width, QString::number(file.width));
    replaceFirst(text, MediaPlaceholder::Height, QString::number(file.height));
    AudioTexts a;
    QStringList formats, withFormats, withChannels, languages;
    // Unlike the film variant, the per-stream lists keep stream order and duplicates; only
    // languages are made unique.
    for (const AudioStreamValues& s : file.audio) {
        formats.append(s.format);
        withFormats.append(languageChannelsFormat(s));
        withChannels.append(languageChannels(s));
        // A stream without a language adds nothing but a stray blank.
        if (!s.language.isEmpty())
            appendOnce(languages, s.language);
    }
    a.format = mainAudioFormat(formats);
    // Channels come from the first stream only; with no streams the placeholder becomes empty.
    a.channels = file.audio.isEmpty() ? QString() : channelLabel(file.audio.constFirst().channels);
    a.languagesChannelsFormats = joined(withFormats);
    a.languagesChannels = joined(withChannels);
    a.languages = joined(languages);
    a.czSk = joined(czSk(languages));
    fillAudio(text, a);
    return text;
}

QString fillFilmPlaceholders(QString text, const QList<MediaValues>& files)
{
    int width = 0, height = 0, firstStreamChannels = 0;
    bool anyAudio = false;
    QStringList formats, withFormats, withChannels, languages;
    for (const MediaValues& file : files) {
        // Width and height are maxima taken separately, so they may come from different files.
        width = std::max(width, file.width);
        height = std::max(height, file.height);
        if (!file.audio.isEmpty()) {
            anyAudio = true;
            // Takes the maximum over each file's first stream; e.g. first streams of 2 and 6
            // channels give "5.1".
            firstStreamChannels = std::max(firstStreamChannels, file.audio.constFirst().channels);
        }
        for (const AudioStreamValues& s : file.audio) {
            formats.append(s.format);
            withFormats.append(languageChannelsFormat(s));
            withChannels.append(languageChannels(s));
            if (!s.language.isEmpty())
                languages.append(s.language);
        }
    }
    replaceFirst(text, MediaPlaceholder::Hd, hdLabel(width, height), Qt::CaseInsensitive);
    replaceFirst(text, MediaPlaceholder::Width, width < 1 ? QString() : QString::number(width),
                 Qt::CaseInsensitive);
    replaceFirst(text, MediaPlaceholder::Height, height < 1 ? QString() : QString::number(height),
                 Qt::CaseInsensitive);
    AudioTexts a;
    // Without any stream, format and channels stay empty.
    if (anyAudio) {
        a.format = mainAudioFormat(formats);
        a.channels = channelLabel(firstStreamChannels);
    }
    a.languagesChannelsFormats = joined(sortedOnce(withFormats));
    a.languagesChannels = joined(sortedOnce(withChannels));
    const QStringList languagesOnce = sortedOnce(languages);
    a.languages = joined(languagesOnce);
    a.czSk = joined(czSk(languagesOnce));
    fillAudio(text, a);
    return text;
}

} // namespace vidorka
