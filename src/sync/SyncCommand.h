#pragma once

#include <QString>

namespace vidorka {

class Prompter;
struct Endpoints;
struct Settings;

namespace sync {

// Texts of the window "Synchronizace" shown while a chain runs.
inline constexpr char16_t SyncWindowCaption[] = u"Synchronizace";
inline constexpr char16_t SyncWindowText[] =
    u"Probíhá synchronizace s webovou verzí aplikace Vidorka. Provedena by měla být během minuty.";

// What the synchronisation command ("S&ynchronizovat", F7) goes on to do.
enum class SyncStart
{
    Run,          // the account is complete: show the window and start the check
    GoToWeb,      // open WebBase in the browser
    OpenSettings, // draw attention to the account group and open the settings dialog
    Nothing,
};

// Synchronizovat (synchronise): with an incomplete account, explains and asks where to go.
SyncStart Synchronizovat(const Settings& settings, Prompter& prompter, const Endpoints& endpoints);

// The settings dialog's group "Propojení s webovou verzí Vidorky" as logic: which fields are
// enabled and what editing them stores. The widget shows this state. UI thread.
class AccountGroup final
{
public:
    AccountGroup(Settings& settings, const Endpoints& endpoints);

    static QString groupCaption();
    QString registerCaption() const; // "Registrovat se na " + WebName
    QString uploadCaption() const;   // "Nahrát nastavení na " + WebName

    // The text the "Heslo:" field starts with: a stored digest is never shown.
    QString initialPasswordText() const;

    // Editing "Login:" stores the user name (also the field's hint).
    void loginEdited(const QString& user);
    // Editing "Heslo:": longer than 5 characters stores the digest, otherwise clears it.
    void passwordEdited(const QString& password);
    // A refused login empties "Heslo:", which clears the digest.
    void clearPassword() { passwordEdited(QString()); }

    QString loginHint() const;
    bool passwordEnabled() const;
    bool uploadEnabled() const;

private:
    Settings& m_settings;
    QString m_webName;
};

} // namespace sync
} // namespace vidorka
