#pragma once

#include <QString>

namespace vidorka::csfd {

struct LoginSettings;

// Texts of the login dialog "Přihlášení na ČSFD".
namespace LoginTexts {
inline const QString Caption = QStringLiteral("Přihlášení na ČSFD");
inline const QString Intro = QStringLiteral("Pokud chcete stáhnout svoje hodnocení z ČSFD:");
inline const QString Login = QStringLiteral("Login:");
inline const QString Password = QStringLiteral("Heslo:");
inline const QString DontDownload = QStringLiteral("Nestahovat");
inline const QString Cancel = QStringLiteral("Storno");
inline const QString Ok = QStringLiteral("OK");
inline const QString Save = QStringLiteral("Uložit");
} // namespace LoginTexts

enum class LoginAction
{
    Cancel,       // "Storno", Esc or closing: nothing changes
    Ok,           // the credentials for this session
    Save,         // also stored on exit
    DontDownload, // "Nestahovat": the own rating is no longer downloaded
};

// What the login dialog hands back. The password is held only for the caller to take; it is never
// written to a log or shown.
struct LoginChoice
{
    LoginAction action = LoginAction::Cancel;
    QString login;
    QString password;
};

// The decisions of "Přihlášení na ČSFD" as its two fields are typed: the middle button is "OK"
// while both are filled and "Storno" otherwise, and "Uložit" is enabled only then. No widgets.
class LoginForm final
{
public:
    void setFields(const QString& login, const QString& password);

    bool complete() const { return !m_login.isEmpty() && !m_password.isEmpty(); }
    QString middleCaption() const { return complete() ? LoginTexts::Ok : LoginTexts::Cancel; }
    bool saveEnabled() const { return complete(); }

    // The middle button (also Enter in the password field).
    LoginChoice middle() const;
    // "Uložit"; Cancel while it is disabled.
    LoginChoice save() const;

private:
    LoginChoice withFields(LoginAction action) const;

    QString m_login;
    QString m_password;
};

// What the main window makes of a choice for the run: the session's credentials, the setting
// "stahovat_moje_hodnoceni", and whether the credentials are stored on exit (only "Uložit" sets it).
void applyLoginChoice(const LoginChoice& choice, LoginSettings& settings, bool& storeOnExit);

} // namespace vidorka::csfd
