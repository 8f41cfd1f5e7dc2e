#pragma once
// Words for the shell commands tests build: a path or argument in single quotes, whatever it
// holds (spaces, quotes, dollars), so a checkout anywhere runs the same commands; and running
// one for what it prints and its exit status.

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testshell
{

inline std::string Quote(const std::string &s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct Outcome {
    std::string out;
    int status = -1; // the exit status, -1 when the command did not exit
};

// Runs command through the shell: its standard output and exit status.
inline Outcome Run(const std::string &command)
{
    Outcome run;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        run.out.append(chunk, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace testshell
