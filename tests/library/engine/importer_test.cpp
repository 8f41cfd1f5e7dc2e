// The model importer: one small scene written in each format by Assimp's own exporter gives
// the triangles of its OBJ, the engine loads such files as it loads ASC ones, and files that
// are no model are refused with the importer's reason.

#include "engine/engine.h"
#include "engine/importer.h"

#include "tests/support/shell.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Triangle = std::array<long, 9>;

// The model's triangles as corner coordinates in thousandths, each turned to start at its
// smallest corner (so that a format free to rotate corners still compares), sorted.
std::vector<Triangle> Triangles(const IMPORTEDMODEL &model, bool zUp = false)
{
    std::vector<Triangle> out;
    for (size_t i = 0; i + 2 < model.corners.size(); i += 3) {
        std::array<std::array<long, 3>, 3> c;
        for (int k = 0; k < 3; k++) {
            POINT3D p = model.points[static_cast<size_t>(model.corners[i + k])];
            if (zUp)
                p = {p.x, -p.z, p.y};
            c[k] = {std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000)};
        }
        const int first = static_cast<int>(std::min_element(c.begin(), c.end()) - c.begin());
        Triangle t;
        for (int k = 0; k < 3; k++)
            for (int j = 0; j < 3; j++)
                t[3 * k + j] = c[(first + k) % 3][j];
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class Importer : public ::testing::Test
{
protected:
    std::string File(const std::string &name) const { return dir.File(name); }
    TempDir dir;
};

// Two objects, one of them a quad (two triangles once triangulated), one a triangle, with
// the second placed by a group of its own.
const char *const SCENE_OBJ = "o one\n"
                              "v 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\n"
                              "f 1 2 3 4\n"
                              "o two\n"
                              "v 0 0 5\nv 5 0 5\nv 0 5 7.5\n"
                              "f 5 6 7\n";

} // namespace

TEST_F(Importer, EveryFormatAssimpWritesGivesTheTrianglesOfItsObj)
{
    std::ofstream(File("scene.obj")) << SCENE_OBJ;
    IMPORTEDMODEL obj;
    std::string why;
    ASSERT_EQ(ImportModel(File("scene.obj").c_str(), IMPORTOPTIONS{}, &obj, &why), 1) << why;
    EXPECT_EQ(obj.GetNumTriangles(), 3);
    EXPECT_EQ(obj.objects, 2);
    EXPECT_DOUBLE_EQ(obj.high.z, 7.5);
    const std::vector<Triangle> expected = Triangles(obj);

    if (std::system("assimp version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Assimp's command-line tool is not installed";
    struct Format {
        const char *exporter, *extension;
        bool zUp; // the 3DS exporter turns the scene into the file's Z-up axes
    } formats[] = {
        {"stl", "stl", false},    {"stlb", "stl", false}, {"ply", "ply", false}, {"plyb", "ply", false},
        {"gltf2", "gltf", false}, {"glb2", "glb", false}, {"3ds", "3ds", true},  {"collada", "dae", false},
    };
    for (const Format &f : formats) {
        SCOPED_TRACE(f.exporter);
        const std::string out = File(std::string("scene-") + f.exporter + "." + f.extension);
        ASSERT_EQ(std::system(("assimp export " + testshell::Quote(File("scene.obj")) + " " +
                               testshell::Quote(out) + " -f" + f.exporter + " >/dev/null 2>&1")
                                  .c_str()),
                  0);
        IMPORTEDMODEL model;
        ASSERT_EQ(ImportModel(out.c_str(), IMPORTOPTIONS{}, &model, &why), 1) << why;
        EXPECT_EQ(Triangles(model, f.zUp), expected);
    }
}

TEST_F(Importer, CentresScalesAndReversesOnRequest)
{
    std::ofstream(File("scene.obj")) << SCENE_OBJ;
    IMPORTOPTIONS options;
    options.size = 300;
    options.reverse = true;
    IMPORTEDMODEL model, plain;
    ASSERT_EQ(ImportModel(File("scene.obj").c_str(), IMPORTOPTIONS{}, &plain, nullptr), 1);
    ASSERT_EQ(ImportModel(File("scene.obj").c_str(), options, &model, nullptr), 1);
    // 10 x 10 x 7.5 around (5, 5, 3.75): the largest side becomes 300.
    EXPECT_DOUBLE_EQ(model.low.x, -150);
    EXPECT_DOUBLE_EQ(model.high.y, 150);
    EXPECT_DOUBLE_EQ(model.high.z, 112.5);
    ASSERT_EQ(model.corners.size(), plain.corners.size());
    for (size_t i = 0; i < model.corners.size(); i += 3) {
        EXPECT_EQ(model.corners[i], plain.corners[i]);
        EXPECT_EQ(model.corners[i + 1], plain.corners[i + 2]);
    }
}

TEST_F(Importer, FilesThatAreNoModelAreRefusedWithTheImportersReason)
{
    std::ofstream(File("empty.stl"));
    std::ofstream(File("points.obj")) << "v 0 0 0\nv 1 0 0\n";
    std::ofstream(File("noise.ply")) << "this is not a model at all\n";
    std::ofstream(File("picture.glb"), std::ios::binary) << "\x89PNG\r\n\x1a\n0000000000000000";
    std::filesystem::create_directory(File("folder.obj"));
    // Headers on which Assimp's PLY reader would loop for ever.
    std::ofstream(File("joined.ply"))
        << "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nend_header0\n0\n1\n2\n";
    // A GLB chunk that claims 2 GiB: Assimp would allocate it.
    std::ofstream(File("huge.glb"), std::ios::binary)
        << std::string("glTF\x02\0\0\0\x24\0\0\0\x80\x04\0\x80JSON", 20) << std::string(16, ' ');
    // Neither binary glTF nor JSON: Assimp would guess another format from the words in it,
    // and that reader runs past the end of its buffer.
    std::ofstream(File("guessed.glb"), std::ios::binary) << std::string(
        "g\377\377geometrynode\377\377\377\377\377\377\377\377\377\377\377\377\377\377"
        "to\000\000\036\001Ass\001As\377\377\377\377\377\377\377\3770\000\000\000\000\000\000,",
        57);
    std::ofstream(File("almost.gltf"), std::ios::binary)
        << std::string("glT\000\002\000F\000JSON{\"asset\"geometrynode", 32);
    std::ofstream(File("unended.ply"))
        << "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n0\n1\n2\n";
    // Bodies that break their sound headers: on faces of no corners Assimp's post-processing
    // dies, and it passes on corners past the vertices.
    auto ply = [&](const char *name, const char *format, int faces, const std::string &body) {
        std::ofstream(File(name), std::ios::binary)
            << "ply\nformat " << format << " 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
            << "property float z\nelement face " << faces << "\nproperty list uchar int vertex_indices\n"
            << "end_header\n"
            << body;
    };
    const std::string points = "0 0 0\n1 0 0\n0 1 0\n";
    ply("nocorners.ply", "ascii", 2, points + "3 0 1 2\n0\n");
    ply("runon.ply", "ascii", 1, points + "3 0 1 2 1\n");
    ply("fewer.ply", "ascii", 2, points + "4 0 1 2\n3 0 1 2\n");
    ply("faraway.ply", "ascii", 1, points + "3 0 1 3\n");
    ply("unfinished.ply", "ascii", 2, points + "3 0 1 2\n");
    ply("more.ply", "ascii", 1, points + "3 0 1 2\n3 2 1 0\n");
    ply("split.ply", "ascii", 1, "0 0\n0\n1 0 0\n0 1 0\n3 0 1 2\n");
    const std::string zeros(36, '\0');
    ply("cut.ply", "binary_little_endian", 1, zeros.substr(0, 30));
    ply("farbinary.ply", "binary_big_endian", 1, zeros + std::string("\3\0\0\0\0\0\0\0\1\0\0\1\0", 13));
    ply("emptyface.ply", "binary_little_endian", 2, zeros + std::string("\3\0\0\0\0\1\0\0\0\2\0\0\0\0", 14));
    ply("cutface.ply", "binary_little_endian", 1, zeros + std::string("\3\0\0\0\0\1\0\0\0\2\0", 11));
    // A line strip whose attributes are misspelt (no vertices): Assimp would allocate for
    // 2^32 - 1 lines. An index list with a word in it: Assimp's Collada reader adds indices
    // for ever.
    std::ofstream(File("strip.gltf"))
        << R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0}], "meshes": [{"primitives": [{"mode": 3, "atributes": {}}]}]})";
    std::ofstream(File("word.dae")) << "<COLLADA>\n<library_geometries><geometry><mesh>\n"
                                       "<triangles count=\"1\"><p>0 1 two</p></triangles>\n"
                                       "</mesh></geometry></library_geometries></COLLADA>\n";
    // An accessor reading past its array: Assimp's Collada reader reads on past its end.
    std::ofstream(File("past.dae"))
        << "<COLLADA>\n<library_geometries><geometry><mesh><source id=\"p\">\n"
           "<float_array id=\"pa\" count=\"3\">0 0 0</float_array>\n"
           "<technique_common><accessor count=\"3\" source=\"#pa\" stride=\"3\"/>"
           "</technique_common></source></mesh></geometry></library_geometries></COLLADA>\n";
    // OFF files shorter than their counts or with a face of no corners: Assimp's post-processing
    // dies on the faces its reader leaves unread.
    const std::string offPoints = "OFF\n# a tetrahedron\n4 3 0\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n";
    std::ofstream(File("short.off")) << offPoints << "3 0 1 2\n3 0 1 3\n";
    std::ofstream(File("nocorners.off")) << offPoints << "3 0 1 2\n0\n3 0 1 3\n";
    // An OBJ named as an STL file: the STL reader refuses it, no other reader is tried.
    std::ofstream(File("misnamed.stl")) << SCENE_OBJ;
    struct Case {
        const char *name, *reason;
    } cases[] = {
        {"missing.obj", "No such file or directory"},
        {"empty.stl", "an empty file"},
        {"points.obj", "it holds no triangles"},
        {"noise.ply", "PLY"},
        {"picture.glb", "damaged glTF: it starts with neither \"glTF\" nor '{'"},
        {"guessed.glb", "damaged glTF: it starts with neither"},
        {"almost.gltf", "damaged glTF: it starts with neither"},
        {"joined.ply", "damaged PLY header: line 5 is \"end_header0\""},
        {"unended.ply", "damaged PLY header: line 5 is \"0\""},
        {"nocorners.ply", "damaged PLY: line 14 (face 2 of 2) is a face of no corners"},
        {"runon.ply", "damaged PLY: line 13 (face 1 of 1) is \"3 0 1 2 1\""},
        {"fewer.ply", "damaged PLY: line 13 (face 1 of 2) is \"4 0 1 2\""},
        {"faraway.ply", "damaged PLY: line 13 (face 1 of 1) names vertex 3 of 3"},
        {"unfinished.ply", "damaged PLY: it is cut short at face 2 of 2"},
        {"more.ply", "damaged PLY: line 14 is more than its header counts"},
        {"split.ply", "damaged PLY: line 10 (vertex 1 of 3) is \"0 0\""},
        {"cut.ply", "damaged PLY: it is cut short at vertex 3 of 3"},
        {"farbinary.ply", "damaged PLY: face 1 of 1 names vertex 256 of 3"},
        {"emptyface.ply", "damaged PLY: face 2 of 2 is a face of no corners"},
        {"cutface.ply", "damaged PLY: it is cut short at face 1 of 1"},
        {"strip.gltf", "damaged glTF: primitive 1 of mesh 1 is a line strip of 0 vertices"},
        {"word.dae", "damaged Collada: the index list on line 3 holds \"two\""},
        {"past.dae", "damaged Collada: the accessor on line 4 reads past the end of pa"},
        {"short.off", "damaged OFF: it is cut short at face 3 of 3"},
        {"nocorners.off",
         "damaged OFF: line 9 (face 2 of 3) is a face of 0 corners (the reader takes 1 to 9)"},
        {"misnamed.stl", "STL"},
        {"huge.glb", "damaged GLB: a chunk of 2147484800 bytes at byte 12 passes its end"},
        {"folder.obj", "a folder"},
    };
    for (const Case &c : cases) {
        IMPORTEDMODEL model;
        std::string why;
        EXPECT_EQ(ImportModel(File(c.name).c_str(), IMPORTOPTIONS{}, &model, &why), 0) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

// Every input the model fuzzer found a fault with, kept as its seed once mended: refused as a
// damaged file of its format, or one Assimp cannot read.
TEST_F(Importer, TheFuzzersFindingsAreRefused)
{
    int findings = 0;
    for (const auto &entry : std::filesystem::directory_iterator(GFX_SOURCE_DIR "/fuzz/seeds/model")) {
        const std::string seed = entry.path().filename().string();
        const size_t dash = seed.find('-');
        if (dash == std::string::npos)
            continue; // a sound file the fuzzer starts from
        std::ifstream in(entry.path(), std::ios::binary);
        in.get(); // the harness's choice of extension
        const std::string input = File("finding." + seed.substr(0, dash));
        std::ofstream(input, std::ios::binary) << in.rdbuf();
        IMPORTEDMODEL model;
        std::string why;
        EXPECT_EQ(ImportModel(input.c_str(), IMPORTOPTIONS{}, &model, &why), 0) << seed;
        EXPECT_TRUE(why.rfind("damaged ", 0) == 0 || why.rfind("unreadable ", 0) == 0) << seed << ": " << why;
        findings++;
    }
    EXPECT_GT(findings, 0);
}

// A file goes to the readers of its extension only; one whose extension names no format is
// offered to the readers of the common ones, as a text named .txt holding an OBJ scene.
TEST_F(Importer, AFileOfNoKnownExtensionIsReadByItsContent)
{
    std::ofstream(File("scene.txt")) << SCENE_OBJ;
    IMPORTEDMODEL model;
    std::string why;
    ASSERT_EQ(ImportModel(File("scene.txt").c_str(), IMPORTOPTIONS{}, &model, &why), 1) << why;
    EXPECT_EQ(model.GetNumTriangles(), 3);
}

TEST_F(Importer, TheEngineLoadsOtherFormatsLikeAscAndKeepsAscOnItsOwnLoader)
{
    std::ofstream(File("scene.obj")) << SCENE_OBJ;
    G3DENGINE engine;
    ASSERT_EQ(engine.CreateDatabase(File("scene.obj").c_str(), 0, 0, 500), 1);
    G3DOBJECT *object = engine.world->GetObjectList()[0];
    EXPECT_EQ(object->GetNumMeshes(), 3);
    EXPECT_EQ(object->GetMeshList()[2].flags, MESH_FLIPNORMAL | MESH_GOURAUD | MESH_TEXTURE);
    // An ASC name is the ASC loader's whatever the file holds: an OBJ text there has no
    // "Vertices:" and loads as the empty model, as it always has.
    std::ofstream(File("scene.asc")) << SCENE_OBJ;
    ASSERT_EQ(engine.CreateDatabase(File("scene.asc").c_str(), 0, 0, 500), 1);
    EXPECT_EQ(engine.world->GetObjectList()[0]->GetNumMeshes(), 0);
    // A refused file keeps the world and says why.
    std::ofstream(File("bad.stl")) << "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0\n";
    EXPECT_EQ(engine.CreateDatabase(File("bad.stl").c_str(), 0, 0, 500), 0);
    EXPECT_STRNE(ModelLoadReason(), "");
    EXPECT_EQ(IsAscName("a/b.ASC"), 1);
    EXPECT_EQ(IsAscName("a.d/model"), 1);
    EXPECT_EQ(IsAscName("model.glb"), 0);
}
