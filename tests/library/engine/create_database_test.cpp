// CreateDatabase: the one-object scene around a model, its light, texture and triangle
// settings; faces with corners outside the points; failure keeps the old scene.

#include "engine/engine.h"
#include "grafix/grafix.h"
#include "graphics/image.h"
#include "graphics/palette.h"
#include "system/datafiles.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

const char MODEL[] =
    "Named object: \"Quad\"\nTri-mesh, Vertices: 4 Faces: 5\nVertex list:\n"
    "Vertex 0: X:0 Y:0 Z:0\nVertex 1: X:10 Y:0 Z:0\nVertex 2: X:10 Y:10 Z:0\nVertex 3: X:0 Y:10 Z:0\n"
    "Face list:\n"
    "Face 0: A:0 B:1 C:2\n"
    "Face 1: A:0 B:2 C:4\n" // past the last point
    "Face 2: A:-1 B:2 C:3\n"
    "Face 3: A:0 B:2 C:3\n"
    "Face 4: A:0 B:99999999999 C:3\n";

void WriteText(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A 256 x 256 texture whose texel (u, v) is (u + v) & 0xFF.
void WriteTexture(const std::string &path)
{
    IMAGE texture;
    ASSERT_EQ(texture.Create(8, 256, 256), 1);
    for (int v = 0; v < 256; v++)
        for (int u = 0; u < 256; u++)
            texture.SetOffset(u, v)[0] = static_cast<unsigned char>(u + v);
    RGBPALETTE grey;
    grey.SetGrayScale();
    ASSERT_EQ(Grafix.SaveImage(path.c_str(), FT_PCX, &texture, 0, 0, 256, 256, &grey), 1);
}

} // namespace

TEST(CreateDatabase, BuildsOneLitTexturedObjectAtThePosition)
{
    TempDir dir;
    WriteText(dir.File("quad.asc"), MODEL);
    WriteTexture(dir.File("texture.pcx")); // beside the model, not in the current directory

    G3DENGINE engine;
    ASSERT_EQ(engine.CreateDatabase(dir.File("quad.asc").c_str(), 1.0, 2.0, 300.0), 1);
    G3DWORLD *world = engine.world;
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(world->GetNumObjects(), 1);
    ASSERT_EQ(world->numLights, 1);
    ASSERT_EQ(world->GetNumTextures(), 1);

    const G3DLIGHT *light = world->GetLightList()[0];
    EXPECT_DOUBLE_EQ(light->direction.x, 1.0 / std::sqrt(2.0));
    EXPECT_EQ(light->direction.y, 0.0);
    EXPECT_DOUBLE_EQ(light->direction.z, 1.0 / std::sqrt(2.0));

    IMAGE *texture = world->GetTextureList()[0];
    ASSERT_EQ(texture->GetWidth(), 256);
    ASSERT_EQ(texture->GetHeight(), 256);
    EXPECT_EQ(texture->SetOffset(200, 100)[0], (200 + 100) & 0xFF);
    EXPECT_EQ(engine.textures, world->GetTextureList());

    G3DOBJECT *object = world->GetObjectList()[0];
    EXPECT_EQ(object->position.x, 1.0);
    EXPECT_EQ(object->position.z, 300.0);
    EXPECT_EQ(object->GetLightSource(), 0);
    ASSERT_EQ(object->numPoints, 4);
    EXPECT_EQ(object->GetLocal3DList()[2].x, 10.0);
    EXPECT_EQ(object->GetLocal3DList()[2].y, 10.0);
    EXPECT_EQ(object->worldPoints[2].z, 300.0); // placed by SetWorld

    // Only the faces whose corners all name points survive, in file order.
    ASSERT_EQ(object->GetNumMeshes(), 2);
    const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int i = 0; i < 2; i++) {
        const MESH &m = object->GetMeshList()[i];
        EXPECT_EQ(m.a, corners[i][0]);
        EXPECT_EQ(m.b, corners[i][1]);
        EXPECT_EQ(m.c, corners[i][2]);
        EXPECT_EQ(m.flags, 0x2A);
        EXPECT_EQ(m.color, 255);
        EXPECT_EQ(m.texture, 0);
        EXPECT_EQ(m.texU0, 255);
        EXPECT_EQ(m.texV0, 0);
        EXPECT_EQ(m.texU1, 0);
        EXPECT_EQ(m.texV1, 255);
        EXPECT_EQ(m.texU2, 255);
        EXPECT_EQ(m.texV2, 255);
    }
    EXPECT_GE(engine.visibleCapacity, 4);
}

TEST(CreateDatabase, AFailedLoadKeepsTheSceneAndANewOneReplacesIt)
{
    TempDir dir;
    WriteText(dir.File("quad.asc"), MODEL);
    WriteText(dir.File("empty.asc"), "no markers at all");
    G3DENGINE engine;
    EXPECT_EQ(engine.CreateDatabase(dir.File("missing.asc").c_str(), 0, 0, 0), 0);
    EXPECT_EQ(engine.world, nullptr);

    ASSERT_EQ(engine.CreateDatabase(dir.File("quad.asc").c_str(), 0, 0, 100), 1);
    G3DWORLD *first = engine.world;
    EXPECT_EQ(engine.CreateDatabase(dir.File("missing.asc").c_str(), 0, 0, 0), 0);
    EXPECT_EQ(engine.world, first);

    // A file without the markers is an empty model, which replaces the old one.
    ASSERT_EQ(engine.CreateDatabase(dir.File("empty.asc").c_str(), 0, 0, 100), 1);
    ASSERT_NE(engine.world, nullptr);
    EXPECT_EQ(engine.world->GetObjectList()[0]->numPoints, 0);
    EXPECT_EQ(engine.world->GetObjectList()[0]->GetNumMeshes(), 0);
    VSCREEN screen;
    ASSERT_EQ(screen.Create(1, 8, 32, 32), 1);
    screen.Clear(7);
    engine.SetViewData(16, 16, 200);
    engine.ShowView(&screen);
    for (int i = 0; i < 32 * 32; i++)
        ASSERT_EQ(screen.GetBuffer()[i], 7);
}

TEST(DataFiles, FoundInTheCurrentDirectoryThenBesideTheModelThenInTheDataDirectory)
{
    TempDir work, models;
    WriteText(models.File("model.asc"), "x");
    WriteText(models.File("SHADE.TBL"), "beside");
    char path[512];
    std::string cwd = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(work.File("").c_str()), 0);

    EXPECT_EQ(FindDataFile("SHADE.TBL", models.File("model.asc").c_str(), path, sizeof path), 1);
    EXPECT_EQ(std::string(path), models.File("SHADE.TBL"));
    WriteText(work.File("SHADE.TBL"), "here");
    EXPECT_EQ(FindDataFile("SHADE.TBL", models.File("model.asc").c_str(), path, sizeof path), 1);
    EXPECT_STREQ(path, "SHADE.TBL");

    // Nowhere: the bare name, and a result of 0.
    EXPECT_EQ(FindDataFile("NOSUCH.TBL", models.File("model.asc").c_str(), path, sizeof path), 0);
    EXPECT_STREQ(path, "NOSUCH.TBL");
    EXPECT_EQ(FindDataFile("NOSUCH.TBL", "model-without-directory.asc", path, sizeof path), 0);
    EXPECT_EQ(FindDataFile("NOSUCH.TBL", nullptr, path, sizeof path), 0);
    // A place whose name does not fit the buffer is not taken.
    char small[12];
    EXPECT_EQ(FindDataFile("SHADE.TBL", nullptr, small, sizeof small), 1);
    std::remove("SHADE.TBL");
    EXPECT_EQ(FindDataFile("SHADE.TBL", models.File("model.asc").c_str(), small, sizeof small), 0);
    EXPECT_STREQ(small, "SHADE.TBL");

    // The build's data directory, where the build made the demo's files.
    EXPECT_STREQ(GetDataDirectory(), GFX_BINARY_DIR "/assets");
    EXPECT_EQ(FindDataFile("texture.pcx", nullptr, path, sizeof path), 1);
    EXPECT_EQ(std::string(path), std::string(GetDataDirectory()) + "/texture.pcx");
    ASSERT_EQ(chdir(cwd.c_str()), 0);
}
