// The Resource class on files made by the test: what the writer puts where, and how the
// reading side treats names it does not know and records that do not hold together.
#include "workspace.h"

#include "resource/resource.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace rsfctest;

namespace
{

TEST(ResourceWriter, StringsEmptyItemsAndOverlongNames)
{
    Workspace w;
    std::string file = w.Path("x.prf").string();
    {
        Resource r(file.c_str());
        EXPECT_TRUE(r.Put("abc", "Greeting"));
        EXPECT_TRUE(r.PutMem("", 0, "EMPTY", RES_DATA));         // stores nothing
        EXPECT_TRUE(r.PutMem("x", 1, "THIRTEENCHAR", RES_DATA)); // 12 fit
        EXPECT_FALSE(r.PutMem("y", 1, "THIRTEENCHARS", RES_DATA));
        EXPECT_FALSE(r.PutMem("y", 1, "", RES_DATA));
    }
    // "abc" and its terminator as a string item; the empty item left its entry free.
    EXPECT_EQ(w.Read("x.prf"), Bytes()
                                   .raw(std::string("abc\0x", 5))
                                   .entry(0, 4, RES_STRING, "Greeting")
                                   .entry(4, 1, RES_DATA, "THIRTEENCHAR")
                                   .freeEntries(3)
                                   .u32(5)
                                   .str());
}

TEST(ResourceWriter, ReadOnlyNeverWrites)
{
    Workspace w;
    std::string before = Bytes().raw("q").entry(0, 1, RES_DATA, "Q").u32(1);
    w.Write("r.prf", before);
    {
        Resource r(w.Path("r.prf").c_str(), true);
        EXPECT_FALSE(r.PutMem("z", 1, "Z", RES_DATA));
        std::unique_ptr<char[]> q(r.Get("q"));
        EXPECT_EQ(q[0], 'q');
    }
    EXPECT_EQ(w.Read("r.prf"), before);
}

TEST(ResourceWriterDeathTest, FileThatCannotBeCreated)
{
    Workspace w;
    std::string file = w.Path("no/such/folder/x.prf").string();
    EXPECT_EXIT(Resource r(file.c_str()), testing::ExitedWithCode(255),
                std::regex_replace(file, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                    ": No such file or directory");
}

// A file of one shape entry whose record the test writes as it pleases.
std::string WithShape(const std::string &record, uint32_t size)
{
    return Bytes().raw(record).entry(0, size, RES_SHAPE, "S").u32(1);
}

TEST(ResourceReaderDeathTest, DamagedItemsAndUnknownNames)
{
    const std::string good = Bytes().u32(1).u32(8).i16(1).i16(1).i16(0).i16(0).raw("p");
    const struct {
        const char *what;
        std::string file;
        std::function<void(Resource &)> read;
        std::string report;
    } cases[] = {
        {"unknown name", WithShape(good, 17), [](Resource &r) { r.Get("NOPE"); },
         "NOPE: Can't open from resource file"},
        {"free entries are not found", Bytes().raw("abc").entry(0, 0, RES_DATA, "ABC").u32(1),
         [](Resource &r) { r.Get("ABC"); }, "ABC: Can't open from resource file"},
        {"handle equal to the count", WithShape(good, 17), [](Resource &r) { r.LoadShape(1); },
         "1: Can't read from resource file"},
        {"entry without a name", Bytes().raw(good).entry(0, 17, RES_SHAPE, "").u32(1),
         [](Resource &r) { r.LoadShape(0); }, "0: Can't read from resource file"},
        // An entry beyond the data damages the whole file: it does not open.
        {"item beyond the data", WithShape(good, 18), [](Resource &) {},
         "d.prf is a damaged resource file: entry 0 \\(S\\) lies at bytes 0 to 18, past the end of the data "
         "at 17\n"},
        {"frame count beyond the record", WithShape(Bytes().u32(9).u32(8), 8),
         [](Resource &r) { r.LoadShape(0); }, "S: Can't read from resource file"},
        {"frame offset beyond the record", WithShape(Bytes().u32(1).u32(900), 8),
         [](Resource &r) { r.LoadShape(0); }, "S: Can't read from resource file"},
        {"pixels beyond the record",
         WithShape(Bytes().u32(1).u32(8).i16(3).i16(3).i16(0).i16(0).raw("p"), 17),
         [](Resource &r) { r.LoadShape(0); }, "S: Can't read from resource file"},
        {"negative frame height", WithShape(Bytes().u32(1).u32(8).i16(1).i16(-1).i16(0).i16(0).raw("p"), 17),
         [](Resource &r) { r.LoadShape(0); }, "S: Can't read from resource file"},
        {"record shorter than its count", WithShape("ab", 2), [](Resource &r) { r.LoadShape(0); },
         "S: Can't read from resource file"},
    };
    for (const auto &c : cases) {
        Workspace w;
        w.Write("d.prf", c.file);
        std::string file = w.Path("d.prf").string();
        EXPECT_EXIT(
            {
                Resource r(file.c_str(), true);
                c.read(r);
            },
            testing::ExitedWithCode(255), c.report)
            << c.what;
    }
}

TEST(ResourceReader, NameFieldWithoutTerminator)
{
    Workspace w;
    std::string full(13, 'N');
    w.Write("n.prf", Bytes().raw("z").raw(Bytes().u32(0).u32(1).u8(RES_DATA).raw(full)).u32(1));
    Resource r(w.Path("n.prf").c_str(), true);
    unsigned offset, size;
    EXPECT_TRUE(r.DirInfo(full.c_str(), offset, size));
    EXPECT_EQ(size, 1u);
}

} // namespace
