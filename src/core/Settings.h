#pragma once

#include <QString>
#include <QStringView>
#include <span>
#include <variant>

namespace vidorka {

// The program's settings in memory, one member per key of the settings file (same names, same
// defaults). Lives on the UI thread from start-up to close; workers get copies.
struct Settings
{
    QString seznam;
    QString seznamy;
    QString nestahovat_verzi;
    int hodnoceni = 7;
    bool vybrat_seznam = true;
    bool pamatovat_filtry = true;
    bool pamatovat_razeni = true;
    int razeni = 0;
    int razeni_sloupec = 0;
    int razeni_souboru = 1;
    bool uprednostnit_prehrane = false;
    bool zobrazovat_cestu = false;
    bool zobrazovat_velikost = false;
    bool pamatovat_pozici = false;
    int pozice_x = 0;
    int pozice_y = 0;
    bool pamatovat_velikost = false;
    int velikost_x = 1084;
    int velikost_y = 728;
    int stav_okna = 0;
    int HD_film_min = 2000;
    int HD_serial_min = 1000;
    bool stahovat_moje_hodnoceni = false;
    QString login;
    QString heslo; // kept in the keyring, never in the file
    bool moje_hodnoceni = false;
    bool oznacovat_radek_pod_mysi = true;
    quint32 barva_radku_pod_mysi = 0xFCE4D0; // blue-green-red byte order
    int prejit_na_radek_pod_mysi = 0;
    QString vidorka_com_login;
    QString vidorka_com_heslo; // SHA-512 digest; kept in the keyring, never in the file
    QString sablona = QStringLiteral("schránka");
    bool originalni_nazev = false;
    bool obe_hodnoceni = false;
    bool zhlednuto = false;
    bool zhlednuto_s_datem = false;
    bool sloupec_pridano = false;
    int stari_do = 7;
    bool vlastni1 = false;
    QString vlastni1_nazev = QStringLiteral("Vlastní 1");
    bool vlastni2 = false;
    QString vlastni2_nazev = QStringLiteral("Vlastní 2");
    bool vlastni3 = false;
    QString vlastni3_nazev = QStringLiteral("Vlastní 3");
    bool poznamka = false;
    bool herci_s_fotkami = true;
    bool automaticky_ulozit_pri_zavreni = true;
    bool automaticky_ukladat_prubezne = true;
    int automaticky_ukladat_po = 5;
    bool automaticky_oznacit_zhlednuty = true;
    bool rolovat = false;
    int pokud_neexistuje = 0;
    bool pokud_neexistuje_podminka_disk = false;
    int aktualizace = 0;
    bool zalohovat = true;
    bool vyzvat_k_ohodnoceni = false;
    QString vzhled = QStringLiteral("Windows");
    int poznamka_zmena_sirky = 0;
    bool filmy_hledat_podle_nazvu_slozky = false;
    bool ignorovat_odebrane = true;
    bool nazev_podle_souboru = false;
    bool pouze_vybrane_zanry = false;
    bool vsechny_vybrane_zanry = false;
    bool pouze_vybrane_zeme = false;
    bool vsechny_vybrane_zeme = false;
    bool tisk_obrazek = true;
    bool tisk_hraji = true;
    bool tisk_obsah = true;
    bool tisk_strankovani = true;
    bool tisk_originalni_nazev = false;
    int prejmenovat_podle_nazvu = 0;
    QString nahradit_dvojtecku = QStringLiteral(" - ");
    QString nahradit_lomitko = QStringLiteral("-");
    bool prejmenovat_slozku = false;
    QString prejmenovani_udaje;
    QString prejmenovani_ponechat;
    QString posledni_verze = QStringLiteral("0");
    QString umisteni_posledni_slozky_s_filmy;
    bool neukladat_originalni_nazev = false;

    // Run-time flag, not a key: whether "login" and "heslo" are kept. Set at start-up when a login
    // was read; the settings dialog and the ČSFD login window change it.
    bool rememberCredentials = false;
};

enum class SettingType
{
    String,
    Integer,
    Boolean,
    Colour
};

// One key of the section "hlavní", in the order the file is written.
struct SettingField
{
    QStringView key;
    SettingType type;
    std::variant<QString Settings::*, int Settings::*, bool Settings::*, quint32 Settings::*> member;
};

// Every key of the settings file, in writing order.
std::span<const SettingField> settingFields();
const SettingField* findSettingField(QStringView key);

// The value as the program writes it (booleans "1"/"0", colour as six lower-case hex digits).
QString settingText(const Settings& settings, const SettingField& field);

// Parses a value by the reading rules of the file (booleans from any integer, hexadecimal colour).
// Returns false, leaving the setting unchanged, when the text does not fit the type.
bool setSettingFromText(Settings& settings, const SettingField& field, const QString& text);

// Whether the key is written to the file in the current state (conditional keys and the secrets
// are left out).
bool isSettingWritten(const Settings& settings, const SettingField& field);

} // namespace vidorka
