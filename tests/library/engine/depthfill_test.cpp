// The depth-tested and perspective fills: no pixel of a farther face over a nearer one,
// checked against a per-pixel reference of every face's exact depth (two crossing triangles,
// the teapot), and perspective texels of large faces against the exact projection.

#include "engine/engine.h"
#include "graphics/image.h"
#include "render/depthraster.h"
#include "shapes.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// A screen triangle with its corners' depths and the colour it is drawn in.
struct FACE {
    DepthVertex corners[3];
    unsigned char colour;
};

// 1/z of the face's plane through its corners at pixel (x, y).
double InverseDepthAt(const FACE &f, int x, int y)
{
    const TriVertex &a = f.corners[0].t, &b = f.corners[1].t, &c = f.corners[2].t;
    const double q0 = 1 / f.corners[0].z, q1 = 1 / f.corners[1].z, q2 = 1 / f.corners[2].z;
    const double ex1 = b.x - a.x, ey1 = b.y - a.y, ex2 = c.x - a.x, ey2 = c.y - a.y;
    const double det = ex1 * ey2 - ex2 * ey1;
    if (det == 0)
        return q0;
    const double dx = ((q1 - q0) * ey2 - (q2 - q0) * ey1) / det, dy = ((q2 - q0) * ex1 - (q1 - q0) * ex2) / det;
    return q0 + dx * (x - a.x) + dy * (y - a.y);
}

// For every pixel: the nearest and the next nearest face covering it.
struct REFERENCE {
    struct PIXEL {
        double q[2] = {0, 0};
        int colour[2] = {-1, -1};
    };
    int width, height;
    std::vector<PIXEL> pixels;

    REFERENCE(const std::vector<FACE> &faces, int w, int h) : width(w), height(h), pixels(size_t(w) * h)
    {
        // Which pixels a face covers: the face alone on an empty screen.
        VSCREEN alone;
        EXPECT_EQ(alone.Create(1, 8, w, h), 1);
        alone.Clear(0);
        for (const FACE &f : faces) {
            DrawDepthTriangle(&alone, f.corners, 1, nullptr, 0, 0, nullptr, nullptr, false);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    unsigned char &covered = alone.GetBuffer()[y * alone.GetBytesPerRow() + x];
                    if (!covered)
                        continue;
                    covered = 0;
                    PIXEL &p = pixels[size_t(y) * w + x];
                    const double q = InverseDepthAt(f, x, y);
                    if (q > p.q[0]) {
                        p.q[1] = p.q[0], p.colour[1] = p.colour[0];
                        p.q[0] = q, p.colour[0] = f.colour;
                    } else if (q > p.q[1]) {
                        p.q[1] = q, p.colour[1] = f.colour;
                    }
                }
        }
    }

    // Pixels of the screen that show a face other than the nearest where the nearest is
    // clearly nearer than the next (by more than the depths' fixed-point steps can blur);
    // checked counts the pixels where that was decided.
    int Wrong(VSCREEN &screen, int *checked) const
    {
        int wrong = 0;
        *checked = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const PIXEL &p = pixels[size_t(y) * width + x];
                if (p.colour[0] < 0 || (p.colour[1] >= 0 && p.q[0] - p.q[1] < 1e-3 * p.q[0]))
                    continue;
                ++*checked;
                wrong += screen.GetBuffer()[y * screen.GetBytesPerRow() + x] != p.colour[0];
            }
        return wrong;
    }
};

FACE ScreenFace(int x0, int y0, double z0, int x1, int y1, double z1, int x2, int y2, double z2, unsigned char colour)
{
    FACE f{};
    f.corners[0] = {{x0, y0, 0, 0, 0}, z0};
    f.corners[1] = {{x1, y1, 0, 0, 0}, z1};
    f.corners[2] = {{x2, y2, 0, 0, 0}, z2};
    f.colour = colour;
    return f;
}

} // namespace

TEST(DepthFill, CrossingTrianglesShowTheNearerOneAtEveryPixelInEitherOrder)
{
    // Each triangle is nearer on its own side of the line where they cross.
    const std::vector<FACE> faces = {ScreenFace(2, 4, 20, 60, 10, 200, 8, 44, 20, 1),
                                     ScreenFace(58, 2, 30, 4, 24, 150, 62, 46, 30, 2)};
    REFERENCE reference(faces, 64, 48);
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "second first" : "first first");
        VSCREEN screen;
        ASSERT_EQ(screen.Create(1, 8, 64, 48), 1);
        screen.Clear(0);
        DEPTHBUFFER depth;
        ASSERT_TRUE(depth.Create(64, 48));
        for (int k = 0; k < 2; k++) {
            const FACE &f = faces[reversed ? 1 - k : k];
            DrawDepthTriangle(&screen, f.corners, f.colour, nullptr, 0, 0, nullptr, &depth, false);
        }
        int checked = 0;
        EXPECT_EQ(reference.Wrong(screen, &checked), 0);
        EXPECT_GT(checked, 800);
        // Both show where they are nearer.
        int shown[3] = {0, 0, 0};
        for (int i = 0; i < 64 * 48; i++)
            shown[screen.GetBuffer()[i]]++;
        EXPECT_GT(shown[1], 200);
        EXPECT_GT(shown[2], 200);
    }
}

TEST(DepthFill, TheTeapotShowsItsNearestFaceAtEveryPixel)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string model = dir.File("teapot.asc");
    ASSERT_EQ(WriteAsc(MakeTeapot(6, 340.0), "Teapot", model.c_str()), 1);
    G3DENGINE engine;
    ASSERT_EQ(engine.CreateDatabase(model.c_str(), 0, 0, 500), 1);
    G3DOBJECT *object = engine.world->GetObjectList()[0];
    // Colours 1 .. 250 in turn: neighbouring faces apart.
    for (int m = 0; m < object->GetNumMeshes(); m++)
        object->GetMeshList()[m].color = static_cast<unsigned char>(1 + m % 250);
    const int width = 160, height = 120;
    VSCREEN screen;
    ASSERT_EQ(screen.Create(1, 8, width, height), 1);
    engine.SetViewData(width / 2, height / 2, 200);
    engine.SetShadeMethod(0);
    engine.SetSurfaceMethod(1);
    DEPTHBUFFER depth;
    ASSERT_TRUE(depth.Create(width, height));
    // The handle in front of the body, where the sort draws it wrong.
    for (bool tested : {false, true}) {
        SCOPED_TRACE(tested ? "depth buffer" : "sort");
        engine.SetDepthFill(tested ? &depth : nullptr, false);
        object->SetAngle(0, 0, 0);
        screen.Clear(0);
        engine.MoveObject(0, 0, 0, 0, 30, 45, 0);
        engine.ShowView(&screen);

        std::vector<FACE> faces;
        const POINT2D *projected = object->GetScr2DList();
        const POINT3D *camera = object->GetCamera3DList();
        for (int k = 0; k < engine.numVisible; k++) {
            const MESH *mesh = engine.visibleList[k].mesh;
            ASSERT_GE(mesh->minZ, 10.0);
            const int32_t p[3] = {mesh->a, mesh->b, mesh->c};
            FACE f{};
            for (int c = 0; c < 3; c++)
                f.corners[c] = {{projected[p[c]].x + width / 2, projected[p[c]].y + height / 2, 0, 0, 0},
                                camera[p[c]].z};
            f.colour = mesh->color;
            faces.push_back(f);
        }
        REFERENCE reference(faces, width, height);
        int checked = 0;
        const int wrong = reference.Wrong(screen, &checked);
        EXPECT_GT(checked, 3000);
        if (tested)
            EXPECT_EQ(wrong, 0);
        else
            EXPECT_GT(wrong, 10); // what the reference catches
    }
}

TEST(DepthFill, PerspectiveTexelsOfLargeFacesFollowTheExactProjection)
{
    // Faces whose corners project onto whole pixels, seen from an eye at the origin: a floor
    // 100 wide from 50 to 200 in front of it (one depth along each row), and a wall 80 high
    // seen at an angle, from x -50 at depth 50 to x 50 at depth 200 (the depth changing along
    // every row, so each run of the fill has its own steps).
    const int width = 320, height = 200, cx = 160, cy = 100, zoom = 100;
    auto corner = [&](double x, double y, double z, int u, int v) {
        return DepthVertex{{cx + static_cast<int>(zoom * x / z), cy + static_cast<int>(zoom * y / z), u, v, 0}, z};
    };
    struct POINT {
        double z, u, v;
    };
    struct CASE {
        const char *name;
        DepthVertex a, b, c, d; // the quad's corners in order round it
        POINT (*seen)(int x, int y); // the face's point at a pixel and its texel
    };
    const CASE cases[] = {
        {"floor", corner(-50, 20, 50, 0, 255), corner(50, 20, 50, 255, 255), corner(50, 20, 200, 255, 0),
         corner(-50, 20, 200, 0, 0),
         [](int x, int y) {
             const double z = 20.0 * zoom / (y - cy);
             return POINT{z, (((x - cx) * z / zoom) + 50) / 100 * 255, (200 - z) / 150 * 255};
         }},
        {"wall", corner(-50, -40, 50, 0, 0), corner(50, -40, 200, 255, 0), corner(50, 40, 200, 255, 255),
         corner(-50, 40, 50, 0, 255),
         [](int x, int y) {
             // The wall's points have z = 125 + 1.5 x; the pixel's ray x = (x - cx) z / zoom.
             const double z = 125 / (1 - 1.5 * (x - cx) / zoom);
             return POINT{z, ((x - cx) * z / zoom + 50) / 100 * 255, ((y - cy) * z / zoom + 40) / 80 * 255};
         }},
    };
    // Cells of 16 x 16 texels, each of its own index.
    IMAGE texture;
    ASSERT_EQ(texture.Create(8, 256, 256), 1);
    for (int v = 0; v < 256; v++)
        for (int u = 0; u < 256; u++)
            texture.GetBuffer()[v * 256 + u] = static_cast<unsigned char>((v >> 4) * 16 + (u >> 4));

    for (const CASE &c : cases)
        for (bool tested : {false, true})
            for (bool perspective : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (tested ? " depth-tested" : "") +
                             (perspective ? " perspective" : " affine"));
                VSCREEN screen;
                ASSERT_EQ(screen.Create(1, 8, width, height), 1);
                screen.Clear(0);
                DEPTHBUFFER depth;
                ASSERT_TRUE(depth.Create(width, height));
                const DepthVertex halves[2][3] = {{c.a, c.b, c.c}, {c.a, c.c, c.d}};
                for (const auto &half : halves)
                    DrawDepthTriangle(&screen, half, 0, &texture, 0, TRI_TEXTURE, nullptr, tested ? &depth : nullptr,
                                      perspective);
                int checked = 0, wrong = 0;
                for (int y = 1; y < height - 1; y++)
                    for (int x = 1; x < width - 1; x += 2) {
                        // The cell seen at a pixel, -1 off the face.
                        auto cell = [&](int px, int py) {
                            const POINT p = c.seen(px, py);
                            if (!(p.z >= 50 && p.z <= 200 && p.u >= 0 && p.u <= 255 && p.v >= 0 && p.v <= 255))
                                return -1;
                            return (static_cast<int>(p.v) >> 4) * 16 + (static_cast<int>(p.u) >> 4);
                        };
                        // Pixels whose neighbours see the same cell: away from the face's edges
                        // (the covered pixels follow the corners' whole-pixel positions) and from
                        // where the exact runs' ends, linear between, decide the cell.
                        const int want = cell(x, y);
                        if (want < 0 || cell(x - 1, y - 1) != want || cell(x + 1, y - 1) != want ||
                            cell(x - 1, y + 1) != want || cell(x + 1, y + 1) != want)
                            continue;
                        const POINT p = c.seen(x, y);
                        // Away from the cells' borders, where a texel's rounding decides.
                        const double fu = std::fmod(p.u, 16), fv = std::fmod(p.v, 16);
                        if (fu < 1.5 || fu > 14.5 || fv < 1.5 || fv > 14.5)
                            continue;
                        checked++;
                        wrong += screen.GetBuffer()[y * width + x] != want;
                    }
                EXPECT_GT(checked, 300);
                if (perspective)
                    EXPECT_EQ(wrong, 0);
                else
                    EXPECT_GT(wrong, checked / 4); // the linear mapping bends
            }
}
