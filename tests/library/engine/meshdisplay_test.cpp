// Frame and mesh display: how a triangle's bits and the engine's surface and shade methods
// decide what is drawn, the near-plane cut into a quadrilateral, and the depth order.

#include "engine/engine.h"
#include "graphics/image.h"
#include "render/shadetable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

const unsigned char BACKGROUND = 0xEE;
const unsigned char TEXEL = 77;

// Row r, column c of the test shade table: every (row, colour) pair gives its own index.
unsigned char Shade(int row, int colour)
{
    return static_cast<unsigned char>(row * 40 + colour / 8);
}

MESH Triangle(int a, int b, int c, uint16_t flags, unsigned char colour = 255)
{
    MESH m{};
    m.a = a;
    m.b = b;
    m.c = c;
    m.flags = flags;
    m.color = colour;
    return m;
}

enum TextureKind { NO_TEXTURES, PLAIN_TEXTURE, ROW_TEXTURE };

// A one-object scene whose points are given in camera space (camera and object at the
// origin), drawn into a 64 x 48 screen with the projection centre in its middle.
struct Scene {
    G3DENGINE engine;
    VSCREEN screen;
    SHADETABLE table;

    Scene(const std::vector<POINT3D> &points, const std::vector<MESH> &meshes, TextureKind textures, int zoom)
    {
        EXPECT_EQ(screen.Create(1, 8, 64, 48), 1);
        screen.Clear(BACKGROUND);
        G3DWORLD *world = new G3DWORLD;
        world->CreateObjects(1);
        world->CreateLights(1);
        world->GetLightList()[0]->SetDirection(1, 0, 1);
        if (textures != NO_TEXTURES) {
            world->CreateTextures(1);
            IMAGE *texture = world->GetTextureList()[0];
            EXPECT_EQ(texture->Create(8, 256, 256), 1);
            for (int v = 0; v < 256; v++)
                for (int u = 0; u < 256; u++)
                    texture->GetBuffer()[v * 256 + u] = textures == ROW_TEXTURE ? v : TEXEL;
        }
        G3DOBJECT *object = world->GetObjectList()[0];
        EXPECT_EQ(object->CreatePoints(static_cast<int>(points.size())), 1);
        EXPECT_EQ(object->CreateMeshes(static_cast<int>(meshes.size())), 1);
        for (size_t i = 0; i < points.size(); i++)
            object->GetLocal3DList()[i] = points[i];
        for (size_t i = 0; i < meshes.size(); i++)
            object->GetMeshList()[i] = meshes[i];
        object->SetLightSource(0);
        engine.SetWorld(world);
        engine.SetViewData(32, 24, zoom);
        EXPECT_EQ(table.CreateTable(4, 3), 1);
        for (int row = 0; row < 8; row++)
            for (int c = 0; c < 256; c++)
                table.GetTable()[row * 256 + c] = Shade(row, c);
        engine.SetShadeTable(&table);
    }

    unsigned char At(int x, int y) { return screen.GetBuffer()[y * screen.GetBytesPerRow() + x]; }

    int Changed()
    {
        int n = 0;
        for (int i = 0; i < screen.GetBytesPerRow() * screen.GetHeight(); i++)
            n += screen.GetBuffer()[i] != BACKGROUND;
        return n;
    }
};

// A triangle facing the eye at depth 100, clockwise on the screen: corners (12, 39),
// (32, 9), (52, 39) at zoom 50.
const std::vector<POINT3D> FACING = {{-40, -30, 100}, {0, 30, 100}, {40, -30, 100}};

// Its lighting: the flipped normal (0, 0, 1) against the light (1, 0, 1) / sqrt 2, on a
// table of 8 levels: 2048 x 0.7071 = 1448, row 5.
const int LIT_ROW = 5;

} // namespace

TEST(MeshDisplay, MethodsAndTriangleBitsDecideTheFill)
{
    const int LOADED = MESH_FLIPNORMAL | MESH_GOURAUD | MESH_TEXTURE;
    const struct {
        int flags, surface, shade;
        bool shadeTable;
        int inside; // -1: only the edges are drawn
    } cases[] = {
        {LOADED, 0, 0, true, -1},
        {LOADED, 0, 1, true, -1},
        {LOADED, 0, 2, true, -1},
        {LOADED, 1, 0, true, 255},
        {LOADED, 1, 1, true, Shade(LIT_ROW, 255)},
        {LOADED, 1, 2, true, Shade(LIT_ROW, 255)},
        {LOADED, 2, 0, true, TEXEL},
        {LOADED, 2, 1, true, Shade(LIT_ROW, TEXEL)},
        {LOADED, 2, 2, true, Shade(LIT_ROW, TEXEL)},
        {LOADED, 1, 1, false, 255}, // flat shading without a table: the base colour
        // Surface method 2 leaves the triangle's own bits: solid wins over texture, and a
        // triangle with neither bit is a wireframe.
        {MESH_FLIPNORMAL | MESH_SOLID | MESH_TEXTURE | MESH_FLAT, 2, 2, true, Shade(LIT_ROW, 255)},
        {MESH_FLIPNORMAL | MESH_GOURAUD, 2, 2, true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " surface " << c.surface << " shade "
                                        << c.shade << (c.shadeTable ? "" : " no table"));
        Scene scene(FACING, {Triangle(0, 1, 2, static_cast<uint16_t>(c.flags))}, PLAIN_TEXTURE, 50);
        if (!c.shadeTable)
            scene.engine.SetShadeTable(nullptr);
        scene.engine.SetSurfaceMethod(c.surface);
        scene.engine.SetShadeMethod(c.shade);
        scene.engine.ShowView(&scene.screen);
        if (c.inside < 0) {
            EXPECT_EQ(scene.At(32, 30), BACKGROUND);
            EXPECT_EQ(scene.At(12, 39), 255); // corners and edges in the base colour
            EXPECT_EQ(scene.At(32, 9), 255);
            EXPECT_EQ(scene.At(32, 39), 255);
        } else {
            EXPECT_EQ(scene.At(32, 30), c.inside);
            EXPECT_EQ(scene.At(20, 36), c.inside);
        }
        EXPECT_EQ(scene.At(5, 5), BACKGROUND);
        // The triangle itself keeps its bits.
        EXPECT_EQ(scene.engine.world->GetObjectList()[0]->GetMeshList()[0].flags & ~MESH_VISIBLE, c.flags);
    }
}

TEST(MeshDisplay, ATriangleReachingPastTheNearPlaneBecomesATexturedQuadrilateral)
{
    // A at depth 20, C in the eye's plane, B at depth 20: the cut at z = 10 halves the
    // edges to C, and the clipped polygon A, cut AC, cut BC, B is the screen rectangle
    // x 12 .. 52, y 4 .. 34. The texture shows its row number, so each pixel tells the v
    // it was drawn with: 0 along the A-B edge, 100 at the cuts, halfway to C's 200.
    const std::vector<POINT3D> points = {{-20, -10, 20}, {0, 30, 0}, {20, -10, 20}};
    MESH quad = Triangle(0, 1, 2, MESH_FLIPNORMAL | MESH_TEXTURE);
    quad.texU0 = 10, quad.texV0 = 0;
    quad.texU1 = 20, quad.texV1 = 200;
    quad.texU2 = 30, quad.texV2 = 0;

    Scene textured(points, {quad}, ROW_TEXTURE, 20);
    textured.engine.SetShadeMethod(0);
    textured.engine.ShowView(&textured.screen);
    const struct {
        int x, y;
    } inside[] = {{20, 10}, {14, 30}, {45, 28}, {50, 6}, {32, 20}};
    for (const auto &p : inside) {
        int expected = 100 * (34 - p.y) / 30;
        EXPECT_NEAR(textured.At(p.x, p.y), expected, 5) << p.x << ", " << p.y;
    }
    for (int x = 13; x < 52; x++)
        for (int y = 5; y < 34; y++)
            ASSERT_NE(textured.At(x, y), BACKGROUND) << "hole at " << x << ", " << y;
    for (int x = 0; x < 64; x++) {
        EXPECT_EQ(textured.At(x, 2), BACKGROUND);
        EXPECT_EQ(textured.At(x, 36), BACKGROUND);
    }

    // In wireframe the four sides of the polygon are drawn.
    Scene wire(points, {quad}, ROW_TEXTURE, 20);
    wire.engine.SetSurfaceMethod(0);
    wire.engine.ShowView(&wire.screen);
    EXPECT_EQ(wire.At(12, 20), 255); // A to the cut of AC
    EXPECT_EQ(wire.At(32, 4), 255);  // along the near plane
    EXPECT_EQ(wire.At(52, 20), 255); // the cut of BC to B
    EXPECT_EQ(wire.At(32, 34), 255); // B back to A
    EXPECT_EQ(wire.At(32, 20), BACKGROUND);
    EXPECT_EQ(wire.At(40, 14), BACKGROUND); // no diagonal: the fan is for fills only
}

TEST(MeshDisplay, NothingIsDrawnWithoutAWorldATextureOrAnythingBeyondTheNearPlane)
{
    G3DENGINE empty;
    VSCREEN screen;
    ASSERT_EQ(screen.Create(1, 8, 16, 16), 1);
    screen.Clear(BACKGROUND);
    empty.SetViewData(8, 8, 50);
    empty.ShowView(&screen);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(screen.GetBuffer()[i], BACKGROUND);

    const uint16_t loaded = MESH_FLIPNORMAL | MESH_GOURAUD | MESH_TEXTURE;
    Scene untextured(FACING, {Triangle(0, 1, 2, loaded)}, NO_TEXTURES, 50);
    untextured.engine.ShowView(&untextured.screen);
    EXPECT_EQ(untextured.Changed(), 0);

    // Too near: the whole object lies in front of z = 10, or on it: an object is drawn only
    // when its farthest point lies beyond the near plane.
    for (double z : {9.0, 10.0}) {
        Scene near({{-4, -3, z}, {0, 3, z}, {4, -3, z}}, {Triangle(0, 1, 2, loaded)}, PLAIN_TEXTURE, 50);
        near.engine.ShowView(&near.screen);
        EXPECT_EQ(near.Changed(), 0) << z;
    }
    Scene beyond({{-4, -3, 10.000000000000002}, {0, 3, 10.000000000000002}, {4, -3, 10.000000000000002}},
                 {Triangle(0, 1, 2, loaded)}, PLAIN_TEXTURE, 50);
    beyond.engine.ShowView(&beyond.screen);
    EXPECT_GT(beyond.Changed(), 0);

    // A texture index past the world's textures draws nothing either.
    MESH stray = Triangle(0, 1, 2, loaded);
    stray.texture = 3;
    Scene strayScene(FACING, {stray}, PLAIN_TEXTURE, 50);
    strayScene.engine.ShowView(&strayScene.screen);
    EXPECT_EQ(strayScene.Changed(), 0);
}

TEST(MeshDisplay, NearerTrianglesAreDrawnLast)
{
    // The far, larger triangle comes later in the object, so only the sort puts it under.
    std::vector<POINT3D> points = FACING;
    for (const POINT3D &p : FACING)
        points.push_back({p.x * 3, p.y * 3, 200});
    Scene scene(points,
                {Triangle(0, 1, 2, MESH_FLIPNORMAL | MESH_SOLID, 10),
                 Triangle(3, 4, 5, MESH_FLIPNORMAL | MESH_SOLID, 20)},
                PLAIN_TEXTURE, 50);
    scene.engine.SetShadeMethod(0);
    scene.engine.ShowView(&scene.screen);
    EXPECT_EQ(scene.engine.numVisible, 2);
    EXPECT_EQ(scene.At(32, 30), 10);
    EXPECT_EQ(scene.At(32, 5), 20); // above the near triangle's apex
}

TEST(MeshDisplay, AFrameLeavesTheRowCursorWhereDrawingEachTriangleLeavesIt)
{
    // A frame finds its rows by address; the screen's row cursor must still end where the
    // triangles drawn one by one leave it, lines among them or last.
    std::vector<POINT3D> points = FACING;
    for (const POINT3D &p : FACING)
        points.push_back({p.x * 3, p.y * 3 + 20, 200});
    const uint16_t solid = MESH_FLIPNORMAL | MESH_SOLID, wire = MESH_FLIPNORMAL;
    for (auto [near, far] : {std::pair{solid, solid}, std::pair{wire, solid}, std::pair{solid, wire}}) {
        std::vector<MESH> meshes = {Triangle(0, 1, 2, near, 10), Triangle(3, 4, 5, far, 20)};
        Scene frame(points, meshes, PLAIN_TEXTURE, 50), single(points, meshes, PLAIN_TEXTURE, 50);
        frame.engine.ShowView(&frame.screen);
        single.engine.ShowView(nullptr);
        single.engine.target = &single.screen;
        for (int k = 0; k < single.engine.numVisible; k++)
            single.engine.DisplayMesh(single.engine.visibleList[k].object, single.engine.visibleList[k].mesh);
        ASSERT_EQ(frame.engine.numVisible, 2);
        for (int i = 0; i < 64 * 48; i++)
            ASSERT_EQ(frame.screen.GetBuffer()[i], single.screen.GetBuffer()[i]);
        EXPECT_EQ(frame.screen.GetNextRow(ROW_DOWN) - frame.screen.GetBuffer(),
                  single.screen.GetNextRow(ROW_DOWN) - single.screen.GetBuffer())
            << "near " << near << " far " << far;
    }
}
