// Model files through Assimp, merged into one triangle list.

#include "engine/importer.h"
#include "engine/importer_precheck.h"

#include <assimp/BaseImporter.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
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

// Assimp offers a file to the readers that claim its extension and, when none of them takes
// it, guesses a reader from the content; some of the readers it then tries run past their
// buffers on files never meant for them. So only the readers of the file's extension are
// kept, and for a file of an extension no reader claims, the first reader of the formats
// people have that knows its content, as Assimp would choose it. Gives the extensions of the
// readers kept.
std::set<std::string> KeepReaders(Assimp::Importer *importer, const char *name)
{
    auto claims = [](Assimp::BaseImporter *reader, const std::string &file) {
        std::set<std::string> extensions;
        reader->GetExtensionList(extensions);
        for (const std::string &extension : extensions)
            if (file.size() > extension.size() && file[file.size() - extension.size() - 1] == '.' &&
                strcasecmp(file.c_str() + file.size() - extension.size(), extension.c_str()) == 0)
                return true;
        return false;
    };
    static const char *const COMMON[] = {".obj", ".stl", ".ply", ".gltf", ".glb", ".3ds", ".dae", ".off"};
    bool known = false;
    for (size_t i = 0; i < importer->GetImporterCount(); i++)
        known = known || claims(importer->GetImporter(i), name);
    Assimp::BaseImporter *guessed = nullptr;
    for (size_t i = 0; !known && !guessed && i < importer->GetImporterCount(); i++) {
        Assimp::BaseImporter *reader = importer->GetImporter(i);
        bool common = false;
        for (const char *extension : COMMON)
            common = common || claims(reader, extension);
        try {
            if (common && reader->CanRead(name, importer->GetIOHandler(), true))
                guessed = reader;
        } catch (...) {
        }
    }
    std::set<std::string> formats;
    for (size_t i = importer->GetImporterCount(); i-- > 0;) {
        Assimp::BaseImporter *reader = importer->GetImporter(i);
        if (known ? claims(reader, name) : reader == guessed)
            reader->GetExtensionList(formats);
        else if (importer->UnregisterLoader(reader) == AI_SUCCESS)
            delete reader; // the importer gives up a reader it no longer holds without deleting it
    }
    return formats;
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

    Assimp::Importer importer;
    const std::set<std::string> formats = KeepReaders(&importer, name);
    if (std::string damaged = PrecheckModelFile(name, static_cast<uint64_t>(st.st_size), formats);
        !damaged.empty())
        return fail(damaged);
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
