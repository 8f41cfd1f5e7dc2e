// The entry of a Windows program: main() hands the command line to WinMain and ends the run.
#include <string>

#include "platform/win32/host.h"
#include "platform/win32/win32.h"

int main(int argc, char **argv)
{
    std::string line;
    for (int i = 1; i < argc; i++) {
        if (i > 1)
            line += ' ';
        std::string a = argv[i];
        bool quote = a.empty() || a.find_first_of(" \t") != std::string::npos;
        line += quote ? "\"" + a + "\"" : a;
    }
    int rc = WinMain(GetModuleHandleA(nullptr), nullptr, line.data(), SW_SHOWDEFAULT);
    win32sub::Shutdown();
    if (rc == 0 && win32sub::ScriptErrors() > 0)
        rc = 2;
    return rc;
}
