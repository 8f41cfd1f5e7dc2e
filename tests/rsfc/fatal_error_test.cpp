// The fatal error report: its lines on the standard error stream and the exit status.
#include "system/error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace
{

TEST(FatalErrorDeathTest, ReportLayoutPerNumber)
{
    const std::string mayday = "Mayday! Mayday! I'm going down!!\n\n";
    const struct {
        std::function<void()> raise;
        std::string report;
    } cases[] = {
        {[] { Error(11, 42, "rc.cpp", "not printed"); },
         "\nFatal Error in rc.cpp at line 42\nSyntax Error\n" + mayday},
        {[] {
             errno = ENOENT;
             Error(3, 7, "rc.cpp", "H1.SPR");
         },
         "\nFatal Error in rc.cpp at line 7\nH1.SPR: No such file or directory\n" + mayday},
        {[] { Error(4, 1, "resource.cpp", "12"); },
         "\nFatal Error in resource.cpp at line 1\n12: Can't read from resource file\n" + mayday},
        {[] { Error(5, 2, "resource.cpp", "HERO"); },
         "\nFatal Error in resource.cpp at line 2\nHERO: Can't open from resource file\n" + mayday},
        {[] { Error(0, 3, "m", "why"); },
         "\nFatal Error in m at line 3\nwhy: Program halted by code\n" + mayday},
        {[] { Error(13, 4, "m", "p"); },
         "\nFatal Error in m at line 4\np: Using Uninitialized Profiler\n" + mayday},
        {[] { Error(5, 5, "m", nullptr); },
         "\nFatal Error in m at line 5\nCan't open from resource file\n" + mayday},
        {[] { Error(16, 6, "m", "x"); }, "\nFatal Error in m at line 6\nBad WorldMap Node Link\n" + mayday},
        {[] { Error(42, 8, "m", "x"); },
         "\nFatal Error in m at line 8\nError in Error reporting!\n" + mayday},
        {[] { Error(-1, 9, "m", "x"); },
         "\nFatal Error in m at line 9\nError in Error reporting!\n" + mayday},
        {[] { _Error(6); }, "\nFatal Error in *.asm at line -1\nNot Enough Low Memory\n" + mayday},
        {[] { doExit(); }, ""},
    };
    for (const auto &c : cases)
        EXPECT_EXIT(c.raise(), testing::ExitedWithCode(255), testing::Eq(c.report));
}

TEST(FatalErrorDeathTest, MemoryShortfallPrintsItsOwnLineAndExits8)
{
    EXPECT_EXIT(Error(8, 1, "m", "3072"), testing::ExitedWithCode(8),
                testing::Eq("I Need 3 kb more of High Memory to run\n"));
}

} // namespace
