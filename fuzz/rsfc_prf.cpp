// Resource files for the reading side: the directory, every item and every shape of any
// file, then one item appended to it, after which the file must open again.
#include "resource/resource.h"
#include "system/error.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

// Keeps the reads of the pixels from being optimised away.
volatile unsigned sink;

struct Fatal {
    int status;
};

[[noreturn]] void Throw(int status)
{
    throw Fatal{status};
}

int quiet = -1, loud = -1;
std::string input; // the input's file, in a folder of our own

// Once, before the first input: the fuzzer reads its corpus and writes what it finds from
// the folder it was started in, which stays the current one.
void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char folder[] = "/tmp/rsfc-prf-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    static std::string made = folder;
    input = made + "/in.prf";
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
    });
    quiet = open("/dev/null", O_RDWR);
    loud = dup(2);
}

void ReadAll(Resource &r)
{
    unsigned sum = 0;
    for (uint32_t i = 0; i < r.Count(); i++) {
        const DirEntry &e = r.Entry(i);
        if (e.size == 0)
            continue;
        std::string name(e.name, strnlen(e.name, sizeof e.name));
        try {
            unsigned offset, size, handle;
            r.ShapeInfo(name.c_str(), offset, size, handle);
            char *bytes = r.Get(name.c_str());
            sum += uint8_t(bytes[size - 1]);
            delete[] bytes;
        } catch (const Fatal &) {
        }
        if (i > UINT16_MAX || !r.IsShape(uint16_t(i)))
            continue;
        try {
            BITMAP **shape = r.LoadShape(uint16_t(i));
            auto n = uint32_t(uintptr_t(shape[0]));
            for (uint32_t f = 1; f <= n; f++) {
                uint32_t pixels = uint32_t(shape[f]->width) * uint32_t(shape[f]->height);
                sum += shape[f]->x + shape[f]->y;
                for (uint32_t p = 0; p < pixels; p++)
                    sum += shape[f]->Pixels()[p];
            }
        } catch (const Fatal &) {
        }
    }
    sink = sum;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Setup();
    SetFatalExitHook(Throw);
    FILE *f = std::fopen(input.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, f);
    std::fclose(f);

    dup2(quiet, 2);
    bool opened = false;
    try {
        Resource r(input.c_str(), true);
        opened = true;
        ReadAll(r);
    } catch (const Fatal &) {
    }
    if (opened) {
        std::unique_ptr<Resource> w;
        try {
            w = std::make_unique<Resource>(input.c_str());
            w->PutMem("new item", 8, "NEW", RES_DATA);
            w->WriteDirectory();
        } catch (const Fatal &) {
        }
        if (w)
            w->Close(); // the destructor must not be left by an exception
        try {
            Resource again(input.c_str(), true);
        } catch (const Fatal &) {
            dup2(loud, 2);
            std::fprintf(stderr, "a file that opened does not open again after an item was appended\n");
            std::abort();
        }
    }
    dup2(loud, 2);
    return 0;
}
