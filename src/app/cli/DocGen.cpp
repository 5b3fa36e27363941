// Build tool: renders the help table into a man page, docs/cli.md or a bash completion.
//   vidorka-docgen OUTPUT (man PROGRAM VERSION | markdown | completion PROGRAM); OUTPUT "-" is stdout
#include "app/cli/Help.h"

#include <cstdio>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    using namespace vidorka::help;
    const std::string_view what = argc > 2 ? argv[2] : "";
    std::string text;
    if (what == "man" && argc == 5)
        text = manPage(program(argv[3]), argv[4]);
    else if (what == "markdown" && argc == 3)
        text = markdown();
    else if (what == "completion" && argc == 4)
        text = bashCompletion(program(argv[3]));
    else {
        std::fputs("usage: vidorka-docgen OUTPUT (man PROGRAM VERSION | markdown | completion PROGRAM)\n",
                   stderr);
        return 2;
    }
    const std::string_view output = argv[1];
    std::FILE* file = output == "-" ? stdout : std::fopen(argv[1], "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        (file != stdout && std::fclose(file) != 0)) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
