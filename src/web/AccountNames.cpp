/*
 * Turns a typed account name into its lookup key and decides whether a new account may take it.
 * checkAccountName expects the output of accountNameKey, counts code points rather than UTF-16
 * units, and reports the first problem it finds. nameProblemText turns that problem into the
 * form's message.
 */
#include "web/AccountNames.h"

#include <QList>
#include <optional>

namespace vidorka::web {

namespace {

constexpr int MinNameLength = 3;
constexpr int MaxNameLength = 32;

} // namespace

QString accountNameKey(const QString& name)
{
    // Folding after NFKC makes compatibility forms and case differences meet, e.g. a fullwidth "Ａ"
    // and "A" both become "a".
    return name.trimmed().normalized(QString::NormalizationForm_KC).toCaseFolded();
}

NameProblem checkAccountName(const QString& key)
{
    if (key.isEmpty())
        return NameProblem::Empty;
    const QList<uint> chars = key.toUcs4();
    // Because the count is in code points, a letter beyond U+FFFF counts once, not as two UTF-16
    // units. Length is checked before characters, so "a!" fails as Length.
    if (chars.size() < MinNameLength || chars.size() > MaxNameLength)
        return NameProblem::Length;
    // A letter's script decides; digits and the three marks belong to none.
    std::optional<QChar::Script> script;
    // The first letter fixes the script, while digits and ". _ -" may appear anywhere. For
    // example, "abc-1" passes, and "аbc" with a Cyrillic "а" fails as Scripts.
    for (const uint c : chars) {
        if ((c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-')
            continue;
        if (!QChar::isLetter(c))
            return NameProblem::Characters;
        const QChar::Script s = QChar::script(c);
        // Letters of the Common, Inherited or Unknown script are refused, since they have no
        // single script to compare against.
        if (s == QChar::Script_Common || s == QChar::Script_Inherited || s == QChar::Script_Unknown)
            return NameProblem::Characters;
        if (script && *script != s)
            return NameProblem::Scripts;
        script = s;
    }
    return NameProblem::None;
}

QString nameProblemText(NameProblem problem)
{
    switch (problem) {
    case NameProblem::None:
        return {};
    case NameProblem::Empty:
        return QStringLiteral("Zadejte login.");
    case NameProblem::Length:
        return QStringLiteral("Login musí mít 3 až 32 znaků.");
    case NameProblem::Characters:
        return QStringLiteral("Login smí obsahovat jen písmena, číslice a znaky . _ -");
    case NameProblem::Scripts:
        return QStringLiteral("Login nesmí míchat písmena různých abeced.");
    }
    // Reached only for a value outside the enumerators, which gets an empty text.
    return {};
}

} // namespace vidorka::web
