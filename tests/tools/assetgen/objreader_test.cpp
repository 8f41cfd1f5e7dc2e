// Reading OBJ models: the forms of corner references, polygons, and the errors reported.

#include "objreader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

struct Read {
    int ok;
    TriMesh mesh;
    std::string error;
};

Read ReadText(const std::string &text)
{
    std::istringstream in(text);
    Read r;
    r.ok = ReadObj(in, &r.mesh, &r.error);
    return r;
}

} // namespace

TEST(ObjReader, PolygonsBecomeFansAndCornerFormsAgree)
{
    Read r = ReadText("# a pentagon and a triangle\r\n"
                      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0.5 2 0\nv 0 1 0\n"
                      "vt 0 0\nvn 0 0 1\ng part\nusemtl red\ns 1\n"
                      "f 1/1/1 2//1 3/1 4 5\n"
                      "f -3 -2 -1\n");
    ASSERT_EQ(r.ok, 1) << r.error;
    ASSERT_EQ(r.mesh.points.size(), 5u);
    ASSERT_EQ(r.mesh.faces.size(), 4u);
    EXPECT_EQ(r.mesh.faces[0], (Face{0, 1, 2}));
    EXPECT_EQ(r.mesh.faces[1], (Face{0, 2, 3}));
    EXPECT_EQ(r.mesh.faces[2], (Face{0, 3, 4}));
    EXPECT_EQ(r.mesh.faces[3], (Face{2, 3, 4}));
    EXPECT_DOUBLE_EQ(r.mesh.points[3].y, 2.0);
}

TEST(ObjReader, BadLinesAreReportedWithTheirNumber)
{
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "line 3: corner '3' names no point read before it"},
        {"v 0 0 0\nf 0 1 1\n", "line 2: corner '0' names no point read before it"},
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf -4 1 2\n", "line 4: corner '-4' names no point read before it"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3: a face needs at least three corners"},
        {"v 0 0\n", "line 1: a point needs three numbers"},
        {"v 0 zero 0\n", "line 1: a point needs three numbers"},
        {"v 0 0 nan\n", "line 1: a point needs three numbers"},
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1x 2 3\n", "line 4: corner '1x' names no point read before it"},
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf 99999999999999999999 2 3\n",
         "line 4: corner '99999999999999999999' names no point read before it"},
    };
    for (const auto &c : cases) {
        Read r = ReadText(c.text);
        EXPECT_EQ(r.ok, 0) << c.text;
        EXPECT_EQ(r.error, c.error);
    }
}
