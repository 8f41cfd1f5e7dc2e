// prfdump [file]: lists the directory of a resource file ("vorlane.prf" by default), the
// frames of each shape and the entries of the bound table, through the reading side.
#include "resource/resource.h"
#include "system/version.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

static const char *TypeName(uint8_t type)
{
    switch (type) {
    case RES_STRING:
        return "string";
    case RES_SHAPE:
        return "shape";
    case RES_DATA:
        return "data";
    default:
        return "?";
    }
}

// A listing that did not reach the standard output (a full disk, a closed pipe) is a failure.
static int Finish(int status)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    std::fprintf(stderr, "prfdump: cannot write the standard output: %s\n",
                 std::strerror(errno ? errno : EIO));
    return 1;
}

static std::string Name(const DirEntry &e)
{
    return std::string(e.name, strnlen(e.name, sizeof e.name));
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return PrintVersion("prfdump");
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: prfdump [FILE]\n\n"
                    "Lists the directory of a resource file written by rsfc (vorlane.prf when no FILE\n"
                    "is given), the frames of each shape and the entries of the bound table.\n"
                    "Exit status: 0 listed, 1 not a resource file or the listing could not be\n"
                    "written, 2 wrong arguments, 255 the file or an item cannot be read.\n");
        return Finish(0);
    }
    if (argc > 2) {
        std::fprintf(stderr, "usage: prfdump [FILE]\n");
        return 2;
    }
    const char *file = argc == 2 ? argv[1] : "vorlane.prf";
    if (std::string fault = Resource::Examine(file); !fault.empty()) {
        std::fprintf(stderr, "prfdump: %s is %s\n", file, fault.c_str());
        return 1;
    }
    Resource resource(file, true);

    uint32_t used = 0;
    for (uint32_t i = 0; i < resource.Count(); i++)
        used += resource.Entry(i).size != 0;
    std::printf("%s: %" PRIu32 " entries, %" PRIu32 " used, data end %" PRIu32 "\n", file, resource.Count(),
                used, resource.DataEnd());
    std::printf("%-13s %-6s %10s %10s\n", "name", "type", "offset", "size");

    bool bounds = false;
    for (uint32_t i = 0; i < resource.Count(); i++) {
        const DirEntry &e = resource.Entry(i);
        if (e.size == 0)
            continue;
        std::string name = Name(e);
        std::printf("%-13s %-6s %10" PRIu32 " %10" PRIu32 "\n", name.c_str(), TypeName(e.type), e.offset,
                    e.size);
        bounds = bounds || strcasecmp(name.c_str(), "TypeFlags") == 0;
        if (e.type != RES_SHAPE || i > UINT16_MAX)
            continue;
        BITMAP **shape = resource.LoadShape(uint16_t(i));
        auto frames = uint32_t(uintptr_t(shape[0]));
        for (uint32_t f = 1; f <= frames; f++)
            std::printf("  frame %" PRIu32 ": %d x %d, hot spot %d, %d\n", f, shape[f]->width,
                        shape[f]->height, shape[f]->x, shape[f]->y);
    }

    if (bounds) {
        // The table as the game finds it: the first item of that name.
        unsigned offset, size;
        resource.DirInfo("TypeFlags", offset, size);
        std::unique_ptr<char[]> table(resource.Get("TypeFlags"));
        std::printf("TypeFlags: %u entries\n", size / unsigned(sizeof(TypeFlagEntry)));
        for (unsigned i = 0; i < size / sizeof(TypeFlagEntry); i++) {
            TypeFlagEntry t;
            std::memcpy(&t, table.get() + i * sizeof t, sizeof t);
            std::printf("  #%u: %" PRId32 " %" PRId32 " %" PRId32 "\n", i, t.x, t.y, t.z);
        }
    }
    return Finish(0);
}
