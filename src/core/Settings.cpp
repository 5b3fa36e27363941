/*
 * Ties each key of the settings file to a member of Settings through a table of member pointers
 * kept in writing order, and converts values between text and members. settingText and
 * setSettingFromText dispatch on the member pointer's type with std::visit, not on the SettingType
 * tag, so an entry's conversion follows the member it names. isSettingWritten decides from the
 * current values of other settings which entries a write leaves out.
 */
#include "core/Settings.h"

#include <array>
#include <optional>
#include <type_traits>

namespace vidorka {

namespace {

// clang-format off
#define VIDORKA_SETTING(name, kind) SettingField{u"" #name, SettingType::kind, &Settings::name}
// clang-format on

const auto Fields = std::to_array<SettingField>({
    VIDORKA_SETTING(seznam, String),
    VIDORKA_SETTING(seznamy, String),
    VIDORKA_SETTING(nestahovat_verzi, String),
    VIDORKA_SETTING(hodnoceni, Integer),
    VIDORKA_SETTING(vybrat_seznam, Boolean),
    VIDORKA_SETTING(pamatovat_filtry, Boolean),
    VIDORKA_SETTING(pamatovat_razeni, Boolean),
    VIDORKA_SETTING(razeni, Integer),
    VIDORKA_SETTING(razeni_sloupec, Integer),
    VIDORKA_SETTING(razeni_souboru, Integer),
    VIDORKA_SETTING(uprednostnit_prehrane, Boolean),
    VIDORKA_SETTING(zobrazovat_cestu, Boolean),
    VIDORKA_SETTING(zobrazovat_velikost, Boolean),
    VIDORKA_SETTING(pamatovat_pozici, Boolean),
    VIDORKA_SETTING(pozice_x, Integer),
    VIDORKA_SETTING(pozice_y, Integer),
    VIDORKA_SETTING(pamatovat_velikost, Boolean),
    VIDORKA_SETTING(velikost_x, Integer),
    VIDORKA_SETTING(velikost_y, Integer),
    VIDORKA_SETTING(stav_okna, Integer),
    VIDORKA_SETTING(HD_film_min, Integer),
    VIDORKA_SETTING(HD_serial_min, Integer),
    VIDORKA_SETTING(stahovat_moje_hodnoceni, Boolean),
    VIDORKA_SETTING(login, String),
    VIDORKA_SETTING(heslo, String),
    VIDORKA_SETTING(moje_hodnoceni, Boolean),
    VIDORKA_SETTING(oznacovat_radek_pod_mysi, Boolean),
    VIDORKA_SETTING(barva_radku_pod_mysi, Colour),
    VIDORKA_SETTING(prejit_na_radek_pod_mysi, Integer),
    VIDORKA_SETTING(vidorka_com_login, String),
    VIDORKA_SETTING(vidorka_com_heslo, String),
    VIDORKA_SETTING(sablona, String),
    VIDORKA_SETTING(originalni_nazev, Boolean),
    VIDORKA_SETTING(obe_hodnoceni, Boolean),
    VIDORKA_SETTING(zhlednuto, Boolean),
    VIDORKA_SETTING(zhlednuto_s_datem, Boolean),
    VIDORKA_SETTING(sloupec_pridano, Boolean),
    VIDORKA_SETTING(stari_do, Integer),
    VIDORKA_SETTING(vlastni1, Boolean),
    VIDORKA_SETTING(vlastni1_nazev, String),
    VIDORKA_SETTING(vlastni2, Boolean),
    VIDORKA_SETTING(vlastni2_nazev, String),
    VIDORKA_SETTING(vlastni3, Boolean),
    VIDORKA_SETTING(vlastni3_nazev, String),
    VIDORKA_SETTING(poznamka, Boolean),
    VIDORKA_SETTING(herci_s_fotkami, Boolean),
    VIDORKA_SETTING(automaticky_ulozit_pri_zavreni, Boolean),
    VIDORKA_SETTING(automaticky_ukladat_prubezne, Boolean),
    VIDORKA_SETTING(automaticky_ukladat_po, Integer),
    VIDORKA_SETTING(automaticky_oznacit_zhlednuty, Boolean),
    VIDORKA_SETTING(rolovat, Boolean),
    VIDORKA_SETTING(pokud_neexistuje, Integer),
    VIDORKA_SETTING(pokud_neexistuje_podminka_disk, Boolean),
    VIDORKA_SETTING(aktualizace, Integer),
    VIDORKA_SETTING(zalohovat, Boolean),
    VIDORKA_SETTING(vyzvat_k_ohodnoceni, Boolean),
    VIDORKA_SETTING(vzhled, String),
    VIDORKA_SETTING(poznamka_zmena_sirky, Integer),
    VIDORKA_SETTING(filmy_hledat_podle_nazvu_slozky, Boolean),
    VIDORKA_SETTING(ignorovat_odebrane, Boolean),
    VIDORKA_SETTING(nazev_podle_souboru, Boolean),
    VIDORKA_SETTING(pouze_vybrane_zanry, Boolean),
    VIDORKA_SETTING(vsechny_vybrane_zanry, Boolean),
    VIDORKA_SETTING(pouze_vybrane_zeme, Boolean),
    VIDORKA_SETTING(vsechny_vybrane_zeme, Boolean),
    VIDORKA_SETTING(tisk_obrazek, Boolean),
    VIDORKA_SETTING(tisk_hraji, Boolean),
    VIDORKA_SETTING(tisk_obsah, Boolean),
    VIDORKA_SETTING(tisk_strankovani, Boolean),
    VIDORKA_SETTING(tisk_originalni_nazev, Boolean),
    VIDORKA_SETTING(prejmenovat_podle_nazvu, Integer),
    VIDORKA_SETTING(nahradit_dvojtecku, String),
    VIDORKA_SETTING(nahradit_lomitko, String),
    VIDORKA_SETTING(prejmenovat_slozku, Boolean),
    VIDORKA_SETTING(prejmenovani_udaje, String),
    VIDORKA_SETTING(prejmenovani_ponechat, String),
    VIDORKA_SETTING(posledni_verze, String),
    VIDORKA_SETTING(umisteni_posledni_slozky_s_filmy, String),
    VIDORKA_SETTING(neukladat_originalni_nazev, Boolean),
});

#undef VIDORKA_SETTING

// Integers as the old program read them: decimal, optional sign, blanks around ignored.
std::optional<int> parseInteger(const QString& text)
{
    bool ok = false;
    // Trims, then reads base 10: " 12 " gives 12 and "+5" gives 5, while "5x", an empty text or a
    // value beyond int's range fail and yield nullopt.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::span<const SettingField> settingFields()
{
    // The span views the static table, so it stays valid for the whole run.
    return Fields;
}

const SettingField* findSettingField(QStringView key)
{
    // Linear and case-insensitive: "SEZNAM" finds "seznam"; an unknown key gives nullptr.
    for (const SettingField& field : Fields) {
        if (field.key.compare(key, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

QString settingText(const Settings& settings, const SettingField& field)
{
    return std::visit(
        [&settings](auto member) -> QString {
            // Dereferences whichever member pointer the variant holds; T is that member's type and
            // picks the branch at compile time.
            const auto& value = settings.*member;
            using T = std::decay_t<decltype(value)>;
            // Strings as stored, booleans as "1"/"0", the colour as at least six lower-case hex
            // digits (0xFCE4D0 gives "fce4d0", 0xFF gives "0000ff"), integers in decimal.
            if constexpr (std::is_same_v<T, QString>)
                return value;
            else if constexpr (std::is_same_v<T, bool>)
                return value ? QStringLiteral("1") : QStringLiteral("0");
            else if constexpr (std::is_same_v<T, quint32>)
                return QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0'));
            else
                return QString::number(value);
        },
        field.member);
}

bool setSettingFromText(Settings& settings, const SettingField& field, const QString& text)
{
    return std::visit(
        [&settings, &text](auto member) -> bool {
            auto& value = settings.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>) {
                // Text is taken as it stands, blanks included, so a string setting never fails.
                value = text;
            } else if constexpr (std::is_same_v<T, quint32>) {
                bool ok = false;
                // Hexadecimal: "fce4d0" gives 0xFCE4D0; values above 0xFFFFFF and unparsable text
                // are rejected, leaving the colour unchanged.
                const uint colour = text.trimmed().toUInt(&ok, 16);
                if (!ok || colour > 0xFFFFFF)
                    return false;
                value = colour;
            } else {
                // Booleans and integers share the integer rules, so a boolean accepts any integer.
                const auto number = parseInteger(text);
                if (!number)
                    return false;
                // Any non-zero number is true: "-3" and "2" both give true, "0" gives false.
                if constexpr (std::is_same_v<T, bool>)
                    value = *number != 0;
                else
                    value = *number;
            }
            // Reached only after the value was assigned; every rejection returned false before
            // touching it.
            return true;
        },
        field.member);
}

bool isSettingWritten(const Settings& settings, const SettingField& field)
{
    const QStringView key = field.key;
    // Position keys are written only while the position is remembered.
    if (key == u"pozice_x" || key == u"pozice_y")
        return settings.pamatovat_pozici;
    // velikost_x is not among these keys, so it is written in every state.
    if (key == u"velikost_y" || key == u"stav_okna")
        return settings.pamatovat_velikost;
    // A login the user chose not to keep is dropped from the file on the next write.
    if (key == u"login")
        return settings.rememberCredentials;
    if (key == u"heslo" || key == u"vidorka_com_heslo")
        return false; // kept in the keyring
    // Written only when true; when left out it reads back as the default false.
    if (key == u"neukladat_originalni_nazev")
        return settings.neukladat_originalni_nazev;
    return true;
}

} // namespace vidorka
