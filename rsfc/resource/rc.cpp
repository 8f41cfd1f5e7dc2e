#include "resource/rc.h"

#include "system/dos_seek.h"
#include "system/error.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <strings.h>
#include <sys/stat.h>

const char END_OF_SCRIPT[3] = "\xFF\xFF";

// ---- where in the script ----

// The script being compiled, and what the compiler is working on: a fatal report is
// preceded by "script:line: what" while there is something to say.
static const token *Script = nullptr;
static int ContextLine;
static std::string ContextText;

static void Context(int line, const char *format, ...) __attribute__((format(printf, 2, 3)));
static void Context(int line, const char *format, ...)
{
    char text[TOKEN_SIZE * 2 + 64];
    va_list list;
    va_start(list, format);
    std::vsnprintf(text, sizeof text, format, list);
    va_end(list);
    ContextLine = line;
    ContextText = text;
}

static void NoContext()
{
    ContextText.clear();
}

static void PrintContext()
{
    if (Script && !ContextText.empty())
        std::fprintf(stderr, "%s:%d: %s\n", Script->Name(), ContextLine, ContextText.c_str());
}

// The script being compiled, from its opening to the end of the compilation however it
// ends (a test's exit hook leaves by an exception).
struct ScriptScope {
    explicit ScriptScope(const token &script)
    {
        Script = &script;
        NoContext();
        SetFatalPreface(PrintContext);
    }
    ~ScriptScope()
    {
        SetFatalPreface(nullptr);
        Script = nullptr;
        NoContext();
    }
};

// ---- tokenizer ----

token::token(const char *fileName) : line(1), tokenLine(1), name(fileName)
{
    stream = std::fopen(HostFileName(fileName).c_str(), "r");
    if (!stream)
        FATAL(3, fileName);
    // A folder opens, but it is no script.
    struct stat st;
    if (fstat(fileno(stream), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(stream);
        stream = nullptr;
        errno = EISDIR;
        FATAL(3, fileName);
    }
}

token::~token()
{
    if (stream)
        std::fclose(stream);
}

int token::Read()
{
    if (pushedCount > 0)
        return pushed[--pushedCount];
    if (atEnd)
        return EOF;
    int ch = std::getc(stream);
    if (ch == '\r') {
        int next = std::getc(stream);
        if (next == '\n')
            return '\n';
        if (next != EOF)
            std::ungetc(next, stream);
    } else if (ch == 0x1A || ch == EOF) {
        // A script that cannot be read to its end is not taken for a shorter one.
        if (ch == EOF && std::ferror(stream)) {
            NoContext();
            FATAL(3, name.c_str());
        }
        atEnd = true;
        return EOF;
    }
    return ch;
}

void token::Unread(int ch)
{
    if (ch != EOF && pushedCount < int(std::size(pushed)))
        pushed[pushedCount++] = ch;
}

static char Upper(char ch)
{
    return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
}

char token::towhite(char ch)
{
    if (ch == '\n') {
        line++;
        return ' ';
    }
    return ch == '\t' ? ' ' : ch;
}

void token::rmspace()
{
    for (;;) {
        int ch = Read();
        if (ch == EOF)
            return;
        if (towhite(char(ch)) != ' ') {
            Unread(ch);
            return;
        }
    }
}

void token::Comment_Killer()
{
    for (;;) {
        int ch = Read();
        if (ch == EOF || ch == '\n') {
            line++;
            return;
        }
    }
}

int token::GetToken(char *buf)
{
    int length = 0;
    rmspace();
    tokenLine = line;
    while (length < TOKEN_MAX) {
        int raw = Read();
        if (raw == EOF)
            break;
        char ch = Upper(towhite(char(raw)));
        if (ch == ' ')
            break;
        if (ch == '=' || ch == ',' || ch == '+') {
            if (length == 0)
                buf[length++] = ch;
            else
                Unread(raw);
            break;
        }
        if (ch == '#' || ch == ';') {
            // The comment ends the line, not the token.
            Comment_Killer();
            rmspace();
            // A token that starts after the comment is on the line where it starts.
            if (length == 0)
                tokenLine = line;
            continue;
        }
        buf[length++] = ch;
    }
    buf[length] = '\0';
    if (length == 0) {
        std::memcpy(buf, END_OF_SCRIPT, sizeof END_OF_SCRIPT);
        return 0;
    }
    return length;
}

int token::GetInt()
{
    char buf[TOKEN_SIZE];
    int length = GetToken(buf);
    errno = 0;
    char *end;
    long value = std::strtol(buf, &end, 10);
    if ((value == 0 && buf[0] != '0') || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        if (length == 0)
            Context(tokenLine, "a number expected, not the end of the script");
        else if (value != 0 || buf[0] == '0' || errno == ERANGE)
            Context(tokenLine, "%s: a number beyond 32 bits", buf);
        else
            Context(tokenLine, "a number expected, not '%s'", buf);
        FATAL(11, nullptr);
    }
    return int(value);
}

char token::CheckSeparator()
{
    rmspace();
    int ch = Read();
    Unread(ch);
    return ch == EOF ? '\0' : char(ch);
}

char token::GetSeparator()
{
    char buf[TOKEN_SIZE];
    GetToken(buf);
    return buf[0] == '+' || buf[0] == ',' || buf[0] == '=' ? buf[0] : '\0';
}

void token::GetLine(char *buf)
{
    int length = 0;
    while (length < TOKEN_MAX) {
        int ch = Read();
        if (ch == EOF)
            break;
        if (ch == '\n') {
            line++;
            break;
        }
        buf[length++] = char(ch);
    }
    buf[length] = '\0';
}

// ---- compiler state ----

Resource *res = nullptr;
int LeftOut = 0;

static const char *const KeyWords[] = {"PATH",  "EXT",    "SHAPE", "DONTCACHE",
                                       "FRAME", "OFFSET", "STORE", "BOUND"};
enum { KW_PATH, KW_EXT, KW_SHAPE, KW_DONTCACHE, KW_FRAME, KW_OFFSET, KW_STORE, KW_BOUND };

static int ShapeNum;
static int FrameNum;
static int cSection;
static std::optional<std::string> ShapeName;
static std::optional<std::string> FrameName;
static int ShapeLine, FrameLine; // where they were named
static int32_t foX, foY, useF;
static int32_t soX, soY;
// The pending shape's frames: their count, and the records in ShpBuf[1..ShpCount].
static uint32_t ShpCount;
static std::vector<uint8_t> ShpBuf[MAX_FRAMES + 1];
static uint32_t sizes[MAX_FRAMES + 1];
static uint32_t datasize;
static int32_t BoundX, BoundY, BoundZ, BoundUsed;
static TypeFlagEntry TypeFlags[MAX_SHAPES];
static char path[PATH_SIZE];
static char ext[EXT_SIZE];

static void ResetState()
{
    ShapeNum = -1;
    FrameNum = cSection = 0;
    ShapeName.reset();
    FrameName.reset();
    foX = foY = useF = soX = soY = 0;
    ShpCount = 0;
    for (auto &frame : ShpBuf)
        frame = {};
    std::memset(sizes, 0, sizeof sizes);
    datasize = 0;
    BoundX = BoundY = BoundZ = BoundUsed = 0;
    std::memset(TypeFlags, 0, sizeof TypeFlags);
    path[0] = ext[0] = '\0';
    LeftOut = 0;
}

using File = std::unique_ptr<FILE, int (*)(FILE *)>;

// Opens a frame or stored file for binary reading; failing is fatal. A folder is refused
// here, as it cannot be read as a file.
static File OpenInput(const char *name)
{
    File file(std::fopen(HostFileName(name).c_str(), "rb"), std::fclose);
    if (!file)
        FATAL(3, name);
    struct stat st;
    if (fstat(fileno(file.get()), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        FATAL(3, name);
    }
    return file;
}

// Bytes left to read in a regular file, or -1 when it cannot tell.
static long long Remaining(FILE *file)
{
    struct stat st;
    long at = std::ftell(file);
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || at < 0)
        return -1;
    return st.st_size - at;
}

template <typename Buffer> static void Allocate(Buffer &buffer, size_t size)
{
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc &) {
        FATAL(7, nullptr);
    }
}

// What the file cannot hold is reported and the compilation goes on; the run ends with
// a failure status once everything else is written.
static void LeaveOut(const char *name, const char *why)
{
    std::fprintf(stderr, "%s: %s, not stored\n", name, why);
    LeftOut++;
}

static void Stored(BOOL ok, const char *name)
{
    if (ok)
        return;
    if (std::strlen(name) <= RES_NAME_MAX)
        FATAL(7, nullptr); // the directory could not grow
    LeaveOut(name, "name longer than 12 characters");
}

// ---- compiler ----

int isKeyWord(const char *token)
{
    for (int i = 0; i < int(std::size(KeyWords)); i++)
        if (strcasecmp(token, KeyWords[i]) == 0)
            return i;
    return -1;
}

void makename(const char *folder, char *name, const char *extension)
{
    std::string full;
    if (folder[0] != '\0' && name[0] != '\\') {
        full = folder;
        if (full.back() != '\\')
            full += '\\';
    }
    full += name;
    if (extension[0] != '0' && !std::strchr(name, '.')) {
        if (extension[0] != '.')
            full += '.';
        full += extension;
    }
    if (full.size() > FILE_NAME_MAX) {
        errno = ENAMETOOLONG;
        FATAL(3, full.c_str());
    }
    std::memcpy(name, full.c_str(), full.size() + 1);
}

void PutBitmap(std::vector<uint8_t> frame)
{
    if (ShpCount >= MAX_FRAMES) {
        if (FrameName)
            Context(FrameLine, "FRAME %s: more than %u frames in one shape", FrameName->c_str(),
                    unsigned(MAX_FRAMES));
        FATAL(12, nullptr);
    }
    ShpBuf[++ShpCount] = std::move(frame);
}

static void PutInt16(uint8_t *at, int32_t value)
{
    // The record holds 16-bit fields: larger values keep their low 16 bits.
    auto v = uint16_t(value);
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}

int EndFrame()
{
    if (!FrameName)
        return 0;
    Context(FrameLine, "FRAME %s", FrameName->c_str());
    char name[TOKEN_SIZE];
    std::snprintf(name, sizeof name, "%s", FrameName->c_str());
    makename(path, name, ext);
    File file = OpenInput(name);

    uint8_t head[4];
    if (std::fread(head, 1, 4, file.get()) != 4)
        FATAL(4, name);
    int16_t width = int16_t(head[0] | head[1] << 8);
    int16_t height = int16_t(head[2] | head[3] << 8);
    uint32_t pixels = uint32_t(width) * uint32_t(height);
    long long left = Remaining(file.get());
    if (width < 0 || height < 0 || (left >= 0 && left < pixels))
        FATAL(4, name);
    uint32_t size = pixels + sizeof(BITMAP);
    // The shape record (count, offsets, records) has a 32-bit size.
    if (uint64_t(datasize) + size + 4 * uint64_t(ShpCount + 2) > UINT32_MAX)
        FATAL(7, nullptr);

    std::vector<uint8_t> frame;
    Allocate(frame, size);
    std::memcpy(frame.data(), head, 4);
    PutInt16(&frame[4], useF == 1 ? foX : soX);
    PutInt16(&frame[6], useF == 1 ? foY : soY);
    if (std::fread(frame.data() + sizeof(BITMAP), 1, pixels, file.get()) != pixels)
        FATAL(4, name);
    file.reset();

    PutBitmap(std::move(frame));
    sizes[ShpCount] = size;
    datasize += size;
    FrameName.reset();
    NoContext();
    return 1;
}

static void PutUint32(uint8_t *at, uint32_t value)
{
    std::memcpy(at, &value, 4);
}

int EndShape()
{
    EndFrame();
    if (!ShapeName)
        return 0;
    Context(ShapeLine, "SHAPE %s", ShapeName->c_str());
    uint32_t n = ShpCount;
    uint32_t size = datasize + 4 * n + 4;
    std::vector<uint8_t> record;
    Allocate(record, size);
    PutUint32(&record[0], n);
    TypeFlags[ShapeNum] = BoundUsed ? TypeFlagEntry{BoundX, BoundY, BoundZ} : TypeFlagEntry{0, 0, 0};
    uint32_t at = (n + 1) * 4;
    for (uint32_t i = 1; i <= n; i++) {
        PutUint32(&record[4 * i], at);
        std::memcpy(&record[at], ShpBuf[i].data(), sizes[i]);
        at += sizes[i];
    }

    // Only a shape that is stored is listed.
    BOOL stored =
        res->PutMem(reinterpret_cast<const char *>(record.data()), size, ShapeName->c_str(), RES_SHAPE);
    if (stored)
        std::printf("SHAPE %s (#%u, %u frames)\n", ShapeName->c_str(), unsigned(ShapeNum), unsigned(n));
    Stored(stored, ShapeName->c_str());

    for (uint32_t i = 1; i <= n; i++)
        ShpBuf[i] = {};
    ShapeName.reset();
    datasize = 0;
    ShpCount = 0;
    NoContext();
    return 1;
}

int Store(const char *name)
{
    char file[TOKEN_SIZE];
    std::snprintf(file, sizeof file, "%s", name);
    makename(path, file, ext);
    File input = OpenInput(file);

    long long length = -1;
    if (std::fseek(input.get(), 0, SEEK_END) == 0)
        length = std::ftell(input.get());
    if (length < 0 || std::fseek(input.get(), 0, SEEK_SET) != 0)
        FATAL(4, file);
    if (uint64_t(length) > UINT32_MAX)
        FATAL(7, nullptr);

    std::vector<char> data;
    Allocate(data, size_t(length));
    if (std::fread(data.data(), 1, data.size(), input.get()) != data.size())
        FATAL(4, file);
    input.reset();

    // Size 0 marks a free entry: an empty file cannot be an item.
    if (data.empty()) {
        LeaveOut(name, "empty file");
        return 1;
    }
    Stored(res->PutMem(data.data(), unsigned(data.size()), name, RES_DATA), name);
    return 1;
}

void SaveTypeFlags()
{
    std::printf("Saving TypeFlags[%i]\n", ShapeNum);
    // One entry per shape, the last included; no shape, no entries.
    auto size = unsigned((ShapeNum + 1) * sizeof(TypeFlagEntry));
    Stored(res->PutMem(reinterpret_cast<const char *>(TypeFlags), size, "TypeFlags", RES_DATA), "TypeFlags");
}

// A keyword's argument: the token that follows, whatever it is, but not the end, nor a
// token that starts with a NUL byte and so names nothing.
static void Argument(token &script, const char *keyword, char *buf)
{
    int line = script.tokenLine;
    if (script.GetToken(buf) == 0) {
        Context(line, "%s wants its argument, not the end of the script", keyword);
        FATAL(11, nullptr);
    }
    if (buf[0] == '\0') {
        Context(line, "%s wants its argument, not a NUL byte", keyword);
        FATAL(11, nullptr);
    }
}

static void Limited(const token &script, const char *keyword, char *to, const char *value, size_t size)
{
    if (std::strlen(value) >= size) {
        Context(script.tokenLine, "%s %s: longer than %u characters", keyword, value, unsigned(size - 1));
        errno = ENAMETOOLONG;
        FATAL(3, value);
    }
    std::memcpy(to, value, std::strlen(value) + 1);
}

int CompileResource(const char *script)
{
    ResetState();
    token t(script);
    ScriptScope scope(t);
    std::printf("\n");

    char buf[TOKEN_SIZE];
    while (t.GetToken(buf) != 0) {
        switch (isKeyWord(buf)) {
        case KW_PATH:
            EndShape();
            Argument(t, "PATH", buf);
            Limited(t, "PATH", path, buf, sizeof path);
            break;
        case KW_EXT:
            EndShape();
            Argument(t, "EXT", buf);
            Limited(t, "EXT", ext, buf, sizeof ext);
            break;
        case KW_SHAPE:
            EndShape();
            Argument(t, "SHAPE", buf);
            if (ShapeNum + 1 >= MAX_SHAPES) {
                Context(t.tokenLine, "SHAPE %s: more than %d shapes", buf, MAX_SHAPES);
                FATAL(1, nullptr); // the bound table is full
            }
            ShapeName = buf;
            ShapeLine = t.tokenLine;
            cSection = 2;
            ShapeNum++;
            FrameNum = 0;
            BoundUsed = 0;
            soX = soY = 0;
            break;
        case KW_DONTCACHE:
            break;
        case KW_FRAME:
            EndFrame();
            Argument(t, "FRAME", buf);
            FrameName = buf;
            FrameLine = t.tokenLine;
            cSection = 4;
            FrameNum++;
            useF = 0;
            break;
        case KW_OFFSET: {
            int x = t.GetInt();
            int y = t.GetInt();
            if (cSection == 4) {
                useF = 1;
                foX = x;
                foY = y;
            } else {
                soX = x;
                soY = y;
            }
            break;
        }
        case KW_STORE:
            Argument(t, "STORE", buf);
            Context(t.tokenLine, "STORE %s", buf);
            Store(buf);
            NoContext();
            break;
        case KW_BOUND:
            BoundX = t.GetInt();
            BoundY = t.GetInt();
            BoundZ = t.GetInt();
            BoundUsed = 1;
            break;
        default:
            Context(t.tokenLine, "unknown keyword %s", buf);
            FATAL(11, nullptr);
        }
    }

    EndFrame();
    EndShape();
    // Frames join the next shape; after the last one there is none to join.
    if (ShpCount > 0) {
        std::fprintf(stderr, "%u %s without a SHAPE, not stored\n", unsigned(ShpCount),
                     ShpCount == 1 ? "frame" : "frames");
        LeftOut++;
    }
    SaveTypeFlags();
    for (auto &frame : ShpBuf)
        frame = {};
    std::printf("\n");
    return 1;
}
