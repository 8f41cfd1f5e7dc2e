#pragma once
// The compiler of win32rc's resource scripts, apart from the program so that tests and the
// fuzzer can call it.

#include <cstdint>
#include <string>
#include <vector>

struct RCRESOURCE {
    int type; // 1 menu, 2 bitmap, 3 dialog
    std::string name;
    std::vector<uint8_t> data;
};

struct RCRESULT {
    std::vector<RCRESOURCE> resources;
    std::vector<std::string> deps; // the bitmap files read
    std::string windows;           // the same resources as a script for the system's compiler
};

// Compiles the text of the script `file`, whose bitmap files are named relative to `dir`
// (ending in "/", or empty). false with "file:line: what" in *error for the first fault.
bool CompileResourceScript(const std::string &text, const std::string &file, const std::string &dir,
                           RCRESULT *result, std::string *error);

// The whole of a regular file no larger than a bitmap can be (4 GiB and its head), or why it
// cannot be had (a folder, a device, the system's reason).
std::string ReadRegularFile(const std::string &path, std::vector<uint8_t> *bytes);
