/*
 * Renders the help table returned by `programs()` in four forms: plain `--help` text for a
 * program, a command group or one command; a troff man page; a Markdown reference for all
 * programs; and a bash completion function. Commands form a flat list whose names nest by spaces:
 * "x" is a group when some command is named "x y". `children` and `isGroup` rebuild the tree from
 * those names. `requestedHelp` looks for `--help`, `commandFor` finds the command the words name,
 * and `helpText` picks the matching rendering. Backquotes mark code: plain text drops them, troff
 * sets them bold, and Markdown keeps them.
 */
#include "app/cli/Help.h"

#include <algorithm>
#include <cstddef>

namespace vidorka::help {

namespace {

// A form starting with "--" is an option; anything else, such as FILE.xls, is an argument.
bool isOption(std::string_view form)
{
    return form.starts_with("--");
}

// "--rows A-B" -> "--rows"; "FILE.xls" stays.
std::string_view optionName(std::string_view form)
{
    return form.substr(0, form.find(' '));
}

bool takesValue(std::string_view form)
{
    // An option takes a value when a word follows its name, as in "--rows A-B" but not "--help".
    return isOption(form) && form.find(' ') != std::string_view::npos;
}

std::string_view firstWord(std::string_view name)
{
    return name.substr(0, name.find(' '));
}

std::string_view lastWord(std::string_view name)
{
    const std::size_t space = name.rfind(' ');
    // A name with no space is its own last word: "update" stays "update", while "update check"
    // gives "check".
    return space == std::string_view::npos ? name : name.substr(space + 1);
}

// Text without the backquotes that mark code.
std::string plain(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c != '`')
            out += c;
    }
    return out;
}

std::vector<std::string_view> paragraphs(std::string_view text)
{
    // Splits on blank lines, and an empty text gives no paragraphs. A trailing blank line adds no
    // empty paragraph because the loop stops once the text is used up. Three or more newlines in a
    // row do yield an empty paragraph.
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find("\n\n");
        out.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 2);
    }
    return out;
}

// Columns of "  FORM   text" lines; the text column starts after the widest form (at most 28).
std::string table(const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::size_t width = 0;
    for (const auto& [form, text] : rows)
        width = std::max(width, std::min<std::size_t>(form.size(), 28));
    std::string out;
    for (const auto& [form, text] : rows) {
        out += "  " + form;
        // A form wider than the column gets its text on the next line.
        if (form.size() > width)
            out += "\n  " + std::string(width, ' ');
        else
            out += std::string(width - form.size(), ' ');
        out += "  " + text + '\n';
    }
    return out;
}

std::string entriesText(const std::vector<Entry>& entries)
{
    std::vector<std::pair<std::string, std::string>> arguments, options;
    for (const Entry& e : entries)
        (isOption(e.form) ? options : arguments).emplace_back(std::string(e.form), plain(e.text));
    std::string out;
    if (!arguments.empty())
        out += "\nArguments:\n" + table(arguments);
    if (!options.empty())
        out += "\nOptions:\n" + table(options);
    return out;
}

std::string commandsText(const std::vector<const Command*>& commands)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Command* c : commands)
        rows.emplace_back(std::string(lastWord(c->name)), std::string(c->summary));
    return "\nCommands:\n" + table(rows);
}

std::string programHelp(const Program& p)
{
    std::string out;
    for (std::size_t i = 0; i < p.synopsis.size(); ++i)
        out += std::string(i == 0 ? "usage: " : "   or: ") + std::string(p.name) + ' ' +
               std::string(p.synopsis[i]) + '\n';
    out += '\n' + std::string(p.name) + " - " + std::string(p.summary) + '\n';
    // Top-level commands are those whose names have no space; a program without any gets no
    // Commands section and no "COMMAND --help" hint.
    const std::vector<const Command*> top = children(p, nullptr);
    if (!top.empty())
        out += commandsText(top);
    out += entriesText(p.options);
    if (!top.empty())
        out += "\n\"" + std::string(p.name) + " COMMAND --help\" lists a command's arguments and options.\n";
    out += "The manual page " + std::string(p.name) + '(' + std::string(p.manSection) + ") explains more.\n";
    return out;
}

std::string groupHelp(const Program& p, const Command& group)
{
    const std::string name = std::string(p.name) + ' ' + std::string(group.name);
    // A group shows its summary and its sub-commands, but never its own entries.
    std::string out =
        "usage: " + name + " COMMAND [ARGUMENTS] [OPTIONS]\n\n" + std::string(group.summary) + '\n';
    out += commandsText(children(p, &group));
    out += "\n\"" + name + " COMMAND --help\" lists a command's arguments and options.\n";
    return out;
}

std::string commandHelp(const Program& p, const Command& c)
{
    std::string out = "usage: " + std::string(p.name) + ' ' + std::string(c.name) + ' ' +
                      std::string(c.synopsis) + "\n\n" + std::string(c.summary) + '\n';
    out += entriesText(c.entries);
    return out;
}

// troff: backslashes escaped, dashes as minus signs, code in bold; a line never starts with a
// control character.
std::string roff(std::string_view text)
{
    std::string out;
    bool code = false;
    // Escapes are added before the font changes, so the inserted \fB and \fR are not escaped
    // again. For example, "`--out` DIR" becomes "\fB\-\-out\fR DIR".
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else if (c == '`') {
            out += code ? "\\fR" : "\\fB";
            code = !code;
        } else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

std::string roffParagraphs(std::string_view text)
{
    std::string out;
    for (std::string_view para : paragraphs(text))
        out += ".PP\n" + roff(para) + '\n';
    return out;
}

std::string roffEntries(const std::vector<Entry>& entries)
{
    std::string out;
    for (const Entry& e : entries)
        out += ".TP\n.B " + roff(e.form) + '\n' + roff(e.text) + '\n';
    return out;
}

std::string upper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    return out;
}

std::string markdownEntries(const std::vector<Entry>& entries)
{
    std::string out;
    for (const Entry& e : entries)
        out += "- `" + std::string(e.form) + "`: " + std::string(e.text) + '\n';
    return out;
}

std::string markdownParagraphs(std::string_view text)
{
    std::string out;
    for (std::string_view para : paragraphs(text))
        out += '\n' + std::string(para) + '\n';
    return out;
}

std::string titleCase(std::string_view title)
{
    std::string out(title);
    // Starting at 1 keeps the first letter and lowers the rest, so "SEE ALSO" becomes "See also".
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (out[i] >= 'A' && out[i] <= 'Z')
            out[i] = char(out[i] + 32);
    }
    return out;
}

std::string markdownProgram(const Program& p)
{
    std::string out = "## " + std::string(p.name) + "\n\n" + std::string(p.name) + " - " +
                      std::string(p.summary) + ".\n\n```\n";
    for (std::string_view s : p.synopsis)
        out += std::string(p.name) + ' ' + std::string(s) + '\n';
    out += "```\n" + markdownParagraphs(p.description);
    if (!p.options.empty())
        out += '\n' + markdownEntries(p.options);
    for (const Command& c : p.commands) {
        const bool group = isGroup(p, c);
        // A group is headed by its name alone; any other command also gets its synopsis.
        out += "\n### `" + std::string(p.name) + ' ' + std::string(c.name) +
               (group ? std::string() : ' ' + std::string(c.synopsis)) + "`\n\n" + std::string(c.summary) +
               ".\n";
        out += markdownParagraphs(c.details);
        if (!c.entries.empty())
            out += '\n' + markdownEntries(c.entries);
    }
    for (const Section& s : p.sections)
        out += "\n### " + titleCase(s.title) + '\n' + markdownParagraphs(s.text);
    return out;
}

// The words an option's value is one of ("any|all|only"), else empty.
std::string valueWords(std::string_view form)
{
    // With no space, `find` returns npos and npos + 1 wraps to 0, so the whole form is examined.
    const std::string_view value = form.substr(form.find(' ') + 1);
    // The value counts as a word list only if it has a bar and every character is a lowercase
    // letter, digit or bar. "any|all|only" gives "any all only", while "A-B" or "FILE|DIR" gives
    // nothing.
    const bool words =
        value.find('|') != std::string_view::npos && std::all_of(value.begin(), value.end(), [](char c) {
            return c == '|' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        });
    std::string out;
    if (words) {
        for (char c : value)
            out += c == '|' ? ' ' : c;
    }
    return out;
}

// One branch of the completion's case: the options, those that take a value, and the words of values.
std::string completionBranch(const std::vector<Entry>& entries, std::string_view indent)
{
    std::string options, valued, words;
    for (const Entry& e : entries) {
        // "--help" is offered everywhere anyway.
        if (!isOption(e.form) || optionName(e.form) == "--help")
            continue;
        const std::string name(optionName(e.form));
        options += (options.empty() ? "" : " ") + name;
        if (!takesValue(e.form))
            continue;
        valued += (valued.empty() ? "" : " ") + name;
        // Each option with fixed words gets its own arm setting `choices`, used when that option
        // is the previous word.
        if (const std::string w = valueWords(e.form); !w.empty())
            words += std::string(indent) + "  " + name + ") choices=\"" + w + "\" ;;\n";
    }
    // Emits shell assignments of `options` and `valued` as space-separated names, which the
    // generated function tests against.
    std::string out = std::string(indent) + "options=\"" + options + "\" valued=\"" + valued + "\"\n";
    if (!words.empty())
        out += std::string(indent) + "case $prev in\n" + words + std::string(indent) + "esac\n";
    return out;
}

} // namespace

const Program& program(std::string_view name)
{
    // An unknown name falls back to the first program, so `programs()` must hold at least one.
    for (const Program& p : programs()) {
        if (p.name == name)
            return p;
    }
    return programs().front();
}

bool isGroup(const Program& program, const Command& command)
{
    return std::any_of(program.commands.begin(), program.commands.end(), [&](const Command& c) {
        // The name must be followed by a space, so "watch" is not a group of "watched add" even
        // though that name starts with it.
        return c.name.size() > command.name.size() && c.name.starts_with(command.name) &&
               c.name[command.name.size()] == ' ';
    });
}

std::vector<const Command*> children(const Program& program, const Command* group)
{
    std::vector<const Command*> out;
    for (const Command& c : program.commands) {
        const bool topLevel = c.name.find(' ') == std::string_view::npos;
        // With no group, only names without a space qualify; with a group, every name with a space
        // whose first word equals the group's name.
        if (group ? (!topLevel && firstWord(c.name) == group->name) : topLevel)
            out.push_back(&c);
    }
    return out;
}

const Command* commandFor(const Program& program, const std::vector<std::string>& arguments)
{
    // The words that are not options, nor the values of the program's own options.
    std::vector<std::string> words;
    // At most two words are collected, enough for a group and one sub-command; "--" ends the scan.
    for (std::size_t i = 0; i < arguments.size() && words.size() < 2; ++i) {
        const std::string& a = arguments[i];
        if (a == "--")
            break;
        if (!isOption(a)) {
            words.push_back(a);
            continue;
        }
        // Only the program's own options are known here. A "--name=value" form carries its value,
        // so only a program option with a separate value skips the next argument. That argument is
        // then not taken as a command word.
        const bool valued = a.find('=') == std::string::npos &&
                            std::any_of(program.options.begin(), program.options.end(), [&](const Entry& e) {
                                return takesValue(e.form) && optionName(e.form) == a;
                            });
        if (valued)
            ++i;
    }
    const Command* found = nullptr;
    std::string name;
    // Builds the name word by word and keeps the longest prefix that names a command. "update
    // check" finds that command and "update bogus" finds "update", while an unknown first word
    // gives null.
    for (const std::string& word : words) {
        name += (name.empty() ? "" : " ") + word;
        const auto it = std::find_if(program.commands.begin(), program.commands.end(),
                                     [&](const Command& c) { return c.name == name; });
        if (it == program.commands.end())
            break;
        found = &*it;
    }
    return found;
}

bool asksForHelp(const std::vector<std::string>& arguments)
{
    for (const std::string& a : arguments) {
        // Words after "--" are operands, so a "--help" there is not a request for help.
        if (a == "--")
            return false;
        if (a == "--help")
            return true;
    }
    return false;
}

std::string helpText(const Program& program, const std::vector<std::string>& arguments)
{
    const Command* command = commandFor(program, arguments);
    // Without a recognised command word the program-wide help is shown.
    if (!command)
        return programHelp(program);
    return isGroup(program, *command) ? groupHelp(program, *command) : commandHelp(program, *command);
}

std::optional<std::string> requestedHelp(std::string_view programName, int argc, char** argv)
{
    // Skips argv[0] when present; an argc of 0 gives an empty list.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (!asksForHelp(arguments))
        return std::nullopt;
    return helpText(program(programName), arguments);
}

std::string manPage(const Program& p, std::string_view version)
{
    // `.TH` takes the upper-cased name and the section, with the empty string left in the date
    // field.
    std::string out = ".TH " + upper(roff(p.name)) + ' ' + std::string(p.manSection) + " \"\" \"Vidorka " +
                      std::string(version) + "\" \"Vidorka\"\n";
    out += ".SH NAME\n" + roff(p.name) + " \\- " + roff(p.summary) + "\n.SH SYNOPSIS\n";
    for (std::size_t i = 0; i < p.synopsis.size(); ++i)
        out += std::string(i == 0 ? "" : ".br\n") + ".B " + roff(p.name) + '\n' + roff(p.synopsis[i]) + '\n';
    out += ".SH DESCRIPTION\n" + roffParagraphs(p.description);
    if (!p.options.empty())
        out += ".SH OPTIONS\n" + roffEntries(p.options);
    if (!p.commands.empty()) {
        out += ".SH COMMANDS\n";
        for (const Command& c : p.commands) {
            const bool group = isGroup(p, c);
            out += ".SS\n" + roff(c.name) + (group ? "" : ' ' + roff(c.synopsis)) + '\n';
            out += roff(c.summary) + ".\n" + roffParagraphs(c.details) + roffEntries(c.entries);
        }
    }
    for (const Section& s : p.sections)
        out += ".SH " + roff(s.title) + '\n' + roffParagraphs(s.text);
    if (!p.seeAlso.empty()) {
        out += ".SH SEE ALSO\n";
        for (std::size_t i = 0; i < p.seeAlso.size(); ++i) {
            const std::string_view ref = p.seeAlso[i];
            const std::size_t paren = ref.find('(');
            // Each reference is split at "(": `.BR` sets the name bold and leaves the section
            // roman, and every reference but the last is followed by a comma.
            out += ".BR " + roff(ref.substr(0, paren)) + ' ' + std::string(ref.substr(paren)) +
                   (i + 1 < p.seeAlso.size() ? " ,\n" : "\n");
        }
    }
    return out;
}

std::string markdown()
{
    std::string out =
        "# Command-line reference\n\n"
        "<!-- Generated from src/app/cli/HelpTexts.cpp, which also gives --help and the man pages. "
        "After changing it: build/src/app/vidorka-docgen docs/cli.md markdown -->\n";
    for (const Program& p : programs())
        out += '\n' + markdownProgram(p);
    return out;
}

std::string bashCompletion(const Program& p)
{
    std::string function = "_" + std::string(p.name);
    // Bash function names cannot hold "-", so "vidorka-cli" gives "_vidorka_cli".
    std::replace(function.begin(), function.end(), '-', '_');
    std::string top;
    for (const Command* c : children(p, nullptr))
        top += (top.empty() ? "" : " ") + std::string(c->name);

    std::string cases =
        "  \"\")\n" + completionBranch(p.options, "    ") + "    subcommands=\"" + top + "\"\n    ;;\n";
    for (const Command* c : children(p, nullptr)) {
        cases += "  " + std::string(c->name) + ")\n";
        if (isGroup(p, *c)) {
            std::string subs;
            // Inside a group, the second non-option word picks the sub-command. While fewer than
            // two words precede the cursor, the default arm offers the sub-command names.
            cases += "    case ${words[1]-} in\n";
            for (const Command* sub : children(p, c)) {
                subs += (subs.empty() ? "" : " ") + std::string(lastWord(sub->name));
                cases += "    " + std::string(lastWord(sub->name)) + ")\n" +
                         completionBranch(sub->entries, "      ") + "      ;;\n";
            }
            cases += "    *) ((${#words[@]} < 2)) && subcommands=\"" + subs + "\" ;;\n    esac\n";
        } else {
            cases += completionBranch(c->entries, "    ");
        }
        cases += "    ;;\n";
    }

    // The generated function collects the words before the cursor that do not start with "-" and
    // picks a branch by them. It then completes a valued option's value from `choices`, an option
    // name when the word starts with "-", or else a command name. `-o default` falls back to file
    // names when nothing matched.
    return "# bash completion for " + std::string(p.name) + "; generated from its help table.\n" + function +
           "()\n{\n"
           "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "  local words=() options=\"\" valued=\"\" choices=\"\" subcommands=\"\" i\n"
           "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "    [[ ${COMP_WORDS[i]} == -* ]] || words+=(\"${COMP_WORDS[i]}\")\n"
           "  done\n"
           "  case ${words[0]-} in\n" +
           cases +
           "  esac\n"
           "  # The value of an option: one of its words, else a file name.\n"
           "  if [[ \" $valued \" == *\" $prev \"* ]]; then\n"
           "    [[ -n $choices ]] && mapfile -t COMPREPLY < <(compgen -W \"$choices\" -- \"$cur\")\n"
           "    return\n"
           "  fi\n"
           "  if [[ $cur == -* ]]; then\n"
           "    mapfile -t COMPREPLY < <(compgen -W \"$options --help\" -- \"$cur\")\n"
           "  elif [[ -n $subcommands ]]; then\n"
           "    mapfile -t COMPREPLY < <(compgen -W \"$subcommands\" -- \"$cur\")\n"
           "  fi\n"
           "}\n"
           "complete -o default -F " +
           function + ' ' + std::string(p.name) + '\n';
}

} // namespace vidorka::help
