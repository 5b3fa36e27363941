#pragma once

#include <QString>

namespace vidorka::test {

// Small real media files made by ffmpeg once per test program, in a temporary folder:
//   "Pelíšky ěščř.mkv"  1920x1080, AC-3 5.1 Czech + AAC 2.0 English
//   "mp4/Film.mp4"      1280x720, AC-3 2.0 Slovak
//   "hd/Lossless.mkv"   720x576, TrueHD 5.1 Slovak + DTS 5.1 German
//   "DVD/VIDEO_TS/VTS_01_1.VOB" and a VIDEO_TS.IFO beside it: 720x576 MPEG-2, AC-3 2.0
//   "BD/BDMV/STREAM/00000.m2ts" 1920x1080 AC-3 5.1, "00001.m2ts" 1280x720 AC-3 2.0
// A failure to make them fails the calling test.
struct MediaFixtures
{
    QString folder;
    QString mkv, mp4, lossless, vob, ifo, bdmv, m2tsFirst, m2tsSecond;
};

const MediaFixtures& mediaFixtures();

} // namespace vidorka::test
