#include "grafix/grafix.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(GrafixFileType, FirstBytesTellTheType)
{
    struct Case {
        std::string bytes;
        int type;
    } cases[] = {
        {"\x0A\x05\x01\x08", FT_PCX},
        {"\x0A", FT_PCX},
        {"BM\x36\x04", FT_BMP},
        {"BM", FT_BMP},
        {"GIF89a\x01\x00", FT_GIF},
        {"GIF87a", FT_GIF},
        {"GIF88a", FT_UNKNOWN},
        {"GIF8", FT_UNKNOWN}, // too short for the version
        {"GIF", FT_UNKNOWN},
        {"B", FT_UNKNOWN},
        {"bm", FT_UNKNOWN},
        {"RIFF\x10\x04\0\0PAL ", FT_UNKNOWN},
        {"", FT_UNKNOWN},
    };
    for (const Case &c : cases) {
        FILE *fp = std::tmpfile();
        ASSERT_NE(fp, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), fp);
        EXPECT_EQ(Grafix.GetImageFileType(fp), c.type) << '"' << c.bytes << '"';
        std::fclose(fp);
    }
    EXPECT_EQ(Grafix.GetImageFileType(nullptr), FT_UNKNOWN);
}
