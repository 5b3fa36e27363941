#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The help of the three programs in one table: "--help" prints it, and the build renders the same
// table into the man pages, docs/cli.md and the bash completion. No Qt, so the build tool stays small.
namespace vidorka::help {

// An argument or option as it is typed ("FILE.xls", "--rows A-B", "--series") and one line on it.
// An option's form is its name, then a space and its value's placeholder when it takes a value.
struct Entry
{
    std::string_view form;
    std::string_view text;
};

struct Command
{
    std::string_view name;     // "scan", or "files check" for a subcommand of the group "files"
    std::string_view synopsis; // what follows the name; empty for a group
    std::string_view summary;  // one line, no full stop
    std::vector<Entry> entries;
    std::string_view details; // paragraphs separated by "\n\n"; `code` between backquotes
};

// A further man-page section ("EXIT STATUS", "ENVIRONMENT", ...), written like details.
struct Section
{
    std::string_view title;
    std::string_view text;
};

struct Program
{
    std::string_view name;
    std::string_view manSection;            // "1" or "8"
    std::string_view summary;               // the man page's NAME line
    std::vector<std::string_view> synopsis; // forms of calling it, each after the name
    std::string_view description;
    std::vector<Entry> options; // of the program itself
    std::vector<Command> commands;
    std::vector<Section> sections;
    std::vector<std::string_view> seeAlso; // "vidorka-cli(1)"
};

const std::vector<Program>& programs();
const Program& program(std::string_view name);

// Whether a command has subcommands.
bool isGroup(const Program& program, const Command& command);
// The subcommands of a group, or the top-level commands when group is null.
std::vector<const Command*> children(const Program& program, const Command* group);
// The deepest command the leading words of the arguments name (options skipped), or null.
const Command* commandFor(const Program& program, const std::vector<std::string>& arguments);

// "--help" among the arguments (without the program's name), before any "--".
bool asksForHelp(const std::vector<std::string>& arguments);
// What "--help" prints: the program's help, a group's subcommands or a command's arguments and
// options, one line each.
std::string helpText(const Program& program, const std::vector<std::string>& arguments);
// For main(): the help text when the command line asks for it.
std::optional<std::string> requestedHelp(std::string_view programName, int argc, char** argv);

// The renderings the build writes.
std::string manPage(const Program& program, std::string_view version);
std::string markdown();
std::string bashCompletion(const Program& program);

} // namespace vidorka::help
