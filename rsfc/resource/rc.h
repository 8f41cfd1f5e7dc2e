// The script tokenizer and the shape compiler of rsfc: "main.rsf" to "vorlane.prf".
#pragma once

#include "resource/resource.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr int TOKEN_SIZE = 120;       // a token buffer, terminator included
constexpr int TOKEN_MAX = 119;        // longest token
constexpr int PATH_SIZE = 60;         // PATH value and terminator
constexpr int EXT_SIZE = 16;          // EXT value and terminator
constexpr size_t FILE_NAME_MAX = 103; // longest composed file name
constexpr uint32_t MAX_FRAMES = 99;   // frames per shape
constexpr int MAX_SHAPES = 1024;      // shapes per script

// What GetToken returns when only white space and comments are left.
extern const char END_OF_SCRIPT[3];

// Splits a script into upper-case tokens at white space and at "=", "," and "+", which
// are tokens of their own; "#" and ";" start a comment that runs to the end of the line.
// Scripts are read as the original system's text mode reads them: CR LF is a newline and
// Ctrl-Z ends the file.
class token
{
public:
    // Opens the script; a script that cannot be opened is fatal.
    explicit token(const char *name);
    ~token();
    token(const token &) = delete;
    token &operator=(const token &) = delete;

    int line;      // counted at every newline consumed
    int tokenLine; // the line on which the last token began

    char towhite(char ch);
    void rmspace();
    void Comment_Killer();
    // Reads the next token (at most TOKEN_MAX characters) into `buf`, which holds
    // TOKEN_SIZE; returns its length, or 0 with END_OF_SCRIPT in `buf` at the end.
    int GetToken(char *buf);
    // The next token as a decimal number; anything else is fatal.
    int GetInt();
    char CheckSeparator();
    char GetSeparator();
    // Reads the rest of the line raw into `buf` (TOKEN_SIZE), always terminated.
    void GetLine(char *buf);

    const char *Name() const { return name.c_str(); }

private:
    int Read();
    void Unread(int ch);

    std::string name;
    FILE *stream;
    int pushed[4];
    int pushedCount = 0;
    bool atEnd = false;
};

extern Resource *res;
// Items the file cannot hold (names over 12 characters, empty stored files, frames
// without a shape); each was reported on stderr and the rest written.
extern int LeftOut;

int CompileResource(const char *script);
int isKeyWord(const char *token);
// Rewrites `name` (a buffer of TOKEN_SIZE) into the full file name: `path` in front
// unless the name starts at the root, and `ext` behind a name without a dot unless `ext`
// starts with "0". A result longer than FILE_NAME_MAX is fatal.
void makename(const char *folder, char *name, const char *extension);
int Store(const char *name);
int EndFrame();
int EndShape();
void PutBitmap(std::vector<uint8_t> frame);
void SaveTypeFlags();
