#pragma once

#include <QString>
#include <QStringView>

namespace vidorka {

// The wizard's fixed texts. "\r" is a line break.
namespace WizardTexts {
inline constexpr QStringView Caption = u"Průvodce";
inline constexpr QStringView Finish = u"Ukončit průvodce";
inline constexpr QStringView Back = u"Zpět";
inline constexpr QStringView Next = u"Dále";
inline constexpr QStringView WelcomeTitle = u"Vítejte v programu Vidorka";
inline constexpr QStringView Title = u"Vidorka";
inline constexpr QStringView FirstStartTail =
    u"\r\rPrůvodce můžete zobrazit později, když kliknete na Další a O programu. Nyní následuje "
    u"nastavení programu...";
} // namespace WizardTexts

// Texts of the five pages. Page 3 names the data folder where the print template lies.
QString wizardPageText(int page, const QString& dataDir);
QString wizardRightText(int page); // page 2 only; empty otherwise

// What one page shows.
struct WizardPage
{
    bool titleShown = false;
    QString title;
    int titleX = 0; // "Vidorka" outside the first start stands at x = 243; 0: centred
    int leftTextY = 8;
    QString left;
    QString right;
};

// Which button has the focus.
enum class WizardFocus
{
    Finish,
    Back,
    Next
};

// What the main window does when the wizard has closed.
enum class WizardClosed
{
    // First start, closed on page 4: open the settings dialog as "Nasta&vení" does; the main
    // window stays disabled and the first-start state goes on into the settings dialog.
    OpenSettings,
    // First start, closed earlier: the first-start state ends; enable the main window.
    FirstStartEnded,
    // Shown on request: enable the main window and focus its grid when the grid is enabled.
    Ordinary
};

// "Průvodce": the five-page introduction's navigation. Widget-free; UI thread. Lives for the run.
class WizardLogic final
{
public:
    static constexpr int PageCount = 5;

    explicit WizardLogic(QString dataDir);

    // Showing: at the first start or on request (from the About box).
    void show(bool firstStart);
    // "Dále". Returns true when the wizard is to close (the first start's page 4).
    bool next();
    // "Zpět".
    void back();
    // Closing ("Ukončit průvodce", Esc, "Dále" on the first start's page 4): the page returns to 0.
    WizardClosed close();

    int page() const { return m_page; }
    bool firstStart() const { return m_firstStart; }
    bool backEnabled() const { return m_backEnabled; }
    bool nextEnabled() const { return m_nextEnabled; }
    WizardFocus focus() const { return m_focus; }
    WizardPage content() const;

private:
    QString m_dataDir;
    int m_page = 0;
    bool m_firstStart = false;
    bool m_backEnabled = false;
    bool m_nextEnabled = true;
    WizardFocus m_focus = WizardFocus::Next;
};

} // namespace vidorka
