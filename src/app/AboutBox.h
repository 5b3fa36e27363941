#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

namespace vidorka {

namespace AboutTexts {
inline constexpr QStringView Caption = u"O programu";
inline constexpr QStringView Command = u"&O programu";
inline constexpr QStringView Title = u"Vidorka";
inline constexpr QStringView VersionPrefix = u"Verze: ";
inline constexpr QStringView Wizard = u"Průvodce";
inline constexpr QStringView Close = u"Zavřít";
inline constexpr QStringView Free = u"Tento program je volně šířen.";
inline constexpr QStringView Contact = u"Připomínky a náměty posílejte na e-mail:";
inline constexpr QStringView Web = u"Webová verze a novinky:";
// No account number is made up here: the maker's real one belongs in this text.
inline constexpr QStringView Donation =
    u"Pokud vám program přináší užitek, můžete jeho vývoj podpořit příspěvkem, číslo účtu najdete na webu.";
inline constexpr QStringView Email = u"info@vidorka.com";
} // namespace AboutTexts

// What the About box needs of the version check and the update (the program passes its update
// controller). UI thread.
class AboutUpdates
{
public:
    virtual ~AboutUpdates() = default;
    // The box was shown; firstRun: the program's first run (no settings file written yet and the
    // first-start state already cleared): the check runs unless it has or updates are manual.
    virtual void aboutShown(bool firstRun) = 0;
    // "Zjistit verzi": check again; "Aktualizovat": start the update.
    virtual void checkOrUpdate() = 0;
    virtual QString buttonText() const = 0;
    virtual bool buttonVisible() const = 0;
    virtual QString statusText() const = 0;
};

// The two links of the About box.
enum class AboutLink
{
    Email,
    Web
};

// "O programu": what its lines say and what its buttons and links do. Widget-free; UI thread.
class AboutBoxLogic final
{
public:
    // versionWithDate: the running version as "2604280 (28. 4. 2026)"; webBase: the web service.
    AboutBoxLogic(const QString& versionWithDate, QString webBase, AboutUpdates& updates);

    QString versionLine() const { return m_versionLine; }
    QString statusLine() const { return m_updates.statusText(); }
    QString updateButtonText() const { return m_updates.buttonText(); }
    bool updateButtonVisible() const { return m_updates.buttonVisible(); }

    void shown(bool firstRun) { m_updates.aboutShown(firstRun); }
    void updateButtonPressed() { m_updates.checkOrUpdate(); }

    QString linkText(AboutLink link) const;
    // A click opens the e-mail address in the mail program or the web service in the browser.
    QUrl linkTarget(AboutLink link) const;

private:
    QString m_versionLine;
    QString m_webBase;
    AboutUpdates& m_updates;
};

} // namespace vidorka
