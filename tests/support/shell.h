#pragma once
// Words for the shell commands tests build: a path or argument in single quotes, whatever it
// holds (spaces, quotes, dollars), so a checkout anywhere runs the same commands.

#include <string>

namespace testshell
{

inline std::string Quote(const std::string &s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace testshell
