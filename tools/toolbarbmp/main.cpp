// toolbarbmp: turns the text pixel art of a toolbar's button faces into the one bitmap that
// holds them side by side: an uncompressed BMP of 4 bits per pixel in the 16 VGA colours,
// rows stored bottom-up. The same source gives the same bytes on every run.
//
//   toolbarbmp SOURCE OUTPUT.bmp
//
// The source, line by line ('#' starts a comment, blank lines are skipped):
//   size W H        the size of every face, before the first face
//   face NAME       starts a face; its H rows of W characters follow
// A pixel is a hexadecimal digit, the number of its colour (0 black, 1 dark red, 2 dark
// green, 3 dark yellow, 4 dark blue, 5 dark magenta, 6 dark cyan, 7 light grey, 8 dark grey,
// 9 red, a green, b yellow, c blue, d magenta, e cyan, f white), or '.' for light grey, the
// colour of the button itself. Faces stand in the bitmap in the order of the source.

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "system/safefile.h"

namespace
{

// The 16 VGA colours as red, green, blue.
constexpr uint8_t VGA_COLOURS[16][3] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};

// Faces larger than any toolbar would use are refused rather than allocated.
constexpr int MAX_FACE_SIZE = 256;
constexpr int MAX_FACES = 256;

struct FACE {
    std::string name;
    int line = 0;
    std::vector<std::string> rows;
};

std::string source;

int Fail(int line, const std::string &what)
{
    if (line > 0)
        std::fprintf(stderr, "%s:%d: %s\n", source.c_str(), line, what.c_str());
    else
        std::fprintf(stderr, "toolbarbmp: %s\n", what.c_str());
    return 1;
}

int ColourOf(char c)
{
    if (c == '.')
        return 7;
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string Trimmed(const std::string &text)
{
    size_t hash = text.find('#');
    std::string s = text.substr(0, hash);
    size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

void Put16(std::vector<uint8_t> &out, unsigned value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t> &out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: toolbarbmp SOURCE OUTPUT.bmp\n");
        return 2;
    }
    source = argv[1];
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return Fail(0, "cannot read " + source);

    int width = 0, height = 0;
    std::vector<FACE> faces;
    std::string text;
    for (int line = 1; std::getline(in, text); line++) {
        std::string s = Trimmed(text);
        if (s.empty())
            continue;
        if (!faces.empty() && static_cast<int>(faces.back().rows.size()) < height) {
            if (static_cast<int>(s.size()) != width)
                return Fail(line, "a row of face \"" + faces.back().name + "\" has " +
                                      std::to_string(s.size()) + " pixels, not " + std::to_string(width));
            for (char c : s)
                if (ColourOf(c) < 0)
                    return Fail(line, std::string("'") + c + "' is not a colour");
            faces.back().rows.push_back(s);
            continue;
        }
        std::istringstream words(s);
        std::string word;
        words >> word;
        if (word == "size") {
            if (width)
                return Fail(line, "the size is given twice");
            std::string rest;
            if (!(words >> width >> height) || (words >> rest) || width < 1 || height < 1 ||
                width > MAX_FACE_SIZE || height > MAX_FACE_SIZE)
                return Fail(line,
                            "size wants a width and a height from 1 to " + std::to_string(MAX_FACE_SIZE));
        } else if (word == "face") {
            if (!width)
                return Fail(line, "a face before the size");
            FACE face;
            face.line = line;
            if (!(words >> face.name))
                return Fail(line, "a face wants a name");
            if (static_cast<int>(faces.size()) == MAX_FACES)
                return Fail(line, "more than " + std::to_string(MAX_FACES) + " faces");
            faces.push_back(face);
        } else {
            return Fail(line, "expected size or face, not \"" + word + "\"");
        }
    }
    if (faces.empty())
        return Fail(0, source + " has no faces");
    if (static_cast<int>(faces.back().rows.size()) < height)
        return Fail(faces.back().line, "face \"" + faces.back().name + "\" has only " +
                                           std::to_string(faces.back().rows.size()) + " rows of " +
                                           std::to_string(height));

    const int total = width * static_cast<int>(faces.size());
    const uint32_t rowBytes = (static_cast<uint32_t>(total) * 4 + 31) / 32 * 4;
    const uint32_t imageSize = rowBytes * static_cast<uint32_t>(height);
    const uint32_t pixelsAt = 14 + 40 + 16 * 4;

    std::vector<uint8_t> bmp;
    bmp.push_back('B');
    bmp.push_back('M');
    Put32(bmp, pixelsAt + imageSize);
    Put32(bmp, 0);
    Put32(bmp, pixelsAt);
    Put32(bmp, 40);
    Put32(bmp, static_cast<uint32_t>(total));
    Put32(bmp, static_cast<uint32_t>(height));
    Put16(bmp, 1);
    Put16(bmp, 4);
    Put32(bmp, 0); // uncompressed
    Put32(bmp, imageSize);
    Put32(bmp, 0);
    Put32(bmp, 0);
    Put32(bmp, 16);
    Put32(bmp, 0);
    for (const auto &c : VGA_COLOURS) {
        bmp.push_back(c[2]);
        bmp.push_back(c[1]);
        bmp.push_back(c[0]);
        bmp.push_back(0);
    }
    for (int y = height - 1; y >= 0; y--) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < total; x++) {
            int colour = ColourOf(faces[x / width].rows[y][x % width]);
            row[x / 2] |= static_cast<uint8_t>(x % 2 ? colour : colour << 4);
        }
        bmp.insert(bmp.end(), row.begin(), row.end());
    }

    if (!SAFEFILE::WriteFile(argv[2], bmp.data(), bmp.size()))
        return Fail(0, std::string("cannot write ") + argv[2] + ": " + std::strerror(errno));
    return 0;
}
