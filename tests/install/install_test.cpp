// cmake --install into a scratch prefix, moved elsewhere afterwards: the tree it lays out, the
// examples built against it through find_package(spin3d) and pkg-config and run headless
// (each last picture compared with the one independent tools give), and the programs
// finding their data in the moved tree.

#include "scratch.h"
#include "system/version.h"
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace
{

using namespace scratch;

const char *const kPrograms[] = {"spinview", "spinwin", "rsfc", "prfdump", "gfxtool", "obj2asc", "assetgen"};

struct Installed {
    fs::path top, prefix, examples;
    std::string failure;
};

// The install, made once: into staging, then moved, so nothing may remember where it was made.
const Installed &Tree()
{
    static const Installed tree = [] {
        Installed t;
        t.top = Folder("spin3d-install");
        fs::path staging = t.top / "staging";
        Outcome install =
            Sh(Quote(GFX_CMAKE) + " --install " + Quote(GFX_BINARY_DIR) + " --prefix " + Quote(staging));
        if (install.status != 0) {
            t.failure = "cmake --install: " + install.out;
            return t;
        }
        t.prefix = t.top / "moved" / "spin3d";
        fs::create_directories(t.prefix.parent_path());
        fs::rename(staging, t.prefix);
        t.examples = t.top / "examples";
        t.failure = BuildExamples(t.prefix, t.examples);
        return t;
    }();
    return tree;
}

class Install : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Tree().failure, "");
        work = Folder("spin3d-install-run") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(work);
    }
    static fs::path Prefix() { return Tree().prefix; }
    static std::string Example(const std::string &name) { return Quote(Tree().examples / name); }
    static std::string Bin(const std::string &name) { return Quote(Prefix() / "bin" / name); }
    static std::string Data(const std::string &name) { return (Prefix() / "share/spin3d" / name).string(); }
    std::string At(const std::string &name) const { return (work / name).string(); }
    std::string InWork(const std::string &command) const { return "cd " + Quote(work) + " && " + command; }

    fs::path work;
};

// "W H" of a picture.
std::string SizeOf(const std::string &picture)
{
    return Sh("identify -format '%w %h' " + Quote(picture)).out;
}

// The red, green and blue of one pixel.
std::vector<int> PixelAt(const std::string &picture, int x, int y)
{
    std::string text = Sh("convert " + Quote(picture) + " -crop 1x1+" + std::to_string(x) + "+" +
                          std::to_string(y) + " -depth 8 txt:- | tail -n 1")
                           .out;
    // "0,0: (255,226,0)  #FFE200  srgb(255,226,0)"
    std::vector<int> rgb;
    size_t open = text.find('(');
    std::istringstream in(open == std::string::npos ? "" : text.substr(open + 1));
    int value;
    char comma;
    while (rgb.size() < 3 && in >> value) {
        rgb.push_back(value);
        in >> comma;
    }
    return rgb;
}

TEST_F(Install, LaysOutProgramsLibrariesHeadersDataAndDocuments)
{
    for (const char *program : kPrograms) {
        EXPECT_TRUE(fs::exists(Prefix() / "bin" / program)) << program;
        EXPECT_TRUE(fs::exists(Prefix() / "share/man/man1" / (std::string(program) + ".1.gz"))) << program;
    }
    fs::path lib = Prefix() / "lib";
    if (!fs::exists(lib / "cmake"))
        for (const auto &entry : fs::directory_iterator(Prefix()))
            if (fs::exists(entry.path() / "cmake/spin3d"))
                lib = entry.path();
    for (const char *archive :
         {"libspin3d_dos.a", "libspin3d_win.a", "libspin3d_pcdos.a", "libspin3d_win32sub.a",
          "libspin3d_win32main.a", "libspin3d_png.a", "libspin3d_safefile.a",
          "cmake/spin3d/spin3dConfig.cmake", "cmake/spin3d/spin3dConfigVersion.cmake",
          "pkgconfig/spin3d-dos.pc", "pkgconfig/spin3d-win.pc"})
        EXPECT_TRUE(fs::exists(lib / archive)) << archive;
    // Every header of the library's rooms, where the tree has it.
    fs::path library = fs::path(GFX_SOURCE_DIR) / "library";
    int headers = 0;
    for (const auto &entry : fs::recursive_directory_iterator(library)) {
        if (entry.path().extension() == ".h") {
            headers++;
            EXPECT_TRUE(fs::exists(Prefix() / "include/spin3d" / fs::relative(entry.path(), library)))
                << fs::relative(entry.path(), library);
        }
    }
    EXPECT_GT(headers, 20);
    for (const char *file :
         {"include/spin3d/system/version.h", "include/spin3d/platform/dos/pc.h",
          "include/spin3d/platform/win32/win32.h", "share/spin3d/SHADE.TBL", "share/spin3d/texture.pcx",
          "share/spin3d/torus.asc", "share/spin3d/demo/SHADE.TBL", "share/spin3d/demo/texture.pcx",
          "share/spin3d/demo/torus.asc", "libexec/spin3d/win32rc", "share/doc/spin3d/copyright", "share/doc/spin3d/html/index.html",
          "share/doc/spin3d/examples/sprite.cpp"})
        EXPECT_TRUE(fs::exists(Prefix() / file)) << file;
}

TEST_F(Install, EveryInstalledHeaderCompilesFromTheInstallAlone)
{
    // One source including every header, compiled with the include path pkg-config gives.
    std::ofstream all(At("all.cpp"));
    fs::path include = Prefix() / "include/spin3d";
    for (const auto &entry : fs::recursive_directory_iterator(include))
        if (entry.path().extension() == ".h")
            all << "#include \"" << fs::relative(entry.path(), include).string() << "\"\n";
    all << "static_assert(sizeof(SPIN3D_VERSION) > 1);\n";
    all.close();
    for (const char *flavour : {"dos", "win"}) {
        Outcome run = Sh(InWork(
            "export PKG_CONFIG_PATH=" + Quote((Prefix() / "lib/pkgconfig").string()) + "; " + Quote(GFX_CXX) +
            " -std=c++20 -fsyntax-only $(pkg-config --cflags spin3d-" + flavour + ") all.cpp"));
        EXPECT_EQ(run.status, 0) << flavour << ":\n" << run.out;
    }
}

TEST_F(Install, SpriteMovesUnderTheArrowKeysOverThePicture)
{
    ASSERT_EQ(
        Sh(InWork("convert -size 320x200 gradient:navy-orange -colors 64 -type Palette BMP3:picture.bmp"))
            .status,
        0);
    auto run = [&](const std::string &keys, const std::string &shot) {
        return Sh(InWork("PC_KEYS=" + Quote(keys) + " PC_SNAPSHOT=" + shot + " " + Example("sprite") +
                         " picture.bmp"));
    };
    Outcome right = run("~2 RIGHT*30 DOWN*20 ESC", "a.png");
    ASSERT_EQ(right.status, 0) << right.out;
    EXPECT_EQ(right.out, "The sprite stopped at 80,60.\n");
    // Another way to the same place leaves the same picture.
    Outcome around = run("~2 DOWN*20 RIGHT*40 LEFT*10 ESC", "b.png");
    ASSERT_EQ(around.status, 0) << around.out;
    EXPECT_EQ(around.out, "The sprite stopped at 80,60.\n");
    EXPECT_EQ(Differing(At("a.png"), At("b.png")), 0);
    Outcome still = run("~2 ESC", "c.png");
    EXPECT_EQ(still.out, "The sprite stopped at 20,20.\n");
    EXPECT_EQ(SizeOf(At("a.png")), "320 200");

    // The ball's yellow centre and red rim, and the picture through the corner the copy leaves out.
    std::vector<int> centre = PixelAt(At("a.png"), 87, 67), rim = PixelAt(At("a.png"), 87, 61);
    ASSERT_EQ(centre.size(), 3u);
    ASSERT_EQ(rim.size(), 3u);
    EXPECT_GE(centre[0], 248);
    EXPECT_NEAR(centre[1], 224, 4);
    EXPECT_EQ(centre[2], 0);
    EXPECT_NEAR(rim[0], 176, 4);
    EXPECT_EQ(rim[1], 0);
    EXPECT_EQ(PixelAt(At("a.png"), 80, 60), PixelAt(At("c.png"), 80, 60));
    EXPECT_EQ(PixelAt(At("a.png"), 27, 27), PixelAt(At("b.png"), 27, 27));
    EXPECT_NE(PixelAt(At("a.png"), 27, 27), PixelAt(At("c.png"), 27, 27));
}

TEST_F(Install, MinispinDrawsWhatGfxtoolRenderDraws)
{
    Outcome run = Sh(InWork("WIN_SCRIPT='ticks 30' WIN_SNAPSHOT=spin.png " + Example("minispin") + " " +
                            Quote(Data("torus.asc"))));
    ASSERT_EQ(run.status, 0) << run.out;
    std::string size = SizeOf(At("spin.png"));
    std::string width = size.substr(0, size.find(' ')), height = size.substr(size.find(' ') + 1);
    // 30 ticks of 3 degrees about the vertical axis.
    ASSERT_EQ(Sh(InWork(Bin("gfxtool") + " render --width " + width + " --height " + height +
                        " --angles 0,90,0 " + Quote(Data("torus.asc")) + " expected.bmp"))
                  .status,
              0);
    EXPECT_EQ(Differing(At("spin.png"), At("expected.bmp")), 0);
    ASSERT_EQ(Sh(InWork(Bin("gfxtool") + " render --width " + width + " --height " + height +
                        " --angles 0,87,0 " + Quote(Data("torus.asc")) + " before.bmp"))
                  .status,
              0);
    EXPECT_GT(Differing(At("spin.png"), At("before.bmp")), 100);
    // Its menu comes from its resource script: stopped after 15 ticks, it stays at 45 degrees.
    Outcome stopped = Sh(InWork("WIN_SCRIPT='ticks 15; menu Spin/Stop; ticks 15' WIN_SNAPSHOT=stopped.png " +
                                Example("minispin") + " " + Quote(Data("torus.asc"))));
    ASSERT_EQ(stopped.status, 0) << stopped.out;
    ASSERT_EQ(Sh(InWork(Bin("gfxtool") + " render --width " + width + " --height " + height +
                        " --angles 0,45,0 " + Quote(Data("torus.asc")) + " half.bmp"))
                  .status,
              0);
    EXPECT_EQ(Differing(At("stopped.png"), At("half.bmp")), 0);

    Outcome missing = Sh(InWork(Example("minispin") + " nowhere.asc"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "minispin: cannot load the model 'nowhere.asc'\n");
}

TEST_F(Install, FlicplayEndsOnTheAnimationsLastFrame)
{
    ASSERT_EQ(Sh(InWork(Bin("gfxtool") + " turntable --quiet --frames 8 --shade flat --surface solid " +
                        Quote(Data("torus.asc")) + " turn.flc"))
                  .status,
              0);
    Outcome run =
        Sh(InWork("WIN_SCRIPT='wait 5000' WIN_SNAPSHOT=last.png " + Example("flicplay") + " turn.flc"));
    ASSERT_EQ(run.status, 0) << run.out;
    // ffmpeg's own decoder gives the frames; the window's client area holds their top left.
    std::string size = SizeOf(At("last.png"));
    std::string crop = size.substr(0, size.find(' ')) + "x" + size.substr(size.find(' ') + 1) + "+0+0";
    for (int frame : {6, 7}) {
        std::string name = "ffmpeg" + std::to_string(frame) + ".png";
        ASSERT_EQ(
            Sh(InWork("ffmpeg -v error -i turn.flc -vf 'select=eq(n\\," + std::to_string(frame) +
                      ")' -frames:v 1 -y full.png && convert full.png -crop " + crop + " +repage " + name))
                .status,
            0);
    }
    EXPECT_EQ(Differing(At("last.png"), At("ffmpeg7.png")), 0);
    EXPECT_GT(Differing(At("last.png"), At("ffmpeg6.png")), 100);
}

TEST_F(Install, QuantiseMapsEveryColourToItsNearestGrey)
{
    ASSERT_EQ(Sh(InWork("convert rose: -colors 200 -type Palette BMP3:rose.bmp")).status, 0);
    // The grey nearest to a colour by the sum of the three differences is the median component.
    ASSERT_EQ(Sh(InWork("convert rose.bmp -separate -evaluate-sequence median -depth 8 expected.png")).status,
              0);
    for (const char *output : {"rose.pcx", "rose.gif", "rose.bmp.bmp"}) {
        Outcome run = Sh(InWork(Example("quantise") + " rose.bmp " + output));
        ASSERT_EQ(run.status, 0) << output << ": " << run.out;
        EXPECT_EQ(Differing(At(output), At("expected.png")), 0) << output;
    }
    EXPECT_EQ(Sh(InWork(Example("quantise") + " rose.bmp rose.tga")).status, 2);
    EXPECT_EQ(Sh(InWork(Example("quantise") + " nothing.bmp out.pcx")).status, 1);
}

TEST_F(Install, PkgConfigBuildsAProgramOfEachFlavour)
{
    std::string pc = "export PKG_CONFIG_PATH=" + Quote((Prefix() / "lib/pkgconfig").string()) + "; ";
    std::string cxx = Quote(GFX_CXX) + " -std=c++20 " + GFX_EXAMPLE_FLAGS + " ";
    Outcome dos = Sh(InWork(pc + cxx + Quote(GFX_SOURCE_DIR "/examples/quantise.cpp") +
                            " $(pkg-config --cflags --libs spin3d-dos) -o quantise"));
    ASSERT_EQ(dos.status, 0) << dos.out;
    ASSERT_EQ(
        Sh(InWork("convert rose: -colors 100 -type Palette BMP3:rose.bmp && ./quantise rose.bmp rose.gif"))
            .status,
        0);
    EXPECT_TRUE(fs::exists(At("rose.gif")));

    // The resource script through the compiler pkg-config names.
    Outcome win = Sh(InWork(pc + "$(pkg-config --variable=win32rc spin3d-win) " +
                            Quote(GFX_SOURCE_DIR "/examples/minispin.rc") + " minispin_rc.cpp && " + cxx +
                            Quote(GFX_SOURCE_DIR "/examples/minispin.cpp") +
                            " minispin_rc.cpp $(pkg-config --cflags --libs spin3d-win) -o minispin"));
    ASSERT_EQ(win.status, 0) << win.out;
    ASSERT_EQ(
        Sh(InWork("WIN_SCRIPT='ticks 15; menu Spin/Stop; ticks 15' WIN_SNAPSHOT=pc.png ./minispin " +
                  Quote(Data("torus.asc"))))
            .status,
        0);
    ASSERT_EQ(Sh(InWork("WIN_SCRIPT='ticks 15; menu Spin/Stop; ticks 15' WIN_SNAPSHOT=cmake.png " +
                        Example("minispin") + " " + Quote(Data("torus.asc"))))
                  .status,
              0);
    EXPECT_EQ(Differing(At("pc.png"), At("cmake.png")), 0);
    EXPECT_EQ(Sh(pc + "pkg-config --modversion spin3d-dos").out, SPIN3D_VERSION "\n");
}

TEST_F(Install, ProgramsFindTheDataOfTheMovedTree)
{
    // A model alone in a folder: the shade table comes from the installed data, which is told
    // apart from the build's own by a table of other levels.
    fs::create_directories(work / "model");
    fs::copy_file(Data("torus.asc"), work / "model/torus.asc");
    fs::copy_file(Data("texture.pcx"), work / "model/texture.pcx");
    ASSERT_EQ(Sh(InWork(Bin("gfxtool") + " shade --dark 3 --light 2 " + Quote(Data("SHADE.TBL")))).status, 0);
    ASSERT_EQ(Sh(InWork(Bin("gfxtool") + " render --angles 20,30,0 model/torus.asc found.bmp")).status, 0);
    ASSERT_EQ(Sh(InWork(Bin("gfxtool") + " render --angles 20,30,0 --table " + Quote(Data("SHADE.TBL")) +
                        " model/torus.asc installed.bmp"))
                  .status,
              0);
    ASSERT_EQ(Sh(InWork(Bin("gfxtool") + " render --angles 20,30,0 --table " +
                        Quote(GFX_BINARY_DIR "/assets/SHADE.TBL") + " model/torus.asc build.bmp"))
                  .status,
              0);
    EXPECT_EQ(Differing(At("found.bmp"), At("installed.bmp")), 0);
    EXPECT_GT(Differing(At("found.bmp"), At("build.bmp")), 100);
}

} // namespace

namespace
{

// The scratch folders go when the run is over.
class Cleanup : public ::testing::Environment
{
public:
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(fs::temp_directory_path() / ("spin3d-install-" + std::to_string(getpid())), ignored);
        fs::remove_all(fs::temp_directory_path() / ("spin3d-install-run-" + std::to_string(getpid())),
                       ignored);
    }
};

const auto *const kCleanup = ::testing::AddGlobalTestEnvironment(new Cleanup);

TEST_F(Install, DemoModelsAreDrawnWithTheDemosOwnData)
{
    // The demo's folder holds its texture and table beside links to the sample models, so a
    // model opened there looks as ./run.sh shows it, and unlike the sample data.
    fs::path demo = Prefix() / "share/spin3d/demo";
    for (const char *file : {"SHADE.TBL", "texture.pcx"})
        EXPECT_EQ(Sh("cmp " + Quote((demo / file).string()) + " " + Quote(GFX_BINARY_DIR "/demo/" + std::string(file)))
                      .status,
                  0)
            << file;
    ASSERT_TRUE(fs::is_symlink(demo / "teapot.asc"));
    EXPECT_EQ(fs::read_symlink(demo / "teapot.asc"), "../teapot.asc");
    auto render = [&](const std::string &model, const char *picture) {
        return Sh(InWork(Bin("gfxtool") + " render --angles 20,30,0 " + Quote(model) + " " + picture)).status;
    };
    ASSERT_EQ(render((demo / "teapot.asc").string(), "installed.bmp"), 0);
    ASSERT_EQ(render(GFX_BINARY_DIR "/demo/teapot.asc", "build.bmp"), 0);
    ASSERT_EQ(render(Data("teapot.asc"), "sample.bmp"), 0);
    EXPECT_EQ(Differing(At("installed.bmp"), At("build.bmp")), 0);
    EXPECT_GT(Differing(At("installed.bmp"), At("sample.bmp")), 100);
}

} // namespace
