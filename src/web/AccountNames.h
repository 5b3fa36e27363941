#pragma once

#include <QString>

namespace vidorka::web {

// The key an account is found by: trimmed, NFKC-normalised and case-folded, so that names which
// only look different (fullwidth letters, other case, compatibility forms) are one name.
QString accountNameKey(const QString& name);

enum class NameProblem
{
    None,
    Empty,
    Length,     // not 3-32 characters
    Characters, // something other than letters, digits, '.', '_', '-'
    Scripts,    // letters of more than one script (a Cyrillic "е" among Latin letters)
};

// Whether a new account may take the name (its key, as accountNameKey gives it).
NameProblem checkAccountName(const QString& key);

// What the registration form says about a refused name.
QString nameProblemText(NameProblem problem);

} // namespace vidorka::web
