// The compiler of win32rc's resource scripts: menus, bitmaps and dialog templates in the
// formats the Win32 subset registers. The script language is described in the README ("The
// Win32 subset").
#include "platform/win32/rc/rccompile.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/win32/resformat.h"

namespace
{

struct Token {
    std::string text;
    bool quoted = false;
    int line = 0;
};

// A fault of the script, at a line of it; CompileResourceScript turns it into the message.
struct FAULT {
    int line;
    std::string what;
};

[[noreturn]] void Fail(int line, const std::string &what)
{
    throw FAULT{line, what};
}

std::vector<Token> Tokenize(const std::string &s)
{
    std::vector<Token> out;
    int line = 1;
    for (size_t i = 0; i < s.size();) {
        char c = s[i];
        if (c == '\n') {
            line++;
            i++;
        } else if (isspace((unsigned char)c)) {
            i++;
        } else if (c == '#') {
            while (i < s.size() && s[i] != '\n')
                i++;
        } else if (c == '"') {
            Token t;
            t.quoted = true;
            t.line = line;
            i++;
            while (i < s.size() && s[i] != '"') {
                if (s[i] == '\n')
                    Fail(line, "unterminated string");
                if (s[i] == '\\' && i + 1 < s.size()) {
                    char e = s[++i];
                    t.text += e == 't' ? '\t' : e == 'n' ? '\n' : e;
                } else {
                    t.text += s[i];
                }
                i++;
            }
            if (i >= s.size())
                Fail(line, "unterminated string");
            i++;
            out.push_back(t);
        } else {
            Token t;
            t.line = line;
            while (i < s.size() && !isspace((unsigned char)s[i]) && s[i] != '"' && s[i] != '#')
                t.text += s[i++];
            out.push_back(t);
        }
    }
    return out;
}

using Output = RCRESOURCE;

class Compiler
{
public:
    explicit Compiler(std::vector<Token> t, std::string dir) : toks_(std::move(t)), dir_(std::move(dir)) {}
    std::vector<Output> out;
    std::vector<std::string> deps;
    std::string windows; // the same resources in the system's script language

    void Run()
    {
        while (pos_ < toks_.size()) {
            const Token &t = Next();
            if (t.quoted)
                Fail(t.line, "expected menu, bitmap or dialog");
            if (t.text == "menu")
                Menu();
            else if (t.text == "bitmap")
                Bitmap();
            else if (t.text == "dialog")
                Dialog();
            else
                Fail(t.line, "expected menu, bitmap or dialog, not \"" + t.text + "\"");
        }
    }

private:
    const Token &Next()
    {
        if (pos_ >= toks_.size())
            Fail(toks_.empty() ? 1 : toks_.back().line, "unexpected end of file");
        return toks_[pos_++];
    }
    const Token *Peek() const { return pos_ < toks_.size() ? &toks_[pos_] : nullptr; }
    bool PeekWord(const char *w) const { return Peek() && !Peek()->quoted && Peek()->text == w; }

    std::string Name()
    {
        const Token &t = Next();
        if (t.quoted || t.text.empty())
            Fail(t.line, "expected a resource name");
        bool digits = true;
        for (char c : t.text)
            digits = digits && isdigit((unsigned char)c);
        // Numbered resources are 16-bit, as MAKEINTRESOURCE makes them.
        if (digits) {
            size_t first = t.text.find_first_not_of('0');
            std::string number = first == std::string::npos ? "0" : t.text.substr(first);
            if (number.size() > 5 || std::stoul(number) > 65535)
                Fail(t.line, "resource number " + t.text + " out of range (0 to 65535)");
            return "#" + number;
        }
        for (char c : t.text)
            if (!isalnum((unsigned char)c) && c != '_')
                Fail(t.line, "bad resource name \"" + t.text + "\"");
        for (const Output &o : out)
            if (o.name == t.text)
                Fail(t.line, "resource \"" + t.text + "\" defined twice");
        return t.text;
    }
    std::string String()
    {
        const Token &t = Next();
        if (!t.quoted)
            Fail(t.line, "expected a quoted text, not \"" + t.text + "\"");
        if (t.text.find('\0') != std::string::npos)
            Fail(t.line, "text holds a zero byte");
        return t.text;
    }
    long Number(long lo, long hi)
    {
        const Token &t = Next();
        char *end = nullptr;
        long v = t.quoted ? 0 : strtol(t.text.c_str(), &end, 0);
        if (t.quoted || t.text.empty() || *end)
            Fail(t.line, "expected a number, not \"" + t.text + "\"");
        if (v < lo || v > hi)
            Fail(t.line, "number " + t.text + " out of range");
        return v;
    }

    // A text as the system's resource compiler reads it.
    static std::string Quoted(const std::string &text)
    {
        std::string q = "\"";
        for (char c : text) {
            if (c == '"')
                q += "\"\"";
            else if (c == '\\')
                q += "\\\\";
            else if (c == '\t')
                q += "\\t";
            else if (c == '\n')
                q += "\\n";
            else
                q += c;
        }
        return q + "\"";
    }
    static std::string WindowsName(const std::string &name) { return name[0] == '#' ? name.substr(1) : name; }
    static std::string Hex(uint32_t v)
    {
        char b[16];
        snprintf(b, sizeof b, "0x%08X", (unsigned)v);
        return b;
    }

    static void U16(std::vector<uint8_t> &d, unsigned v)
    {
        d.push_back((uint8_t)v);
        d.push_back((uint8_t)(v >> 8));
    }
    static void U32(std::vector<uint8_t> &d, uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            d.push_back((uint8_t)(v >> (8 * i)));
    }
    static void Str(std::vector<uint8_t> &d, const std::string &s)
    {
        d.insert(d.end(), s.begin(), s.end());
        d.push_back(0);
    }

    // Items up to "end"; returns the offsets of their flag words so the last can be marked.
    void MenuLevel(std::vector<uint8_t> &d, int depth)
    {
        if (depth > 8)
            Fail(Peek() ? Peek()->line : 0, "menus nested too deeply");
        size_t last = SIZE_MAX;
        const std::string indent(2 * depth + 2, ' ');
        windows += std::string(2 * depth, ' ') + "BEGIN\n";
        for (;;) {
            const Token &t = Next();
            if (t.quoted)
                Fail(t.line, "expected item, popup, separator or end");
            if (t.text == "end")
                break;
            size_t at = d.size();
            if (t.text == "separator") {
                U16(d, 0x0800);
                U16(d, 0);
                Str(d, "");
                windows += indent + "MENUITEM SEPARATOR\n";
            } else if (t.text == "item") {
                std::string text = String();
                long id = Number(0, 65535);
                unsigned flags = 0;
                std::string options;
                while (PeekWord("grayed") || PeekWord("checked") || PeekWord("disabled")) {
                    std::string w = Next().text;
                    flags |= w == "grayed" ? 0x1 : w == "disabled" ? 0x2 : 0x8;
                    options += w == "grayed" ? ", GRAYED" : w == "disabled" ? ", INACTIVE" : ", CHECKED";
                }
                U16(d, flags);
                U16(d, (unsigned)id);
                Str(d, text);
                windows += indent + "MENUITEM " + Quoted(text) + ", " + std::to_string(id) + options + "\n";
            } else if (t.text == "popup") {
                std::string text = String();
                U16(d, 0x10);
                Str(d, text);
                windows += indent + "POPUP " + Quoted(text) + "\n";
                size_t before = d.size();
                MenuLevel(d, depth + 1);
                if (d.size() == before)
                    d[at + 1] |= (uint8_t)(w32res::kMenuEmpty >> 8);
            } else {
                Fail(t.line, "expected item, popup, separator or end, not \"" + t.text + "\"");
            }
            last = at;
        }
        if (last != SIZE_MAX)
            d[last] |= (uint8_t)w32res::kMenuEnd;
        windows += std::string(2 * depth, ' ') + "END\n";
    }

    void Menu()
    {
        Output o{1, Name(), {}};
        o.data.push_back(w32res::kMenuVersion);
        windows += WindowsName(o.name) + " MENU\n";
        size_t before = o.data.size();
        MenuLevel(o.data, 0);
        if (o.data.size() == before)
            Fail(toks_[pos_ - 1].line, "menu \"" + o.name + "\" has no items");
        out.push_back(o);
    }

    void Bitmap()
    {
        int line = Peek() ? Peek()->line : 0;
        Output o{2, Name(), {}};
        std::string file = String();
        if (file.empty())
            Fail(line, "expected a bitmap file name, not \"\"");
        std::string path = file[0] == '/' ? file : dir_ + file;
        std::vector<uint8_t> b;
        if (std::string why = ReadRegularFile(path, &b); !why.empty())
            Fail(line, "cannot read " + path + ": " + why);
        deps.push_back(path);
        auto u16 = [&](size_t at) { return (uint32_t)(b[at] | (b[at + 1] << 8)); };
        auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
        if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
            Fail(line, path + " is not a BMP file");
        uint32_t off = u32(10), hsize = u32(14);
        int32_t width = (int32_t)u32(18), height = (int32_t)u32(22);
        uint32_t bpp = u16(28), comp = u32(30), used = u32(46);
        if (hsize < 40 || 14 + (size_t)hsize > b.size())
            Fail(line, path + ": unsupported header");
        if (comp != 0)
            Fail(line, path + ": compressed bitmaps are not supported");
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
            Fail(line, path + ": unsupported depth");
        if (width <= 0 || height == 0 || width > 32768 || height > 32768 || height < -32768)
            Fail(line, path + ": bad size");
        size_t colors = bpp <= 8 ? (used ? used : (1u << bpp)) : 0;
        if (colors > (1u << (bpp <= 8 ? bpp : 0)))
            Fail(line, path + ": bad colour count");
        size_t table = 14 + hsize, tableBytes = colors * 4;
        size_t stride = ((size_t)width * bpp + 31) / 32 * 4, pixels = stride * (size_t)std::abs(height);
        if (table + tableBytes > b.size() || off < table + tableBytes || off + pixels > b.size())
            Fail(line, path + " is truncated");
        windows += WindowsName(o.name) + " BITMAP " + Quoted(path) + "\n";
        o.data.assign(b.begin() + 14, b.begin() + (long)(table + tableBytes));
        o.data.insert(o.data.end(), b.begin() + off, b.begin() + (long)(off + pixels));
        out.push_back(o);
    }

    void Dialog()
    {
        Output o{3, Name(), {}};
        long x = Number(-32768, 32767), y = Number(-32768, 32767), w = Number(0, 32767), h = Number(0, 32767);
        std::string caption = String();
        uint32_t style =
            0x80000000u | 0x00C00000u | 0x00080000u | 0x80u; // popup, caption, system menu, modal frame
        while (PeekWord("center")) {
            Next();
            style |= 0x0800;
        }
        U32(o.data, style);
        U32(o.data, 0);
        for (long v : {x, y, w, h})
            U16(o.data, (unsigned)(uint16_t)(int16_t)v);
        Str(o.data, caption);
        windows += WindowsName(o.name) + " DIALOG " + std::to_string(x) + ", " + std::to_string(y) + ", " +
                   std::to_string(w) + ", " + std::to_string(h) + "\nSTYLE " + Hex(style) + "\nCAPTION " +
                   Quoted(caption) + "\nBEGIN\n";
        size_t countAt = o.data.size();
        U16(o.data, 0);
        unsigned count = 0;
        for (;;) {
            const Token &t = Next();
            if (t.quoted)
                Fail(t.line, "expected a dialog item or end");
            if (t.text == "end")
                break;
            std::string cls, text;
            uint32_t s = 0x10000000u | 0x40000000u; // visible child
            if (t.text == "text") {
                cls = "STATIC";
                text = String();
            } else if (t.text == "edit") {
                cls = "EDIT";
                s |= 0x00800000u | 0x00010000u; // border, tab stop
            } else if (t.text == "check" || t.text == "radio" || t.text == "button" || t.text == "group") {
                cls = "BUTTON";
                text = String();
                if (t.text == "check")
                    s |= 0x3 | 0x00010000u;
                if (t.text == "radio")
                    s |= 0x9 | 0x00010000u;
                if (t.text == "button")
                    s |= 0x00010000u;
                if (t.text == "group")
                    s |= 0x7;
            } else {
                Fail(t.line,
                     "expected text, edit, check, radio, button, group or end, not \"" + t.text + "\"");
            }
            long id = Number(-1, 65535);
            long ix = Number(-32768, 32767), iy = Number(-32768, 32767), iw = Number(0, 32767),
                 ih = Number(0, 32767);
            for (;;) {
                if (PeekWord("default") && t.text == "button")
                    s |= 0x1;
                else if (PeekWord("center") && t.text == "text")
                    s |= 0x1;
                else if (PeekWord("right") && t.text == "text")
                    s |= 0x2;
                else if (PeekWord("number") && t.text == "edit")
                    s |= 0x2000;
                else if (PeekWord("3state") && t.text == "check")
                    s = (s & ~0xFu) | 0x6;
                else
                    break;
                Next();
            }
            U32(o.data, s);
            for (long v : {ix, iy, iw, ih})
                U16(o.data, (unsigned)(uint16_t)(int16_t)v);
            U16(o.data, (unsigned)(uint16_t)id);
            Str(o.data, cls);
            Str(o.data, text);
            windows += "  CONTROL " + Quoted(text) + ", " + std::to_string(id) + ", " + Quoted(cls) + ", " +
                       Hex(s) + ", " + std::to_string(ix) + ", " + std::to_string(iy) + ", " +
                       std::to_string(iw) + ", " + std::to_string(ih) + "\n";
            if (++count > 255)
                Fail(t.line, "too many dialog items");
        }
        o.data[countAt] = (uint8_t)count;
        o.data[countAt + 1] = 0;
        windows += "END\n";
        out.push_back(o);
    }

    std::vector<Token> toks_;
    size_t pos_ = 0;
    std::string dir_;
};

} // namespace

std::string ReadRegularFile(const std::string &path, std::vector<uint8_t> *bytes)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return strerror(errno);
    if (S_ISDIR(st.st_mode))
        return strerror(EISDIR);
    if (!S_ISREG(st.st_mode))
        return "not a regular file";
    // 32768 x 32768 pixels at 32 bits, a header and a colour table.
    if (st.st_size > (off_t(1) << 32) + 2048)
        return "too large for a bitmap";
    FILE *fp = fopen(path.c_str(), "rb");
    if (!fp)
        return strerror(errno);
    bytes->resize(size_t(st.st_size));
    size_t got = bytes->empty() ? 0 : fread(bytes->data(), 1, bytes->size(), fp);
    int error = ferror(fp) ? errno : 0;
    fclose(fp);
    if (error)
        return strerror(error);
    bytes->resize(got);
    return {};
}

bool CompileResourceScript(const std::string &text, const std::string &file, const std::string &dir,
                           RCRESULT *result, std::string *error)
{
    try {
        Compiler c(Tokenize(text), dir);
        c.Run();
        result->resources = std::move(c.out);
        result->deps = std::move(c.deps);
        result->windows = std::move(c.windows);
        return true;
    } catch (const FAULT &fault) {
        *error = file + ":" + std::to_string(fault.line) + ": " + fault.what;
    } catch (const std::bad_alloc &) {
        *error = file + ": out of memory";
    }
    return false;
}
