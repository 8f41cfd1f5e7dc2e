// Every program has a manual page, and its --help and the manual agree: each usage line the
// help prints is in the manual, the options they name are the same, and the version the
// program prints is the one the manual was made with.

#include "system/version.h"
#include "tests/support/shell.h"
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct Program {
    const char *name;
    const char *path;
    const char *helpArgument; // what prints the help
};

const Program kPrograms[] = {
    {"spinview", GFX_PROGRAM_spinview, "/h"},     {"spinwin", GFX_PROGRAM_spinwin, "--help"},
    {"rsfc", GFX_PROGRAM_rsfc, "--help"},         {"prfdump", GFX_PROGRAM_prfdump, "--help"},
    {"gfxtool", GFX_PROGRAM_gfxtool, "--help"},   {"obj2asc", GFX_PROGRAM_obj2asc, "--help"},
    {"assetgen", GFX_PROGRAM_assetgen, "--help"},
};

// Options every manual may describe beyond what the help lists. (A help may go to either
// output stream: rsfc's answer to an argument is an error.)
const std::set<std::string> kCommonOptions = {"--help", "-h", "--version"};

std::string Output(const std::string &program, const std::string &arguments)
{
    // From a folder where a program that wrongly took the question for work has nothing to eat.
    return testshell::Run("cd \"${TMPDIR:-/tmp}\" && " + testshell::Quote(program) + " " + arguments +
                          " </dev/null 2>&1")
        .out;
}

std::string ReadFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Word(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// The manual's source as a reader sees it: no bold or underline marks, no escapes, no tabs.
std::string Plain(const std::string &scd)
{
    std::string out;
    for (size_t i = 0; i < scd.size(); i++) {
        char c = scd[i];
        if (c == '\\' && i + 1 < scd.size()) {
            out += scd[++i];
            continue;
        }
        if (c == '*')
            continue;
        // An underscore inside a word is a letter (WIN_VIDEO); at a word's edge it is a mark.
        if (c == '_' && !(i > 0 && Word(scd[i - 1]) && i + 1 < scd.size() && Word(scd[i + 1])))
            continue;
        out += c == '\t' ? ' ' : c;
    }
    return out;
}

std::string Squeeze(const std::string &text)
{
    std::string out;
    for (char c : text) {
        bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Options named in a text: -x, --long-name and the DOS-style /x of spinview.
std::set<std::string> Options(const std::string &text)
{
    static const std::regex option(R"((^|[\s\[(|,])(--?[A-Za-z][A-Za-z0-9-]*|/[A-Za-z](?=[\[\s\]]|$)))");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        found.insert((*it)[2].str());
    return found;
}

// The usage lines of a help text, without "usage:": the line that starts with "usage:" (or
// follows spinview's "Syntax :") and the indented lines after it that name the program again.
std::vector<std::string> UsageLines(const std::string &help, const std::string &name)
{
    std::vector<std::string> lines;
    std::istringstream in(help);
    std::string line;
    bool inUsage = false;
    auto namesProgram = [&](const std::string &text) {
        return text.rfind(name + " ", 0) == 0 || text == name;
    };
    while (std::getline(in, line)) {
        std::string text = Squeeze(line);
        if (text.rfind("usage: ", 0) == 0 && namesProgram(text.substr(7))) {
            lines.push_back(text.substr(7));
            inUsage = true;
        } else if (inUsage && !line.empty() && std::isspace(static_cast<unsigned char>(line[0])) &&
                   namesProgram(text)) {
            lines.push_back(text);
        } else {
            inUsage = text == "Syntax :";
        }
    }
    return lines;
}

// The part of a manual under "## heading", up to the next heading.
std::string Subsection(const std::string &manual, const std::string &heading)
{
    size_t start = manual.find("\n## " + heading + "\n");
    if (start == std::string::npos)
        return {};
    start += heading.size() + 5;
    size_t end = manual.find("\n#", start);
    return manual.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string Manual(const std::string &name)
{
    return ReadFile(std::filesystem::path(GFX_SOURCE_DIR) / "doc/man" / (name + ".1.scd"));
}

void ExpectAgreement(const std::string &what, const std::string &help, const std::string &manual,
                     const std::string &name)
{
    std::string plain = Squeeze(Plain(manual));
    for (const std::string &usage : UsageLines(help, name))
        EXPECT_NE(plain.find(usage), std::string::npos)
            << what << ": the manual lacks the usage line\n  " << usage;
    std::set<std::string> helpOptions = Options(help), manualOptions = Options(Plain(manual));
    for (const std::string &option : helpOptions)
        EXPECT_TRUE(manualOptions.count(option))
            << what << ": the help names " << option << ", the manual does not";
    for (const std::string &option : manualOptions)
        EXPECT_TRUE(helpOptions.count(option) || kCommonOptions.count(option))
            << what << ": the manual names " << option << ", the help does not";
    // The environment the help mentions is described in the manual.
    static const std::regex variable(R"(\b(?:PC|WIN)_[A-Z_]+\b)");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), variable); it != std::sregex_iterator();
         ++it)
        EXPECT_NE(plain.find(it->str()), std::string::npos) << what << ": the manual lacks " << it->str();
}

TEST(Manuals, EveryProgramHasOneAndNoManualIsLeftOver)
{
    std::set<std::string> pages, programs;
    for (const auto &entry :
         std::filesystem::directory_iterator(std::filesystem::path(GFX_SOURCE_DIR) / "doc/man"))
        pages.insert(entry.path().filename().string());
    for (const Program &p : kPrograms)
        programs.insert(std::string(p.name) + ".1.scd");
    EXPECT_EQ(pages, programs);
}

TEST(Manuals, AgreeWithEachProgramsHelp)
{
    for (const Program &p : kPrograms) {
        std::string help = Output(p.path, p.helpArgument);
        std::string manual = Manual(p.name);
        if (help.empty() || manual.empty()) {
            ADD_FAILURE() << p.name << ": no help (" << p.helpArgument << ") or no manual";
            continue;
        }
        if (std::string(p.name) == "gfxtool") {
            // The overview against the manual outside its commands, each command against its part.
            size_t commands = manual.find("\n# COMMANDS\n");
            size_t options = manual.find("\n# OPTIONS\n");
            ASSERT_NE(commands, std::string::npos);
            ASSERT_NE(options, std::string::npos);
            size_t afterOptions = manual.find("\n# ", options + 1);
            ExpectAgreement("gfxtool", help,
                            manual.substr(0, commands) + manual.substr(options, afterOptions - options),
                            p.name);
        } else {
            ExpectAgreement(p.name, help, manual, p.name);
        }
    }
}

TEST(Manuals, GfxtoolDescribesEveryCommandItHas)
{
    std::string overview = Output(GFX_PROGRAM_gfxtool, "--help");
    std::string manual = Manual("gfxtool");
    std::set<std::string> listed, described;
    std::istringstream in(overview.substr(overview.find("commands:")));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line) && line.rfind("  ", 0) == 0)
        listed.insert(Squeeze(line).substr(0, Squeeze(line).find(' ')));
    static const std::regex heading(R"(\n## ([a-z]+)\n)");
    for (auto it = std::sregex_iterator(manual.begin(), manual.end(), heading); it != std::sregex_iterator();
         ++it)
        described.insert((*it)[1].str());
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed, described);
    for (const std::string &command : listed)
        ExpectAgreement("gfxtool " + command, Output(GFX_PROGRAM_gfxtool, command + " --help"),
                        Subsection(manual, command), "gfxtool");
}

TEST(Manuals, ProgramsAndPagesShowTheProjectVersion)
{
    for (const Program &p : kPrograms) {
        EXPECT_EQ(Output(p.path, "--version"), std::string(p.name) + " (spin3d) " SPIN3D_VERSION "\n");
        std::string page =
            ReadFile(std::filesystem::path(GFX_BINARY_DIR) / "doc/man" / (std::string(p.name) + ".1"));
        EXPECT_NE(page.find("\"spin3d " SPIN3D_VERSION "\""), std::string::npos) << p.name << ".1";
    }
}

} // namespace
