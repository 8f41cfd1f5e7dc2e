// The shade table file reader. A table that loads holds the file's rows, and 0 where a short
// file ends; a table of a size worth writing survives a save and a reload unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/inputfile.h"
#include "render/shadetable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string input = inputfile::TempName("shadetable", "in"),
                             saved = inputfile::TempName("shadetable", "out");
    if (!inputfile::Write(input, data, size))
        return 0;

    SHADETABLE table;
    if (table.LoadTable(input.c_str())) {
        const int dark = table.GetNumDarkLevels(), light = table.GetNumLightLevels();
        const int64_t bytes = (int64_t{dark} + 1 + light) * 256;
        if (!table.GetTable() || dark < 0 || light < 0)
            std::abort();
        // The rows the file holds, then zeros (looked at up to a bound: a head may ask for
        // gigabytes of rows that are never touched).
        const int64_t held = std::clamp<int64_t>(int64_t(size) - SHADETABLE::TABLE_OFFSET, 0, bytes);
        if (held && std::memcmp(table.GetTable(), data + SHADETABLE::TABLE_OFFSET, size_t(held)) != 0)
            std::abort();
        for (int64_t at = held; at < std::min<int64_t>(bytes, held + 65536); at++)
            if (table.GetTable()[at] != 0)
                std::abort();
        SHADETABLE again;
        if (bytes <= (1 << 20) && (!table.SaveTable(saved.c_str()) || !again.LoadTable(saved.c_str()) ||
                                   again.GetNumDarkLevels() != dark || again.GetNumLightLevels() != light ||
                                   std::memcmp(table.GetTable(), again.GetTable(), size_t(bytes)) != 0))
            std::abort();
    }
    std::remove(input.c_str());
    std::remove(saved.c_str());
    return 0;
}
