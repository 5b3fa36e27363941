/*
 * Holds the fixed Czech texts of the version check, the download, the About box and the
 * new-version window as constexpr QStringView literals. They cost no allocation until a caller
 * converts one with toString().
 */
#pragma once

#include <QStringView>

namespace vidorka::update {

// Fixed texts of the version check, the download and the "Nová verze" window.
namespace Texts {
inline constexpr QStringView Caption = u"Aktualizace";
inline constexpr QStringView CheckFailedRetry =
    u"Nepodařilo se zjistit novou verzi. Přejete si to zkusit znovu?";
inline constexpr QStringView DownloadFailedRetry =
    u"Nepodařilo se stáhnout novou verzi. Přejete si to zkusit znovu?";
// The lines of the offer are separated by "\r" characters, not "\n".
inline constexpr QStringView Offer =
    u"Je k dispozici nová verze programu. Přejete si ji stáhnout?\rBěhem stahování můžete program "
    u"používat.\rPrůběh stahování lze vidět v záhlaví okna.\rPo ukončení programu se automaticky "
    u"provede aktualizace.";
// Each "&" marks the button's keyboard mnemonic. The three labels go into Question::captions in
// this order, so offerNewVersion maps answer 0 to Decline, 1 to Remind and 2 to Download.
// Reordering them here means changing that switch too.
inline constexpr QStringView OfferDecline = u"&Nepřipomínat";
inline constexpr QStringView OfferRemind = u"&Připomenout příště";
inline constexpr QStringView OfferDownload = u"&Stáhnout";

// Caption suffixes while downloading.
inline constexpr QStringView ProgressPrefix = u" (stahování nové verze: ";
// ProgressPrefix and ProgressSuffix are meant to enclose the percentage: prefix, then the number,
// then "%)".
inline constexpr QStringView ProgressSuffix = u"%)";
inline constexpr QStringView Downloaded = u" (nová verze je stažena... stačí program restartovat)";

// About box.
inline constexpr QStringView ButtonCheck = u"Zjistit verzi";
inline constexpr QStringView ButtonUpdate = u"Aktualizovat";
inline constexpr QStringView NotCurrent = u"Verze není aktuální.";
inline constexpr QStringView Current = u"Verze je aktuální.";
inline constexpr QStringView CheckFailed = u"Nepodařilo se zjistit aktuální verzi.";
// Why a program that is not current offers no download.
inline constexpr QStringView SystemPackage =
    u"Program nainstaloval správce balíčků systému, aktualizujte jej jeho prostřednictvím.";
inline constexpr QStringView FolderNotWritable =
    u"Do složky programu nelze zapisovat, program se nemůže aktualizovat sám.";

// The "Nová verze" window.
inline constexpr QStringView NewVersionTitle = u"Nová verze";
inline constexpr QStringView NewVersionHeading = u"Nová verze nainstalována";
// In Nova_verze_f, NewVersionLine is followed by Verze_s_datem of the running version,
// NewVersionNews by a line break and the news, and NewVersionVisit by the web service's name.
inline constexpr QStringView NewVersionLine = u"Program Vidorka byl aktualizován na verzi: ";
inline constexpr QStringView NewVersionNews = u"Novinky v této verzi: ";
inline constexpr QStringView NewVersionWeb = u"Vidorka má webovou verzi pro chytrou televizi či mobil.";
inline constexpr QStringView NewVersionVisit = u"Navštívit ";
} // namespace Texts

} // namespace vidorka::update
