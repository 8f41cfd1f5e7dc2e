// Model files through Assimp, merged into one triangle list.

#include "engine/importer.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>

namespace
{

// Appends the triangles of the node and its children, each mesh placed by the product of the
// transformations from the root down.
void Collect(const aiScene *scene, const aiNode *node, const aiMatrix4x4 &parent, IMPORTEDMODEL *model,
             std::vector<bool> *used)
{
    const aiMatrix4x4 transform = parent * node->mTransformation;
    for (unsigned m = 0; m < node->mNumMeshes; m++) {
        const aiMesh *mesh = scene->mMeshes[node->mMeshes[m]];
        if (!mesh || !(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE))
            continue;
        const int32_t base = static_cast<int32_t>(model->points.size());
        for (unsigned v = 0; v < mesh->mNumVertices; v++) {
            const aiVector3D p = transform * mesh->mVertices[v];
            model->points.push_back({p.x, p.y, p.z});
        }
        bool any = false;
        for (unsigned f = 0; f < mesh->mNumFaces; f++) {
            const aiFace &face = mesh->mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            for (int k = 0; k < 3; k++)
                model->corners.push_back(base + static_cast<int32_t>(face.mIndices[k]));
            any = true;
        }
        if (any && !(*used)[node->mMeshes[m]]) {
            (*used)[node->mMeshes[m]] = true;
            model->objects++;
        }
    }
    for (unsigned c = 0; c < node->mNumChildren; c++)
        Collect(scene, node->mChildren[c], transform, model, used);
}

// A line of a file for a message: at most 60 characters, anything unprintable as '?'.
std::string Shown(const std::string &line)
{
    std::string out = line.substr(0, 60);
    for (char &ch : out)
        if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7F)
            ch = '?';
    return out;
}

// Assimp's PLY reader loops for ever on some damaged headers, so a PLY header is read here
// first, line by line, up to its end_header: "" when it is sound, else what is wrong.
std::string CheckPlyHeader(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    std::string line;
    auto next = [&] {
        if (!std::getline(in, line) || line.size() > 1000)
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    };
    // A file the PLY reader would take: named .ply, or starting with "ply".
    const char *dot = std::strrchr(name, '.');
    const bool named = dot && strcasecmp(dot, ".ply") == 0;
    if (!next())
        return named ? "damaged PLY header: an empty first line" : "";
    if (line.compare(0, 3, "ply") != 0 && !named)
        return "";
    if (line != "ply")
        return "damaged PLY header: its first line is \"" + Shown(line) + "\"";
    if (!next() || (line != "format ascii 1.0" && line != "format binary_little_endian 1.0" &&
                    line != "format binary_big_endian 1.0"))
        return "damaged PLY header: its format line is \"" + Shown(line) + "\"";
    static const std::set<std::string> types = {"char",  "uchar",  "short",   "ushort", "int",   "uint",
                                                "float", "double", "int8",    "uint8",  "int16", "uint16",
                                                "int32", "uint32", "float32", "float64"};
    bool inElement = false;
    for (int lines = 2; next(); lines++) {
        if (lines > 10000)
            break;
        std::istringstream words(line);
        std::string keyword, a, b, c, rest;
        words >> keyword;
        if (keyword == "end_header" && line == "end_header")
            return "";
        if (keyword == "comment" || keyword == "obj_info")
            continue;
        if (keyword == "element" && (words >> a >> b) && !(words >> rest) &&
            b.find_first_not_of("0123456789") == std::string::npos && b.size() <= 10) {
            inElement = true;
            continue;
        }
        if (keyword == "property" && inElement && (words >> a >> b)) {
            std::string property;
            if (a == "list" && (words >> c >> property) && !(words >> rest) && types.count(b) &&
                types.count(c))
                continue;
            if (a != "list" && !(words >> rest) && types.count(a))
                continue;
        }
        return "damaged PLY header: line " + std::to_string(lines + 1) + " is \"" + Shown(line) + "\"";
    }
    return "damaged PLY header: no end_header";
}

// A file named .gltf or .glb that is neither binary glTF nor JSON is not refused by Assimp:
// it goes on to guess the format from the content, and some of the readers it then tries run
// past the end of their buffer. Such a file is refused here: "" when it starts as glTF does.
std::string CheckGltfStart(const char *name)
{
    const char *dot = std::strrchr(name, '.');
    if (!dot || (strcasecmp(dot, ".gltf") != 0 && strcasecmp(dot, ".glb") != 0))
        return "";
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

} // namespace

int ImportModel(const char *name, const IMPORTOPTIONS &options, IMPORTEDMODEL *model, std::string *why)
{
    auto fail = [&](const std::string &reason) {
        if (why)
            *why = reason;
        return 0;
    };
    struct stat st;
    if (stat(name, &st) != 0)
        return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return fail("a folder");
    if (st.st_size == 0)
        return fail("an empty file");

    if (std::string damaged = CheckPlyHeader(name); !damaged.empty())
        return fail(damaged);
    if (std::string damaged = CheckGltfStart(name); !damaged.empty())
        return fail(damaged);
    if (std::string damaged = CheckGlbChunks(name, static_cast<uint64_t>(st.st_size)); !damaged.empty())
        return fail(damaged);

    Assimp::Importer importer;
    // Every polygon becomes triangles; points and lines are passed over when collected.
    const aiScene *scene = importer.ReadFile(name, aiProcess_Triangulate | aiProcess_SortByPType |
                                                       aiProcess_JoinIdenticalVertices);
    if (!scene || !scene->mRootNode) {
        std::string reason = importer.GetErrorString();
        return fail(reason.empty() ? "not a model file" : reason);
    }
    IMPORTEDMODEL result;
    std::vector<bool> used(scene->mNumMeshes, false);
    Collect(scene, scene->mRootNode, aiMatrix4x4(), &result, &used);
    if (result.corners.empty())
        return fail("it holds no triangles");

    result.low = result.high = result.points[0];
    for (const POINT3D &p : result.points) {
        result.low = {std::min(result.low.x, p.x), std::min(result.low.y, p.y), std::min(result.low.z, p.z)};
        result.high = {std::max(result.high.x, p.x), std::max(result.high.y, p.y),
                       std::max(result.high.z, p.z)};
    }
    if (options.reverse)
        for (size_t i = 0; i < result.corners.size(); i += 3)
            std::swap(result.corners[i + 1], result.corners[i + 2]);
    if (options.size > 0.0) {
        const POINT3D centre{(result.low.x + result.high.x) / 2, (result.low.y + result.high.y) / 2,
                             (result.low.z + result.high.z) / 2};
        const double side = std::max(
            {result.high.x - result.low.x, result.high.y - result.low.y, result.high.z - result.low.z});
        const double scale = side > 0.0 ? options.size / side : 1.0;
        for (POINT3D &p : result.points)
            p = {(p.x - centre.x) * scale, (p.y - centre.y) * scale, (p.z - centre.z) * scale};
        result.low = {(result.low.x - centre.x) * scale, (result.low.y - centre.y) * scale,
                      (result.low.z - centre.z) * scale};
        result.high = {(result.high.x - centre.x) * scale, (result.high.y - centre.y) * scale,
                       (result.high.z - centre.z) * scale};
    }
    *model = std::move(result);
    return 1;
}
