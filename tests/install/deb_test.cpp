// cpack -G DEB: the package declares its version and dependencies, unpacks (dpkg -x) into a
// scratch root whose programs run and against which the examples build and run, and lintian
// finds no error in it.

#include "scratch.h"
#include "system/version.h"
#include <gtest/gtest.h>

namespace
{

using namespace scratch;

struct Package {
    fs::path top, deb, root;
    std::string failure;
};

const Package &Deb()
{
    static const Package package = [] {
        Package p;
        p.top = Folder("spin3d-deb");
        Outcome made = Sh("cd " + Quote(p.top) + " && " + Quote(GFX_CPACK) + " -G DEB --config " +
                          Quote(GFX_BINARY_DIR "/CPackConfig.cmake") + " -B " + Quote(p.top / "out"));
        std::error_code absent; // a cpack that failed early makes no out folder
        for (const auto &entry : fs::directory_iterator(p.top / "out", absent))
            if (entry.path().extension() == ".deb")
                p.deb = entry.path();
        if (made.status != 0 || p.deb.empty()) {
            p.failure = "cpack: " + made.out;
            return p;
        }
        p.root = p.top / "root";
        Outcome unpacked = Sh("dpkg -x " + Quote(p.deb) + " " + Quote(p.root));
        if (unpacked.status != 0)
            p.failure = "dpkg -x: " + unpacked.out;
        return p;
    }();
    return package;
}

class DebPackage : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(Deb().failure, ""); }
    static std::string Field(const std::string &name)
    {
        Outcome run = Sh("dpkg-deb -f " + Quote(Deb().deb) + " " + name);
        return run.status == 0 ? run.out : std::string();
    }
};

TEST_F(DebPackage, DeclaresItsVersionAndDependencies)
{
    EXPECT_EQ(Field("Package"), "spin3d\n");
    EXPECT_EQ(Field("Version"), SPIN3D_VERSION "\n");
    std::string depends = Field("Depends");
    // What the headers and the CMake package need, and what the programs link.
    for (const char *package : {"libsdl2-dev", "libgtk-3-dev", "libfluidsynth-dev", "libpng-dev",
                                "libsdl2-2.0-0", "libgtk-3-0", "libstdc++6"})
        EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;
}

TEST_F(DebPackage, ProgramsRunFromTheUnpackedRoot)
{
    fs::path usr = Deb().root / "usr";
    for (const char *program : {"spinview", "spinwin", "rsfc", "prfdump", "gfxtool", "obj2asc", "assetgen"}) {
        Outcome run = Sh(Quote(usr / "bin" / program) + " --version");
        EXPECT_EQ(run.out, std::string(program) + " (spin3d) " SPIN3D_VERSION "\n");
        EXPECT_TRUE(fs::exists(usr / "share/man/man1" / (std::string(program) + ".1.gz"))) << program;
    }
    EXPECT_TRUE(fs::exists(usr / "share/doc/spin3d/copyright"));
    EXPECT_TRUE(fs::exists(usr / "share/spin3d/SHADE.TBL"));
}

TEST_F(DebPackage, AnExampleBuildsAndRunsAgainstIt)
{
    fs::path build = Deb().top / "examples";
    ASSERT_EQ(BuildExamples(Deb().root / "usr", build), "");
    fs::path torus = Deb().root / "usr/share/spin3d/torus.asc";
    Outcome run = Sh("cd " + Quote(Deb().top) + " && WIN_SCRIPT='ticks 10' WIN_SNAPSHOT=spin.png " +
                     Quote(build / "minispin") + " " + Quote(torus));
    ASSERT_EQ(run.status, 0) << run.out;
    std::string size = Sh("identify -format '%w %h' " + Quote(Deb().top / "spin.png")).out;
    ASSERT_NE(size.find(' '), std::string::npos);
    ASSERT_EQ(Sh("cd " + Quote(Deb().top) + " && " + Quote(Deb().root / "usr/bin/gfxtool") +
                 " render --width " + size.substr(0, size.find(' ')) + " --height " +
                 size.substr(size.find(' ') + 1) + " --angles 0,30,0 " + Quote(torus) + " expected.bmp")
                  .status,
              0);
    EXPECT_EQ(Differing(Deb().top / "spin.png", Deb().top / "expected.bmp"), 0);
}

TEST_F(DebPackage, LintianFindsNoError)
{
    Outcome run = Sh("lintian --tag-display-limit 0 " + Quote(Deb().deb));
    EXPECT_EQ(run.out.find("\nE: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.rfind("E: ", 0), 0u) << run.out;
    EXPECT_EQ(run.status, 0) << run.out;
}

class Cleanup : public ::testing::Environment
{
public:
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(fs::temp_directory_path() / ("spin3d-deb-" + std::to_string(getpid())), ignored);
    }
};

const auto *const kCleanup = ::testing::AddGlobalTestEnvironment(new Cleanup);

} // namespace
