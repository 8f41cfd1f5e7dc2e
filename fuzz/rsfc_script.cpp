// Scripts for rsfc: the tokenizer and the compiler on any text, in a folder of a few frame
// and data files, and the file they write read back whole through the reading side.
#include "resource/rc.h"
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
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Keeps the reads of the pixels from being optimised away.
volatile unsigned sink;

// A fatal report ends the run of one input instead of the process.
struct Fatal {
    int status;
};

[[noreturn]] void Throw(int status)
{
    throw Fatal{status};
}

void WriteFile(const char *name, const std::string &bytes)
{
    FILE *f = std::fopen(name, "wb");
    if (!f)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string Sprite(int width, int height, const std::string &pixels)
{
    std::string s;
    for (int v : {width, height}) {
        s += char(v & 0xFF);
        s += char((v >> 8) & 0xFF);
    }
    return s + pixels;
}

int quiet = -1;   // /dev/null, for the program's own output
int loud = -1;    // the fuzzer's standard error
int console = -1; // and its standard output
int home = -1;    // the folder the fuzzer was started in
int work = -1;    // the folder of the files, current while an input runs

void Enter(int folder)
{
    if (fchdir(folder) != 0)
        std::abort();
}

// Once, before the first input. The compiler names its files relative to the current
// folder, so each input runs in the folder of the files; between inputs the fuzzer's own
// folder is current again, for the corpus it reads and for what it writes.
void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char folder[] = "/tmp/rsfc-script-XXXXXX";
    home = open(".", O_RDONLY | O_DIRECTORY);
    if (home < 0 || !mkdtemp(folder) || chdir(folder) != 0)
        std::abort();
    work = open(".", O_RDONLY | O_DIRECTORY);
    static std::string made = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
    });
    mkdir("gfx", 0755);
    WriteFile("a.spr", Sprite(2, 2, "\x01\x02\x03\x04"));
    WriteFile("b", Sprite(1, 1, "\x05"));
    WriteFile("c.pcx", Sprite(3, 1, "\x06\x07\x08"));
    WriteFile("gfx/d.spr", Sprite(1, 2, "\x09\x0A"));
    WriteFile("short.spr", Sprite(4, 4, "\x01"));
    WriteFile("neg.spr", Sprite(-2, 3, "\x01"));
    WriteFile("data.bin", "stored bytes");
    WriteFile("empty", "");
    quiet = open("/dev/null", O_RDWR);
    loud = dup(2);
    console = dup(1);
    dup2(quiet, 0);
    if (work < 0)
        std::abort();
    Enter(home);
}

[[noreturn]] void Fail(const char *what)
{
    dup2(loud, 2);
    Enter(home); // the fuzzer keeps the input in its own folder
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Everything the compiler wrote must load again without a single fatal report.
void ReadBack()
{
    try {
        Resource r("vorlane.prf", true);
        for (uint32_t i = 0; i < r.Count(); i++) {
            const DirEntry &e = r.Entry(i);
            if (e.size == 0)
                continue;
            std::string name(e.name, strnlen(e.name, sizeof e.name));
            delete[] r.Get(name.c_str());
            if (r.IsShape(uint16_t(i)) && i <= UINT16_MAX) {
                BITMAP **shape = r.LoadShape(uint16_t(i));
                auto n = uint32_t(uintptr_t(shape[0]));
                unsigned sum = 0;
                for (uint32_t f = 1; f <= n; f++) {
                    uint32_t pixels = uint32_t(shape[f]->width) * uint32_t(shape[f]->height);
                    for (uint32_t p = 0; p < pixels; p++)
                        sum += shape[f]->Pixels()[p];
                }
                sink = sum;
            }
        }
    } catch (const Fatal &) {
        Fail("the compiler wrote a file that does not read back");
    }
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
    Enter(work);
    WriteFile("main.rsf", std::string(reinterpret_cast<const char *>(data), size));
    unlink("vorlane.prf");
    SetFatalExitHook(Throw);

    std::fflush(stdout);
    dup2(quiet, 1);
    dup2(quiet, 2);
    bool complete = false;
    {
        std::unique_ptr<Resource> file;
        try {
            file = std::make_unique<Resource>("vorlane.prf");
            res = file.get();
            CompileResource("main.rsf");
            complete = true;
        } catch (const Fatal &) {
        }
        res = nullptr;
        // As in the program, the directory is written only after a complete run; here
        // outside the destructor, which must not be left by an exception.
        try {
            if (complete)
                file->WriteDirectory();
        } catch (const Fatal &) {
            complete = false;
        }
        if (file)
            file->Close();
    }
    std::fflush(stdout);
    dup2(console, 1);
    dup2(loud, 2);
    if (complete)
        ReadBack();
    else if (access("vorlane.prf", F_OK) == 0)
        Fail("a failed run left a resource file where there was none");
    for (const auto &entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind(".vorlane.prf", 0) == 0)
            Fail("a run left its unfinished copy behind");
    Enter(home);
    return 0;
}
