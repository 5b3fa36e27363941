#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vidorka::csfd {

// Which kind of page an answer of ČSFD is. In 2026 the site may answer any request with status 200
// and an anti-bot challenge instead of the page asked for; such an answer must never be read as a
// page, so each download that reads markers checks that its page carries them.

// The challenge page ("<script id=\"anubis_challenge\"").
bool isAntiBotPage(const QByteArray& body);
// A film page: its heading and at least one of the film's own blocks.
bool isFilmPage(const QByteArray& body);
// A search result page.
bool isSearchPage(const QByteArray& body);
// An answer that is not a challenge (the login form's answer, a poster).
bool isSitePage(const QByteArray& body);

// Every ČSFD film address in text, in order of appearance, on the site's own domain (csfdDomain)
// or on the host of csfdBase, with either scheme and with or without "www.", each normalised to
// csfdBase + "/film/" + the id.
QStringList csfdFilmAddresses(const QString& text, const QString& csfdBase, const QString& csfdDomain);
// A stored address on either of those hosts moved onto csfdBase, its path kept, so that a list
// made against the site is updated from the address in use; any other address stays as it is.
QString rebaseCsfdAddress(const QString& address, const QString& csfdBase, const QString& csfdDomain);

} // namespace vidorka::csfd
