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
    // One argument longer than the whole store.
    StoreArgs({"spinview", std::string(300, 'a')});
    EXPECT_EQ(INPUT::GetNumArgs(), 1);
    EXPECT_EQ(std::strlen(INPUT::ArgText), static_cast<size_t>(INPUT::ARG_TEXT_SIZE - 1));

    char buffer[INPUT::ARG_BUFFER_SIZE + 8];
    std::memset(buffer, '#', sizeof buffer);
    INPUT::GetArg(0, buffer);
    EXPECT_EQ(std::string(buffer), std::string(INPUT::ARG_BUFFER_SIZE - 1, 'a'));
    EXPECT_EQ(buffer[INPUT::ARG_BUFFER_SIZE], '#');

    char wide[400];
    INPUT::GetArg(0, wide, sizeof wide);
    EXPECT_EQ(std::string(wide), std::string(INPUT::ARG_TEXT_SIZE - 1, 'a'));
    char tiny[4] = {'#', '#', '#', '#'};
    INPUT::GetArg(0, tiny, 3);
    EXPECT_STREQ(tiny, "aa");
    INPUT::GetArg(0, tiny, 0); // no room at all: untouched
    EXPECT_EQ(tiny[0], 'a');
    INPUT::GetArg(0, nullptr);

    // Many arguments: 25 of ten characters with their blanks fill 250, the 26th is cut to
    // five characters and the rest are dropped.
    std::vector<std::string> args{"spinview"};
    for (int i = 0; i < 30; ++i)
        args.push_back(std::string(9, static_cast<char>('A' + i)));
    StoreArgs(args);
    EXPECT_EQ(INPUT::GetNumArgs(), 26);
    EXPECT_EQ(Arg(24), std::string(9, 'A' + 24));
    EXPECT_EQ(Arg(25), std::string(5, 'A' + 25));
    EXPECT_EQ(Arg(26), "");

    std::string line;
    for (const std::string &a : args)
        line += a + "  ";
    INPUT::PrepareArg(line.c_str());
    EXPECT_EQ(std::strlen(INPUT::ArgText), static_cast<size_t>(INPUT::ARG_TEXT_SIZE - 1));
    EXPECT_EQ(INPUT::GetNumArgs(), 26);
    EXPECT_EQ(Arg(0), "spinview");
    EXPECT_EQ(Arg(25), std::string(6, 'A' + 24)); // "spinview " shifts the cut by one
}
