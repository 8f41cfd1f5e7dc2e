#include "system/input.h"

#include <cstring>

constinit INPUT Input;

std::atomic<uint8_t> INPUT::KeyTable[INPUT::KEY_COUNT] = {};
std::atomic<int32_t> INPUT::LastScanCode{0};
INTVECTOR INPUT::OldKeyboardVector = {};
char INPUT::ArgText[INPUT::ARG_TEXT_SIZE] = {};
int32_t INPUT::ArgCount = 0;

namespace
{

constexpr int ARG_TEXT_LIMIT = INPUT::ARG_TEXT_SIZE - 1; // keeps the terminator

// Appends what fits of text and then one blank; returns the new length.
int AppendArg(int q, const char *text, int length)
{
    for (int i = 0; i < length && q < ARG_TEXT_LIMIT; ++i)
        INPUT::ArgText[q++] = text[i];
    if (q < ARG_TEXT_LIMIT)
        INPUT::ArgText[q++] = ' ';
    return q;
}

} // namespace

INPUT::~INPUT()
{
    DeInit();
}

int INPUT::Init()
{
    // A second installation would save our own handler as the one to restore.
    if (!installed)
        InstallKBDHandler();
    return 1;
}

void INPUT::DeInit()
{
    if (installed)
        UnInstallKBDHandler();
}

void INPUT::RecordScanCode(uint8_t code)
{
    int key = code & 0x7F;
    LastScanCode.store(key, std::memory_order_relaxed);
    KeyTable[key].store(code > 0x7F ? 0 : 1, std::memory_order_relaxed);
}

void INPUT::ProcessArgs(int argc, char **argv)
{
    std::memset(ArgText, 0, sizeof ArgText);
    ArgCount = 0;
    int q = 0;
    for (int i = 1; argv && i < argc && q < ARG_TEXT_LIMIT; ++i) {
        const char *arg = argv[i] ? argv[i] : "";
        q = AppendArg(q, arg, static_cast<int>(std::strlen(arg)));
        ++ArgCount;
    }
}

void INPUT::PrepareArg(const char *commandLine)
{
    std::memset(ArgText, 0, sizeof ArgText);
    ArgCount = 0;
    if (!commandLine)
        return;
    int q = 0;
    const char *p = commandLine;
    for (;;) {
        while (*p == ' ')
            ++p;
        if (*p == '\0' || q >= ARG_TEXT_LIMIT)
            break;
        const char *start = p;
        while (*p != '\0' && *p != ' ')
            ++p;
        q = AppendArg(q, start, static_cast<int>(p - start));
        ++ArgCount;
    }
    if (q > 0 && ArgText[q - 1] == ' ')
        ArgText[q - 1] = '\0';
}

int INPUT::GetNumArgs()
{
    return ArgCount;
}

void INPUT::GetArg(int index, char *buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    if (index < 0 || index >= ArgCount)
        return;
    const char *p = ArgText;
    for (int blanks = 0; blanks < index && *p != '\0'; ++p)
        if (*p == ' ')
            ++blanks;
    int n = 0;
    while (*p != '\0' && *p != ' ' && n < size - 1)
        buffer[n++] = *p++;
    buffer[n] = '\0';
}
