// The commands, arguments and options of vidorka, vidorka-cli and vidorka-web with what they do.
// Every help text, man page and docs/cli.md comes from here; the help test checks that each option
// a command's parser declares is listed here.
#include "app/cli/Help.h"

#include <initializer_list>

namespace vidorka::help {

namespace {

// Concatenates the entry vectors in the order they are given, so a command's help lists its parts
// in that order. For example `join({{List}, filterOptions()})` yields "FILE.xls" followed by the
// 24 filter options, 25 entries in all, and export's `join` of 2 own entries, the 8 export options
// and the 24 filter options yields 34. Nothing is merged or de-duplicated: an entry that occurs in
// two parts is listed twice. An empty initializer list gives an empty vector.
std::vector<Entry> join(std::initializer_list<std::vector<Entry>> parts)
{
    // Starts empty and grows by each part in turn, so its final size is the sum of the parts'
    // sizes and the first part's entries come first.
    std::vector<Entry> all;
    // Each part is taken by const reference, so the part vectors themselves are not copied;
    // `insert` copies their entries. An `Entry` holds only two string_views, so that copy is just
    // pointers and lengths. The texts stay in the string literals, which have static storage, so
    // the joined vector never outlives what it points to.
    for (const std::vector<Entry>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    // Returned by value; the caller puts the result straight into a `Command`'s `entries` member.
    return all;
}

// The `--data-dir` option shared by the cli commands that read or write the data folder, and by
// `exportOptions()`. It sits at namespace scope in the unnamed namespace, so it is private to this
// file. Because it is an aggregate of string_views built from literals, it is
// constant-initialized. It is therefore ready before `programs()` first builds its table. Each
// command gets its own copy inside its `entries` vector.
const Entry DataDir{"--data-dir DIR", "the data folder (default: the program's data folder)"};
// The positional list argument used as the first entry of most cli commands that read a list. Its
// form has no leading dashes, which is what sets an argument apart from an option in an `Entry`.
// Commands whose list argument has another name or meaning, such as `list convert` with IN.xls and
// OUT.xls, spell out their own entries instead of using this one.
const Entry List{"FILE.xls", "the list"};

// The options shared by `filter`, `stats`, `copy`, `export` and `print-pdf`. These five commands
// get them through `join`, so a change here reaches all five. Each call returns a fresh vector.
// Most forms give the option's name and then its value's placeholder. `--watched-dates` has no
// placeholder because it takes no value. The ranges named in the texts (0-100, 0-5, 0-28) are also
// spelled out in `FilterDetails`, so the two must be changed together.
std::vector<Entry> filterOptions()
{
    // Each braced pair becomes an `Entry{form, text}` through the vector's initializer-list
    // constructor. The order here is the order in which the options are printed and rendered.
    return {
        {"--title T", "title or original title"},
        {"--director T", "director"},
        {"--actors T", "comma-separated terms that must all occur among the actors"},
        {"--genres A,B", "genres"},
        {"--genre-mode any|all|only", "a film has any, all or only the named genres (default any)"},
        {"--countries A,B", "countries, each a whole entry of the country cell"},
        {"--country-mode any|all|only", "a film has any, all or only the named countries (default any)"},
        {"--year FROM-TO", "year of release"},
        {"--length FROM-TO", "length in minutes"},
        {"--rating FROM-TO", "rating 0-100, ČSFD's unless --rating-db says imdb"},
        {"--rating-db csfd|imdb", "the rating --rating filters (default csfd)"},
        {"--rating2 FROM-TO", "filters both ratings: --rating is then ČSFD's and this IMDb's"},
        {"--own FROM-TO", "own rating 0-5"},
        {"--watched grey|checked|unchecked", "the watched box of the filter row"},
        {"--watched-dates", "the watched column shows dates"},
        {"--watched-range YYYY-MM:YYYY-MM", "watched within these months"},
        {"--added-days N", "\"Stáří do:\": added in the last N days, 0-28"},
        {"--hd grey|checked|unchecked", "the HD box of the filter row"},
        {"--series grey|checked|unchecked", "the series box of the filter row"},
        {"--custom1 T", "first custom column"},
        {"--custom2 T", "second custom column"},
        {"--custom3 T", "third custom column"},
        {"--note T", "note"},
        {"--today YYYYMMDD", "the day taken as today (default: the system date)"},
    };
}

// The options of the two commands that write the export page, `export` and `print-pdf`. It ends
// with `DataDir`, so those commands get `--data-dir` from here and must not add it again, or
// `join` would list it twice. Its `--rows` entry is the same text that `copy` writes out itself;
// `copy` does not use this function.
std::vector<Entry> exportOptions()
{
    // A fresh vector per call, eight entries. The last one is a copy of `DataDir`, which is safe
    // because it only refers to literals.
    return {
        {"--no-poster", "without posters"},
        {"--no-cast", "without the cast"},
        {"--no-plot", "without plots"},
        {"--no-pages", "one page, not cut into pages by the font"},
        {"--original-title", "original titles"},
        {"--extra FILE", "the \"Další údaje\" text (default: the data folder's)"},
        {"--rows 2,5", "these rows instead of those the filter options show"},
        DataDir,
    };
}

// The text of the cli program's "FILTERS" man-page section. The adjacent literals are joined at
// compile time into one string, so the constant is a view on static storage and can be placed in
// the `Section` table directly. It follows the `details` convention: paragraphs separated by
// "\n\n" (here two) and `code` between backquotes. The ranges stated in its second paragraph
// repeat those in the texts of `filterOptions()`.
constexpr std::string_view FilterDetails =
    "Every filter starts at the program's default. Texts match as in the filter row: case-insensitive, "
    "`*` any run of characters, `?` one character; a letter typed without its diacritic also matches it "
    "with one (\"cesky\" finds \"Český\"), one typed with a diacritic only itself. With both year bounds "
    "at their defaults (no `--year`, or 1888 to the current year) no year condition applies, so films "
    "without a year are shown; a changed range hides them.\n\n"
    "`--countries` names match whole entries of the country cell (\"Irsko\" does not find \"Severní "
    "Irsko\"); `--country-mode only` wants exactly the named entries. Numbers outside what the filter box "
    "holds are refused: years 1888 to the current year, length 1-5520, ratings 0-100, own rating 0-5, "
    "months 1-12, added days 0-28.";

// The text of the cli program's "LOADING RUNS" section, a single paragraph with no "\n\n". The
// `add` command's details refer to it with "as in `csfd` runs", and `csfd update` and `csfd
// add-addresses` print the `checksAnswered` count that it explains. So a change in how those runs
// behave should be mirrored here.
constexpr std::string_view CsfdRunDetails =
    "Nobody answers questions during a `csfd` run: a download that still fails after its automatic "
    "repetitions is given up, a folder or file that cannot be made or saved is not tried again. ČSFD's "
    "check page is answered on the way as a browser answers it; `checksAnswered` counts the passes of a "
    "run, and the pass cookie is kept in \"ověření ČSFD.txt\" of the data folder until it expires. Film "
    "pages without an IMDb link get the IMDb id from Wikidata (not with `--offline`). The runs wait 180 s "
    "after every 60 films. When the site answers three times in a row with its anti-bot page, the run "
    "stops: the JSON is still printed and OUT written, with a one-line message on stderr and exit code 2.";

// Describes the desktop program in man section 1. Its `commands` member is empty, so its help
// consists only of its synopsis, description and two options. Its sections repeat the data-folder
// variable and site-address variables listed in the cli program's ENVIRONMENT section. The two
// must be kept alike by hand, since nothing here shares that text.
Program vidorkaProgram()
{
    // Aggregate initialization fills `Program` by position: name, manSection, summary, synopsis,
    // description, options, commands, sections, seeAlso. Several neighbouring members are
    // string_views, so reordering the members of `Program` would silently move texts into the
    // wrong fields instead of failing to compile. Each synopsis string is what follows the
    // program's name on one line of the SYNOPSIS.
    return {
        "vidorka",
        "1",
        "catalogue of the films and series you own as video files",
        {"[FILE.xls]", "--help"},
        "Vidorka keeps a catalogue of the films and series you own as video files. Films are rows of a "
        "list kept in an Excel 97-2003 workbook (\".xls\"); they are added from video files, DVD and "
        "Blu-ray folders, matched against the ČSFD film database and loaded in the background (poster, "
        "cast, plot, ratings), then browsed in a grid with combinable filters, played, rated, renamed, "
        "exported, printed and synchronised. The windows are in Czech.\n\n"
        "Without FILE.xls the program opens the list it had open last, or offers the recent lists, as "
        "its settings say; the first start shows the wizard. Qt's own options (such as `-platform`) are "
        "accepted as well.",
        {
            {"FILE.xls", "the list to open"},
            {"--help", "print this help and exit"},
        },
        {},
        {
            {"FILES",
             "The data folder holds the settings \"Vidorka.ini\", the error log \"chyby.log\", posters, "
             "backups and the companion lists of each list: `~/.local/share/Vidorka/`, or the program's "
             "own folder when a \"Vidorka.ini\" lies beside it (a portable copy).\n\n"
             "The ČSFD password and the web-service password digest are kept in the desktop's keyring "
             "(service \"Vidorka\"), never in \"Vidorka.ini\"."},
            {"ENVIRONMENT",
             "`VIDORKA_DATA_DIR` replaces the data folder. `VIDORKA_CSFD_BASE`, `VIDORKA_CSFD_LOGIN_BASE`, "
             "`VIDORKA_CSFD_IMAGE_BASE`, `VIDORKA_IMDB_BASE`, `VIDORKA_WIKIDATA_BASE`, `VIDORKA_WEB_BASE`, "
             "`VIDORKA_UPDATE_BASE1` and `VIDORKA_UPDATE_BASE2` replace the addresses of the sites the "
             "program talks to (scheme and host, e.g. `http://127.0.0.1:8080`)."},
            {"NOTES",
             "A copy installed by the system's package manager never replaces itself with a downloaded "
             "update; the package manager updates it."},
        },
        {"vidorka-cli(1)", "vidorka-web(8)"},
    };
}

// Describes vidorka-cli in man section 1. Its commands form one flat list: a group such as
// "watched" has an empty synopsis, and its subcommands follow it, named "watched show", "watched
// add" and so on. The group word before the space ties a subcommand to its group. The order of the
// list is the order in which commands are printed and rendered. There are ten groups: settings,
// list, watched, title, files, entries, csfd, update, template and sync.
Program cliProgram()
{
    // Each `Command` is filled by position as name, synopsis, summary, entries, details. A
    // trailing `{}` leaves `details` an empty view, as for the watched subcommands and the web
    // commands; a `{}` in fourth place leaves `entries` empty, as for every group. Entry vectors
    // either use braced lists mixing new pairs with copies of `List` and `DataDir`, or `join`
    // results for the commands built on `filterOptions()` and `exportOptions()`. The sections
    // reuse `CsfdRunDetails` and `FilterDetails` rather than repeating their texts.
    return {
        "vidorka-cli",
        "1",
        "command-line companion of the Vidorka film catalogue",
        {"COMMAND [SUBCOMMAND] [ARGUMENTS] [OPTIONS]", "[COMMAND [SUBCOMMAND]] --help", "--version"},
        "vidorka-cli does what the windows of vidorka(1) do, with nobody at the keyboard: it reads and "
        "writes the same lists, settings and data folder. Every command prints one JSON document (UTF-8) "
        "on stdout; errors go to stderr, one line each.\n\n"
        "Options are read alike by every command: `--name value` or `--name=value`, each option once "
        "(only `--ignore` and `add`'s `--choose` repeat), `--` ends the options, and a word with a single "
        "dash (`-5`) is an ordinary argument. `--data-dir` defaults to the program's data folder.",
        {
            {"--help", "print the commands; after a command, its arguments and options"},
            {"--version", "print the program's version number"},
        },
        {
            {"settings", "", "Show or change the settings file", {}, {}},
            {"settings show",
             "[--data-dir DIR]",
             "Print every key of the settings file with its value",
             {DataDir},
             "Every key with the value the program holds after reading \"Vidorka.ini\" in DIR (defaults "
             "where a key is missing), as the text the program writes (booleans \"1\"/\"0\"). The secrets "
             "\"heslo\" and \"vidorka_com_heslo\" are shown as \"********\" when set and \"\" when not; "
             "their values are never printed."},
            {"settings set",
             "KEY VALUE [--data-dir DIR]",
             "Change one value of the settings file",
             {{"KEY", "the key, as settings show names it"}, {"VALUE", "its new value"}, DataDir},
             "Reads the file, changes one value and writes the whole file as the program does on closing. "
             "Unknown keys and ill-typed values are refused."},
            {"portable",
             "FOLDER [--data-dir DIR]",
             "Make a portable copy of the program, its lists and data",
             {{"FOLDER", "where the copy goes"}, DataDir},
             "Makes the portable copy into FOLDER without questions: the program `vidorka` lying beside the "
             "tool, the \".xls\" lists beside it, the data folder, and the copy's \"seznam\"/\"seznamy\" "
             "made relative to the copy (other lists copied in, same names made distinct, companion lists "
             "and backups renamed to the lists' new keys, keyring secrets copied). Prints `{\"folder\", "
             "\"seznam\", \"seznamy\", \"copied\": [...]}`. The data folder, a folder inside it and the "
             "program's folder are refused on stderr with exit 2."},
            {"launcher",
             "--folder DIR [--data-dir DIR]",
             "Write a desktop launcher for the program",
             {{"--folder DIR", "where \"Vidorka.desktop\" is written"}, DataDir},
             "Writes the launcher \"Vidorka.desktop\" for `vidorka` beside the tool into DIR (working "
             "folder: the data folder) and prints `{\"path\": …}`."},
            {"list", "", "Read and convert list files", {}, {}},
            {"list show",
             "FILE.xls",
             "Print a list as opening it reads it",
             {List},
             "Older column layouts are upgraded, rows without a title dropped, old values repaired: "
             "`{\"columnsFound\": N, \"modified\": true|false, \"films\": [{\"title\": …, "
             "\"originalTitle\": …, … \"changed\": …}, …]}`, the 26 members in column order; `modified` "
             "tells whether a repair changed anything."},
            {"list convert",
             "IN.xls OUT.xls",
             "Open a list and save it as the program saves",
             {{"IN.xls", "the list to read"}, {"OUT.xls", "the list to write (26 columns)"}},
             "A file that is not a readable workbook gives a one-line message on stderr and exit code 2, "
             "and nothing is written."},
            {"scan",
             "FOLDER [--mask TEXT] [--ext \"avi,mkv\"] [--by-folder-name] [--list FILE.xls] [--ignore "
             "PATH]...",
             "Scan a folder as the add dialog does",
             {{"FOLDER", "the folder to scan"},
              {"--mask TEXT", "only files whose name contains TEXT, ignoring case"},
              {"--ext avi,mkv", "the extensions (default: every video extension)"},
              {"--by-folder-name", "title files by their folder"},
              {"--list FILE.xls", "the films to test the files against"},
              {"--ignore PATH", "an ignored path; repeatable"}},
             "The add dialog's first pass: files of listed films are reported, a file whose own folder is "
             "ignored counts as ignored; paths are made absolute. Prints the reports in scan order: "
             "`{\"reports\": [{\"kind\": \"new\", \"item\": \"file\"|\"dvd\"|\"bluray\", \"path\", "
             "\"size\", \"title\", \"entry\"} | {\"kind\": \"listed\", \"location\", \"name\", \"film\"} | "
             "{\"kind\": \"ignored\", \"location\", \"name\"}]}`.\n\n"
             "A folder that exists but cannot be read does not stop the scan: the finds are printed with "
             "`\"unreadFolders\": [...]` added, the first is named on stderr and the exit code is 1 (also "
             "for `scan-watched`)."},
            {"scan-watched",
             "FOLDER... [--list FILE.xls] [--ignore PATH]...",
             "Search watched folders for new files",
             {{"FOLDER", "a watched folder; several may follow"},
              {"--list FILE.xls", "the films to test the files against"},
              {"--ignore PATH", "an ignored path; repeatable"}},
             "Folders are searched in the order given (a missing or ignored folder is skipped): "
             "`{\"finds\": [{\"name\", \"extension\", \"location\"}]}`; a file is location + name + "
             "extension, a DVD or Blu-ray is its folder."},
            {"watched",
             "",
             "Keep a list's watched folders and ignore list",
             {},
             "The watched folders and the ignore list of a list, kept in the data folder as the program "
             "keeps them; the companion files are written as the program writes them. Each command but "
             "`search` prints `{\"watched\": [...], \"ignored\": [...]}`."},
            {"watched show",
             "FILE.xls [--data-dir DIR]",
             "Print the watched folders and ignored paths",
             {List, DataDir},
             {}},
            {"watched add",
             "FILE.xls PATH [--data-dir DIR]",
             "Add a watched folder",
             {List, {"PATH", "the folder (made absolute)"}, DataDir},
             {}},
            {"watched remove",
             "FILE.xls PATH [--data-dir DIR]",
             "Remove a watched folder",
             {List, {"PATH", "the folder"}, DataDir},
             {}},
            {"watched ignore",
             "FILE.xls PATH [--data-dir DIR]",
             "Add a path to the ignore list",
             {List, {"PATH", "the path (made absolute; no duplicates)"}, DataDir},
             {}},
            {"watched unignore",
             "FILE.xls PATH [--data-dir DIR]",
             "Remove a path from the ignore list",
             {List, {"PATH", "the path"}, DataDir},
             {}},
            {"watched search",
             "FILE.xls [--data-dir DIR]",
             "Search the list's watched folders",
             {List, DataDir},
             "Searches the list's watched folders against its films and ignore list: `{\"finds\": "
             "[{\"name\", \"extension\", \"location\"}]}`."},
            {"play",
             "FILE.xls --row N [--index K] [--dry-run]",
             "Play a film's file as \"Přehrát\" does",
             {List,
              {"--row N", "the film's row, 1-based"},
              {"--index K", "the film's entry, 0 for the first"},
              {"--dry-run", "print what would start, start nothing"}},
             "Prints `{\"action\": \"open\"|\"askAttach\"|\"askMissing\"|\"noPlayer\", \"path\", "
             "\"program\", \"arguments\": [...]}`. A file opens with the desktop's default application for "
             "its MIME type (`xdg-mime query default`, then the desktop entry's Exec with its field codes "
             "expanded); a Blu-ray (`…/BDMV/index.bdmv`) and a DVD (its folder) go to the application for "
             "mkv. Without `--dry-run` an \"open\" is started (detached, arguments passed as they are, no "
             "shell)."},
            {"add",
             "FOLDER --list IN.xls --out OUT.xls [--series] [--mask T] [--ext E] [--by-folder-name] "
             "[--choose ROW:SLOT]... [--data-dir DIR] [--offline] [--no-wait]",
             "Add films from a folder as the add dialog does",
             {{"FOLDER", "the folder to scan"},
              {"--list IN.xls", "the list the films join"},
              {"--out OUT.xls", "where the list is written"},
              {"--series", "the files are one series"},
              {"--mask T", "only files whose name contains T"},
              {"--ext E", "the extensions (default: every video extension)"},
              {"--by-folder-name", "title files by their folder"},
              {"--choose ROW:SLOT", "take search result SLOT (0-3) for ROW; repeatable"},
              DataDir,
              {"--offline", "no posters, photos or IMDb rating"},
              {"--no-wait", "no forced pause after every 60 films"}},
             "Scans FOLDER (\"Prohledat\", with the ignore list that the data folder keeps for IN), "
             "searches every row on the ČSFD address in use (one request per run of equal titles, one in "
             "all with `--series`), takes the preselected result of each row or the one `--choose` names "
             "(a slot without a result is a usage error), then \"Přidat\": new films are loaded, files of "
             "listed films (and of a series) join their film, and OUT is written as the program saves.\n\n"
             "Prints `{\"rows\": [{\"title\", \"shown\", \"chosen\", \"shoda\", \"colour\"}], "
             "\"skipped\": [{\"file\", \"path\", \"film\", \"ignored\"}], \"added\": n, \"failed\": "
             "[ROW...]}`: `rows` are the table after the search (`chosen` the slot, `shoda` the match 0-1, "
             "`colour` the match colour \"#rrggbb\"; all three `null` for a row without results, which is "
             "not added); `skipped` the files the scan left out as already listed or ignored; `added` the "
             "new film rows; `failed` the rows whose film page could not be fetched. Questions are "
             "answered as in `csfd` runs; the settings file of the data folder is read as by `csfd film`."},
            {"title", "", "Clean and compare titles", {}, {}},
            {"title clean",
             "TEXT",
             "Print the search text of a title",
             {{"TEXT", "the title, taken as it stands"}},
             "Prints `{\"title\": …}`."},
            {"title match",
             "A B",
             "Print the similarity of two titles, 0 to 1",
             {{"A", "the result's title"}, {"B", "the reference title"}},
             "Prints `{\"shoda\": number}`."},
            {"title common",
             "NAME NAME...",
             "Print the part of a name the renaming chooser proposes",
             {{"NAME", "file names; the part of the first is proposed"}},
             "Prints `{\"part\": …, \"shown\": true|false}`."},
            {"files", "", "Check and relocate the films' files", {}, {}},
            {"files check",
             "IN.xls [--mode 0-3] [--answers A,B,...] [--out OUT.xls] [--data-dir DIR]",
             "Run the missing-files check of opening",
             {{"IN.xls", "the list"},
              {"--mode 0-3", "the check's mode (default: the settings' \"pokud_neexistuje\")"},
              {"--answers A,B,...", "button captions answering the questions in order"},
              {"--out OUT.xls", "write the list and its companion lists for OUT"},
              DataDir},
             "Uses the list's kept missing files from the data folder. The questions \"Soubor neexistuje\" "
             "are answered in order by the button captions given (\"Odebrat soubor\", …, \"Nechat "
             "všechny\"); when they run out the dialog is closed, which keeps all. Prints "
             "`{\"removedRows\": [...], \"removedEntries\": [...], \"questions\": [{\"film\", "
             "\"path\"}]}`."},
            {"files relocate",
             "IN.xls FOLDER [--only-missing] [--out OUT.xls]",
             "Find the films' files below a folder",
             {{"IN.xls", "the list"},
              {"FOLDER", "where the files are searched"},
              {"--only-missing", "only entries whose file is missing"},
              {"--out OUT.xls", "write the changed list"}},
             "The relocation search of \"Změnit umístění souborů\" for every film's entries below FOLDER "
             "and what \"Změnit\" would rewrite: `{\"moves\": [{\"row\", \"old\", \"new\"}], \"notFound\": "
             "[...]}` (full paths)."},
            {"entries", "", "Order the entries of a files cell", {}, {}},
            {"entries add",
             "FILES_CELL ENTRY [--series] [--smallest-first]",
             "Insert a file entry into a files cell at its place",
             {{"FILES_CELL", "the cell's text"},
              {"ENTRY", "the entry, \"path (size)\""},
              {"--series", "the film is a series"},
              {"--smallest-first", "order from the smallest file"}},
             "Prints `{\"files\": …, \"length\": \"\"}`."},
            {"entries order",
             "FILES_CELL LENGTH [--series] [--smallest-first]",
             "Put a cell's entries in order",
             {{"FILES_CELL", "the cell's text"},
              {"LENGTH", "the length cell"},
              {"--series", "the film is a series: its count goes in front of the length"},
              {"--smallest-first", "order from the smallest file"}},
             "Prints `{\"files\": …, \"length\": …}`."},
            {"csfd",
             "",
             "Search, load and update films from ČSFD",
             {},
             "Every `csfd` command fetches from the ČSFD address in use (`VIDORKA_CSFD_BASE`). A failed page "
             "download, an unreadable FILE or a page that is not what was asked for gives a one-line "
             "message on stderr and exit code 2; nothing is written to the error log \"chyby.log\"."},
            {"csfd search",
             "--title TEXT [--page FILE]",
             "Make one ČSFD search as the add dialog makes it",
             {{"--title TEXT", "the title searched for"},
              {"--page FILE", "read the result page from FILE instead of fetching it"}},
             "Prints `{\"query\": …, \"address\": …, \"slots\": [{\"title\", \"otherName\", \"info\", "
             "\"address\"}, …], \"chosen\": k, \"more\": true|false}`. `query` is the cleaned title that is "
             "sent (as `title clean` gives it), `address` the search address, `slots` the 0-4 results of "
             "the first page, `chosen` the slot preselected by year (0 when none matches), `more` whether "
             "\"Další výsledky\" has further results."},
            {"csfd film",
             "(--url ADDRESS | --page FILE) [--update] [--offline] [--data-dir DIR]",
             "Load one film page into a row",
             {{"--url ADDRESS", "the film's address or its path (/film/…/)"},
              {"--page FILE", "read the page from FILE (--url then only fills the url cell)"},
              {"--update", "load in update mode instead of add mode"},
              {"--offline", "no poster, photos or IMDb rating"},
              DataDir},
             "Prints the row as one JSON object with the 26 members of `list show`, in column order. Poster "
             "and actor photos are saved under \"obrázky\" and \"obrázky/herci\" of the data folder and the "
             "IMDb rating is fetched; `--offline` skips these three downloads. The settings file of the "
             "data folder is read for the settings that shape the row; the command never logs in to ČSFD."},
            {"csfd names",
             "(--url ADDRESS | --page FILE) [--title T] [--original T] [--column 0|1]",
             "Print the names \"Změnit název\" offers for a film",
             {{"--url ADDRESS", "the film's address or its path"},
              {"--page FILE", "read the page from FILE"},
              {"--title T", "the film's title"},
              {"--original T", "the film's original title"},
              {"--column 0|1", "the title being changed: 0 title (default), 1 original title"}},
             "In the dialog's order: `{\"rows\": [{\"flag\": code or \"\", \"country\": …, \"name\": …}, "
             "…]}`. `flag` is the code whose flag the dialog shows, \"\" when it shows the country's "
             "name."},
            {"csfd imdb-id",
             "CSFD_ID... [--data-dir DIR]",
             "Print the IMDb ids Wikidata gives ČSFD film ids",
             {{"CSFD_ID", "a ČSFD film id; several may follow"}, DataDir},
             "Kept answers (30 days, in the data folder) first: `{\"ids\": {\"2294\": \"tt0111161\", \"1\": "
             "null}, \"ambiguous\": [...]}`; an id with several items or several IMDb ids is `null` and "
             "listed in `ambiguous`. Exit code 1 when Wikidata cannot be asked."},
            {"csfd update",
             "IN.xls OUT.xls [--rows 2,5] [--offline] [--data-dir DIR]",
             "Load films again from ČSFD as \"Aktualizovat\" does",
             {{"IN.xls", "the list"},
              {"OUT.xls", "where the list is written"},
              {"--rows 2,5", "only these rows (default: every film)"},
              {"--offline", "no posters, photos or IMDb ratings"},
              DataDir},
             "Each film is loaded again from the ČSFD address in use in update mode; prints "
             "`{\"processed\": n, \"failed\": [row numbers], \"checksAnswered\": n}`. A failed page (also "
             "an anti-bot page) keeps its row unchanged and lands in `failed`."},
            {"csfd add-addresses",
             "IN.xls OUT.xls --text TEXT [--offline] [--data-dir DIR]",
             "Add the films whose ČSFD addresses a text holds",
             {{"IN.xls", "the list"},
              {"OUT.xls", "where the list is written"},
              {"--text TEXT", "the pasted text"},
              {"--offline", "no posters, photos or IMDb ratings"},
              DataDir},
             "Every film address in TEXT (on csfd.cz or on the ČSFD address in use, http or https, with or "
             "without \"www.\") is queued and loaded into a new row unless the film is already listed; "
             "prints `{\"queued\": n, \"added\": n, \"alreadyListed\": n, \"checksAnswered\": n}`."},
            {"filter", "FILE.xls [filter options]", "Print the rows the filter row would show",
             join({{List}, filterOptions()}),
             "Rows are 1-based, in table order: `{\"shown\": [1, 3, …]}`. Bad options give exit code 2 and "
             "a list file that cannot be read exit code 1."},
            {"sort",
             "FILE.xls --column N [--descending]",
             "Print the order a click on a column's header gives",
             {List,
              {"--column N", "the column as in the film table, 0 = title; only those the grid shows"},
              {"--descending", "the second click's order"}},
             "Prints `{\"order\": [original row numbers in the new order]}`. Stable; empty cells last in "
             "both directions."},
            {"stats", "FILE.xls [filter options]", "Print the statistics window's figures",
             join({{List}, filterOptions()}),
             "For the rows the filters show: `{\"summary\": [lines], \"genres\": [[name, count], …], "
             "\"countries\": …, \"years\": …, \"directors\": …, \"actors\": …}`, each table in the window's "
             "order (most frequent first, equal counts by name). `--hd` and `--series` also choose the "
             "summary's film, series and file lines."},
            {"grid",
             "FILE.xls [--rows A-B] [--both-ratings] [--rating-db csfd|imdb] [--watched-dates] [--today "
             "YYYYMMDD]",
             "Print the grid as it shows the list",
             {List,
              {"--rows A-B", "the shown rows A to B, 1-based (default: all)"},
              {"--both-ratings", "show both rating columns"},
              {"--rating-db csfd|imdb", "the rating column shown (default csfd)"},
              {"--watched-dates", "the watched column shows dates"},
              {"--today YYYYMMDD", "the day taken as today (default: the system date)"}},
             "With the default filters and the settings' default column visibility: `{\"columns\": "
             "[captions of the shown columns], \"rows\": [{\"row\": n, \"cells\": [display texts], "
             "\"tooltips\": [texts]}]}`."},
            {"countries",
             "FILE.xls",
             "Print the countries as the country picker lists them",
             {List},
             "Prints `{\"names\": [...]}`."},
            {"detail",
             "FILE.xls --row N [--width W] [--sidebar] [--data-dir DIR]",
             "Print what the detail panel shows for a film",
             {List,
              {"--row N", "the film's row, 1-based, in the grid's order as the list opens"},
              {"--width W", "the actors line's width in pixels (default 778)"},
              {"--sidebar", "fill the cast list instead of the actors line"},
              DataDir},
             "With the settings of DIR's \"Vidorka.ini\": `{\"title\": …, \"actorsLine\": …, "
             "\"actorsTooltip\": …, \"cast\": [{\"name\", \"key\", \"photo\"}], \"files\": [texts as the "
             "files box shows them], \"csfd\": address, \"imdb\": address}`. 16 names fit the design width, "
             "one more per 40 px; the line's lines are joined by \"\\n\". With `--sidebar` each actor has "
             "the absolute path of its photo in \"obrázky/herci\" or null. A bad `--row` or `--width` gives "
             "exit code 2, an unreadable list 1."},
            {"update", "", "Ask for and download a new version", {}, {}},
            {"update check",
             "[--running VERSION] [--declined VERSION] [--data-dir DIR]",
             "Ask the update hosts for the latest version",
             {{"--running VERSION", "the version taken as running (default: this one)"},
              {"--declined VERSION", "the version the user declined"},
              DataDir},
             "Asks the update hosts (`VIDORKA_UPDATE_BASE1`, `VIDORKA_UPDATE_BASE2`) for "
             "\"/verze/vidorka.txt\": `{\"state\": 0-3, \"offer\": true|false, \"latest\": …, \"host\": "
             "1|2, \"attempts\": n}`; the retry question is answered No."},
            {"update download",
             "--out DIR --public-key FILE [--data-dir DIR]",
             "Download and verify the new program",
             {{"--out DIR", "where \"Vidorka.tmp\" is written"},
              {"--public-key FILE", "the PEM key the signature must verify against"},
              DataDir},
             "Downloads \"/aktualizace/vidorka\" and its signature \"/aktualizace/vidorka.sig\" (64 raw "
             "bytes of Ed25519 over the program) and writes `DIR/Vidorka.tmp` only when the signature "
             "verifies: `{\"written\": true|false, \"reason\": …, \"path\": …, \"attempts\": n}`; exit 1 "
             "when nothing was written."},
            {"media",
             "FILE...",
             "Print what is inside media files",
             {{"FILE", "a media file; several may follow"}},
             "Prints `{\"files\": [{\"path\", \"width\", \"height\", \"labels\": {…}, \"placeholders\": "
             "{\"%HD\": …, …}}]}`, the placeholders as renaming would fill them for that file alone."},
            {"rename-plan",
             "FILE.xls [--rows 1,3] [--template T] [--by-original] [--colon T] [--slash T] "
             "[--rename-folder] [--keep RE] [--keep-separator S] [--part TEXT|skip] [--apply --out OUT.xls]",
             "Show what renaming would move, or rename",
             {List,
              {"--rows 1,3", "only these rows"},
              {"--template T", "the renaming template"},
              {"--by-original", "name by the original title"},
              {"--colon T", "what replaces a colon"},
              {"--slash T", "what replaces a slash"},
              {"--rename-folder", "rename the film's folder too"},
              {"--keep RE", "the part of the old name to keep, as a regular expression"},
              {"--keep-separator S", "what separates the kept part (at most 2 characters)"},
              {"--part TEXT|skip", "the answer to the part chooser"},
              {"--apply", "rename (with --out)"},
              {"--out OUT.xls", "where the changed list is written (with --apply)"}},
             "Touches nothing without `--apply`: `{\"films\": [{\"row\": n, \"moves\": [{\"kind\": "
             "\"file\"|\"subtitle\"|\"folder\", \"from\", \"to\"}], \"files\": new cell, \"skipped\": "
             "[{\"path\", \"reason\"}]}]}`. Nothing is ever replaced: a clash, a name over 255 bytes or a "
             "folder shared with other films is skipped with its reason."},
            {"copy", "FILE.xls [--template NAME] [--rows 2,5] [--data-dir DIR] [filter options]",
             "Print what the clipboard would receive",
             join({{List,
                    {"--template NAME", "the clipboard template"},
                    {"--rows 2,5", "these rows instead of those the filter options show"},
                    DataDir},
                   filterOptions()}),
             "Prints `{\"plain\": …, \"html\": …, \"rtf\": …}` as the clipboard would receive the films "
             "through the template."},
            {"template", "", "Read clipboard templates", {}, {}},
            {"template show",
             "FILE.rtf",
             "Print a template's plain text and its styled runs",
             {{"FILE.rtf", "the template"}},
             {}},
            {"export", "FILE.xls --out FILE.htm [export options] [filter options]", "Write the export page",
             join({{List, {"--out FILE.htm", "the page to write"}}, exportOptions(), filterOptions()}),
             "Writes the export page (windows-1250) and prints `{\"films\": n, \"bytes\": n}`. Without "
             "`--no-pages` the films are cut into pages by text measured with the font (offscreen; needs "
             "the build with windows)."},
            {"print-pdf",
             "FILE.xls --out FILE.pdf [--header T] [--footer T] [export options] [filter options]",
             "Print the export page into a PDF",
             join({{List,
                    {"--out FILE.pdf", "the PDF to write"},
                    {"--header T", "the header: three parts separated by \"&b\""},
                    {"--footer T", "the footer: three parts separated by \"&b\""}},
                   exportOptions(),
                   filterOptions()}),
             "Prints as \"Vytisknout\" does, into a PDF that keeps the text, and prints `{\"films\": n, "
             "\"pages\": n, \"bytes\": n}`. In the header and footer \"&p\" is the page number and \"&P\" "
             "the page count (default: the list's name in the header's centre, \"&p / &P\" in the "
             "footer's). Needs the build with windows."},
            {"sync", "", "Synchronise a list with the web service", {}, {}},
            {"sync plan",
             "FILE.xls --check REPLY.json",
             "Print what a synchronisation would send, remove and fetch",
             {List, {"--check REPLY.json", "a saved reply of the service's check"}},
             "Prints `{\"send\": [...], \"remove\": [...], \"fetch\": [...]}`."},
            {"sync run",
             "FILE.xls --user NAME [--data-dir DIR]",
             "Synchronise a list with the web service",
             {List, {"--user NAME", "the account; the password is read from standard input"}, DataDir},
             "Runs the whole synchronisation against `VIDORKA_WEB_BASE`, writes the list (posters into the "
             "data folder's \"obrázky\") and prints `{\"sent\": n, \"fetched\": n, \"removedHere\": n, "
             "\"removedThere\": n, \"withoutCsfdAddress\": n}`."},
        },
        {
            {"EXIT STATUS",
             "0 when the command did its work; 1 when a file could not be read or written (or, for some "
             "commands, a site could not be asked); 2 on a usage error, unknown keys or ill-typed values. "
             "A usage error is one line on stderr."},
            {"ENVIRONMENT",
             "`VIDORKA_DATA_DIR` replaces the data folder. `VIDORKA_CSFD_BASE`, `VIDORKA_CSFD_LOGIN_BASE`, "
             "`VIDORKA_CSFD_IMAGE_BASE`, `VIDORKA_IMDB_BASE`, `VIDORKA_WIKIDATA_BASE`, `VIDORKA_WEB_BASE`, "
             "`VIDORKA_UPDATE_BASE1` and `VIDORKA_UPDATE_BASE2` replace the addresses of the sites "
             "(scheme and host, e.g. `http://127.0.0.1:8080`)."},
            {"LOADING RUNS", CsfdRunDetails},
            {"FILTERS", FilterDetails},
        },
        {"vidorka(1)", "vidorka-web(8)"},
    };
}

// Describes the synchronisation service in man section 8. Its seven commands all have single-word
// names, so none of them is a group or a subcommand, and all seven carry empty `details`. Its
// three synopsis lines cover serving, running a command against a database, and asking for help.
Program webProgram()
{
    // A local `Entry` shared by the program's options and by all seven commands. It is copied into
    // each vector, and since its views point at string literals rather than at this local, the
    // copies stay valid after `webProgram()` returns.
    const Entry Db{"--db FILE", "the database file"};
    // Same positional layout as the other two programs. Here `options` holds the serving flags
    // together with `--db` and `--help`, `commands` holds the account and database commands, and
    // `sections` adds EXIT STATUS and FILES.
    return {
        "vidorka-web",
        "8",
        "synchronisation service of the Vidorka film catalogue",
        {"--db FILE [--listen ADDRESS:PORT] [OPTIONS]", "COMMAND [ARGUMENTS] --db FILE", "[COMMAND] --help"},
        "vidorka-web is the service that Vidorka's \"Synchronizovat\" talks to. It keeps every account's "
        "lists in one SQLite file and shows them read-only in a browser. It speaks plain HTTP: keep it on "
        "the loopback address and put a TLS reverse proxy in front of it.\n\n"
        "Passwords are never stored: the program sends the SHA-512 digest of the password, and the "
        "service keeps only an argon2id hash of that digest. The commands that take a password read it "
        "from standard input.",
        {
            Db,
            {"--listen ADDRESS:PORT", "where to serve (default 127.0.0.1:8080)"},
            {"--registration", "offer creating accounts on the web page (off by default)"},
            {"--no-registration", "no account creation on the web page (the default; for older scripts)"},
            {"--quota SIZE", "storage per account, with K, M or G (default 2G)"},
            {"--max-body SIZE", "the largest synchronisation request, with K, M or G (default 1G)"},
            {"--trusted-proxy ADDRESS", "the reverse proxy in front, whose X-Forwarded-For names the client"},
            {"--quiet", "no access log on standard error (failed logins are still logged)"},
            {"--help", "print this help and exit"},
        },
        {
            {"adduser",
             "NAME --db FILE",
             "Create an account; the password is read from standard input",
             {{"NAME", "the account's name"}, Db},
             {}},
            {"passwd",
             "NAME --db FILE",
             "Set a new password read from standard input; ends the account's sessions",
             {{"NAME", "the account's name"}, Db},
             {}},
            {"deluser",
             "NAME --db FILE",
             "Delete an account with its lists and posters",
             {{"NAME", "the account's name"}, Db},
             {}},
            {"users",
             "--db FILE",
             "List the accounts with their lists, films, storage and last sync",
             {Db},
             {}},
            {"lists",
             "NAME --db FILE",
             "List an account's lists with their films",
             {{"NAME", "the account's name"}, Db},
             {}},
            {"dellist",
             "NAME LIST --db FILE",
             "Delete one list of an account",
             {{"NAME", "the account's name"}, {"LIST", "the list, as lists names it"}, Db},
             {}},
            {"backup",
             "FILE --db FILE",
             "Copy the database consistently, also while the service runs",
             {{"FILE", "where the copy is written"}, Db},
             {}},
        },
        {
            {"EXIT STATUS",
             "0 on success; 1 when the database cannot be opened or the address cannot be listened on; 2 "
             "on a usage error."},
            {"FILES",
             "The package runs the service as the system user \"vidorka-web\" with the database "
             "`/var/lib/vidorka-web/web.sqlite`; `/etc/default/vidorka-web` holds its address and options. "
             "The service is not enabled on installation: `systemctl enable --now vidorka-web` starts it. "
             "Accounts are added with `sudo -u vidorka-web vidorka-web adduser NAME --db "
             "/var/lib/vidorka-web/web.sqlite`."},
        },
        {"vidorka(1)", "vidorka-cli(1)"},
    };
}

} // namespace

// Builds the table of the three programs once, on the first call, and hands every caller the same
// vector. Initialization of a function-local static is thread-safe and happens only once. The
// three builder functions therefore run a single time, and the returned reference stays valid
// until the program exits. The vector's order, vidorka then vidorka-cli then vidorka-web, is the
// order in which code iterating `programs()` meets them.
const std::vector<Program>& programs()
{
    // The vector is constructed from an initializer list, whose elements are const. Each `Program`
    // returned by a builder is therefore copied into the vector rather than moved. This is a
    // one-time cost, since the static is built only once.
    static const std::vector<Program> all = {vidorkaProgram(), cliProgram(), webProgram()};
    // Callers get a const reference and share the single table; nothing in this file modifies it
    // after construction.
    return all;
}

} // namespace vidorka::help
