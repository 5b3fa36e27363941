/*
 * Decides what the synchronisation command does when the account is incomplete, and backs the
 * settings dialog's account group by reading and writing the login and password digest directly in
 * Settings. Synchronizovat only asks a question when the account lacks a login or digest.
 * AccountGroup turns field edits into stored values: it hashes a long-enough password and never
 * hands a stored digest back to the field.
 */
#include "sync/SyncCommand.h"

#include "core/Endpoints.h"
#include "core/Prompter.h"
#include "core/Settings.h"
#include "sync/SyncChain.h"

namespace vidorka::sync {

namespace {

// Passwords shorter than this store an empty digest, which leaves the account incomplete.
constexpr qsizetype ShortestPassword = 6;
constexpr qsizetype StoredValueShown = 100; // a 128-digit digest is longer

} // namespace

SyncStart Synchronizovat(const Settings& settings, Prompter& prompter, const Endpoints& endpoints)
{
    // A complete account starts the run at once, with no question.
    if (SyncAccount{settings.vidorka_com_login, settings.vidorka_com_heslo}.complete())
        return SyncStart::Run;
    const QString& web = endpoints.webName;
    Question q;
    q.caption = QStringLiteral("Synchronizace");
    q.text = QStringLiteral("Vidorka je možné synchronizovat s webovou aplikací ") + web +
             QStringLiteral(
                 ", díky níž si můžete seznam prohlížet na televizi či na tabletu.\rPro synchronizaci je "
                 "třeba, aby aplikace byla propojena s webem ") +
             web +
             QStringLiteral(
                 ", kde je třeba mít účet.\rPokud přihlašovací údaje již máte, zadejte je v nastavení.");
    q.icon = MessageIcon::Question;
    q.buttons = ButtonSet::Custom;
    q.captions = {QStringLiteral("&Jít na ") + web, QStringLiteral("&Otevřít nastavení"),
                  QStringLiteral("&Zavřít")};
    // Index 1 is the "&Otevřít nastavení" caption, so it serves as both the default and the cancel
    // choice.
    q.defaultButton = 1;
    q.cancelButton = 1;
    switch (prompter.ask(q)) {
    case 0:
        return SyncStart::GoToWeb;
    case 1:
        return SyncStart::OpenSettings;
    // Any other answer, including an index beyond the three captions, does nothing.
    default:
        return SyncStart::Nothing;
    }
}

AccountGroup::AccountGroup(Settings& settings, const Endpoints& endpoints)
    : m_settings(settings), m_webName(endpoints.webName)
{}

QString AccountGroup::groupCaption()
{
    return QStringLiteral("Propojení s webovou verzí Vidorky");
}

QString AccountGroup::registerCaption() const
{
    return QStringLiteral("Registrovat se na ") + m_webName;
}

QString AccountGroup::uploadCaption() const
{
    return QStringLiteral("Nahrát nastavení na ") + m_webName;
}

QString AccountGroup::initialPasswordText() const
{
    // A stored digest has 128 characters, so the field starts empty; a shorter stored value is
    // shown as it stands.
    return m_settings.vidorka_com_heslo.size() < StoredValueShown ? m_settings.vidorka_com_heslo : QString();
}

void AccountGroup::loginEdited(const QString& user)
{
    m_settings.vidorka_com_login = user;
}

void AccountGroup::passwordEdited(const QString& password)
{
    // For example, "abcde" (5 characters) clears the digest, while "abcdef" stores its digest; the
    // plain text itself is never kept.
    m_settings.vidorka_com_heslo = password.size() >= ShortestPassword ? passwordDigest(password) : QString();
}

QString AccountGroup::loginHint() const
{
    return m_settings.vidorka_com_login;
}

bool AccountGroup::passwordEnabled() const
{
    return !m_settings.vidorka_com_login.isEmpty();
}

bool AccountGroup::uploadEnabled() const
{
    // The upload needs both a login and a stored digest.
    return passwordEnabled() && !m_settings.vidorka_com_heslo.isEmpty();
}

} // namespace vidorka::sync
