// SAFEFILE and FileSys's writing through it: a file replaced whole or not at all, on real
// disks that fail (a full tmpfs or a capped file size, a read-only folder).
#include "system/safefile.h"
#include "system/errors.h"
#include "system/files.h"
#include "tests/support/tempdir.h"
#include "tests/support/fulldisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

using namespace testdisk;

namespace
{

std::string Read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

const std::string OLD = "the old file's bytes";
const std::string BIG(20000, 'n'); // more than a capped process may write, and than one stdio buffer

// The ways of writing a file that every writer of the project uses.
struct Writer {
    const char *what;
    std::function<int(const std::string &path, const std::string &bytes)> write;
};

const Writer WRITERS[] = {
    {"SAFEFILE, written and committed",
     [](const std::string &path, const std::string &bytes) {
         SAFEFILE file;
         FILE *fp = file.Open(path.c_str());
         if (!fp)
             return 0;
         std::fwrite(bytes.data(), 1, bytes.size(), fp);
         return file.Commit();
     }},
    {"SAFEFILE::WriteFile",
     [](const std::string &path, const std::string &bytes) {
         return SAFEFILE::WriteFile(path.c_str(), bytes.data(), bytes.size());
     }},
    {"FileSys in blocks, then Close",
     [](const std::string &path, const std::string &bytes) {
         FILE *fp = FileSys.Open(path.c_str(), FS_WRITE | FS_BINARY);
         if (!fp)
             return 0;
         // Blocks smaller than the stream's buffer: the failure shows only when it is flushed.
         for (size_t at = 0; at < bytes.size(); at += 100)
             FileSys.Write(fp, bytes.data() + at, int(std::min<size_t>(100, bytes.size() - at)));
         return FileSys.Close(fp);
     }},
    {"FileSys text mode, one block",
     [](const std::string &path, const std::string &bytes) {
         FILE *fp = FileSys.Open(path.c_str(), FS_WRITE);
         if (!fp)
             return 0;
         FileSys.Write(fp, bytes.data(), int(bytes.size()));
         return FileSys.Close(fp);
     }},
};

} // namespace

TEST(SafeFile, ReplacesTheTargetOnlyWhenCommitted)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string path = dir.File("out.bin");
    Write(path, OLD);
    chmod(path.c_str(), 0640);

    SAFEFILE file;
    FILE *fp = file.Open(path.c_str());
    ASSERT_NE(fp, nullptr);
    std::fputs("new", fp);
    std::fflush(fp);
    EXPECT_EQ(Read(path), OLD); // still the old one while the new one is written
    ASSERT_EQ(file.Commit(), 1);
    EXPECT_EQ(Read(path), "new");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u); // the old file's permissions
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("")), {}), 1);

    // Abandoned, by hand or by going out of scope: the target stays as it was.
    ASSERT_NE(file.Open(path.c_str()), nullptr);
    std::fputs("dropped", file.Stream());
    file.Abandon();
    {
        SAFEFILE forgotten;
        ASSERT_NE(forgotten.Open(path.c_str()), nullptr);
        std::fputs("forgotten", forgotten.Stream());
    }
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("")), {}), 1);
    EXPECT_EQ(file.Commit(), 0); // nothing open
    EXPECT_EQ(errno, EBADF);
}

TEST(SafeFile, ALinkStaysALinkAndADeviceIsWrittenInPlace)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string real = dir.File("real.bin"), link = dir.File("link.bin");
    Write(real, OLD);
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    ASSERT_EQ(SAFEFILE::WriteFile(link.c_str(), "via link", 8), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read(real), "via link");

    EXPECT_EQ(SAFEFILE::WriteFile("/dev/null", "x", 1), 1);
    errno = 0;
    EXPECT_EQ(SAFEFILE::WriteFile("/dev/full", "x", 1), 0);
    EXPECT_EQ(errno, ENOSPC);
}

TEST(SafeFile, FilesThatCannotBeStartedGiveTheSystemsReason)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::filesystem::create_directory(dir.File("folder"));
    ReadOnlyFolder locked({{"old.bin", OLD}});
    ASSERT_TRUE(locked.ok());
    const struct {
        const char *what;
        std::string path;
        int error;
    } cases[] = {
        {"missing folder", dir.File("no/such/folder/out.bin"), ENOENT},
        {"a folder", dir.File("folder"), EISDIR},
        {"empty name", "", ENOENT},
        {"new file in a read-only folder", locked.Path("new.bin"), locked.Reason()},
        {"old file in a read-only folder", locked.Path("old.bin"), locked.Reason()},
    };
    for (const auto &c : cases) {
        for (const Writer &writer : WRITERS) {
            SCOPED_TRACE(std::string(c.what) + ", " + writer.what);
            errno = 0;
            EXPECT_EQ(writer.write(c.path, "bytes"), 0);
            EXPECT_EQ(errno, c.error) << std::strerror(errno);
        }
    }
    EXPECT_EQ(Read(locked.Path("old.bin")), OLD);
    EXPECT_EQ(locked.Names(), std::vector<std::string>{"old.bin"});
}

TEST(SafeFile, AFullDiskFailsTheWriteAndKeepsTheOldFile)
{
    for (Kind kind : Kinds()) {
        for (const Writer &writer : WRITERS) {
            SCOPED_TRACE(std::string(KindName(kind)) + ", " + writer.what);
            FullDisk disk(kind);
            ASSERT_TRUE(disk.ok());
            std::string path = disk.Path("out.bin");
            Write(path, OLD);
            int reason = disk.Run([&] { return writer.write(path, BIG) ? 100 : errno; });
            EXPECT_EQ(reason, disk.Reason()) << (reason == 100 ? "written" : std::strerror(reason));
            EXPECT_EQ(Read(path), OLD);
            EXPECT_EQ(disk.Files(), std::vector<std::string>{"out.bin"});
        }
    }
}

TEST(SafeFile, FileSysDiscardLeavesTheOldFileAndAFailedCloseRecordsTheCode)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string path = dir.File("out.bin");
    Write(path, OLD);
    FILE *fp = FileSys.Open(path.c_str(), FS_WRITE | FS_BINARY);
    ASSERT_NE(fp, nullptr);
    FileSys.Write(fp, "new", 3);
    FileSys.Discard(fp);
    EXPECT_EQ(Read(path), OLD);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("")), {}), 1);

    ErrorMgr.SetError(ERR_NONE);
    fp = FileSys.Open("/dev/full", FS_WRITE | FS_BINARY);
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(FileSys.Write(fp, "x", 1), 1); // buffered: the failure comes with the close
    errno = 0;
    EXPECT_EQ(FileSys.Close(fp), 0);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_FILE);

    // Updating in place is not a replacement: r+b writes into the file itself.
    fp = FileSys.Open(path.c_str(), FS_UPDATE | FS_BINARY);
    ASSERT_NE(fp, nullptr);
    FileSys.Write(fp, "THE", 3);
    EXPECT_EQ(FileSys.Close(fp), 1);
    EXPECT_EQ(Read(path), "THE old file's bytes");
}
