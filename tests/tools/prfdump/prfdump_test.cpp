// prfdump run on a file that rsfc wrote.
#include "tests/rsfc/workspace.h"

#include "resource/resource.h"

#include <gtest/gtest.h>

using namespace rsfctest;

namespace
{

TEST(Prfdump, ListsDirectoryFramesAndBounds)
{
    Workspace w;
    w.Write("h1.spr", SpriteFile(2, 1, "\x01\x02"));
    w.Write("h2.spr", SpriteFile(1, 1, "\x03"));
    ASSERT_EQ(w.Rsfc("EXT SPR SHAPE HERO OFFSET 3 4 FRAME H1 FRAME H2 OFFSET -1 -2 BOUND 5 6 7\n"
                     "SHAPE IMP\n")
                  .status,
              0);
    Outcome run = w.Start(PRFDUMP_EXE);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "vorlane.prf: 5 entries, 3 used, data end 59\n"
                       "name          type       offset       size\n"
                       "HERO          shape           0         31\n"
                       "  frame 1: 2 x 1, hot spot 3, 4\n"
                       "  frame 2: 1 x 1, hot spot -1, -2\n"
                       "IMP           shape          31          4\n"
                       "TypeFlags     data           35         24\n"
                       "TypeFlags: 2 entries\n"
                       "  #0: 5 6 7\n"
                       "  #1: 0 0 0\n");
}

TEST(Prfdump, FilesThatAreNoResourceFilesAreRefusedWithTheReason)
{
    const struct {
        const char *what;
        std::string file;
        std::string message;
    } cases[] = {
        {"an image", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, 'x') + "IEND\xAE\x42\x60\x82",
         "is not a resource file: its last 4 bytes count 2187346606 directory entries of 22 bytes, more than "
         "its 56 "
         "bytes hold"},
        {"too short for a count", "ab", "is not a resource file: 2 bytes, too few to end in an entry count"},
        {"an entry far outside a file of 181 bytes",
         Bytes()
             .raw(std::string(67, 'd'))
             .entry(1800000000, 1900000000, RES_DATA, "FAR")
             .freeEntries(4)
             .u32(5),
         "is a damaged resource file: entry 0 (FAR) lies at bytes 1800000000 to 3700000000, past the end of "
         "the data "
         "at 67"},
        {"a count rsfc never writes", Bytes().raw("q").entry(0, 1, RES_DATA, "Q").u32(1),
         "is not a resource file: its last 4 bytes count 1 directory entries, where a resource file has 5, "
         "15, 25 "
         "and so on"},
        {"an unknown item type", Bytes().raw("q").entry(0, 1, 9, "Q").freeEntries(4).u32(5),
         "is not a resource file: entry 0 is of the unknown type 9"},
        {"a free entry that is not blank",
         Bytes().raw("q").entry(0, 1, RES_DATA, "Q").entry(0, 0, 0, "X").freeEntries(3).u32(5),
         "is not a resource file: free entry 1 is not blank"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Workspace w;
        w.Write("x.bin", c.file);
        Outcome run = w.Start(PRFDUMP_EXE, {"x.bin"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "prfdump: x.bin " + c.message + "\n");
        EXPECT_EQ(w.Read("x.bin"), c.file);
    }
}

TEST(Prfdump, ADeviceIsNoResourceFile)
{
    Workspace w;
    Outcome run = w.Start(PRFDUMP_EXE, {"/dev/null"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "prfdump: /dev/null is not a resource file: not a regular file\n");
}

TEST(Prfdump, AListingThatCannotBeWrittenFails)
{
    Workspace w;
    ASSERT_EQ(w.Rsfc("; nothing\n").status, 0);
    for (const std::vector<std::string> &args : {std::vector<std::string>{}, {"--help"}}) {
        Outcome run = w.Start(PRFDUMP_EXE, args, "/dev/full");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "prfdump: cannot write the standard output: No space left on device\n");
    }
}

TEST(Prfdump, MissingFileIsNotCreated)
{
    Workspace w;
    Outcome run = w.Start(PRFDUMP_EXE, {"other.prf"});
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.err.find("other.prf: No such file or directory"), std::string::npos);
    EXPECT_FALSE(w.Exists("other.prf"));
}

} // namespace
