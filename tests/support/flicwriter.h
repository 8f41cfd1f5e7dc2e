#pragma once
// Writes small FLI animations for tests: frame i is a whole uncompressed picture whose every
// pixel is i + 1, and frame 0 also sets the colours (entry c = (c, 255 - c, c / 2)).

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace flicwriter
{

inline void Put16(std::string &s, unsigned v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

inline void Put32(std::string &s, uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

inline std::string Chunk(unsigned type, const std::string &data)
{
    std::string s;
    Put32(s, static_cast<uint32_t>(6 + data.size()));
    Put16(s, type);
    return s + data;
}

inline std::string Frame(const std::vector<std::string> &chunks)
{
    std::string body;
    for (const std::string &c : chunks)
        body += c;
    std::string s;
    Put32(s, static_cast<uint32_t>(16 + body.size()));
    Put16(s, 0xF1FA);
    Put16(s, static_cast<unsigned>(chunks.size()));
    s.append(8, '\0');
    return s + body;
}

inline std::string Colours()
{
    std::string data;
    Put16(data, 1);
    data += '\0';
    data += '\0'; // a count of 0 means 256 entries
    for (int c = 0; c < 256; c++) {
        data += static_cast<char>(c);
        data += static_cast<char>(255 - c);
        data += static_cast<char>(c / 2);
    }
    return Chunk(4, data);
}

// A whole FLI file of frames frames, width x height pixels, at the given speed.
inline std::string Animation(int frames, int width, int height, int speed)
{
    std::string body;
    for (int i = 0; i < frames; i++) {
        std::vector<std::string> chunks;
        if (i == 0)
            chunks.push_back(Colours());
        chunks.push_back(
            Chunk(16, std::string(static_cast<size_t>(width * height), static_cast<char>(i + 1))));
        body += Frame(chunks);
    }
    std::string head;
    Put32(head, static_cast<uint32_t>(128 + body.size()));
    Put16(head, 0xAF11);
    Put16(head, static_cast<unsigned>(frames));
    Put16(head, static_cast<unsigned>(width));
    Put16(head, static_cast<unsigned>(height));
    Put16(head, 8);
    Put16(head, 0);
    Put16(head, static_cast<unsigned>(speed));
    head.resize(128, '\0');
    return head + body;
}

inline void Write(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace flicwriter
