#include "system/error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char *const fatalErrorsStr[FATAL_ERRORS] = {
    "Program halted by code",
    "Bound Stack Overflow",
    "Bound Stack Underflow",
    "", // the C library's message for errno
    "Can't read from resource file",
    "Can't open from resource file",
    "Not Enough Low Memory",
    "Not Enough High Memory",
    "", // the memory shortfall, see Error
    "This program requires VESA VBE 1.2+",
    "Can't initialize VESA video mode",
    "Syntax Error",
    "Bad Frame number (of Shape)",
    "Using Uninitialized Profiler",
    "Bad WorldMap Head",
    "Bad WorldMap Tail",
    "Bad WorldMap Node Link",
    "Error in Error reporting!",
};

static void ExitProcess(int status)
{
    std::exit(status);
}

static FatalExitHook fatalExit = ExitProcess;

void SetFatalExitHook(FatalExitHook hook)
{
    fatalExit = hook ? hook : ExitProcess;
}

static FatalCleanup fatalCleanup = nullptr;
static FatalPreface fatalPreface = nullptr;

void SetFatalPreface(FatalPreface preface)
{
    fatalPreface = preface;
}

void SetFatalCleanup(FatalCleanup cleanup)
{
    fatalCleanup = cleanup;
}

[[noreturn]] static void Leave(int status)
{
    if (fatalCleanup)
        fatalCleanup();
    fatalExit(status);
    std::_Exit(status);
}

void restoreMode() {}

void doExit()
{
    Leave(255);
}

void Error(int number, int line, const char *module, const char *info)
{
    // Taken before anything else can change it.
    int code = errno;
    if (number < 0 || number >= FATAL_ERRORS)
        number = FATAL_ERRORS - 1;
    restoreMode();
    const char *text = fatalErrorsStr[number];

    if (number == 8) {
        unsigned long bytes = info ? std::strtoul(info, nullptr, 10) : 0;
        std::fprintf(stderr, "I Need %u kb more of High Memory to run\n", unsigned(bytes / 1024));
        std::fflush(nullptr);
        Leave(8);
    }

    if (fatalPreface)
        fatalPreface();
    bool withInfo = number == 0 || number == 3 || number == 4 || number == 5 || number == 13;
    if (number == 3)
        text = std::strerror(code);

    std::fprintf(stderr, "\nFatal Error in %s at line %i\n", module ? module : "", line);
    if (withInfo && info)
        std::fprintf(stderr, "%s: ", info);
    std::fprintf(stderr, "%s\n", text);
    std::fprintf(stderr, "Mayday! Mayday! I'm going down!!\n\n");
    std::fflush(stderr);
    doExit();
}

void _Error(int number)
{
    Error(number, -1, "*.asm", nullptr);
}
