// The reference of the API: made by the build without a single Doxygen warning, with a guide
// page for every room of the library.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TEST(Reference, BuildsWithoutWarnings)
{
    fs::path dir = fs::path(GFX_BINARY_DIR) / "doc/reference";
    ASSERT_TRUE(fs::exists(dir / "html/index.html"));
    std::ifstream log(dir / "warnings.txt");
    ASSERT_TRUE(log);
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str(), "");
}

TEST(Reference, EveryRoomHasItsGuidePage)
{
    fs::path guide = fs::path(GFX_SOURCE_DIR) / "doc/reference/guide";
    for (const auto &room : fs::directory_iterator(fs::path(GFX_SOURCE_DIR) / "library")) {
        if (room.is_directory()) {
            EXPECT_TRUE(fs::exists(guide / (room.path().filename().string() + ".md")))
                << room.path().filename();
        }
    }
    for (const char *platform : {"platform_dos.md", "platform_win32.md"})
        EXPECT_TRUE(fs::exists(guide / platform)) << platform;
}
