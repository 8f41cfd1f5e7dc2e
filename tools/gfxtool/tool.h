#pragma once
// Shared pieces of gfxtool's subcommands: the command table, argument parsing, messages and the
// recognition of the file kinds the library reads.

#include <map>
#include <string>
#include <vector>

#include "graphics/image.h"

class RGBPALETTE;

// Exit statuses.
enum : int {
    TOOL_OK = 0,
    TOOL_FAILED = 1, // a file could not be read or written
    TOOL_USAGE = 2,  // the command line was wrong
};

struct COMMAND {
    const char *name;
    const char *synopsis; // arguments after the command name
    const char *summary;  // one line for the overview
    const char *help;     // the command's own --help text after its synopsis
    int (*run)(const char *name, int argc, char **argv);
};

// Every subcommand, in the order of the overview.
const std::vector<COMMAND> &Commands();

// The display the screens and animations are made for (display_dos.cpp, display_win.cpp).
DISPLAY ToolDisplay();

// A parsed command line: options ("--name value", "--name=value" or a bare flag) and the rest.
struct ARGS {
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;
    bool help = false;

    bool Has(const char *name) const { return options.count(name) != 0; }
    // The option's value as an integer in low .. high, or fallback when absent; false when it
    // is given but not such a number (the message is printed).
    bool Integer(const char *command, const char *name, int low, int high, int fallback, int *value) const;
};

// Parses argv; valued lists the options that take a value, flags those that do not. Prints a
// message and returns false on an unknown or incomplete option.
bool ParseArgs(const char *command, int argc, char **argv, const std::vector<std::string> &valued,
               const std::vector<std::string> &flags, ARGS *args);

// "gfxtool COMMAND: message" on the standard error stream; returns status.
int Fail(int status, const char *command, const char *format, ...) __attribute__((format(printf, 3, 4)));
// "cannot write 'path'" with the system's reason (errno, cleared before the write); returns 1.
int WriteError(const char *command, const char *path);
// ": reason" of the last image load that failed, or "" when no reader gave one.
std::string Because();
// The usage error for a wrong number of arguments, with a pointer to --help.
int UsageError(const char *command, const char *what);
// The status to end with: output that did not reach the standard output (a full disk, a
// closed pipe) fails a run that would have succeeded, with the reason on standard error.
int FinishOutput(int status);

// What a file is, by its first bytes.
enum FILEKIND {
    KIND_MISSING, // cannot be opened
    KIND_UNKNOWN,
    KIND_IMAGE, // BMP, PCX or GIF: imageType tells which
    KIND_PALETTE_RIFF,
    KIND_PALETTE_JASC,
    KIND_FLIC,
    KIND_SHADETABLE,
};
FILEKIND Identify(const char *path, int *imageType);
// What a file gfxtool does not read looks like, from its first bytes: "a JPEG image",
// "an empty file", "a folder", "text" and the like.
std::string WhatItLooksLike(const char *path);

// Name of an image type (FT_*), and the type named by a file name's extension (FT_UNKNOWN when
// it is none of .bmp, .pcx, .gif, .png, in any case).
const char *ImageTypeName(int type);
int ImageTypeOfName(const std::string &path);

// The file name of frame number from the user's pattern: one %d, %Nd or %0Nd is the number,
// %% a percent sign; a pattern without a number gets three digits before its extension.
// Returns false (and says why) for any other use of %.
bool FrameName(const char *command, const std::string &pattern, int number, std::string *name);

// Clears every entry to black with flags 0, so that colours a file does not set are defined.
void ClearPalette(RGBPALETTE *palette);
// Reads a palette file (RIFF or JASC) or the palette of an image into palette.
bool LoadAnyPalette(const char *command, const char *path, RGBPALETTE *palette);
