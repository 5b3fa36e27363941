/*
 * Provides the help texts of a multi-page wizard and the navigation state behind its buttons.
 * `wizardPageText` and `wizardRightText` pick fixed UTF-16 texts by page index; page 3 also gets
 * the data folder inserted. `WizardLogic` holds the current page, whether Back and Next are
 * enabled, which button has focus, and whether this is the first start. `show()` resets that
 * state, `next()` and `back()` move between pages, and `content()` builds what the widget shows
 * from the current state. `close()` tells the caller how a first start goes on, then resets to
 * page 0.
 */
#include "app/WizardPages.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace vidorka {

namespace {

// clang-format off
const char16_t Page0[] =
    u"Program Vidorka slouží pro přehled vašich filmů. O filmech se stáhnou data z ČSFD.\r"
    u"Filmy můžete filtrovat a snadno tak najít ten, který chcete, a podívat se na něj.\r\r"
    u"Filmy mohou být přidány:\r- automatickým sledováním složek\r"
    u"- prohledáním vybrané složky\r- přetažením filmů či složek na okno programu\r"
    u"- vložením filmů či složek zkratkou Control + V\r"
    u"- vložením textu obsahujícího adresy filmů na ČSFD zkratkou Control + V na hlavní okno\r"
    u"- zadáním názvu\r\r"
    u"Seriály je dobré přidávat po jednom se zaškrtnutým přepínačem vlevo dole v okně Přidat.\r"
    u"\rPři prohledávání složek se může použít filtr pro název souboru nebo pro koncovky.\r"
    u"\r"
    u"Pokud program přiřadil k vašemu filmu jiný název, tak řádek vyberte a pod tabulkou vyhledejte pravý název.\r"
    u"\rPo přidání filmů se k nim načtou podrobnější data. Toto může pár minut trvat."
;
// Lines inside each text are separated by '\r', and '\r\r' leaves an empty line.
const char16_t Page1[] =
    u"Pokud chcete hledat filmy podle jména, můžete začít psát, i když je seznam zrovna aktivní.\r"
    u"\r"
    u"Herce můžete vyhledávat, pokud jsou zobrazeni s fotkami. K zobrazení či skrytí slouží tlačítko Hrají.\r"
    u"\r"
    u"Je možné vyhledávat více herců hrajících společně tak, že jejich jména oddělíte čárkou. Totéž platí pro filtr režie.\r"
    u"\r"
    u"Stiskem mezerníku se dostanete na filtr hodnocení (navíc s klávesami Control a Shift na filtr druhého hodnocení),\r"
    u"společně s klávesou Control na filtr délky a s klávesou Shift na filtr roku.\r\r"
    u"Kliknutím pravým tlačítkem na políčko, kde se nastavuje mez, jej vyresetujete.\r"
    u"Kromě těchto filtrů se dostanete stiskem klávesy Enter do seznamu, tu nejprve na druhé políčko.\r"
    u"\rTextové filtry vymažete kliknutím na kolečko myši.\r\r"
    u"Vpravo nahoře je přepínač filmů o nastavené minimální velikosti a přepínač seriálů.\r"
    u"\rFilmy můžete aktualizovat (zejména kvůli hodnocení) všechny nebo pouze vybrané.\r"
    u"Výběr filmů provedete kliknutím či držením pravého tlačítka myši nebo klávesou Insert.\r"
    u"Filmy můžete po výběru odebrat ze seznamu stiskem tlačítka nahoře nebo klávesou Delete.\r"
    u"Pokud chcete mazat bez výběru po jednom, je v hlavním okně nutné podržet Control.\r"
    u"S klávesou Shift se smažou soubory přiřazené k filmu. Výběr je možný i v dalších oknech, kde je tlačítko Odebrat."
;
// Page 2 has two columns: this array is the left one, and `Page2Right` is shown beside it.
const char16_t Page2Left[] =
    u"Hlavní okno:\rF1 - nový seznam\rF2 - otevřít\rF3 - přidat\rF4 - odebrat\r"
    u"F5 - aktualizovat\rF6 - nastavení\rF7 - synchronizovat\rF8 - statistika\rF9 - další\r"
    u"F10 - stránka s filmem na ČSFD\rF11 - stránka s filmem na IMDb\r"
    u"F12 - přepnout databázi pro filtraci\rDelete (soubory) - odebrat soubor\r"
    u"Shift + Delete (soubory) - odebrat a smazat soubor\r\rOstatní:\r"
    u"Escape - zavření vedlejšího okna či konec\r"
    u"Control + A/Q - výběr/zrušení výběru všech\r\r"
    u"Kromě těchto zkratek můžete použít i zkratky Alt + podtržené písmeno."
;
const char16_t Page2Right[] =
    u"Vidorka:\ršipka doleva, doprava - přepínání souborů\r"
    u"šipka dolů, nahoru - procházení filmů\rInsert - vybrat film\r"
    u"Delete - odebrat vybrané filmy ze seznamu\rControl + Delete - odebrat film\r"
    u"Shift + Delete - odebrat filmy a smazat soubory\r"
    u"Shift + mezerník - skočit na filtr roku\rControl + mezerník - skočit na filtr délky\r"
    u"mezerník - skočit na filtr hodnocení\r"
    u"Control + Shift + mezerník - skočit na filtr druhého hodnocení\r\rPřidat:\r"
    u"Enter - zavřít a přidat\rShift + Enter - přidat\r"
    u"Control + Enter - další nalezené filmy\r"
    u"šipka doleva, doprava - přepínání přiřazených filmů\r"
    u"mezerník (seznam) - skočit na vyhledávání filmu\r"
    u"mezerník (nalezené filmy) - skočit na seznam"
;
// Page 3 is split so that the data folder path can sit between `Page3Head` and `Page3Tail`.
const char16_t Page3Head[] =
    u"Zhlédnuté filmy si můžete označit v přídavném sloupci.\r"
    u"Pravým kliknutím se otevře okénko pro zadání data zhlédnutí.\r"
    u"Můžete zadat měsíc a rok nebo jen rok a místo měsíce zvolit nulu.\r"
    u"Stačí myší najet na políčko a kolečkem zvolit měsíc či rok. Potvrdit datum je možné též pravým kliknutím.\r"
    u"\rFilmy můžete hodnotit a vaše hodnocení pak odeslat na svůj účet na ČSFD.\r"
    u"Lze také hodnocení z ČSFD stahovat do programu.\r"
    u"Hodnocení se maže pravým tlačítkem.\r\r"
    u"Hodnotit i označovat zhlédnuté filmy můžete i hromadně pomocí výběru.\r\r"
    u"Zkratkou Control + C se do schránky zkopírují údaje o všech zobrazených či vybraných filmech.\r"
    u"Filmy se kopírují do schránky dle šablony, kterou si můžete nastavit.\r"
    u"Toto se hodí při doporučování filmů kamarádům, jednoduše filmy vyberete, zkopírujete a vložíte na FB či ICQ.\r"
    u"\rFilmy si můžete vytisknout či uložit do souboru.\r"
    u"Toto se dělá dle šablony tisk-šablona.htm, kterou najdete:\r";
// The data folder's path stands here, followed by a line break.
const char16_t Page3Tail[] =
    u"Není však doporučeno šablonu pro tisk měnit, protože se pak může pokazit stránkování.\r"
    u"Stránkování můžete vypnout pro případ, že chcete filmy uložit do souboru a nechcete je tisknout."
;
const char16_t Page4[] =
    u"Film spustíte kromě tlačítka Přehrát poklepáním na něj nebo stiskem Enter, pokud je seznam aktivní.\r"
    u"Pokud chcete přehrát jiný než první soubor, můžete jej vybrat pomocí šipek doleva a doprava.\r"
    u"\rPři přidávání filmů zelenají ty, jejichž názvy jsou stejné či podobné souborům.\r"
    u"Bílé a světle zelené je radno zkontrolovat.\r\r"
    u"Po setrvání kurzoru se nad některými komponentami zobrazí nápověda či text, který nemusí být zobrazen celý.\r"
    u"U herců se tak mohou objevit další. U hodnocení se napíše i to druhé, pokud nejsou vidět oba sloupce.\r"
    u"\rK filmu si můžete napsat libovolnou poznámku.\r"
    u"Můžete také využít 3 vlastní sloupce. Stejně jako u data zhlédnutí okénko otevřete a potvrdíte pravým tlačítkem.\r"
    u"Po stisku Enter se přejde na další řádek. Potvrzení provedete s přidržením klávesy Control či Shift.\r"
    u"\r"
    u"Program může seznamy zálohovat po každém uložení. Uchovává maximálně 3 zálohy každého seznamu.\r"
    u"\rSeznam můžete otevřít i takto:\r"
    u"- přetažením na spouštěcí soubor či na zástupce programu\r"
    u"- přetažením na okno programu\r- vložením zkratkou Control + V\r\r"
    u"Program je možno používat v přenosné verzi. Stačí kliknout na tlačítko Další/Vytvořit přenosnou verzi."
;
// clang-format on

QString text(const char16_t* s)
{
    // `fromUtf16` reads up to the terminating null of the array, so the arrays need no separate
    // length.
    return QString::fromUtf16(s);
}

} // namespace

// Pages 0–4 have text; any other index gives an empty string.
QString wizardPageText(int page, const QString& dataDir)
{
    switch (page) {
    case 0:
        return text(Page0);
    case 1:
        return text(Page1);
    case 2:
        return text(Page2Left);
    case 3:
        // Where the template lies is known here, so the page names the folder itself.
        return text(Page3Head) + QDir::toNativeSeparators(dataDir) + u'\r' + text(Page3Tail);
    case 4:
        return text(Page4);
    default:
        return {};
    }
}

QString wizardRightText(int page)
{
    // Only page 2 has a right column; every other page gets an empty string.
    return page == 2 ? text(Page2Right) : QString();
}

WizardLogic::WizardLogic(QString dataDir) : m_dataDir(std::move(dataDir))
{}

void WizardLogic::show(bool firstStart)
{
    // Each call starts again from page 0 with Back disabled and the focus on Next.
    m_firstStart = firstStart;
    m_page = 0;
    m_backEnabled = false;
    m_nextEnabled = true;
    m_focus = WizardFocus::Next;
}

bool WizardLogic::next()
{
    if (!m_nextEnabled)
        return false;
    // On the last page `next()` does not move; it returns true only during the first start, which
    // tells the caller the wizard is done.
    if (m_page == PageCount - 1)
        return m_firstStart;
    ++m_page;
    m_backEnabled = true;
    m_focus = WizardFocus::Next;
    // Outside the first start, reaching the last page disables Next and moves the focus to Finish.
    // During the first start, Next stays enabled, so the next press returns true.
    if (m_page == PageCount - 1 && !m_firstStart) {
        m_nextEnabled = false;
        m_focus = WizardFocus::Finish;
    }
    return false;
}

void WizardLogic::back()
{
    if (!m_backEnabled || m_page == 0)
        return;
    --m_page;
    m_nextEnabled = true;
    // The focus stays on "Zpět" until it is disabled.
    m_focus = WizardFocus::Back;
    // Back becomes disabled on page 0, so the focus moves to Next instead of staying on a disabled
    // button.
    if (m_page == 0) {
        m_backEnabled = false;
        m_focus = WizardFocus::Next;
    }
}

WizardClosed WizardLogic::close()
{
    WizardClosed closed = WizardClosed::Ordinary;
    // During the first start the result depends on how far the user got: the last page gives
    // `OpenSettings`, and any earlier page gives `FirstStartEnded`.
    if (m_firstStart)
        closed = m_page == PageCount - 1 ? WizardClosed::OpenSettings : WizardClosed::FirstStartEnded;
    // The navigation state is reset here as well as in `show()`, so `content()` called after
    // closing describes page 0.
    m_nextEnabled = true;
    m_backEnabled = false;
    m_focus = WizardFocus::Next;
    m_page = 0;
    // The first start is over either way: the settings dialog carries it on, or it ended.
    m_firstStart = false;
    return closed;
}

WizardPage WizardLogic::content() const
{
    WizardPage shown;
    shown.left = wizardPageText(m_page, m_dataDir);
    shown.right = wizardRightText(m_page);
    // The title exists only on page 0. Its text and its x position depend on the first start, and
    // `leftTextY` is set only for this page.
    if (m_page == 0) {
        shown.titleShown = true;
        shown.title = (m_firstStart ? WizardTexts::WelcomeTitle : WizardTexts::Title).toString();
        shown.titleX = m_firstStart ? 0 : 243;
        shown.leftTextY = 56;
    }
    // `FirstStartTail` is added to the last page's left text only during the first start.
    if (m_page == PageCount - 1 && m_firstStart)
        shown.left += WizardTexts::FirstStartTail;
    return shown;
}

} // namespace vidorka
