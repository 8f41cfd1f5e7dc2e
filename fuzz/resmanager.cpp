// The tagged container reader. A container opens only when its file has a whole header
// with the magic; walking its tags ends, and succeeds only when the file held every tag
// record; the header written back keeps the tag count.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/inputfile.h"
#include "system/resmanager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string input = inputfile::TempName("resmanager", "in");
    if (!inputfile::Write(input, data, size))
        return 0;

    RESMANAGER res;
    const bool container = size >= RESHEADER::SIZE && std::memcmp(data, "RESOURCE", 8) == 0;
    if (res.OpenResource(input.c_str()) != (container ? 1 : 0))
        std::abort();
    if (container) {
        const int32_t count = res.GetHeader().TagCount();
        if (res.ReadTags() && count > 0 &&
            RESHEADER::SIZE + int64_t{count} * RESTAG::SIZE > static_cast<int64_t>(size))
            std::abort();
        DATETIME when{};
        when.year = 1996;
        when.month = 3;
        when.day = 1;
        if (!res.WriteHeader(when) || !res.ReadHeader() || res.GetHeader().TagCount() != count)
            std::abort();
    }
    res.CloseResource();
    std::remove(input.c_str());
    return 0;
}
