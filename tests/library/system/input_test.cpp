#include "system/input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

void StoreArgs(std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    INPUT::ProcessArgs(static_cast<int>(args.size()), argv.data());
}

std::string Arg(int index)
{
    char buffer[INPUT::ARG_BUFFER_SIZE];
    std::memset(buffer, 'x', sizeof buffer);
    INPUT::GetArg(index, buffer);
    return buffer;
}

} // namespace

TEST(Arguments, ProgramArgumentsAreStoredAfterTheProgramName)
{
    StoreArgs({"spinview", "/z300", "model.asc"});
    EXPECT_EQ(INPUT::GetNumArgs(), 2);
    EXPECT_STREQ(INPUT::ArgText, "/z300 model.asc ");
    EXPECT_EQ(Arg(0), "/z300");
    EXPECT_EQ(Arg(1), "model.asc");
    EXPECT_EQ(Arg(2), "");
    EXPECT_EQ(Arg(-1), "");

    // A second store replaces the first instead of running on after it.
    StoreArgs({"spinview", "b"});
    EXPECT_EQ(INPUT::GetNumArgs(), 1);
    EXPECT_STREQ(INPUT::ArgText, "b ");

    StoreArgs({"spinview"});
    EXPECT_EQ(INPUT::GetNumArgs(), 0);
    EXPECT_EQ(Arg(0), "");
    INPUT::ProcessArgs(0, nullptr);
    EXPECT_EQ(INPUT::GetNumArgs(), 0);
}

TEST(Arguments, CommandLineTextIsSplitAtBlanks)
{
    struct Case {
        const char *line;
        const char *text;
        std::vector<std::string> args;
    } cases[] = {
        {"  /d800   model.asc ", "/d800 model.asc", {"/d800", "model.asc"}},
        {"", "", {}},
        {"   ", "", {}},
        {"one", "one", {"one"}},
        {"\"my file.asc\"", "\"my file.asc\"", {"\"my", "file.asc\""}}, // quotes mean nothing
    };
    for (const Case &c : cases) {
        INPUT::PrepareArg(c.line);
        EXPECT_STREQ(INPUT::ArgText, c.text) << '"' << c.line << '"';
        ASSERT_EQ(INPUT::GetNumArgs(), static_cast<int>(c.args.size())) << '"' << c.line << '"';
        for (size_t i = 0; i < c.args.size(); ++i)
            EXPECT_EQ(Arg(static_cast<int>(i)), c.args[i]);
    }
    INPUT::PrepareArg(nullptr);
    EXPECT_EQ(INPUT::GetNumArgs(), 0);
}

TEST(Arguments, LongArgumentsAreCutNeverOverrun)
{
    constexpr int TEXT = INPUT::ARG_TEXT_SIZE, BUFFER = INPUT::ARG_BUFFER_SIZE;
    // Arguments as long as the system's paths fit.
    StoreArgs({"spinview", std::string(BUFFER - 1, 'p'), "/z300"});
    EXPECT_EQ(Arg(0), std::string(BUFFER - 1, 'p'));
    EXPECT_EQ(Arg(1), "/z300");

    // One argument longer than the whole store.
    StoreArgs({"spinview", std::string(TEXT + 44, 'a')});
    EXPECT_EQ(INPUT::GetNumArgs(), 1);
    EXPECT_EQ(std::strlen(INPUT::ArgText), static_cast<size_t>(TEXT - 1));

    std::vector<char> buffer(BUFFER + 8, '#');
    INPUT::GetArg(0, buffer.data());
    EXPECT_EQ(std::string(buffer.data()), std::string(BUFFER - 1, 'a'));
    EXPECT_EQ(buffer[BUFFER], '#');

    std::vector<char> wide(TEXT + 100);
    INPUT::GetArg(0, wide.data(), static_cast<int>(wide.size()));
    EXPECT_EQ(std::string(wide.data()), std::string(TEXT - 1, 'a'));
    char tiny[4] = {'#', '#', '#', '#'};
    INPUT::GetArg(0, tiny, 3);
    EXPECT_STREQ(tiny, "aa");
    INPUT::GetArg(0, tiny, 0); // no room at all: untouched
    EXPECT_EQ(tiny[0], 'a');
    INPUT::GetArg(0, nullptr);

    // Many arguments of nine characters and their blanks: those that fit whole, then one cut
    // to what is left, and the rest dropped.
    const int whole = (TEXT - 1) / 10, cut = (TEXT - 1) % 10;
    std::vector<std::string> args{"spinview"};
    for (int i = 0; i < whole + 5; ++i)
        args.push_back(std::string(9, static_cast<char>('A' + i % 26)));
    StoreArgs(args);
    EXPECT_EQ(INPUT::GetNumArgs(), whole + 1);
    EXPECT_EQ(Arg(whole - 1), args[whole]);
    EXPECT_EQ(Arg(whole), args[whole + 1].substr(0, cut));
    EXPECT_EQ(Arg(whole + 1), "");

    std::string line;
    for (const std::string &a : args)
        line += a + "  ";
    INPUT::PrepareArg(line.c_str());
    // "spinview " comes first and shifts the cut by one.
    const int after = (TEXT - 1 - 9) / 10;
    EXPECT_EQ(std::strlen(INPUT::ArgText), static_cast<size_t>(TEXT - 1));
    EXPECT_EQ(INPUT::GetNumArgs(), after + 2);
    EXPECT_EQ(Arg(0), "spinview");
    EXPECT_EQ(Arg(after + 1), args[after + 1].substr(0, (TEXT - 1 - 9) % 10));
}
