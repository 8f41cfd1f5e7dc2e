#include "system/resmanager.h"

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

using Bytes = std::vector<uint8_t>;

void PutLE32(Bytes &b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

Bytes Header(int32_t tags, const char *magic = "RESOURCE")
{
    Bytes b(24, 0xEE);
    std::memcpy(b.data(), magic, 8);
    PutLE32(b, 12, tags);
    return b;
}

// A tag record of 56 bytes with its data size, followed by that many data bytes.
void AddTag(Bytes &b, int32_t size, size_t data)
{
    size_t at = b.size();
    b.resize(at + 56, 0x11);
    PutLE32(b, at + 52, size);
    b.resize(b.size() + data, 0x22);
}

void Save(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Load(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Item : RESOURCE {
    int WriteData(FILE *) override { return 1; }
    int ReadData(FILE *) override { return 1; }
};

class Container : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    TempDir dir;
};

} // namespace

TEST_F(Container, OnlyExistingFilesWithTheMagicOpen)
{
    RESMANAGER res;
    std::string missing = dir.File("none.res");
    EXPECT_EQ(res.OpenResource(missing.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(res.OpenResource(nullptr), 0);

    Bytes shortHeader = Header(0);
    shortHeader.resize(20);
    struct Case {
        const char *what;
        Bytes bytes;
    } bad[] = {
        {"wrong magic", Header(0, "RESOURCF")},
        {"short header", shortHeader},
        {"empty", {}},
    };
    for (const Case &c : bad) {
        std::string path = dir.File("bad.res");
        Save(path, c.bytes);
        EXPECT_EQ(res.OpenResource(path.c_str()), 0) << c.what;
        EXPECT_EQ(res.GetStream(), nullptr) << c.what;
        EXPECT_EQ(res.GetName(), nullptr) << c.what;
    }

    std::string good = dir.File("good.res");
    Save(good, Header(7));
    ASSERT_EQ(res.OpenResource(good.c_str()), 1);
    EXPECT_NE(res.GetStream(), nullptr);
    EXPECT_STREQ(res.GetName(), good.c_str());
    EXPECT_EQ(res.GetHeader().TagCount(), 7);
    res.CloseResource();
    EXPECT_EQ(res.GetStream(), nullptr);
    EXPECT_EQ(res.GetName(), nullptr);
}

TEST_F(Container, HeaderCarriesTheDateOfItsLastWrite)
{
    std::string path = dir.File("dated.res");
    Bytes file = Header(3);
    AddTag(file, 0, 0);
    Save(path, file);
    RESMANAGER res;
    ASSERT_EQ(res.OpenResource(path.c_str()), 1);
    EXPECT_EQ(res.WriteHeader(DATETIME{1996, 3, 1, 14, 5}), 1);
    res.CloseResource();

    Bytes expected = Header(3);
    expected[8] = 0;
    const uint8_t date[] = {0xCC, 0x07, 3, 1, 14, 5};
    std::memcpy(expected.data() + 16, date, sizeof date);
    Bytes written = Load(path);
    ASSERT_EQ(written.size(), file.size());
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 24), expected);
    EXPECT_EQ(Bytes(written.begin() + 24, written.end()), Bytes(file.begin() + 24, file.end()));

    // Without a date: today's.
    ASSERT_EQ(res.OpenResource(path.c_str()), 1);
    DATETIME today{};
    MYTIMER().GetDateTime(&today);
    EXPECT_EQ(res.WriteHeader(), 1);
    res.CloseResource();
    written = Load(path);
    EXPECT_EQ(written[16] | written[17] << 8, today.year);
    EXPECT_EQ(written[18], today.month);

    RESMANAGER closed;
    EXPECT_EQ(closed.WriteHeader(), 0);
    EXPECT_EQ(closed.ReadHeader(), 0);
}

TEST_F(Container, TagsAreWalkedByTheRunningTotalOfTheirSizes)
{
    struct Case {
        const char *what;
        int32_t count;
        std::vector<std::pair<int32_t, size_t>> tags; // size field, data bytes that follow
        int result;
    } cases[] = {
        {"none", 0, {}, 1},
        {"negative count", -5, {}, 1},
        // Before the second tag 4 bytes are skipped, before the third 4 + 8.
        {"three", 3, {{4, 4}, {8, 4 + 8}, {0, 0}}, 1},
        {"one tag missing", 3, {{4, 4}, {8, 4 + 8}}, 0},
        {"size past the end", 2, {{1000, 0}, {0, 0}}, 0},
        {"negative size", 2, {{-56, 0}, {0, 0}}, 0},
        {"huge count", 0x7FFFFFFF, {{0, 0}}, 0},
    };
    for (const Case &c : cases) {
        Bytes file = Header(c.count);
        for (auto [size, data] : c.tags)
            AddTag(file, size, data);
        std::string path = dir.File("tags.res");
        Save(path, file);
        RESMANAGER res;
        ASSERT_EQ(res.OpenResource(path.c_str()), 1) << c.what;
        EXPECT_EQ(res.ReadTags(), c.result) << c.what;
    }
}

TEST(ContainerPlaceholders, LookUpFindsNothingAndAddStoresNothing)
{
    RESMANAGER res;
    Item item;
    EXPECT_EQ(res.FindResource("anything"), 0);
    EXPECT_EQ(res.AddResource("anything", 0, nullptr), 0);
    EXPECT_EQ(res.AddResource("anything", 0, &item), 1);
    RESTAG tag;
    EXPECT_EQ(res.GetTag(&tag, 0), 0);
}
