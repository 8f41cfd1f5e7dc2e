#include "shapes.h"

#include <cmath>
#include <functional>

namespace
{

const double PI = std::acos(-1.0);

// Turns every face whose normal points against the outward reference direction at its
// centre; for the convex and ring shapes here that decides each face on its own.
void OrientFaces(TriMesh &mesh, const std::function<Vec3(Vec3)> &outward)
{
    for (Face &f : mesh.faces) {
        Vec3 centre = (mesh.points[f[0]] + mesh.points[f[1]] + mesh.points[f[2]]) * (1.0 / 3.0);
        if (Dot(mesh.FaceNormal(f), outward(centre)) < 0.0)
            std::swap(f[1], f[2]);
    }
}

} // namespace

Vec3 RotateX(Vec3 p, double degrees)
{
    double a = degrees * PI / 180.0, c = std::cos(a), s = std::sin(a);
    return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

namespace
{

Vec3 RotateY(Vec3 p, double degrees)
{
    double a = degrees * PI / 180.0, c = std::cos(a), s = std::sin(a);
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

} // namespace

TriMesh MakeCube(double side, int n)
{
    TriMesh mesh;
    double h = side / 2.0;
    // Centre direction and two in-plane axes per face, u x v pointing out.
    const Vec3 faces[6][3] = {
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const auto &face : faces) {
        int base = static_cast<int>(mesh.points.size());
        for (int i = 0; i <= n; i++)
            for (int j = 0; j <= n; j++) {
                double s = -h + side * i / n, t = -h + side * j / n;
                mesh.AddPoint(face[0] * h + face[1] * s + face[2] * t);
            }
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++) {
                int p00 = base + i * (n + 1) + j;
                mesh.AddQuad(p00, p00 + n + 1, p00 + n + 2, p00 + 1);
            }
    }
    OrientFaces(mesh, [](Vec3 c) { return c; });
    return mesh;
}

TriMesh MakeSphere(double radius, int slices, int stacks)
{
    TriMesh mesh;
    int top = mesh.AddPoint({0, radius, 0});
    for (int i = 1; i < stacks; i++) {
        double phi = PI * i / stacks;
        for (int j = 0; j < slices; j++) {
            double theta = 2.0 * PI * j / slices;
            mesh.AddPoint({radius * std::sin(phi) * std::cos(theta), radius * std::cos(phi),
                           radius * std::sin(phi) * std::sin(theta)});
        }
    }
    int bottom = mesh.AddPoint({0, -radius, 0});
    auto ring = [&](int i, int j) { return 1 + (i - 1) * slices + (j % slices); };
    for (int j = 0; j < slices; j++) {
        mesh.AddFace(top, ring(1, j), ring(1, j + 1));
        mesh.AddFace(bottom, ring(stacks - 1, j + 1), ring(stacks - 1, j));
    }
    for (int i = 1; i < stacks - 1; i++)
        for (int j = 0; j < slices; j++)
            mesh.AddQuad(ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), ring(i, j + 1));
    OrientFaces(mesh, [](Vec3 c) { return c; });
    return mesh;
}

TriMesh MakeTorus(double ringRadius, double tubeRadius, int ringSteps, int tubeSteps)
{
    TriMesh mesh;
    for (int i = 0; i < ringSteps; i++) {
        double a = 2.0 * PI * i / ringSteps;
        for (int j = 0; j < tubeSteps; j++) {
            double b = 2.0 * PI * j / tubeSteps;
            double r = ringRadius + tubeRadius * std::cos(b);
            mesh.AddPoint({r * std::cos(a), r * std::sin(a), tubeRadius * std::sin(b)});
        }
    }
    auto at = [&](int i, int j) { return (i % ringSteps) * tubeSteps + (j % tubeSteps); };
    for (int i = 0; i < ringSteps; i++)
        for (int j = 0; j < tubeSteps; j++)
            mesh.AddQuad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    // Out of the tube: away from the nearest point of the ring's centre line.
    OrientFaces(mesh, [ringRadius](Vec3 c) {
        double len = std::sqrt(c.x * c.x + c.y * c.y);
        Vec3 axis = len > 0.0 ? Vec3{c.x / len * ringRadius, c.y / len * ringRadius, 0.0} : Vec3{0, 0, 0};
        return c - axis;
    });
    for (Vec3 &p : mesh.points)
        p = RotateY(RotateX(p, -35.0), 20.0);
    return mesh;
}
