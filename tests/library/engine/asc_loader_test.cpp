// The ASC loader: token forms, marker search, first object only, and files that end early,
// declare more than they hold or carry tokens too long for the buffer.

#include "engine/engine.h"
#include "engine/importer.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

struct Model {
    int result = -1;
    std::vector<POINT3D> points;
    std::vector<MESH> faces;
};

// Through the lists; the reading into compact arrays, which CreateDatabase uses, must give
// the same result, points and corners.
Model LoadFile(const std::string &path)
{
    G3DENGINE engine;
    LINKEDLIST<POINT3D> points;
    LINKEDLIST<MESH> faces;
    Model model;
    model.result = engine.LoadASC(path.c_str(), &points, &faces);
    for (auto *node = points.GetHead(); node; node = node->next)
        model.points.push_back(node->data);
    for (auto *node = faces.GetHead(); node; node = node->next)
        model.faces.push_back(node->data);

    IMPORTEDMODEL compact;
    EXPECT_EQ(engine.LoadASC(path.c_str(), &compact), model.result) << path;
    EXPECT_EQ(compact.points.size(), model.points.size()) << path;
    EXPECT_EQ(compact.corners.size(), 3 * model.faces.size()) << path;
    for (size_t i = 0; i < std::min(compact.points.size(), model.points.size()); i++)
        EXPECT_EQ(std::memcmp(&compact.points[i], &model.points[i], sizeof(POINT3D)), 0) << path << " point " << i;
    for (size_t i = 0; i < std::min(compact.corners.size() / 3, model.faces.size()); i++) {
        const MESH &f = model.faces[i];
        EXPECT_TRUE(compact.corners[3 * i] == f.a && compact.corners[3 * i + 1] == f.b && compact.corners[3 * i + 2] == f.c)
            << path << " face " << i;
    }
    return model;
}

Model LoadText(const std::string &text)
{
    TempDir dir;
    std::string path = dir.File("model.asc");
    std::ofstream(path, std::ios::binary) << text;
    return LoadFile(path);
}

const char BOX[] = "Named object: \"Box\"\r\n"
                   "Tri-mesh, Vertices: 3     Faces: 1\r\n"
                   "Vertex list:\r\n"
                   "Vertex 0:  X: -10.0   Y: -10.0   Z: 0.0\r\n"
                   "Vertex 1:  X:10.0     Y:-10.0    Z:0.0\r\n"
                   "Vertex 2:  X:0.0      Y:10.0     Z:0.0\r\n"
                   "Face list:\r\n"
                   "Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:1\r\n";

void ExpectPoint(const POINT3D &p, double x, double y, double z)
{
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
}

void ExpectFace(const MESH &m, int a, int b, int c)
{
    EXPECT_EQ(m.a, a);
    EXPECT_EQ(m.b, b);
    EXPECT_EQ(m.c, c);
}

} // namespace

TEST(AscLoader, ReadsTheFirstObjectsPointsAndFaces)
{
    Model m = LoadText(BOX);
    EXPECT_EQ(m.result, 1);
    ASSERT_EQ(m.points.size(), 3u);
    ExpectPoint(m.points[0], -10, -10, 0);
    ExpectPoint(m.points[1], 10, -10, 0);
    ExpectPoint(m.points[2], 0, 10, 0);
    ASSERT_EQ(m.faces.size(), 1u);
    ExpectFace(m.faces[0], 0, 1, 2);
}

TEST(AscLoader, TokenForms)
{
    // Values glued to or apart from their labels, texture coordinates and smoothing lines
    // between the markers, corner indices in both spacings.
    Model m = LoadText("Ambient light color: Red=0.3 Green=0.3 Blue=0.3\n"
                       "Named object: \"Thing\"\nTri-mesh, Vertices: 2 Faces: 2\nMapped\nVertex list:\n"
                       "Vertex 0: X:1.5 Y: -2.25 Z:\t3e1 U:0.5 V:0.25\n"
                       "Vertex 1:\tX: 1.5\tY:-7 Z: +4\n"
                       "Face list:\nFace 0: A:12 B:0 C:1 AB:1 BC:0 CA:1\nSmoothing: 1, 2\n"
                       "Material:\"RED\"\nFace 1: A: 1 B:  0 C: 7\n");
    ASSERT_EQ(m.points.size(), 2u);
    ExpectPoint(m.points[0], 1.5, -2.25, 30);
    ExpectPoint(m.points[1], 1.5, -7, 4);
    ASSERT_EQ(m.faces.size(), 2u);
    ExpectFace(m.faces[0], 12, 0, 1); // indices are checked later, when the scene is built
    ExpectFace(m.faces[1], 1, 0, 7);
}

TEST(AscLoader, OnlyTheFirstObjectCounts)
{
    std::string second = "Named object: \"Two\"\nTri-mesh, Vertices: 1 Faces: 1\nVertex list:\n"
                         "Vertex 0: X:9 Y:9 Z:9\nFace list:\nFace 0: A:0 B:0 C:0\n";
    Model m = LoadText(BOX + second);
    EXPECT_EQ(m.points.size(), 3u);
    EXPECT_EQ(m.faces.size(), 1u);
}

TEST(AscLoader, MarkersAreCaseSensitiveWholeTokens)
{
    for (const char *text : {"Tri-mesh, vertices: 3 faces: 1\nVertex list:\nVertex 0: X:1 Y:1 Z:1\n",
                             "Tri-mesh, Vertices:3 Faces:1\nVertex list:\nVertex 0: X:1 Y:1 Z:1\n", ""}) {
        Model m = LoadText(text);
        EXPECT_EQ(m.result, 1) << text;
        EXPECT_TRUE(m.points.empty()) << text;
        EXPECT_TRUE(m.faces.empty()) << text;
    }
    EXPECT_EQ(LoadFile("/nonexistent/model.asc").result, 0);
}

TEST(AscLoader, FilesThatEndEarlyOrPromiseTooMuchGiveWhatTheyHold)
{
    const std::string head = "Named object: \"Box\"\nTri-mesh, Vertices: ";
    const struct {
        std::string text;
        size_t points, faces;
    } cases[] = {
        // More points and faces declared than listed: the faces after the short list count.
        {head + "5 Faces: 4\nVertex list:\nVertex 0: X:1 Y:2 Z:3\nVertex 1: X:4 Y:5 Z:6\n"
                "Face list:\nFace 0: A:0 B:1 C:1\nFace 1: A:1 B:0 C:0\n",
         2, 2},
        {head + "2147483647 Faces: 2147483647\nVertex list:\nVertex 0: X:1 Y:2 Z:3\n"
                "Face list:\nFace 0: A:0 B:0 C:0\n",
         1, 1},
        {head + "99999999999999999999 Faces: 3\nVertex list:\nVertex 0: X:1 Y:2 Z:3\n", 1, 0},
        // The file ends inside a point, inside a face, after a label.
        {head + "3 Faces: 1\nVertex list:\nVertex 0: X:1 Y:2 Z:3\nVertex 1: X:4 Y:5", 1, 0},
        {head + "3 Faces: 1\nVertex list:\nVertex 0: X:1 Y:2 Z:3\nVertex 1: X:4 Y:5 Z:", 1, 0},
        {head + "1 Faces: 2\nVertex list:\nVertex 0: X:1 Y:2 Z:3\nFace list:\nFace 0: A:0 B:0 C:0\n"
                "Face 1: A:0 B:",
         1, 1},
        {head + "1 Faces: 1\nVertex list:\nVertex 0:", 0, 0},
        {head + "1", 0, 0},
        // Negative and missing counts read nothing.
        {head + "-4 Faces: -1\nVertex list:\nVertex 0: X:1 Y:2 Z:3\n", 0, 0},
        {head + "many Faces: 1\nVertex list:\nVertex 0: X:1 Y:2 Z:3\n", 0, 0},
    };
    for (const auto &c : cases) {
        Model m = LoadText(c.text);
        EXPECT_EQ(m.result, 1) << c.text;
        EXPECT_EQ(m.points.size(), c.points) << c.text;
        EXPECT_EQ(m.faces.size(), c.faces) << c.text;
    }
    Model first = LoadText(cases[0].text);
    ExpectPoint(first.points[1], 4, 5, 6);
    ExpectFace(first.faces[1], 1, 0, 0);
}

// Only a regular file is a model: a folder, or a device that never ends, is refused at once.
TEST(AscLoader, FoldersAndDevicesAreNoModels)
{
    for (const char *path : {"/tmp", "/dev/zero", "/dev/null", "/no/such/model.asc"}) {
        errno = 0;
        EXPECT_EQ(LoadFile(path).result, 0) << path;
        EXPECT_NE(errno, 0) << path;
    }
}

TEST(AscLoader, LongTokensAreCutAndStayOneToken)
{
    // A marker hidden at the end of a long token is not a marker; a long value is cut to
    // the buffer and read as far as it goes.
    std::string filler(300, 'x');
    std::string longValue = "X:" + std::string(200, '1');
    Model m = LoadText(filler + "Vertices: " + "\nTri-mesh, Vertices: 1 Faces: 0\nVertex list:\nVertex 0: " +
                       longValue + " Y:2 Z:3\n" + filler + "Face");
    ASSERT_EQ(m.points.size(), 1u);
    EXPECT_DOUBLE_EQ(m.points[0].x, 1.111111111111111e124); // 125 of the 200 digits
    EXPECT_EQ(m.points[0].y, 2.0);

    TempDir dir;
    std::string path = dir.File("tokens.txt");
    std::ofstream(path, std::ios::binary) << std::string(400, 'a') << " b";
    FILE *fp = std::fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    G3DENGINE engine;
    char buffer[G3DENGINE::ASC_TOKEN_SIZE + 16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(engine.ReadToken(fp, buffer), 1);
    EXPECT_EQ(std::string(buffer), std::string(G3DENGINE::ASC_TOKEN_SIZE - 1, 'a'));
    EXPECT_EQ(buffer[G3DENGINE::ASC_TOKEN_SIZE], '#');
    EXPECT_EQ(engine.ReadToken(fp, buffer), 1);
    EXPECT_STREQ(buffer, "b");
    EXPECT_EQ(engine.ReadToken(fp, buffer), -1);
    EXPECT_STREQ(buffer, "b"); // unchanged at the end
    std::fclose(fp);
}

TEST(AscLoader, NumbersReadLikeTheFormattedInput)
{
    TempDir dir;
    std::string path = dir.File("numbers.txt");
    std::ofstream(path, std::ios::binary) << " 42abc -7 99999999999 -99999999999 x 1.5e2";
    FILE *fp = std::fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    G3DENGINE engine;
    int value = 0;
    double number = 0;
    EXPECT_EQ(engine.GetInt(fp, &value), 1);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(engine.GetInt(fp, &value), 0); // "abc" is no number and stays unread
    EXPECT_EQ(engine.GoToToken(fp, "abc"), 0);
    EXPECT_EQ(engine.GetInt(fp, &value), 1);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(engine.GetInt(fp, &value), 1);
    EXPECT_EQ(value, INT32_MAX);
    EXPECT_EQ(engine.GetInt(fp, &value), 1);
    EXPECT_EQ(value, INT32_MIN);
    EXPECT_EQ(engine.GetNumber(fp, &number), 1);
    EXPECT_EQ(number, 0.0); // atof of "x"
    EXPECT_EQ(engine.GetNumber(fp, &number), 1);
    EXPECT_EQ(number, 150.0);
    EXPECT_EQ(engine.GetNumber(fp, &number), -1);
    EXPECT_EQ(engine.GetInt(fp, &value), -1);
    EXPECT_EQ(engine.GoToToken(fp, "abc"), -1);
    std::fclose(fp);
}

TEST(AscLoader, CorpusFilesLoadTheirFirstObjectAsDeclared)
{
    std::filesystem::path corpus = std::filesystem::path(GFX_CORPUS) / "asc";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no ASC corpus at " << corpus;
    int files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(corpus)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".asc" && ext != ".ASC")
            continue;
        // The declared counts of the first object, read independently of the loader.
        std::ifstream in(entry.path(), std::ios::binary);
        std::string word;
        size_t vertices = 0, faces = 0;
        while (in >> word && word != "Vertices:") {
        }
        in >> vertices >> word >> faces;
        ASSERT_EQ(word, "Faces:") << entry.path();
        Model m = LoadFile(entry.path().string());
        EXPECT_EQ(m.result, 1) << entry.path();
        EXPECT_EQ(m.points.size(), vertices) << entry.path();
        EXPECT_EQ(m.faces.size(), faces) << entry.path();
        for (const MESH &f : m.faces) {
            ASSERT_LT(size_t(f.a), vertices) << entry.path();
            ASSERT_LT(size_t(f.b), vertices) << entry.path();
            ASSERT_LT(size_t(f.c), vertices) << entry.path();
        }
        files++;
    }
    EXPECT_GT(files, 10);
}
