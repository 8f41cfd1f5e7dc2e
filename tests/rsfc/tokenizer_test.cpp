// The script tokenizer on small scripts, and the name and keyword helpers of the compiler.
#include "workspace.h"

#include "resource/rc.h"

#include <gtest/gtest.h>

using namespace rsfctest;

namespace
{

std::vector<std::string> Tokens(const std::string &script, int *lines = nullptr)
{
    Workspace w;
    w.Write("t.rsf", script);
    token t(w.Path("t.rsf").c_str());
    std::vector<std::string> out;
    char buf[TOKEN_SIZE];
    while (t.GetToken(buf) != 0)
        out.emplace_back(buf);
    EXPECT_STREQ(buf, END_OF_SCRIPT);
    if (lines)
        *lines = t.line;
    return out;
}

TEST(Tokenizer, SplitsAndUppercases)
{
    using V = std::vector<std::string>;
    const std::string a150(150, 'a');
    const struct {
        std::string script;
        V tokens;
    } cases[] = {
        {"shape  Hero", {"SHAPE", "HERO"}},
        {"A=B", {"A", "=", "B"}},
        {"=", {"="}},
        {"x,y+z ,", {"X", ",", "Y", "+", "Z", ","}},
        {"# note\n", {}},
        {"", {}},
        {"  \t\n\n ; only a comment", {}},
        {"AB;x\nCD", {"ABCD"}}, // a comment ends the line, not the token
        {"\tframe\th1\n", {"FRAME", "H1"}},
        {"last", {"LAST"}},
        {"one\r\ntwo\r\n", {"ONE", "TWO"}},
        {"one\x1Atwo", {"ONE"}}, // Ctrl-Z ends a text file
        {"a\rb", {"A\rB"}},      // a lone CR is no line end
        {"a\r\x1A b", {"A\r"}},
        {a150, {std::string(119, 'A'), std::string(31, 'A')}},
        {"\\gfx\\h1.spr", {"\\GFX\\H1.SPR"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tokens(c.script), c.tokens) << "script: " << c.script;
}

TEST(Tokenizer, CountsLinesThroughCommentsAndBlankLines)
{
    int lines = 0;
    EXPECT_EQ(Tokens("a\n\nb # c\nd", &lines), (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ(lines, 4);
}

TEST(Tokenizer, NumbersAndSeparators)
{
    Workspace w;
    w.Write("n.rsf", "-12 0 12abc 007 ,  =x\nrest of line\nnext");
    token t(w.Path("n.rsf").c_str());
    EXPECT_EQ(t.GetInt(), -12);
    EXPECT_EQ(t.GetInt(), 0);
    EXPECT_EQ(t.GetInt(), 12); // conversion stops at the first non-digit
    EXPECT_EQ(t.GetInt(), 7);
    EXPECT_EQ(t.GetSeparator(), ',');
    EXPECT_EQ(t.CheckSeparator(), '='); // a peek: the next read still sees it
    EXPECT_EQ(t.GetSeparator(), '=');
    EXPECT_EQ(t.GetSeparator(), '\0');
    char buf[TOKEN_SIZE];
    t.GetLine(buf);
    EXPECT_STREQ(buf, "rest of line");
    EXPECT_EQ(t.GetToken(buf), 4);
    EXPECT_STREQ(buf, "NEXT");
    EXPECT_EQ(t.CheckSeparator(), '\0');
}

TEST(Tokenizer, GetLineStopsAt119CharactersTerminated)
{
    Workspace w;
    w.Write("l.rsf", std::string(200, 'q'));
    token t(w.Path("l.rsf").c_str());
    char buf[TOKEN_SIZE];
    std::memset(buf, 'X', sizeof buf);
    t.GetLine(buf);
    EXPECT_EQ(std::string(buf), std::string(119, 'q'));
}

TEST(TokenizerDeathTest, WhatIsNotANumberIsASyntaxError)
{
    for (const char *word : {"X", ",", "-0", "99999999999", ""}) {
        Workspace w;
        w.Write("n.rsf", word);
        EXPECT_EXIT(
            {
                token t(w.Path("n.rsf").c_str());
                t.GetInt();
            },
            testing::ExitedWithCode(255), "Syntax Error")
            << "word: " << word;
    }
}

TEST(TokenizerDeathTest, MissingScriptIsReportedByName)
{
    EXPECT_EXIT(token("no-such-script.rsf"), testing::ExitedWithCode(255),
                "no-such-script.rsf: No such file or directory");
}

TEST(Makename, ComposesPathNameAndExtension)
{
    const struct {
        const char *path, *name, *ext, *full;
    } cases[] = {
        {"", "A", "SPR", "A.SPR"},
        {"", "A", ".PCX", "A.PCX"},
        {"", "A", "PCX", "A.PCX"},
        {"", "A.B", "PCX", "A.B"}, // a name with a dot keeps it
        {"", "A", "0", "A"},       // 'EXT 0': no extension
        {"", "A", "0SPR", "A"},
        {"", "A", "", "A."},
        {"GFX", "A", "", "GFX\\A."},
        {"GFX\\", "A", "SPR", "GFX\\A.SPR"},
        {"GFX", "\\A", "", "\\A."}, // from the root: no path
        {"GFX", "SUB\\A.X", "SPR", "GFX\\SUB\\A.X"},
    };
    for (const auto &c : cases) {
        char name[TOKEN_SIZE];
        std::snprintf(name, sizeof name, "%s", c.name);
        makename(c.path, name, c.ext);
        EXPECT_STREQ(name, c.full) << c.path << " | " << c.name << " | " << c.ext;
    }
}

TEST(MakenameDeathTest, LongerThan103CharactersIsFatal)
{
    char name[TOKEN_SIZE];
    std::string base(100, 'N');
    std::snprintf(name, sizeof name, "%s", base.c_str());
    makename("AB", name, "0"); // 103 characters fit
    EXPECT_EQ(std::strlen(name), 103u);
    std::snprintf(name, sizeof name, "%s", base.c_str());
    EXPECT_EXIT(makename("ABC", name, "0"), testing::ExitedWithCode(255), "File name too long");
}

TEST(IsKeyWord, NumbersInTableOrder)
{
    const char *words[] = {"PATH", "ext", "Shape", "DONTCACHE", "FRAME", "OFFSET", "STORE", "BOUND"};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(isKeyWord(words[i]), i);
    for (const char *other : {"", "FRAMES", "PAT", "#"})
        EXPECT_EQ(isKeyWord(other), -1);
}

} // namespace
