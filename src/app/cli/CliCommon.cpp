#include "app/cli/CliCommon.h"

#include "core/DataDir.h"
#include "core/FilmList.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

// Stands for a word that QCommandLineParser must not read as an option. A noncharacter: no real
// argument starts with it, and any that does is stood in for as well.
constexpr QChar StandIn = QChar(0xFDD0);

// The help test asks each command which options it declares, to check that its help lists them:
// then each option is printed as it is declared, and parsing ends the program instead of the command.
bool listingOptions()
{
    static const bool listing = qEnvironmentVariableIsSet("VIDORKA_CLI_LIST_OPTIONS");
    return listing;
}

} // namespace

int fail(int code, const QString& message)
{
    std::fputs(qUtf8Printable(QStringLiteral("vidorka-cli: ") + message + u'\n'), stderr);
    return code;
}

void printJson(const nlohmann::ordered_json& json)
{
    const std::string text = json.dump(2) + '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
}

std::optional<LoadedList> openList(const QString& path, int failureCode, int* exitCode)
{
    QString error;
    std::optional<LoadedList> list = readListFile(path, &error);
    if (!list)
        *exitCode = fail(failureCode, path + QStringLiteral(": ") + error.simplified());
    return list;
}

nlohmann::ordered_json filmJson(const FilmRecord& film)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (int col = 0; col < ColumnCount; ++col)
        object[FieldNames[std::size_t(col)].toString().toStdString()] = film[col].toStdString();
    return object;
}

CommandLine::CommandLine(QString usage) : m_usage(std::move(usage))
{}

void CommandLine::addValueOption(const QString& name, bool repeatable)
{
    m_parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    m_valueOptions.append(name);
    if (repeatable)
        m_repeatable.insert(name);
    if (listingOptions())
        std::fputs(qUtf8Printable(QStringLiteral("--%1 VALUE\n").arg(name)), stdout);
}

void CommandLine::addFlag(const QString& name)
{
    m_parser.addOption(QCommandLineOption(name));
    if (listingOptions())
        std::fputs(qUtf8Printable(QStringLiteral("--") + name + u'\n'), stdout);
}

void CommandLine::addDataDirOption()
{
    addValueOption(QStringLiteral("data-dir"));
}

bool CommandLine::parse(const QStringList& arguments)
{
    if (listingOptions()) {
        std::fflush(stdout);
        std::exit(ExitOk);
    }
    // QCommandLineParser reads "-abc" as options a, b and c; here such a word is an argument (a
    // negative number, a title), so it goes through the parser as a stand-in and is put back after.
    QStringList given{QStringLiteral("vidorka-cli")};
    QStringList standingIn;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const bool longOption = !optionsEnded && a.startsWith(QStringLiteral("--"));
        if (longOption) {
            given.append(a);
            optionsEnded = a.size() == 2;
            // The value of an option is taken as it stands, whatever it begins with.
            if (!a.contains(u'=') && m_valueOptions.contains(a.mid(2)) && i + 1 < arguments.size())
                given.append(arguments[++i]);
        } else if ((a.size() > 1 && a.startsWith(u'-')) || a.startsWith(StandIn)) {
            given.append(StandIn + QString::number(standingIn.size()));
            standingIn.append(a);
        } else {
            given.append(a);
        }
    }
    if (!m_parser.parse(given)) {
        m_error = m_parser.errorText();
        return false;
    }
    const QStringList found = m_parser.optionNames();
    for (const QString& name : found) {
        if (!m_repeatable.contains(name) && found.count(name) > 1) {
            m_error = QStringLiteral("--%1 is given more than once").arg(name);
            return false;
        }
    }
    m_positional.clear();
    for (const QString& p : m_parser.positionalArguments())
        m_positional.append(p.startsWith(StandIn) ? standingIn.value(p.mid(1).toInt()) : p);
    return true;
}

bool CommandLine::isSet(const QString& name) const
{
    return m_parser.isSet(name);
}

QString CommandLine::value(const QString& name) const
{
    return m_parser.value(name);
}

QStringList CommandLine::values(const QString& name) const
{
    return m_parser.values(name);
}

QString CommandLine::dataDir() const
{
    const QString given = value(QStringLiteral("data-dir"));
    if (given.isEmpty())
        return resolveDataDir(QCoreApplication::applicationDirPath());
    return QDir(given).absolutePath() + u'/';
}

int CommandLine::usageError(const QString& why) const
{
    QString reason = why.isEmpty() ? m_error : why;
    if (reason.endsWith(u'.'))
        reason.chop(1);
    const QString usage = QStringLiteral("usage: ") + m_usage;
    return fail(ExitUsage, (reason.isEmpty() ? usage : reason + QStringLiteral("; ") + usage).simplified());
}

int UnattendedPrompter::ask(const Question& question)
{
    if (m_echo) {
        QString text = question.text;
        text.replace(u'\r', u' ');
        std::fputs(qUtf8Printable(question.caption + QStringLiteral(": ") + text + u'\n'), stderr);
    }
    switch (question.buttons) {
    case ButtonSet::YesNo:
        return Answer::No;
    case ButtonSet::YesNoCancel:
        return Answer::Cancel;
    case ButtonSet::AbortRetryIgnore:
        return Answer::Ignore;
    case ButtonSet::Ok:
        return Answer::Ok;
    case ButtonSet::Custom:
        return question.cancelButton >= 0 ? question.cancelButton : int(question.captions.size()) - 1;
    }
    return 0;
}

} // namespace vidorka::cli
