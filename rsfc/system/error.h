// Fatal error reporting of the resource compiler: every failure it does not ignore is
// reported here by number and ends the program.
#pragma once

// Number of texts in fatalErrorsStr; a higher number reports the last one.
constexpr int FATAL_ERRORS = 18;
extern const char *const fatalErrorsStr[FATAL_ERRORS];

// Prints the report of error `number` raised at `line` of `module` to the standard error
// stream and ends the program with status 255 (error 8: status 8). `info` is printed for
// the numbers whose report names something (0, 3, 4, 5, 13); error 8 reads it as a decimal
// byte count. It may be null.
[[noreturn]] void Error(int number, int line, const char *module, const char *info);

// The entry for low-level routines, which know no module or line.
[[noreturn]] void _Error(int number);

// Ends the program with status 255.
[[noreturn]] void doExit();

// Restores the text display before a report; there is no display to restore here.
void restoreMode();

// How a report ends the process: std::exit by default. A test harness may install a
// function that leaves by throwing its own exception, so that one process can survive
// many reports; a hook that returns is followed by an immediate _Exit.
using FatalExitHook = void (*)(int status);
void SetFatalExitHook(FatalExitHook hook);

// Called by every numbered report (all but error 8) before it prints anything, to say on
// a line of its own what the program was working on. Null: nothing to say.
using FatalPreface = void (*)();
void SetFatalPreface(FatalPreface preface);

// Called by every report before the program ends, to drop what it was writing and has
// not finished (the resource file's new copy), so that the file it replaces stays as it
// was. Null: nothing to drop.
using FatalCleanup = void (*)();
void SetFatalCleanup(FatalCleanup cleanup);

// Raises a fatal error with the calling file and line.
#define FATAL(number, info) Error((number), __LINE__, __FILE_NAME__, (info))
