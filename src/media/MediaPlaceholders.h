#pragma once

#include "media/MediaValues.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>

namespace vidorka {

namespace MediaPlaceholder {
inline constexpr QStringView Hd = u"%HD";
inline constexpr QStringView Width = u"%sirka";
inline constexpr QStringView Height = u"%vyska";
inline constexpr QStringView AudioFormat = u"%audio_format";
inline constexpr QStringView AudioChannels = u"%audio_kanaly";
inline constexpr QStringView LanguagesChannelsFormats = u"%jazyky_kanaly_formaty";
inline constexpr QStringView LanguagesChannels = u"%jazyky_kanaly";
inline constexpr QStringView Languages = u"%jazyky";
inline constexpr QStringView CzSk = u"%CZ_SK";
} // namespace MediaPlaceholder

// The placeholders filled from audio streams.
inline constexpr std::array<QStringView, 6> AudioPlaceholders = {MediaPlaceholder::AudioFormat,
                                                                 MediaPlaceholder::AudioChannels,
                                                                 MediaPlaceholder::LanguagesChannelsFormats,
                                                                 MediaPlaceholder::LanguagesChannels,
                                                                 MediaPlaceholder::Languages,
                                                                 MediaPlaceholder::CzSk};

// Replaces the first occurrence of placeholder in text by value.
void replaceFirst(QString& text, QStringView placeholder, const QString& value,
                  Qt::CaseSensitivity cs = Qt::CaseSensitive);

// The media placeholders of one file (renaming), each at its first occurrence, in this order: "%HD",
// "%sirka", "%vyska", "%audio_format", "%audio_kanaly", "%jazyky_kanaly_formaty", "%jazyky_kanaly",
// "%jazyky", "%CZ_SK". "%HD" and "%CZ_SK" match in any case.
QString fillFilePlaceholders(QString text, const MediaValues& file);
// The same for a film (export and print): largest picture over its files, lists over all files
// sorted without regard to case, each item once. "%sirka" and "%vyska" also match in any case.
QString fillFilmPlaceholders(QString text, const QList<MediaValues>& files);

} // namespace vidorka
