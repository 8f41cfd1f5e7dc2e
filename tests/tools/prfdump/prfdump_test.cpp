// prfdump run on a file that rsfc wrote.
#include "tests/rsfc/workspace.h"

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

TEST(Prfdump, MissingFileIsNotCreated)
{
    Workspace w;
    Outcome run = w.Start(PRFDUMP_EXE, {"other.prf"});
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.err.find("other.prf: No such file or directory"), std::string::npos);
    EXPECT_FALSE(w.Exists("other.prf"));
}

} // namespace
