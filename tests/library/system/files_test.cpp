#include "system/files.h"

#include "system/errors.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

void WriteBytes(const std::string &path, const std::vector<unsigned char> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.ok());
        ErrorMgr.SetError(ERR_NONE);
    }
    TempDir dir;
};

} // namespace

TEST(FileModes, FlagsGiveTheStandardModeStrings)
{
    struct Case {
        int flags;
        const char *mode;
    } cases[] = {
        {0, "r"},
        {FS_BINARY, "rb"},
        {FS_WRITE | FS_BINARY, "wb"},
        {FS_WRITE, "w"},
        {FS_UPDATE | FS_BINARY, "r+b"},
        {FS_UPDATE, "r+"},
        {FS_TEXT, "rt"},
        {FS_WRITE | FS_UPDATE | FS_BINARY, "w+b"},
        {FS_APPEND | FS_BINARY, "ab"},
    };
    for (const Case &c : cases) {
        char mode[16];
        std::memset(mode, 'x', sizeof mode);
        FILESYSTEM::MakeMode(c.flags, mode);
        EXPECT_STREQ(mode, c.mode) << "flags 0x" << std::hex << c.flags;
        EXPECT_EQ(mode[15], 0);
    }
}

TEST_F(Files, WriteThenReadBack)
{
    std::string path = dir.File("data.bin");
    FILE *fp = FileSys.Open(path.c_str(), FS_WRITE | FS_BINARY);
    ASSERT_NE(fp, nullptr);
    const unsigned char block[] = {1, 2, 0xFF, 0};
    EXPECT_EQ(FileSys.Write(fp, block, 4), 1);
    FileSys.PutCh(fp, 0x17F); // only the low byte goes out
    EXPECT_EQ(FileSys.GetPos(fp), 5);
    FileSys.Close(fp);
    EXPECT_EQ(ReadBytes(path), (std::vector<unsigned char>{1, 2, 0xFF, 0, 0x7F}));

    fp = FileSys.Open(path.c_str(), FS_BINARY);
    ASSERT_NE(fp, nullptr);
    unsigned char two[2];
    EXPECT_EQ(FileSys.Read(fp, two, 2), 1);
    EXPECT_EQ(two[1], 2);
    EXPECT_EQ(FileSys.GetCh(fp), 0xFF); // a byte of 255 is not end of file
    EXPECT_EQ(FileSys.Seek(fp, -1, SEEK_END), 0);
    EXPECT_EQ(FileSys.GetCh(fp), 0x7F);
    EXPECT_EQ(FileSys.GetCh(fp), -1);
    EXPECT_NE(FileSys.Seek(fp, -100, SEEK_SET), 0);
    FileSys.Close(fp);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_NONE);
}

TEST_F(Files, ShortReadFailsAndTheCodeStays)
{
    std::string path = dir.File("short.bin");
    WriteBytes(path, {10, 20, 30});
    FILE *fp = FileSys.Open(path.c_str(), FS_BINARY);
    ASSERT_NE(fp, nullptr);
    unsigned char buf[8] = {};
    EXPECT_EQ(FileSys.Read(fp, buf, 8), 0);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_FILE);

    // Later successes do not clear the code.
    EXPECT_EQ(FileSys.Seek(fp, 0, SEEK_SET), 0);
    EXPECT_EQ(FileSys.Read(fp, buf, 3), 1);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_FILE);
    FileSys.Close(fp);
}

TEST_F(Files, EmptyNegativeAndNullTransfersFail)
{
    std::string path = dir.File("some.bin");
    WriteBytes(path, {1, 2, 3, 4});
    FILE *fp = FileSys.Open(path.c_str(), FS_BINARY);
    ASSERT_NE(fp, nullptr);
    unsigned char buf[4] = {9, 9, 9, 9};
    struct Case {
        FILE *fp;
        void *buf;
        int size;
    } cases[] = {{fp, buf, 0}, {fp, buf, -1}, {fp, nullptr, 4}, {nullptr, buf, 4}};
    for (const Case &c : cases) {
        ErrorMgr.SetError(ERR_NONE);
        EXPECT_EQ(FileSys.Read(c.fp, c.buf, c.size), 0) << c.size;
        EXPECT_EQ(ErrorMgr.GetError(), ERR_FILE);
        ErrorMgr.SetError(ERR_NONE);
        EXPECT_EQ(FileSys.Write(c.fp, c.buf, c.size), 0) << c.size;
        EXPECT_EQ(ErrorMgr.GetError(), ERR_FILE);
    }
    EXPECT_EQ(buf[0], 9);
    EXPECT_EQ(FileSys.GetPos(fp), 0);
    FileSys.Close(fp);

    EXPECT_EQ(FileSys.GetCh(nullptr), -1);
    EXPECT_EQ(FileSys.GetPos(nullptr), -1);
    EXPECT_NE(FileSys.Seek(nullptr, 0, SEEK_SET), 0);
    FileSys.PutCh(nullptr, 'a');
    FileSys.Close(nullptr);
    EXPECT_EQ(FileSys.Open(nullptr, FS_BINARY), nullptr);
}

TEST_F(Files, WriteToReadOnlyStreamFails)
{
    std::string path = dir.File("ro.bin");
    WriteBytes(path, {1});
    FILE *fp = FileSys.Open(path.c_str(), FS_BINARY);
    ASSERT_NE(fp, nullptr);
    const unsigned char big[4096] = {};
    EXPECT_EQ(FileSys.Write(fp, big, sizeof big), 0);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_FILE);
    FileSys.Close(fp);
}

TEST_F(Files, UpdateNeedsAnExistingFileAndWriteTruncates)
{
    std::string missing = dir.File("missing.bin");
    EXPECT_EQ(FileSys.Open(missing.c_str(), FS_UPDATE | FS_BINARY), nullptr);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(FileSys.Open(missing.c_str(), FS_BINARY), nullptr);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_NONE); // Open records nothing

    std::string path = dir.File("full.bin");
    WriteBytes(path, {1, 2, 3});
    FILE *fp = FileSys.Open(path.c_str(), FS_UPDATE | FS_BINARY);
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(FileSys.Write(fp, "\x09", 1), 1); // update keeps the rest
    FileSys.Close(fp);
    EXPECT_EQ(ReadBytes(path), (std::vector<unsigned char>{9, 2, 3}));

    fp = FileSys.Open(path.c_str(), FS_WRITE | FS_BINARY);
    ASSERT_NE(fp, nullptr);
    FileSys.Close(fp);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}
