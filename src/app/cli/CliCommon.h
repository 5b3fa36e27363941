#pragma once

#include "core/ListIo.h"
#include "core/Prompter.h"

#include <QCommandLineParser>
#include <QSet>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace vidorka {
struct FilmRecord;
}

namespace vidorka::cli {

// Exit codes shared by the subcommands.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1; // a file could not be read or written
inline constexpr int ExitUsage = 2;   // bad arguments, unknown keys, ill-typed values

// Writes "vidorka-cli: message" on stderr and returns code.
int fail(int code, const QString& message);
// Prints one JSON document on stdout.
void printJson(const nlohmann::ordered_json& json);
// Reads a list file as opening does; on failure says why and sets exitCode to failureCode.
std::optional<LoadedList> openList(const QString& path, int failureCode, int* exitCode);
// A film row as one JSON object: the 26 field names in column order, each with its cell's text.
nlohmann::ordered_json filmJson(const FilmRecord& film);

// The command line of one subcommand, read with QCommandLineParser. Every subcommand uses it so that
// they all read options alike:
//   - options are long ("--name VALUE", also "--name=VALUE"; "--" ends the options);
//   - a word with a single dash ("-5", "-abc") is an ordinary argument, never a bundle of options;
//   - an option is given at most once unless declared repeatable;
//   - Qt's own help and version options are not offered: main() answers "--help" from the help
//     table before a subcommand runs.
// Usage:
//   CommandLine line(u"vidorka-cli thing show FILE.xls [--fast]"_s);
//   line.addFlag(u"fast"_s);
//   if (!line.parse(arguments) || line.positional().size() != 2)
//       return line.usageError();
class CommandLine final
{
public:
    // usage is the synopsis printed after "usage: " on a usage error.
    explicit CommandLine(QString usage);

    // Options are declared by their name without the dashes.
    void addValueOption(const QString& name, bool repeatable = false);
    void addFlag(const QString& name);
    // "--data-dir DIR"; read with dataDir().
    void addDataDirOption();

    // Reads the arguments after the subcommand's name. False on an unknown or repeated option or a
    // missing value; usageError() then names it.
    bool parse(const QStringList& arguments);

    bool isSet(const QString& name) const;
    QString value(const QString& name) const;
    QStringList values(const QString& name) const;
    const QStringList& positional() const { return m_positional; }
    // The folder of --data-dir made absolute, else the program's data folder; ends with "/".
    QString dataDir() const;

    // Writes "vidorka-cli: WHY; usage: USAGE" (or without WHY: the parser's error, if any) as one
    // line on stderr and returns ExitUsage.
    int usageError(const QString& why = {}) const;

private:
    QCommandLineParser m_parser;
    QString m_usage;
    QString m_error;
    QStringList m_valueOptions;
    QSet<QString> m_repeatable;
    QStringList m_positional;
};

// Nobody is there to answer: every question takes the answer that gives up or changes nothing (a
// download is ignored, a request or a folder is not tried again). With echo, each question is
// written to stderr as it is answered.
class UnattendedPrompter final : public Prompter
{
public:
    explicit UnattendedPrompter(bool echo = false) : m_echo(echo) {}
    int ask(const Question& question) override;

private:
    bool m_echo;
};

} // namespace vidorka::cli
