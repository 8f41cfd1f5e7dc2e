// The toolbar bitmap TOOL3D and the tool that draws it from its pixel art.

#include "runs.h"

#include <array>
#include <cstdint>
#include <set>

namespace
{

const std::string TOOLBARBMP = GFX_BINARY_DIR "/tools/toolbarbmp/toolbarbmp";
const std::string TOOL3D = GFX_BINARY_DIR "/apps/spinwin/tool3d.bmp";

uint32_t Get32(const std::string &b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

unsigned Get16(const std::string &b, size_t at)
{
    return unsigned(uint8_t(b[at])) | unsigned(uint8_t(b[at + 1])) << 8;
}

// The colour number of pixel (x, y), y counted from the top, of a 4-bit bottom-up BMP.
int Nibble(const std::string &bmp, int x, int y)
{
    int width = int(Get32(bmp, 18)), height = int(Get32(bmp, 22));
    size_t row = (size_t(width) * 4 + 31) / 32 * 4;
    uint8_t byte = uint8_t(bmp[Get32(bmp, 10) + (height - 1 - y) * row + x / 2]);
    return x % 2 ? byte & 15 : byte >> 4;
}

} // namespace

TEST(ToolBarBitmap, HoldsFourteenFacesInTheSixteenVgaColours)
{
    std::string bmp = Slurp(TOOL3D);
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Get32(bmp, 2), bmp.size());
    EXPECT_EQ(Get32(bmp, 14), 40u);
    EXPECT_EQ(Get32(bmp, 18), 308u);
    EXPECT_EQ(Get32(bmp, 22), 18u) << "rows stored bottom-up";
    EXPECT_EQ(Get16(bmp, 26), 1u);
    EXPECT_EQ(Get16(bmp, 28), 4u);
    EXPECT_EQ(Get32(bmp, 30), 0u) << "uncompressed";
    EXPECT_EQ(Get32(bmp, 46), 16u);
    ASSERT_EQ(Get32(bmp, 10), 54u + 64u);
    ASSERT_EQ(bmp.size(), 54u + 64u + 156u * 18u);
    const uint32_t VGA[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                              0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 16; i++) {
        size_t at = 54 + 4 * i;
        uint32_t rgb =
            uint32_t(uint8_t(bmp[at + 2])) << 16 | uint32_t(uint8_t(bmp[at + 1])) << 8 | uint8_t(bmp[at]);
        EXPECT_EQ(rgb, VGA[i]) << "colour " << i;
    }
    // Every face is a picture of its own, on the button's grey.
    std::set<std::string> faces;
    for (int f = 0; f < 14; f++) {
        std::string face;
        std::set<int> colours;
        for (int y = 0; y < 18; y++)
            for (int x = 0; x < 22; x++) {
                face += char('a' + Nibble(bmp, f * 22 + x, y));
                colours.insert(Nibble(bmp, f * 22 + x, y));
            }
        EXPECT_TRUE(faces.insert(face).second) << "face " << f << " repeats another";
        EXPECT_GE(colours.size(), 2u) << "face " << f;
        EXPECT_TRUE(colours.count(7)) << "face " << f;
    }

    // The same source gives the same bytes.
    std::string again =
        (fs::temp_directory_path() / ("tool3d-" + std::to_string(getpid()) + ".bmp")).string();
    ASSERT_EQ(Shell(Quote(TOOLBARBMP) + " " + Quote(GFX_SOURCE_DIR "/apps/spinwin/tool3d.txt") + " " +
                    Quote(again)),
              0);
    EXPECT_EQ(Slurp(again), bmp);
    fs::remove(again);
}

TEST(ToolBarBitmap, ToolPacksPixelsAndNamesTheLineOfAMistake)
{
    fs::path dir = fs::temp_directory_path() / ("toolbarbmp-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string source = (dir / "faces.txt").string(), out = (dir / "faces.bmp").string();
    auto make = [&](const std::string &text) {
        std::ofstream(source, std::ios::binary | std::ios::trunc) << text;
        fs::remove(out);
        return Shell(Quote(TOOLBARBMP) + " " + Quote(source) + " " + Quote(out) + " 2>" +
                     Quote((dir / "err").string()));
    };

    ASSERT_EQ(make("# two faces\nsize 3 2\nface a\n0f. # first row\n9c4\n\nface b\n...\nFAB\n"), 0);
    std::string bmp = Slurp(out);
    ASSERT_EQ(bmp.size(), 54u + 64u + 4u * 2u);
    EXPECT_EQ(Get32(bmp, 18), 6u);
    EXPECT_EQ(Get32(bmp, 22), 2u);
    const int expected[2][6] = {{0, 15, 7, 7, 7, 7}, {9, 12, 4, 15, 10, 11}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 6; x++)
            EXPECT_EQ(Nibble(bmp, x, y), expected[y][x]) << x << ", " << y;

    const struct {
        const char *text, *says;
    } mistakes[] = {
        {"size 2 2\nface a\n00\n0\n", ":4: a row of face \"a\" has 1 pixels, not 2"},
        {"size 2 2\nface a\n0g\n00\n", ":3: 'g' is not a colour"},
        {"face a\n", ":1: a face before the size"},
        {"size 2 2\nface a\n00\n", ":2: face \"a\" has only 1 rows of 2"},
        {"size 2 2\n", "has no faces"},
        {"size 0 2\n", ":1: size wants a width and a height"},
        {"size 2 2\nsize 2 2\n", ":2: the size is given twice"},
        {"size 2 2\nface\n", ":2: a face wants a name"},
        {"hello\n", ":1: expected size or face, not \"hello\""},
    };
    for (const auto &m : mistakes) {
        EXPECT_EQ(make(m.text), 1) << m.text;
        EXPECT_NE(Slurp(dir / "err").find(m.says), std::string::npos) << Slurp(dir / "err");
        EXPECT_FALSE(fs::exists(out)) << m.text;
    }
    fs::remove_all(dir);
}
