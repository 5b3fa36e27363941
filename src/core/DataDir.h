#pragma once

#include <QString>

namespace vidorka {

// Decides the data folder: VIDORKA_DATA_DIR when set; the executable's folder when "Vidorka.ini"
// lies there (the portable copy); otherwise the user's data folder + "Vidorka/". The folder is
// created with its parents. The result always ends with "/".
QString resolveDataDir(const QString& executableDir);

// Fixed names inside the data folder.
namespace DataFiles {
inline constexpr char16_t SettingsFile[] = u"Vidorka.ini";
inline constexpr char16_t ErrorLog[] = u"chyby.log";
inline constexpr char16_t Posters[] = u"obrázky";
inline constexpr char16_t PostersOld[] = u"obrazky";
inline constexpr char16_t ActorPhotos[] = u"obrázky/herci";
inline constexpr char16_t ExtraPrintData[] = u"další údaje.htm";
} // namespace DataFiles

} // namespace vidorka
