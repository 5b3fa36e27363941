#pragma once

#include <QList>
#include <QString>

namespace vidorka {

// One row of the "Média" window: a media file of the film and the library's report on it.
struct MediaReport
{
    QString path;
    QString report;
};

// The media files of a files cell with their reports, in entry order: a Blu-ray entry by the first
// ".m2ts" of its "STREAM" folder, entries that name no existing file left out. One library instance
// serves the whole listing.
QList<MediaReport> mediaReports(const QString& files);

// Fixed texts of the media window.
namespace MediaTexts {
inline constexpr QStringView Caption = u"Média";
inline constexpr QStringView NoMedia = u"Není k dispozici žádné médium.";
inline constexpr QStringView Close = u"Zavřít";
inline constexpr QStringView MenuItem = u"&Média tohoto filmu";
} // namespace MediaTexts

} // namespace vidorka
