#pragma once
// Shared by the harnesses whose reader takes a file name: names of files of the process's
// own in the temporary folder, and the input written to one of them.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace inputfile
{

// "/tmp/fuzz-<harness>-<process id>-<what>".
inline std::string TempName(const char *harness, const char *what)
{
    return std::string("/tmp/fuzz-") + harness + "-" + std::to_string(getpid()) + "-" + what;
}

// The bytes as the whole content of the file at path; false when it cannot be written.
inline bool Write(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    bool written = size == 0 || std::fwrite(data, 1, size, fp) == size;
    return std::fclose(fp) == 0 && written;
}

} // namespace inputfile
