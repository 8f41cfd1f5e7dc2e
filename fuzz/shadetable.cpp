// The shade table file reader. A table that loads has counts the file could hold in full,
// and survives a save and a reload unchanged; the input never makes the reader allocate
// more than the file's own rows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "render/shadetable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string input = "/tmp/fuzz-shadetable-" + std::to_string(getpid()) + "-in",
                             saved = "/tmp/fuzz-shadetable-" + std::to_string(getpid()) + "-out";
    FILE *fp = std::fopen(input.c_str(), "wb");
    if (!fp)
        return 0;
    if (size)
        std::fwrite(data, 1, size, fp);
    std::fclose(fp);

    SHADETABLE table;
    if (table.LoadTable(input.c_str())) {
        const int dark = table.GetNumDarkLevels(), light = table.GetNumLightLevels();
        const int64_t rows = int64_t{dark} + 1 + light;
        if (!table.GetTable() || dark < 0 || light < 0 ||
            SHADETABLE::TABLE_OFFSET + rows * 256 > static_cast<int64_t>(size) ||
            std::memcmp(table.GetTable(), data + SHADETABLE::TABLE_OFFSET, static_cast<size_t>(rows * 256)) != 0)
            std::abort();
        SHADETABLE again;
        if (!table.SaveTable(saved.c_str()) || !again.LoadTable(saved.c_str()) ||
            again.GetNumDarkLevels() != dark || again.GetNumLightLevels() != light ||
            std::memcmp(table.GetTable(), again.GetTable(), static_cast<size_t>(rows * 256)) != 0)
            std::abort();
    }
    std::remove(input.c_str());
    std::remove(saved.c_str());
    return 0;
}
