// Resource scripts for win32rc: any text through its compiler, with a folder of a few bitmap
// files it may name (a good one, a cut one, a folder). Every fault must be a message, never a
// crash or an exception.
#include "platform/win32/rc/rccompile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string folder; // the bitmaps, with its "/"

void WriteFile(const std::string &name, const std::string &bytes)
{
    FILE *f = std::fopen((folder + name).c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A 2 x 2 bitmap of 4 bits a pixel with its 16 colours.
std::string SmallBitmap()
{
    std::string b = "BM";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            b += char(v >> (8 * i));
    };
    auto u16 = [&](unsigned v) {
        b += char(v);
        b += char(v >> 8);
    };
    u32(14 + 40 + 64 + 8);
    u32(0);
    u32(14 + 40 + 64);
    u32(40);
    u32(2);
    u32(2);
    u16(1);
    u16(4);
    for (int i = 0; i < 6; i++)
        u32(0);
    b += std::string(64, '\x40');
    b += std::string(8, '\x12');
    return b;
}

void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char made[] = "/tmp/fuzz-win32rc-XXXXXX";
    if (!mkdtemp(made))
        std::abort();
    folder = std::string(made) + "/";
    static std::string remove = made;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(remove, ec);
    });
    WriteFile("a.bmp", SmallBitmap());
    WriteFile("cut.bmp", SmallBitmap().substr(0, 60));
    WriteFile("empty.bmp", "");
    mkdir((folder + "dir.bmp").c_str(), 0755);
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
    RCRESULT result;
    std::string error;
    std::string text(reinterpret_cast<const char *>(data), size);
    if (!CompileResourceScript(text, "fuzz.rc", folder, &result, &error) && error.rfind("fuzz.rc:", 0) != 0) {
        std::fprintf(stderr, "a failure without its place: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
