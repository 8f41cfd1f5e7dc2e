// gfxtool: looks into and converts the picture, palette, animation and shade-table files of the
// graphics library. One subcommand per task; "gfxtool --help" lists them.

#include <cstdio>
#include <cstring>

#include "system/version.h"
#include "tool.h"

namespace
{

void PrintOverview(FILE *out)
{
    std::fprintf(out, "usage: gfxtool COMMAND [options] ARGUMENTS\n\n"
                      "Looks into and converts BMP, PCX, GIF and PNG images and true-colour pictures,\n"
                      "RIFF and JASC-PAL palettes, FLI/FLC and GIF animations, SHADE.TBL shade tables\n"
                      "and models.\n\ncommands:\n");
    for (const COMMAND &command : Commands())
        std::fprintf(out, "  %-9s %s\n", command.name, command.summary);
    std::fprintf(out, "\n\"gfxtool COMMAND --help\" describes one command, \"gfxtool --version\" prints the\n"
                      "version. Exit status: 0 done, 1 a file could not be read or written, 2 the\n"
                      "command line was wrong.\n");
}

void PrintCommandHelp(const COMMAND &command, FILE *out)
{
    std::fprintf(out, "usage: gfxtool %s %s\n\n%s", command.name, command.synopsis, command.help);
}

int Run(int argc, char **argv)
{
    if (argc < 2) {
        PrintOverview(stderr);
        return TOOL_USAGE;
    }
    const char *name = argv[1];
    if (std::strcmp(name, "--version") == 0)
        return PrintVersion("gfxtool");
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0 || std::strcmp(name, "help") == 0) {
        if (argc > 2)
            for (const COMMAND &command : Commands())
                if (std::strcmp(command.name, argv[2]) == 0) {
                    PrintCommandHelp(command, stdout);
                    return TOOL_OK;
                }
        PrintOverview(stdout);
        return TOOL_OK;
    }
    for (const COMMAND &command : Commands()) {
        if (std::strcmp(command.name, name) != 0)
            continue;
        for (int i = 2; i < argc; i++) {
            if (std::strcmp(argv[i], "--") == 0)
                break;
            if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
                PrintCommandHelp(command, stdout);
                return TOOL_OK;
            }
        }
        return command.run(command.name, argc - 2, argv + 2);
    }
    std::fprintf(stderr, "gfxtool: unknown command '%s'\n\n", name);
    PrintOverview(stderr);
    return TOOL_USAGE;
}

} // namespace

int main(int argc, char **argv)
{
    return FinishOutput(Run(argc, argv));
}
