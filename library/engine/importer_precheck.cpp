// The checks of a model file made before Assimp reads it: a PLY or OFF file against what its
// header declares, the start, chunks and primitives of a glTF file, the index lists of a
// Collada one.

#include "engine/importer_precheck.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string_view>
#include <strings.h>
#include <vector>

#include <nlohmann/json.hpp>

namespace
{

// A line of a file for a message: at most 60 characters, anything unprintable as '?'.
std::string Shown(const std::string &line)
{
    std::string out = line.substr(0, 60);
    for (char &ch : out)
        if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7F)
            ch = '?';
    return out;
}

struct PLYTYPE {
    int size = 0;
    bool isFloat = false, isSigned = false;
};

const std::map<std::string, PLYTYPE> &PlyTypes()
{
    static const std::map<std::string, PLYTYPE> types = {
        {"char", {1, false, true}},    {"int8", {1, false, true}},    {"uchar", {1, false, false}},
        {"uint8", {1, false, false}},  {"short", {2, false, true}},   {"int16", {2, false, true}},
        {"ushort", {2, false, false}}, {"uint16", {2, false, false}}, {"int", {4, false, true}},
        {"int32", {4, false, true}},   {"uint", {4, false, false}},   {"uint32", {4, false, false}},
        {"float", {4, true, true}},    {"float32", {4, true, true}},  {"double", {8, true, true}},
        {"float64", {8, true, true}},
    };
    return types;
}

// The largest count a list's count type holds.
double Largest(const PLYTYPE &type)
{
    if (type.isFloat)
        return 4294967295.0;
    return std::ldexp(1.0, 8 * type.size - (type.isSigned ? 1 : 0)) - 1;
}

struct PLYPROPERTY {
    PLYTYPE type; // of a scalar, or of a list's values
    bool list = false;
    PLYTYPE count;      // of a list's length
    double longest = 0; // the longest list its count type gives
    // The vertex indices of a face (1) or of a triangle strip (2, where -1 ends a strip).
    int corners = 0;
};

struct PLYELEMENT {
    std::string name;
    uint64_t count = 0;
    std::vector<PLYPROPERTY> properties;
};

struct PLYHEADER {
    bool text = true, bigEndian = false;
    std::vector<PLYELEMENT> elements;
    uint64_t vertices = 0; // in the element "vertex"
    int lines = 0;         // end_header's line
};

// An element's instance for a message: "face 2 of 6".
std::string Instance(const PLYELEMENT &element, uint64_t index)
{
    return element.name + " " + std::to_string(index + 1) + " of " + std::to_string(element.count);
}

std::string Number(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e18)
        return std::to_string(static_cast<long long>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A name of an element or property: printable characters only (Assimp's reader takes a name
// that runs on into other bytes for the name it starts with).
bool IsName(const std::string &word)
{
    return std::all_of(word.begin(), word.end(), [](char ch) { return ch > ' ' && ch < 0x7F; });
}

// Assimp's PLY reader loops for ever on some damaged headers, so the header is read here
// first, line by line, up to its end_header: "" when it is sound, else what is wrong.
std::string ReadPlyHeader(std::istream &in, PLYHEADER *header)
{
    std::string line;
    auto next = [&] {
        if (!std::getline(in, line) || line.size() > 1000)
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    };
    if (!next())
        return "damaged PLY header: an empty first line";
    if (line != "ply")
        return "damaged PLY header: its first line is \"" + Shown(line) + "\"";
    if (!next() || (line != "format ascii 1.0" && line != "format binary_little_endian 1.0" &&
                    line != "format binary_big_endian 1.0"))
        return "damaged PLY header: its format line is \"" + Shown(line) + "\"";
    header->text = line == "format ascii 1.0";
    header->bigEndian = line == "format binary_big_endian 1.0";
    const auto &types = PlyTypes();
    bool vertices = false;
    for (int lines = 2; next(); lines++) {
        if (lines > 10000)
            break;
        std::istringstream words(line);
        std::string keyword, a, b, c, rest;
        words >> keyword;
        if (keyword == "end_header" && line == "end_header") {
            header->lines = lines + 1;
            return "";
        }
        if (keyword == "comment" || keyword == "obj_info")
            continue;
        if (keyword == "element" && (words >> a >> b) && !(words >> rest) && IsName(a) &&
            b.find_first_not_of("0123456789") == std::string::npos && b.size() <= 10) {
            const uint64_t count = std::stoull(b);
            if (a == "vertex") {
                if (vertices)
                    return "damaged PLY header: line " + std::to_string(lines + 1) +
                           " is a second vertex element";
                vertices = true;
                header->vertices = count;
            }
            header->elements.push_back({a, count, {}});
            continue;
        }
        if (keyword == "property" && !header->elements.empty() && (words >> a >> b)) {
            PLYELEMENT &element = header->elements.back();
            std::string property;
            if (a == "list" && (words >> c >> property) && !(words >> rest) && types.count(b) &&
                types.count(c) && IsName(property)) {
                PLYPROPERTY list;
                list.list = true;
                list.count = types.at(b);
                list.longest = Largest(list.count);
                list.type = types.at(c);
                if (property == "vertex_index" || property == "vertex_indices")
                    list.corners = element.name == "face" ? 1 : element.name == "tristrips" ? 2 : 0;
                element.properties.push_back(list);
                continue;
            }
            if (a != "list" && !(words >> rest) && types.count(a) && IsName(b)) {
                PLYPROPERTY scalar;
                scalar.type = types.at(a);
                element.properties.push_back(scalar);
                continue;
            }
        }
        return "damaged PLY header: line " + std::to_string(lines + 1) + " is \"" + Shown(line) + "\"";
    }
    return "damaged PLY header: no end_header";
}

bool IsInteger(std::string_view word, int64_t *value)
{
    if (word.size() > 1 && word[0] == '+' && word[1] >= '0' && word[1] <= '9')
        word.remove_prefix(1);
    const char *end = word.data() + word.size();
    auto [stop, error] = std::from_chars(word.data(), end, *value);
    return !word.empty() && error == std::errc() && stop == end;
}

bool IsNumber(std::string_view word)
{
    if (word.size() > 1 && word[0] == '+' && word[1] != '-' && word[1] != '+')
        word.remove_prefix(1);
    const char *end = word.data() + word.size();
    double value;
    auto [stop, error] = std::from_chars(word.data(), end, value);
    return !word.empty() && (error == std::errc() || error == std::errc::result_out_of_range) && stop == end;
}

// Assimp reads a text body one element a line and gives its post-processing whatever the
// lines hold, so each line is held to its element here: the words its properties need and no
// more, lists of the length they give, faces of at least one corner, every corner one of the
// vertices, and no lines beyond the counts of the header.
std::string CheckPlyText(std::istream &in, const PLYHEADER &header)
{
    std::string line;
    int number = header.lines;
    for (const PLYELEMENT &element : header.elements)
        for (uint64_t i = 0; i < element.count; i++) {
            if (!std::getline(in, line))
                return "damaged PLY: it is cut short at " + Instance(element, i);
            number++;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            auto where = [&] { return "line " + std::to_string(number) + " (" + Instance(element, i) + ")"; };
            auto damaged = [&] { return "damaged PLY: " + where() + " is \"" + Shown(line) + "\""; };
            const char *p = line.data(), *end = p + line.size();
            auto word = [&] {
                while (p < end && (*p == ' ' || *p == '\t'))
                    p++;
                const char *start = p;
                while (p < end && *p != ' ' && *p != '\t')
                    p++;
                return std::string_view(start, static_cast<size_t>(p - start));
            };
            for (const PLYPROPERTY &property : element.properties) {
                if (!property.list) {
                    if (!IsNumber(word()))
                        return damaged();
                    continue;
                }
                int64_t length;
                if (!IsInteger(word(), &length) || length < 0 ||
                    static_cast<double>(length) > property.longest)
                    return damaged();
                if (length == 0 && property.corners == 1)
                    return "damaged PLY: " + where() + " is a face of no corners";
                for (int64_t k = 0; k < length; k++) {
                    const std::string_view value = word();
                    int64_t corner = 0;
                    if (!property.corners) {
                        if (!IsNumber(value))
                            return damaged();
                    } else if (!IsInteger(value, &corner)) {
                        return damaged();
                    } else if (corner < (property.corners == 2 ? -1 : 0) ||
                               static_cast<uint64_t>(std::max<int64_t>(corner, 0)) >= header.vertices) {
                        return "damaged PLY: " + where() + " names vertex " + std::to_string(corner) +
                               " of " + std::to_string(header.vertices);
                    }
                }
            }
            if (!word().empty())
                return damaged();
        }
    while (std::getline(in, line)) {
        number++;
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            return "damaged PLY: line " + std::to_string(number) + " is more than its header counts";
    }
    return "";
}

// The words of a line, split at spaces and tabs.
std::vector<std::string_view> Words(const std::string &line)
{
    std::vector<std::string_view> words;
    const char *p = line.data(), *end = p + line.size();
    while (true) {
        while (p < end && (*p == ' ' || *p == '\t'))
            p++;
        if (p == end)
            return words;
        const char *start = p;
        while (p < end && *p != ' ' && *p != '\t')
            p++;
        words.emplace_back(start, static_cast<size_t>(p - start));
    }
}

// Assimp's OFF reader drops a face of no corners or of more than nine, counting one face
// line too many as it does, and a body shorter than its counts leaves it faces it never
// read: its post-processing then dies. So the file is held to its counts here: a line of
// vertex, face and edge counts after the OFF line (or on it), each vertex a line of numbers,
// each face a line of 1 to 9 corners among the vertices (a colour may follow), blank lines
// anywhere, comments before the counts.
std::string CheckOff(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    std::string line;
    int number = 0;
    auto next = [&] {
        while (std::getline(in, line)) {
            number++;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.find_first_not_of(" \t") != std::string::npos)
                return true;
        }
        return false;
    };
    auto shown = [&] {
        return "damaged OFF: line " + std::to_string(number) + " is \"" + Shown(line) + "\"";
    };
    auto comment = [&] { return line.find_first_not_of(" \t") == line.find('#'); };
    while (next() && comment()) {
    }
    if (in.fail())
        return "damaged OFF: no OFF line";
    std::vector<std::string_view> words = Words(line);
    if (words[0].size() < 3 || words[0].substr(words[0].size() - 3) != "OFF")
        return "damaged OFF: its first line is \"" + Shown(line) + "\"";
    words.erase(words.begin());
    while (words.empty() && next())
        if (!comment())
            words = Words(line);
    int64_t vertices, faces, edges;
    if (words.size() != 3 || !IsInteger(words[0], &vertices) || !IsInteger(words[1], &faces) ||
        !IsInteger(words[2], &edges) || vertices < 0 || faces < 0)
        return words.empty() ? "damaged OFF: no counts" : shown();
    for (int64_t i = 0; i < vertices; i++) {
        if (!next())
            return "damaged OFF: it is cut short at vertex " + std::to_string(i + 1) + " of " +
                   std::to_string(vertices);
        words = Words(line);
        if (words.size() < 3 || !std::all_of(words.begin(), words.end(), IsNumber))
            return shown();
    }
    for (int64_t i = 0; i < faces; i++) {
        const std::string face = "face " + std::to_string(i + 1) + " of " + std::to_string(faces);
        if (!next())
            return "damaged OFF: it is cut short at " + face;
        words = Words(line);
        int64_t corners = 0;
        if (!IsInteger(words[0], &corners) || corners < 0 ||
            corners > static_cast<int64_t>(words.size()) - 1 ||
            !std::all_of(words.begin(), words.end(), IsNumber))
            return shown();
        if (corners < 1 || corners > 9)
            return "damaged OFF: line " + std::to_string(number) + " (" + face + ") is a face of " +
                   std::to_string(corners) + " corners (the reader takes 1 to 9)";
        for (int64_t k = 1; k <= corners; k++) {
            int64_t corner;
            if (!IsInteger(words[static_cast<size_t>(k)], &corner))
                return shown();
            if (corner < 0 || corner >= vertices)
                return "damaged OFF: line " + std::to_string(number) + " (" + face + ") names vertex " +
                       std::to_string(corner) + " of " + std::to_string(vertices);
        }
    }
    if (next())
        return "damaged OFF: line " + std::to_string(number) + " is more than its counts";
    return "";
}

// A binary body read in blocks, bounded by the bytes the file has left.
class PLYBODY
{
public:
    PLYBODY(std::istream &stream, uint64_t size) : in(stream), unread(size) {}

    uint64_t Left() const { return unread + (have - at); }

    // The next n bytes (at most 4096), or nullptr where the file ends first.
    const unsigned char *Take(size_t n)
    {
        if (have - at < n) {
            if (Left() < n)
                return nullptr;
            std::memmove(buffer.data(), buffer.data() + at, have - at);
            have -= at;
            at = 0;
            const size_t more = static_cast<size_t>(std::min<uint64_t>(unread, buffer.size() - have));
            in.read(reinterpret_cast<char *>(buffer.data() + have), static_cast<std::streamsize>(more));
            if (static_cast<size_t>(in.gcount()) != more) {
                unread = 0;
                return nullptr;
            }
            have += more;
            unread -= more;
        }
        at += n;
        return buffer.data() + at - n;
    }

    bool Skip(uint64_t n)
    {
        if (n > Left())
            return false;
        if (n <= have - at) {
            at += static_cast<size_t>(n);
            return true;
        }
        n -= have - at;
        at = have = 0;
        in.seekg(static_cast<std::streamoff>(n), std::ios::cur);
        unread -= n;
        return true;
    }

private:
    std::istream &in;
    uint64_t unread;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(1 << 16);
    size_t at = 0, have = 0;
};

double Value(const unsigned char *p, const PLYTYPE &type, bool bigEndian)
{
    uint64_t bits = 0;
    for (int k = 0; k < type.size; k++)
        bits |= uint64_t{p[k]} << 8 * (bigEndian ? type.size - 1 - k : k);
    if (type.isFloat && type.size == 4) {
        float f;
        const uint32_t word = static_cast<uint32_t>(bits);
        std::memcpy(&f, &word, 4);
        return f;
    }
    if (type.isFloat) {
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    if (type.isSigned && (bits >> (8 * type.size - 1)) & 1)
        return static_cast<double>(static_cast<int64_t>(bits | ~uint64_t{0} << (8 * type.size - 1)));
    return static_cast<double>(bits);
}

// A binary body must hold what the header's counts and types need: Assimp would read past
// the end of a shorter one. Lists are walked for their lengths and faces' corners held to
// the vertices as in a text body; bytes after the last element are left alone.
std::string CheckPlyBinary(std::istream &in, uint64_t size, const PLYHEADER &header)
{
    PLYBODY body(in, size);
    for (const PLYELEMENT &element : header.elements) {
        const bool lists = std::any_of(element.properties.begin(), element.properties.end(),
                                       [](const PLYPROPERTY &p) { return p.list; });
        if (!lists) {
            uint64_t row = 0;
            for (const PLYPROPERTY &property : element.properties)
                row += static_cast<uint64_t>(property.type.size);
            if (row && element.count > body.Left() / row)
                return "damaged PLY: it is cut short at " + Instance(element, body.Left() / row);
            body.Skip(row * element.count);
            continue;
        }
        for (uint64_t i = 0; i < element.count; i++)
            for (const PLYPROPERTY &property : element.properties) {
                auto shortBy = [&] { return "damaged PLY: it is cut short at " + Instance(element, i); };
                if (!property.list) {
                    if (!body.Skip(static_cast<uint64_t>(property.type.size)))
                        return shortBy();
                    continue;
                }
                const unsigned char *p = body.Take(static_cast<size_t>(property.count.size));
                if (!p)
                    return shortBy();
                const double length = Value(p, property.count, header.bigEndian);
                if (!(length >= 0) || length != std::floor(length) || length > property.longest)
                    return "damaged PLY: " + Instance(element, i) + " has a list of " + Number(length) +
                           " values";
                if (length == 0 && property.corners == 1)
                    return "damaged PLY: " + Instance(element, i) + " is a face of no corners";
                const uint64_t values = static_cast<uint64_t>(length);
                if (!property.corners) {
                    if (values > body.Left() / static_cast<uint64_t>(property.type.size))
                        return shortBy();
                    body.Skip(values * static_cast<uint64_t>(property.type.size));
                    continue;
                }
                // A face's corners are taken at once; a list too long for that one by one.
                const size_t width = static_cast<size_t>(property.type.size);
                const bool atOnce = values * width <= 4096;
                if (atOnce && !(p = body.Take(static_cast<size_t>(values) * width)))
                    return shortBy();
                for (uint64_t k = 0; k < values; k++) {
                    if (!atOnce && !(p = body.Take(width)))
                        return shortBy();
                    const double corner = Value(atOnce ? p + k * width : p, property.type, header.bigEndian);
                    if (!(corner >= (property.corners == 2 ? -1 : 0)) || corner != std::floor(corner) ||
                        !(corner < static_cast<double>(header.vertices)))
                        return "damaged PLY: " + Instance(element, i) + " names vertex " + Number(corner) +
                               " of " + std::to_string(header.vertices);
                }
            }
    }
    return "";
}

std::string CheckPly(const char *name, uint64_t size)
{
    std::ifstream in(name, std::ios::binary);
    PLYHEADER header;
    if (std::string damaged = ReadPlyHeader(in, &header); !damaged.empty())
        return damaged;
    if (header.text)
        return CheckPlyText(in, header);
    const std::streamoff at = in.tellg();
    return CheckPlyBinary(in, at < 0 ? 0 : size - std::min(size, static_cast<uint64_t>(at)), header);
}

// A file for the glTF readers that is neither binary glTF nor JSON is not refused by Assimp:
// it goes on to guess the format from the content, and some of the readers it then tries run
// past the end of their buffer. Such a file is refused here: "" when it starts as glTF does.
std::string CheckGltfStart(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    char head[4] = {};
    in.read(head, sizeof head);
    if (in.gcount() == 4 && std::memcmp(head, "glTF", 4) == 0)
        return "";
    in.clear();
    in.seekg(0);
    int ch = in.get();
    if (ch == 0xEF && in.get() == 0xBB && in.get() == 0xBF)
        ch = in.get();
    while (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n')
        ch = in.get();
    if (ch == '{')
        return "";
    return "damaged glTF: it starts with neither \"glTF\" nor '{'";
}

// Assimp sizes the faces of a line strip, loop or fan and of a triangle strip from the
// primitive's vertex count less one or two: with too few vertices (none, where its attributes
// are misspelt) it allocates for some four thousand million faces. The primitives are read
// here first from the JSON of the file: "" when each has what its mode needs.
std::string CheckGltfPrimitives(const std::string &text)
{
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return "damaged glTF: its JSON does not parse";
    auto member = [](const nlohmann::json &object, const char *key) -> const nlohmann::json * {
        if (!object.is_object())
            return nullptr;
        const auto found = object.find(key);
        return found == object.end() ? nullptr : &*found;
    };
    // The count of the accessor an index names, 0 where there is none.
    auto count = [&](const nlohmann::json *index) -> uint64_t {
        const nlohmann::json *accessors = member(document, "accessors");
        if (!index || !index->is_number_unsigned() || !accessors || !accessors->is_array() ||
            index->get<uint64_t>() >= accessors->size())
            return 0;
        const nlohmann::json *value = member((*accessors)[index->get<size_t>()], "count");
        return value && value->is_number_unsigned() ? value->get<uint64_t>() : 0;
    };
    const nlohmann::json *meshes = member(document, "meshes");
    if (!meshes || !meshes->is_array())
        return "";
    for (size_t m = 0; m < meshes->size(); m++) {
        const nlohmann::json *primitives = member((*meshes)[m], "primitives");
        if (!primitives || !primitives->is_array())
            continue;
        for (size_t p = 0; p < primitives->size(); p++) {
            const nlohmann::json &primitive = (*primitives)[p];
            const nlohmann::json *mode = member(primitive, "mode");
            if (!mode || !mode->is_number_unsigned())
                continue;
            static const char *const KINDS[] = {
                "", "", "line loop", "line strip", "", "triangle strip", "triangle fan"};
            const uint64_t kind = mode->get<uint64_t>();
            if (kind >= 7 || !*KINDS[kind])
                continue;
            const nlohmann::json *indices = member(primitive, "indices");
            // Assimp's glTF reader fails on a line loop drawn through indices, of whatever length.
            if (kind == 2 && indices)
                return "unreadable glTF: primitive " + std::to_string(p + 1) + " of mesh " +
                       std::to_string(m + 1) + " is a line loop through indices (Assimp fails on those)";
            const nlohmann::json *attributes = member(primitive, "attributes");
            const uint64_t vertices = count(indices      ? indices
                                            : attributes ? member(*attributes, "POSITION")
                                                         : nullptr);
            if (vertices < (kind <= 3 ? 2u : 3u))
                return "damaged glTF: primitive " + std::to_string(p + 1) + " of mesh " +
                       std::to_string(m + 1) + " is a " + KINDS[kind] + " of " + std::to_string(vertices) +
                       " vertices";
        }
    }
    return "";
}

// The JSON of a glTF file: the whole of a text file, the first chunk of a binary one.
std::string GltfJson(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.compare(0, 4, "glTF") != 0)
        return text;
    if (text.size() < 20 || text.compare(16, 4, "JSON") != 0)
        return "";
    const uint64_t length = uint64_t{static_cast<unsigned char>(text[12])} |
                            uint64_t{static_cast<unsigned char>(text[13])} << 8 |
                            uint64_t{static_cast<unsigned char>(text[14])} << 16 |
                            uint64_t{static_cast<unsigned char>(text[15])} << 24;
    return text.substr(20, static_cast<size_t>(std::min<uint64_t>(length, text.size() - 20)));
}

// A GLB whose chunk lengths pass the end of the file makes Assimp allocate what they claim
// (gigabytes from a file of a few hundred bytes), so the chunks are walked here first: "" when
// they fit the file, else what is wrong.
std::string CheckGlbChunks(const char *name, uint64_t size)
{
    std::ifstream in(name, std::ios::binary);
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char *>(head), sizeof head) || std::memcmp(head, "glTF", 4) != 0)
        return "";
    auto word = [](const unsigned char *p) {
        return uint64_t{p[0]} | p[1] << 8 | p[2] << 16 | uint64_t{p[3]} << 24;
    };
    const uint64_t total = word(head + 8);
    if (total > size)
        return "damaged GLB: it claims " + std::to_string(total) + " bytes and holds " + std::to_string(size);
    for (uint64_t at = 12; at + 8 <= total;) {
        unsigned char chunk[8];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char *>(chunk), sizeof chunk))
            return "damaged GLB: cut short in a chunk header";
        const uint64_t length = word(chunk);
        if (length > total - at - 8)
            return "damaged GLB: a chunk of " + std::to_string(length) + " bytes at byte " +
                   std::to_string(at) + " passes its end";
        at += 8 + length;
    }
    return "";
}

// The line of a place in a text, from 1.
std::string LineOf(const std::string &text, size_t at)
{
    return std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The value of an attribute in the tag that starts at a place in a text: "" where it has none.
std::string Attribute(const std::string &text, size_t at, const char *name)
{
    const size_t close = std::min(text.find('>', at), text.size());
    const size_t length = std::strlen(name);
    auto space = [&](size_t i) { return i < close && std::isspace(static_cast<unsigned char>(text[i])); };
    for (size_t found = text.find(name, at); found < close; found = text.find(name, found + 1)) {
        size_t i = found + length;
        if (!space(found - 1))
            continue;
        while (space(i))
            i++;
        if (i >= close || text[i++] != '=')
            continue;
        while (space(i))
            i++;
        if (i < close && (text[i] == '"' || text[i] == '\'')) {
            const size_t end = text.find(text[i], i + 1);
            if (end < close)
                return text.substr(i + 1, end - i - 1);
        }
    }
    return "";
}

// The Collada reader adds the indices of an index list (<p>) until it reaches the list's end,
// and on anything but a number it stays where it is, adding for ever.
std::string CheckColladaLists(const std::string &text)
{
    for (size_t at = text.find("<p"); at != std::string::npos; at = text.find("<p", at + 2)) {
        const size_t close = text.find('>', at);
        const char after = at + 2 < text.size() ? text[at + 2] : '\0';
        if (close == std::string::npos ||
            (after != '>' && after != '/' && !std::isspace(static_cast<unsigned char>(after))) ||
            text[close - 1] == '/')
            continue;
        const size_t end = text.find('<', close);
        auto where = [&] { return "damaged Collada: the index list on line " + LineOf(text, at); };
        if (end == std::string::npos || text.compare(end, 4, "</p>") != 0)
            return where() + " holds more than numbers";
        const size_t bad = text.find_first_not_of("0123456789+- \t\r\n", close + 1);
        if (bad < end) {
            const size_t stop = std::min(end, text.find_first_of(" \t\r\n", bad));
            const size_t start = text.find_last_of(" \t\r\n", bad);
            const size_t from = start == std::string::npos || start < close ? close + 1 : start + 1;
            return where() + " holds \"" + Shown(text.substr(from, stop - from)) + "\"";
        }
        at = end;
    }
    return "";
}

// The Collada reader reads an accessor's values from its array without looking at the array's
// length, and an array without a count (or a count of 0) it leaves without values: each
// array must give its count, and each accessor of an array of this file stay within it.
std::string CheckColladaAccessors(const std::string &text)
{
    auto number = [](const std::string &value, uint64_t *out) {
        int64_t n;
        if (!IsInteger(value, &n) || n < 0)
            return false;
        *out = static_cast<uint64_t>(n);
        return true;
    };
    std::map<std::string, uint64_t> arrays;
    for (size_t at = text.find("_array"); at != std::string::npos; at = text.find("_array", at + 6)) {
        const size_t open = text.rfind('<', at);
        if (open == std::string::npos || text.find_first_of(" \t\r\n>/", open + 1) < at ||
            text[open + 1] == '/')
            continue;
        uint64_t count;
        if (!number(Attribute(text, open, "count"), &count))
            return "damaged Collada: the array on line " + LineOf(text, open) + " gives no count";
        arrays[Attribute(text, open, "id")] = count;
    }
    for (size_t at = text.find("<accessor"); at != std::string::npos; at = text.find("<accessor", at + 9)) {
        const std::string source = Attribute(text, at, "source");
        const auto array = source.empty() || source[0] != '#' ? arrays.end() : arrays.find(source.substr(1));
        if (array == arrays.end())
            continue;
        uint64_t count = 0, offset = 0, stride = 1;
        const std::string strideText = Attribute(text, at, "stride"),
                          offsetText = Attribute(text, at, "offset");
        if (!number(Attribute(text, at, "count"), &count) ||
            (!strideText.empty() && !number(strideText, &stride)) ||
            (!offsetText.empty() && !number(offsetText, &offset)) || stride == 0 ||
            (count > 0 && (offset > array->second || count > (array->second - offset) / stride)))
            return "damaged Collada: the accessor on line " + LineOf(text, at) + " reads past the end of " +
                   source.substr(1);
    }
    return "";
}

std::string CheckCollada(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.compare(0, 4, "PK\3\4") == 0)
        return ""; // a zipped one, whose lists cannot be seen here
    std::string damaged = CheckColladaLists(text);
    return damaged.empty() ? CheckColladaAccessors(text) : damaged;
}

} // namespace

std::string PrecheckModelFile(const char *name, uint64_t size, const std::set<std::string> &formats)
{
    std::string damaged;
    if (formats.count("ply"))
        damaged = CheckPly(name, size);
    const bool gltf = formats.count("gltf") || formats.count("glb");
    if (damaged.empty() && gltf)
        damaged = CheckGltfStart(name);
    if (damaged.empty())
        damaged = CheckGlbChunks(name, size);
    if (damaged.empty() && gltf)
        damaged = CheckGltfPrimitives(GltfJson(name));
    if (damaged.empty() && formats.count("dae"))
        damaged = CheckCollada(name);
    if (damaged.empty() && formats.count("off"))
        damaged = CheckOff(name);
    return damaged;
}
