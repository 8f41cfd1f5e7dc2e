// prfdump [file]: lists the directory of a resource file ("vorlane.prf" by default), the
// frames of each shape and the entries of the bound table, through the reading side.
#include "resource/resource.h"
#include "system/version.h"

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

static std::string Name(const DirEntry &e)
{
    return std::string(e.name, strnlen(e.name, sizeof e.name));
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return PrintVersion("prfdump");
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
        return PrintProgramText(
            "usage: prfdump [file]\n\n"
            "Lists what a resource file made by rsfc holds (vorlane.prf when no file is\n"
            "given): its directory entries, the frames of each shape and the bound table.\n");
    if (argc > 2) {
        std::fprintf(stderr, "usage: prfdump [file]\n");
        return 2;
    }
    const char *file = argc == 2 ? argv[1] : "vorlane.prf";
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
    return 0;
}
