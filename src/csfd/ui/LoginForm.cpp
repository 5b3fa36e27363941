/*
 * Keeps the login and password typed into the login form and turns a pressed button into a
 * LoginChoice, which applyLoginChoice then writes into a run's LoginSettings.
 */
#include "csfd/ui/LoginForm.h"

#include "csfd/Tvlakno.h"

namespace vidorka::csfd {

void LoginForm::setFields(const QString& login, const QString& password)
{
    m_login = login;
    m_password = password;
}

LoginChoice LoginForm::withFields(LoginAction action) const
{
    LoginChoice choice;
    choice.action = action;
    choice.login = m_login;
    choice.password = m_password;
    return choice;
}

LoginChoice LoginForm::middle() const
{
    // An incomplete form yields a default-constructed choice, not one carrying the fields.
    return complete() ? withFields(LoginAction::Ok) : LoginChoice{};
}

LoginChoice LoginForm::save() const
{
    return complete() ? withFields(LoginAction::Save) : LoginChoice{};
}

void applyLoginChoice(const LoginChoice& choice, LoginSettings& settings, bool& storeOnExit)
{
    // Cancel changes nothing; DontDownload keeps the stored credentials.
    switch (choice.action) {
    case LoginAction::Cancel:
        return;
    case LoginAction::DontDownload:
        settings.stahovat_moje_hodnoceni = false;
        return;
    case LoginAction::Save:
        // Save marks the credentials for storing on exit, then falls through so it also copies
        // them like Ok.
        storeOnExit = true;
        [[fallthrough]];
    case LoginAction::Ok:
        settings.login = choice.login;
        settings.heslo = choice.password;
        return;
    }
}

} // namespace vidorka::csfd
