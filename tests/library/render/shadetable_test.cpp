#include "render/shadetable.h"

#include "system/errors.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{

std::vector<unsigned char> ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string &path, const std::vector<unsigned char> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file head: the identification field and the two counts.
std::vector<unsigned char> Head(const char *id, size_t idLength, int32_t dark, int32_t light)
{
    std::vector<unsigned char> bytes(136, 0);
    std::memcpy(bytes.data(), id, idLength);
    for (int i = 0; i < 4; i++) {
        bytes[128 + i] = static_cast<unsigned char>(static_cast<uint32_t>(dark) >> (8 * i));
        bytes[132 + i] = static_cast<unsigned char>(static_cast<uint32_t>(light) >> (8 * i));
    }
    return bytes;
}

class ShadeFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    TempDir dir;
};

} // namespace

TEST_F(ShadeFiles, SavedFileHasTheHeadThenTheRowsAndLoadsBack)
{
    SHADETABLE shade;
    ASSERT_EQ(shade.CreateTable(3, 2), 1);
    for (int i = 0; i < 6 * 256; i++)
        shade.GetTable()[i] = static_cast<unsigned char>(i * 7 + i / 256);
    std::string path = dir.File("SHADE.TBL");
    ASSERT_EQ(shade.SaveTable(path.c_str()), 1);

    std::vector<unsigned char> bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 1672u);
    std::vector<unsigned char> head = Head("SHADETABLE", 11, 3, 2);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 136, shade.GetTable(), 1536));

    SHADETABLE loaded;
    ASSERT_EQ(loaded.LoadTable(path.c_str()), 1);
    EXPECT_EQ(loaded.GetNumDarkLevels(), 3);
    EXPECT_EQ(loaded.GetNumLightLevels(), 2);
    EXPECT_EQ(0, std::memcmp(loaded.GetTable(), shade.GetTable(), 1536));
}

TEST_F(ShadeFiles, RejectedFilesKeepTheOldTable)
{
    std::vector<unsigned char> spaced = Head("SHADETABLE ", 11, 0, 0);
    spaced.resize(136 + 256, 9);
    WriteBytes(dir.File("spaced.tbl"), spaced);
    WriteBytes(dir.File("empty.tbl"), {});
    for (const char *name : {"missing.tbl", "spaced.tbl", "empty.tbl"}) {
        SHADETABLE shade;
        ASSERT_EQ(shade.CreateTable(2, 3), 1);
        unsigned char *table = shade.GetTable();
        EXPECT_EQ(shade.LoadTable(dir.File(name).c_str()), 0) << name;
        EXPECT_EQ(shade.GetTable(), table) << name;
        EXPECT_EQ(shade.GetNumDarkLevels(), 2) << name;
        EXPECT_EQ(shade.GetNumLightLevels(), 3) << name;
    }
    // Counts whose table cannot be had fail the load, with no table left.
    WriteBytes(dir.File("huge.tbl"), Head("SHADETABLE", 11, INT32_MAX, 1));
    WriteBytes(dir.File("negative.tbl"), Head("SHADETABLE", 11, -2, 1));
    for (const char *name : {"huge.tbl", "negative.tbl"}) {
        SHADETABLE shade;
        ASSERT_EQ(shade.CreateTable(2, 3), 1);
        EXPECT_EQ(shade.LoadTable(dir.File(name).c_str()), 0) << name;
        EXPECT_EQ(shade.GetTable(), nullptr) << name;
    }
}

TEST_F(ShadeFiles, ShortFileLoadsWithTheMissingPartZero)
{
    std::vector<unsigned char> bytes = Head("SHADETABLE", 11, 1, 1);
    bytes.resize(136 + 300, 0xAB);
    WriteBytes(dir.File("short.tbl"), bytes);
    // Make it likely that the new table reuses a dirty block.
    {
        SHADETABLE dirty;
        ASSERT_EQ(dirty.CreateTable(1, 1), 1);
        std::memset(dirty.GetTable(), 0xEE, 768);
    }
    SHADETABLE shade;
    ErrorMgr.SetError(ERR_NONE);
    ASSERT_EQ(shade.LoadTable(dir.File("short.tbl").c_str()), 1);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_FILE);
    for (int i = 0; i < 768; i++)
        ASSERT_EQ(shade.GetTable()[i], i < 300 ? 0xAB : 0) << i;

    // A head cut inside the counts reads the missing count bytes as 0.
    std::vector<unsigned char> cut = Head("SHADETABLE", 11, 0x0101, 0);
    cut.resize(129);
    WriteBytes(dir.File("cut.tbl"), cut);
    ASSERT_EQ(shade.LoadTable(dir.File("cut.tbl").c_str()), 1);
    EXPECT_EQ(shade.GetNumDarkLevels(), 1);
    EXPECT_EQ(shade.GetNumLightLevels(), 0);
    for (int i = 0; i < 512; i++)
        ASSERT_EQ(shade.GetTable()[i], 0) << i;
}

#if !defined(__SANITIZE_ADDRESS__)
// Resident memory of the process in bytes.
long ResidentBytes()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * 4096;
}

TEST_F(ShadeFiles, AFewHeadBytesAskingForGigabytesCostNoMemory)
{
    // A bare head asking for about 2 GiB of rows: the table loads, all 0, and only the
    // pages that are read become memory.
    WriteBytes(dir.File("huge.tbl"), Head("SHADETABLE", 11, INT32_MAX / 256 - 2, 0));
    const long before = ResidentBytes();
    SHADETABLE shade;
    ASSERT_EQ(shade.LoadTable(dir.File("huge.tbl").c_str()), 1);
    const size_t bytes = size_t(shade.GetNumDarkLevels() + 1) * 256;
    EXPECT_GT(bytes, size_t{2000} << 20);
    for (size_t at = 0; at < bytes; at += bytes / 64)
        ASSERT_EQ(shade.GetTable()[at], 0) << at;
    EXPECT_LT(ResidentBytes() - before, 64l << 20);
}
#endif

TEST_F(ShadeFiles, BytesAfterTheTableAreIgnored)
{
    std::vector<unsigned char> bytes = Head("SHADETABLE", 11, 1, 0);
    bytes.resize(136 + 512, 0x21);
    bytes.resize(136 + 512 + 7, 0xEE);
    WriteBytes(dir.File("long.tbl"), bytes);
    SHADETABLE shade;
    ASSERT_EQ(shade.LoadTable(dir.File("long.tbl").c_str()), 1);
    EXPECT_EQ(shade.GetNumDarkLevels(), 1);
    EXPECT_EQ(shade.GetNumLightLevels(), 0);
    for (int i = 0; i < 512; i++)
        ASSERT_EQ(shade.GetTable()[i], 0x21) << i;
}

TEST_F(ShadeFiles, SavingNeedsATableAndAWritableFile)
{
    SHADETABLE shade;
    EXPECT_EQ(shade.SaveTable(dir.File("none.tbl").c_str()), 0);
    ASSERT_EQ(shade.CreateTable(0, 0), 1);
    EXPECT_EQ(shade.SaveTable(dir.File("no/such/folder.tbl").c_str()), 0);
}
