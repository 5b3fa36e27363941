#pragma once

#include <QString>
#include <QStringView>

namespace vidorka {

// The native separator of the paths that scans produce and file entries hold.
inline constexpr QChar PathSeparator = u'/';

// The default extension set: lower case, each with its dot, joined by ";".
inline constexpr QStringView DefaultVideoExtensions =
    u".3g2;.3gp;.amv;.asf;.avi;.dat;.dif;.divx;.dv;.f4v;.flv;.ifo;.iso;.m2ts;.m4v;.mjpg;.mjpeg;.mkv;.mod;"
    u".mov;.mp4;.mpeg;.mpg;.mpv;.mts;.mtv;.ogm;.ogv;.qt;.rm;.rmvb;.swf;.tod;.tp;.trp;.ts;.vob;.webm;.wmv;"
    u".xvid";

// The filter of the dialogs that pick one video file: a description, "|", patterns joined by ";".
// It offers a Blu-ray by its "index.bdmv" and, unlike the extension set, leaves m4v files out.
inline constexpr QStringView VideoFileFilter =
    u"video formáty|*.3g2;*.3gp;*.amv;*.asf;*.avi;index.bdmv;*.dat;*.dif;*.divx;*.dv;*.f4v;*.flv;*.ifo;"
    u"*.iso;*.m2ts;.m4v;*.mjpg;*.mjpeg;*.mkv;*.mod;*.mov;*.mp4;*.mpeg;*.mpg;*.mpv;*.mts;*.mtv;*.ogm;*.ogv;"
    u"*.qt;*.rm;*.rmvb;*.swf;*.tod;*.tp;*.trp;*.ts;*.vob;*.webm;*.wmv;*.xvid";

// VideoFileFilter in the form of a Qt file dialog: "video formáty (*.3g2 *.3gp ...)".
QString videoFileDialogFilter();

// The extension set from the add dialog's field "Koncovky (oddělené čárkami):": "avi,mkv" gives
// ".avi;.mkv". Blanks are kept. An empty field gives DefaultVideoExtensions.
QString extensionSetFromField(const QString& field);

// The text from the last "." of a file name to its end; empty without a ".".
QStringView fileExtension(QStringView name);
// A name passes when its lower-cased extension is not empty and occurs anywhere in the set.
bool passesExtensionTest(QStringView name, QStringView extensionSet);

// Vzit_nazev_ze_slozky: take the title from the folder.
// The last component of the path's folder: "/f/Alien/" and "/f/Alien/a.avi" both give "Alien".
QString Vzit_nazev_ze_slozky(QStringView path);
// Je_DVD: is a DVD.
// A folder path that ends with a separator and names a "VIDEO_TS" folder.
bool Je_DVD(QStringView folder);
// Odstranit_DVD_slozku: remove the DVD folder.
// "/x/VIDEO_TS/" gives "/x"; any other path is returned unchanged.
QString Odstranit_DVD_slozku(const QString& folder);
// Odstranit_DVD_soubor: remove the DVD file.
// "/x/VIDEO_TS/VIDEO_TS.IFO" gives "/x/VIDEO_TS"; any other path is returned unchanged.
QString Odstranit_DVD_soubor(const QString& path);

// Velikost_slozky: folder size.
// The size of everything below the folder, hidden entries included; sub-folders whose names begin
// with "." are not counted, nor is a folder twice when links lead to it again. A folder that cannot
// be listed counts 0.
quint64 Velikost_slozky(const QString& folder);
// Velikost_souboru: file size.
// The file's size as decimal text; "0" when the file cannot be found.
QString Velikost_souboru(const QString& path);

// The title of a Blu-ray from the first line of "META/DL/bdmt_eng.xml" in its "BDMV" folder: the
// text after the first "name>" up to the next "</". Empty when there is no such regular file or
// line; only the file's first 64 KiB are read.
QString blurayXmlTitle(const QString& bdmvFolder);

} // namespace vidorka
