/*
 * Finds the alternative names a ČSFD film page lists, and holds the choices of the dialog that
 * writes one of them into the film list. alternativeTitles first checks the page kind, then takes
 * the page's main title and its names block, and titleRows walks that block taking out each
 * country and name pair. rowFor attaches a flag code through the country table and the list of
 * codes that have no picture. TitleChoice is opened, filled with those rows, asked for newValue on
 * OK and then closed. applyTitleChoice writes that value into the list, re-sorts it and marks the
 * row changed.
 */
#include "csfd/AlternativeTitles.h"

#include "core/FilmColumns.h"
#include "core/FilmList.h"
#include "csfd/PageKinds.h"
#include "csfd/PageText.h"

#include <QSet>
#include <algorithm>

namespace vidorka::csfd {

namespace {

// clang-format off
constexpr CountryCode CountryTable[] = {
    {u"AD", u"Andorra"},
    {u"AE", u"Spojené arabské emiráty"},
    {u"AF", u"Afghánistán"},
    {u"AG", u"Antigua a Barbuda"},
    {u"AI", u"Anguilla"},
    {u"AL", u"Albánie"},
    {u"AM", u"Arménie"},
    {u"AO", u"Angola"},
    {u"AQ", u"Antarktida"},
    {u"AR", u"Argentina"},
    {u"AS", u"Americká Samoa"},
    {u"AT", u"Rakousko"},
    {u"AU", u"Austrálie"},
    {u"AW", u"Aruba"},
    {u"AX", u"Alandy"},
    {u"AZ", u"Ázerbájdžán"},
    {u"BA", u"Bosna a Hercegovina"},
    {u"BB", u"Barbados"},
    {u"BD", u"Bangladéš"},
    {u"BE", u"Belgie"},
    {u"BF", u"Burkina Faso"},
    {u"BG", u"Bulharsko"},
    {u"BH", u"Bahrajn"},
    {u"BI", u"Burundi"},
    {u"BJ", u"Benin"},
    {u"BL", u"Svatý Bartoloměj"},
    {u"BM", u"Bermudy"},
    {u"BN", u"Brunej"},
    {u"BO", u"Bolívie"},
    {u"BQ", u"Bonaire, Svatý Eustach a Saba"},
    {u"BR", u"Brazílie"},
    {u"BS", u"Bahamy"},
    {u"BT", u"Bhútán"},
    {u"BV", u"Bouvetův ostrov"},
    {u"BW", u"Botswana"},
    {u"BY", u"Bělorusko"},
    {u"BZ", u"Belize"},
    {u"CA", u"Kanada"},
    {u"CC", u"Kokosové ostrovy"},
    {u"CD", u"Demokratická republika Kongo"},
    {u"CF", u"Středoafrická republika"},
    {u"CG", u"Kongo"},
    {u"CI", u"Pobřeží slonoviny"},
    {u"CK", u"Cookovy ostrovy"},
    {u"CL", u"Chile"},
    {u"CM", u"Kamerun"},
    {u"CN", u"Čína"},
    {u"CO", u"Kolumbie"},
    {u"CR", u"Kostarika"},
    {u"CU", u"Kuba"},
    {u"CV", u"Kapverdy"},
    {u"CW", u"Curaçao"},
    {u"CX", u"Vánoční ostrov"},
    {u"CY", u"Kypr"},
    {u"CZ", u"Česko"},
    {u"DE", u"Německo"},
    {u"DJ", u"Džibutsko"},
    {u"DK", u"Dánsko"},
    {u"DM", u"Dominika"},
    {u"DO", u"Dominikánská republika"},
    {u"DZ", u"Alžírsko"},
    {u"EC", u"Ekvádor"},
    {u"EE", u"Estonsko"},
    {u"EG", u"Egypt"},
    {u"EH", u"Západní Sahara"},
    {u"ER", u"Eritrea"},
    {u"ES", u"Španělsko"},
    {u"ET", u"Etiopie"},
    {u"FI", u"Finsko"},
    {u"FJ", u"Fidži"},
    {u"FK", u"Falklandy (Malvíny)"},
    {u"FM", u"Mikronésie"},
    {u"FO", u"Faerské ostrovy"},
    {u"FR", u"Francie"},
    {u"GA", u"Gabon"},
    {u"GB", u"Velká Británie"},
    {u"GD", u"Grenada"},
    {u"GE", u"Gruzie"},
    {u"GF", u"Francouzská Guyana"},
    {u"GG", u"Guernsey"},
    {u"GH", u"Ghana"},
    {u"GI", u"Gibraltar"},
    {u"GL", u"Grónsko"},
    {u"GM", u"Gambie"},
    {u"GN", u"Guinea"},
    {u"GP", u"Guadeloupe"},
    {u"GQ", u"Rovníková Guinea"},
    {u"GR", u"Řecko"},
    {u"GS", u"Jižní Georgie a Jižní Sandwichovy ostrovy"},
    {u"GT", u"Guatemala"},
    {u"GU", u"Guam"},
    {u"GW", u"Guinea-Bissau"},
    {u"GY", u"Guyana"},
    {u"HK", u"Hong Kong"},
    {u"HM", u"Heardův ostrov a McDonaldovy ostrovy"},
    {u"HN", u"Honduras"},
    {u"HR", u"Chorvatsko"},
    {u"HT", u"Haiti"},
    {u"HU", u"Maďarsko"},
    {u"CH", u"Švýcarsko"},
    {u"ID", u"Indonésie"},
    {u"IE", u"Irsko"},
    {u"IL", u"Izrael"},
    {u"IM", u"Ostrov Man"},
    {u"IN", u"Indie"},
    {u"IO", u"Britské indickooceánské území"},
    {u"IQ", u"Irák"},
    {u"IR", u"Írán"},
    {u"IS", u"Island"},
    {u"IT", u"Itálie"},
    {u"JE", u"Jersey"},
    {u"JM", u"Jamajka"},
    {u"JO", u"Jordánsko"},
    {u"JP", u"Japonsko"},
    {u"KE", u"Keňa"},
    {u"KG", u"Kyrgyzstán"},
    {u"KH", u"Kambodža"},
    {u"KI", u"Kiribati"},
    {u"KM", u"Komory"},
    {u"KN", u"Svatý Kryštof a Nevis"},
    {u"KP", u"Severní Korea"},
    {u"KR", u"Jižní Korea"},
    {u"KW", u"Kuvajt"},
    {u"KY", u"Kajmanské ostrovy"},
    {u"KZ", u"Kazachstán"},
    {u"LA", u"Laos"},
    {u"LB", u"Libanon"},
    {u"LC", u"Svatá Lucie"},
    {u"LI", u"Lichtenštejnsko"},
    {u"LK", u"Srí Lanka"},
    {u"LR", u"Libérie"},
    {u"LS", u"Lesotho"},
    {u"LT", u"Litva"},
    {u"LU", u"Lucembursko"},
    {u"LV", u"Lotyšsko"},
    {u"LY", u"Libye"},
    {u"MA", u"Maroko"},
    {u"MC", u"Monako"},
    {u"MD", u"Moldavsko"},
    {u"ME", u"Černá Hora"},
    {u"MF", u"Svatý Martin (francouzská část)"},
    {u"MG", u"Madagaskar"},
    {u"MH", u"Marshallovy ostrovy"},
    {u"MK", u"Severní Makedonie"},
    {u"ML", u"Mali"},
    {u"MM", u"Myanmar"},
    {u"MN", u"Mongolsko"},
    {u"MO", u"Macao"},
    {u"MP", u"Severní Mariany"},
    {u"MQ", u"Martinik"},
    {u"MR", u"Mauritánie"},
    {u"MS", u"Montserrat"},
    {u"MT", u"Malta"},
    {u"MU", u"Mauricius"},
    {u"MV", u"Maledivy"},
    {u"MW", u"Malawi"},
    {u"MX", u"Mexiko"},
    {u"MY", u"Malajsie"},
    {u"MZ", u"Mosambik"},
    {u"NA", u"Namibie"},
    {u"NC", u"Nová Kaledonie"},
    {u"NE", u"Niger"},
    {u"NF", u"Norfolk"},
    {u"NG", u"Nigérie"},
    {u"NI", u"Nikaragua"},
    {u"NL", u"Nizozemsko"},
    {u"NO", u"Norsko"},
    {u"NP", u"Nepál"},
    {u"NR", u"Nauru"},
    {u"NU", u"Niue"},
    {u"NZ", u"Nový Zéland"},
    {u"OM", u"Omán"},
    {u"PA", u"Panama"},
    {u"PE", u"Peru"},
    {u"PF", u"Francouzská Polynésie"},
    {u"PG", u"Papua Nová Guinea"},
    {u"PH", u"Filipíny"},
    {u"PK", u"Pákistán"},
    {u"PL", u"Polsko"},
    {u"PM", u"Saint Pierre a Miquelon"},
    {u"PN", u"Pitcairnovy ostrovy"},
    {u"PR", u"Portoriko"},
    {u"PS", u"Palestinská autonomie"},
    {u"PT", u"Portugalsko"},
    {u"PW", u"Palau"},
    {u"PY", u"Paraguay"},
    {u"QA", u"Katar"},
    {u"RE", u"Réunion"},
    {u"RO", u"Rumunsko"},
    {u"RS", u"Srbsko"},
    {u"RU", u"Rusko"},
    {u"RW", u"Rwanda"},
    {u"SA", u"Saúdská Arábie"},
    {u"SB", u"Šalomounovy ostrovy"},
    {u"SC", u"Seychely"},
    {u"SD", u"Súdán"},
    {u"SE", u"Švédsko"},
    {u"SG", u"Singapur"},
    {u"SH", u"Svatá Helena, Ascension a Tristan da Cunha"},
    {u"SI", u"Slovinsko"},
    {u"SJ", u"Špicberky a Jan Mayen"},
    {u"SK", u"Slovensko"},
    {u"SL", u"Sierra Leone"},
    {u"SM", u"San Marino"},
    {u"SN", u"Senegal"},
    {u"SO", u"Somálsko"},
    {u"SR", u"Surinam"},
    {u"SS", u"Jižní Súdán"},
    {u"ST", u"Svatý Tomáš a Princův ostrov"},
    {u"SV", u"Salvador"},
    {u"SX", u"Svatý Martin (nizozemská část)"},
    {u"SY", u"Sýrie"},
    {u"SZ", u"Svazijsko"},
    {u"TC", u"Turks a Caicos"},
    {u"TD", u"Čad"},
    {u"TF", u"Francouzská jižní a antarktická území"},
    {u"TG", u"Togo"},
    {u"TH", u"Thajsko"},
    {u"TJ", u"Tádžikistán"},
    {u"TK", u"Tokelau"},
    {u"TL", u"Východní Timor"},
    {u"TM", u"Turkmenistán"},
    {u"TN", u"Tunisko"},
    {u"TO", u"Tonga"},
    {u"TR", u"Turecko"},
    {u"TT", u"Trinidad a Tobago"},
    {u"TV", u"Tuvalu"},
    {u"TW", u"Tchaj-wan"},
    {u"TZ", u"Tanzanie"},
    {u"UA", u"Ukrajina"},
    {u"UG", u"Uganda"},
    {u"UM", u"Menší odlehlé ostrovy USA"},
    {u"US", u"USA"},
    {u"UY", u"Uruguay"},
    {u"UZ", u"Uzbekistán"},
    {u"VA", u"Vatikán"},
    {u"VC", u"Svatý Vincenc a Grenadiny"},
    {u"VE", u"Venezuela"},
    {u"VG", u"Britské Panenské ostrovy"},
    {u"VI", u"Americké Panenské ostrovy"},
    {u"VN", u"Vietnam"},
    {u"VU", u"Vanuatu"},
    {u"WF", u"Wallis a Futuna"},
    {u"WS", u"Samoa"},
    {u"XK", u"Kosovo"},
    {u"YE", u"Jemen"},
    {u"YT", u"Mayotte"},
    {u"ZA", u"Jihoafrická republika"},
    {u"ZM", u"Zambie"},
    {u"ZW", u"Zimbabwe"},
    {u"DE", u"Západní Německo"},
    {u"GB", u"angličtina"},
};
// clang-format on

// Codes of the table that the flag package has no picture for (see resources/flags).
constexpr QStringView CodesWithoutFlag[] = {u"AQ", u"BL", u"BQ", u"CW", u"GG", u"IM",
                                            u"JE", u"MF", u"SS", u"SX", u"XK"};

// Counts every control character and the space (code units up to U+0020) as blank, and also
// anything Qt classes as whitespace, so no-break spaces are trimmed too.
bool isBlank(QChar c)
{
    return c.unicode() <= u' ' || c.isSpace();
}

// Trims both ends with two indexes. The second loop stops at from, so an all-blank view gives an
// empty string instead of a negative length.
QString trimBlanks(QStringView s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isBlank(s[from]))
        ++from;
    while (to > from && isBlank(s[to - 1]))
        --to;
    return s.mid(from, to - from).toString();
}

// The names block: from the 5000th character on, the text 3 characters after "names\">" up to the
// "<" of the first "</ul" that follows; empty without it.
QString namesBlock(QStringView page)
{
    // A result of 0 from Pos or PosStart means not found. All offsets here are relative to tail,
    // not to the whole page.
    const QStringView tail = CopyFrom(page, 5000);
    const int marker = Pos(u"names\">", tail);
    if (marker == 0)
        return {};
    // Adds the marker's 7 characters and the 3 that follow it. The end search starts from there,
    // so a "</ul" that comes before the names never counts.
    const int start = marker + 10;
    const int end = PosStart(u"</ul", tail, start);
    if (end == 0)
        return {};
    return Copy(tail, start, end).toString();
}

// The same block read from the page's bytes (offsets still in characters).
QString namesBlock(QByteArrayView page)
{
    // The bytes cannot be indexed by character, so SkipUnits steps over the first 4999 characters,
    // and the marker search starts at the position it returns.
    const int from = SkipUnits(page, 1, 4999);
    const int marker = PosStart("names\">", page, from);
    if (marker == 0)
        return {};
    // The code treats marker as counted from from, so from + marker - 1 places it in the whole
    // page. The block starts 10 characters past it, as in the text version.
    const int start = SkipUnits(page, from + marker - 1, 10);
    const int end = PosStart("</ul", page, start);
    if (end == 0)
        return {};
    return Text(Copy(page, start, end));
}

// The title tag's content: only that part of the page is decoded.
QString nameFromPage(QByteArrayView page)
{
    static constexpr QByteArrayView marker = "title\" content=\"";
    const qsizetype at = page.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype start = at + marker.size();
    // The content ends at whichever comes first, "\">" or " |", and that stop is included. Without
    // either, the rest of the page is taken.
    qsizetype end = page.size();
    for (QByteArrayView stop : {QByteArrayView("\">"), QByteArrayView(" |")})
        if (const qsizetype found = page.indexOf(stop, start); found >= 0 && found < end)
            end = found + stop.size();
    // Only this slice, starting at the marker itself, is decoded before Nazev_ze_stranky sees it.
    return Nazev_ze_stranky(Text(page.sliced(at, end - at)));
}

TitleRow rowFor(const QString& country, const QString& name)
{
    const QString code = countryCode(country);
    TitleRow row;
    // A flag code is set only when the country is in the table and hasFlag accepts its code.
    // Otherwise flag stays empty.
    row.flag = !code.isEmpty() && hasFlag(code) ? code : QString();
    row.country = country;
    row.name = name;
    return row;
}

} // namespace

// The span views the static table, so it stays valid for the whole run. The second DE and GB
// entries are kept in their stored order.
std::span<const CountryCode> countryCodes()
{
    return CountryTable;
}

QString countryCode(QStringView country)
{
    // A linear search by name, where the first matching entry wins. Both "Německo" and "Západní
    // Německo" therefore give DE.
    for (const CountryCode& pair : CountryTable) {
        if (pair.name == country)
            return pair.code.toString();
    }
    return {};
}

bool hasFlag(QStringView code)
{
    // Only two-character codes are looked up. For example, "CZ" gives true, "XK" gives false (it
    // is listed without a flag), and "XX" gives false (it is not in the table).
    if (code.size() != 2)
        return false;
    const bool known = std::any_of(std::begin(CountryTable), std::end(CountryTable),
                                   [&](const CountryCode& pair) { return pair.code == code; });
    return known && std::find(std::begin(CodesWithoutFlag), std::end(CodesWithoutFlag), code) ==
                        std::end(CodesWithoutFlag);
}

QString flagResource(QStringView code)
{
    // Nothing here checks that the picture exists; hasFlag answers that.
    return QStringLiteral(":/flags/vlajecka_") + code.toString();
}

bool isTitlesPage(const QByteArray& body)
{
    // A search result page is excluded even when it passes the film page check.
    return isFilmPage(body) && !isSearchPage(body);
}

namespace {

QList<TitleRow> titleRows(const QString& mainTitle, const QString& block, const TitlesFilm& film)
{
    QList<TitleRow> rows;
    const QString& cell = film.targetCell();
    // The main title is offered first, under Česko, unless the target cell (title or original
    // title, chosen by targetColumn) already equals it or contains "\">".
    if (!mainTitle.isEmpty() && !cell.contains(u"\">") && cell != mainTitle)
        rows.append(rowFor(QStringLiteral("Česko"), mainTitle));

    // Each search looks only a short way ahead and names are counted, so that a damaged or hostile
    // page costs time and memory in proportion to its length: a film has a few dozen short names.
    constexpr qsizetype MaxText = 500;
    constexpr qsizetype MaxNames = 1000;
    // The set is seeded with the main title, so a repeat of it in the block is skipped.
    QSet<QString> names;
    for (const TitleRow& row : rows)
        names.insert(row.name);
    QStringView rest = block;
    // Each pass moves rest past the "title=" it found, so the loop always advances. It ends at the
    // end of the block or at MaxNames rows.
    for (qsizetype at = rest.indexOf(u"title="); at >= 0 && rows.size() < MaxNames;
         at = rest.indexOf(u"title=")) {
        // Skips the 6 characters of "title=" and one more, so rest starts at the country's text.
        rest = rest.mid(at + 7);
        const QStringView near = rest.left(MaxText);
        // The name follows the "/>" that closes the tag. When there is no "/>" within MaxText
        // characters, this match is dropped.
        const qsizetype close = near.indexOf(u"/>");
        if (close < 0)
            continue;
        const QStringView after = rest.mid(close + 2);
        const qsizetype lt = after.left(MaxText).indexOf(u'<');
        // The name ends at the first "<". When none is near, the rest is used only if it is at
        // most MaxText characters long, so a long tail without an end is never copied.
        if (lt < 0 && after.size() > MaxText)
            continue;
        const QString name = Nahradit_znaky(trimBlanks(lt < 0 ? after : after.left(lt)));
        // Skips empty names, the film's own two titles and names already taken, so each name gives
        // one row.
        if (name.isEmpty() || name == film.title || name == film.originalTitle || names.contains(name))
            continue;
        const qsizetype quote = near.indexOf(u'"');
        // The country runs up to the first quote within MaxText characters. Without a quote, rest
        // is used whole only when it is short.
        if (quote < 0 && rest.size() > MaxText)
            continue;
        names.insert(name);
        // For example, rest "Slovensko\" src=\"x\"/> Môj film </li>" has its quote at 9 and its
        // "<" at 10 after "/>", which gives the row SK, "Slovensko", "Môj film".
        rows.append(rowFor((quote < 0 ? rest : rest.left(quote)).toString(), name));
    }
    return rows;
}

} // namespace

QList<TitleRow> alternativeTitles(const QString& page, const TitlesFilm& film)
{
    // Markers found on a challenge or any other page would offer nonsense as names.
    if (!isTitlesPage(page.toUtf8()))
        return {};
    // The text page is converted to UTF-8 only for the kind check. The main title takes the same
    // steps as in the byte version below.
    return titleRows(Nahradit_znaky(Nahradit_znaky(Nazev_ze_stranky(page))), namesBlock(page), film);
}

QList<TitleRow> alternativeTitles(const QByteArray& page, const TitlesFilm& film)
{
    if (!isTitlesPage(page))
        return {};
    // Here only the title tag and the names block are decoded from bytes, not the whole page.
    return titleRows(Nahradit_znaky(Nahradit_znaky(nameFromPage(page))), namesBlock(QByteArrayView(page)),
                     film);
}

void TitleChoice::open(int targetColumn)
{
    // Any value other than 1 means the title (0).
    m_targetColumn = targetColumn == 1 ? 1 : 0;
    // close() empties the rows, the selection and the typed text left from an earlier opening. The
    // dialog stays disabled until filled().
    close();
    m_enabled = false;
}

void TitleChoice::filled(QList<TitleRow> rows)
{
    m_rows = std::move(rows);
    // The first row is selected, so OK takes the first name unless another row is chosen.
    m_selected = 0;
    m_enabled = true;
}

std::optional<QString> TitleChoice::newValue() const
{
    // Typed text wins even when a row is selected.
    if (!m_ownText.isEmpty())
        return m_ownText;
    // The range check is needed because select() stores any int. An out-of-range selection, or a
    // first row with an empty name, gives nothing.
    if (hasNames() && m_selected >= 0 && m_selected < m_rows.size())
        return m_rows[m_selected].name;
    return std::nullopt;
}

void TitleChoice::close()
{
    // m_enabled and m_targetColumn are left as they are.
    m_rows.clear();
    m_selected = 0;
    m_ownText.clear();
}

bool applyTitleChoice(FilmList& films, int filmRow, int column, const std::optional<QString>& value,
                      const std::function<int()>& resortAndRestore)
{
    // Only the title and original title columns may change, and film rows 1 to filmCount are
    // accepted.
    if (column != Col::Title && column != Col::OriginalTitle)
        return false;
    // A missing value, or one equal to the cell, returns false before anything is written, so
    // nothing is re-sorted or stamped.
    if (filmRow < 1 || filmRow > films.filmCount() || !value || films.cell(filmRow, column) == *value)
        return false;
    films.setCell(filmRow, column, *value);
    // Without a callback the film stays at filmRow.
    const int current = resortAndRestore ? resortAndRestore() : filmRow;
    // A row returned outside 1 to filmCount becomes FilmList::NoRow, but the list is still marked
    // changed.
    films.Prepnout_zmeneno(true, current >= 1 && current <= films.filmCount() ? current : FilmList::NoRow);
    return true;
}

} // namespace vidorka::csfd
