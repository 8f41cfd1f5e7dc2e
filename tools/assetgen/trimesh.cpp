#include "trimesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "system/safefile.h"

void TriMesh::Append(const TriMesh &other)
{
    int base = static_cast<int>(points.size());
    points.insert(points.end(), other.points.begin(), other.points.end());
    for (const Face &f : other.faces)
        AddFace(f[0] + base, f[1] + base, f[2] + base);
}

Vec3 TriMesh::FaceNormal(const Face &f) const
{
    return Cross(points[f[1]] - points[f[0]], points[f[2]] - points[f[0]]);
}

void TriMesh::Weld(double tolerance)
{
    // Points are keyed by their coordinates rounded to the tolerance grid; a point that
    // lies near a cell border is also looked up in the neighbouring cells.
    using Key = std::tuple<long long, long long, long long>;
    std::map<Key, std::vector<int>> cells;
    std::vector<Vec3> merged;
    std::vector<int> remap(points.size());
    auto cell = [&](double v) { return static_cast<long long>(std::floor(v / tolerance)); };
    for (size_t i = 0; i < points.size(); i++) {
        const Vec3 &p = points[i];
        long long cx = cell(p.x), cy = cell(p.y), cz = cell(p.z);
        int found = -1;
        for (long long dx = -1; dx <= 1 && found < 0; dx++)
            for (long long dy = -1; dy <= 1 && found < 0; dy++)
                for (long long dz = -1; dz <= 1 && found < 0; dz++) {
                    auto it = cells.find({cx + dx, cy + dy, cz + dz});
                    if (it == cells.end())
                        continue;
                    for (int m : it->second) {
                        Vec3 d = merged[m] - p;
                        if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance &&
                            std::fabs(d.z) <= tolerance) {
                            found = m;
                            break;
                        }
                    }
                }
        if (found < 0) {
            found = static_cast<int>(merged.size());
            merged.push_back(p);
            cells[{cx, cy, cz}].push_back(found);
        }
        remap[i] = found;
    }
    for (Face &f : faces)
        for (int &corner : f)
            corner = remap[corner];

    // Keep only used points, in the order the faces first use them.
    std::vector<int> order(merged.size(), -1);
    std::vector<Vec3> used;
    for (Face &f : faces)
        for (int &corner : f) {
            if (order[corner] < 0) {
                order[corner] = static_cast<int>(used.size());
                used.push_back(merged[corner]);
            }
            corner = order[corner];
        }
    points = std::move(used);
}

void TriMesh::DropDegenerate(double minArea)
{
    std::vector<Face> kept;
    for (const Face &f : faces) {
        if (f[0] == f[1] || f[1] == f[2] || f[2] == f[0])
            continue;
        Vec3 n = FaceNormal(f);
        if (std::sqrt(Dot(n, n)) * 0.5 <= minArea)
            continue;
        kept.push_back(f);
    }
    faces = std::move(kept);
}

void TriMesh::Reverse()
{
    for (Face &f : faces)
        std::swap(f[1], f[2]);
}

double TriMesh::SignedVolume6() const
{
    double sum = 0.0;
    for (const Face &f : faces)
        sum += Dot(points[f[0]], Cross(points[f[1]], points[f[2]]));
    return sum;
}

void TriMesh::Normalise(double size)
{
    if (points.empty())
        return;
    Vec3 lo = points[0], hi = points[0];
    for (const Vec3 &p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    Vec3 centre = (lo + hi) * 0.5;
    double largest = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    double scale = largest > 0.0 ? size / largest : 1.0;
    for (Vec3 &p : points)
        p = (p - centre) * scale;
}

void WriteAsc(const TriMesh &mesh, const std::string &objectName, FILE *out)
{
    std::fprintf(out, "Ambient light color: Red=0.300000 Green=0.300000 Blue=0.300000\n\n");
    std::fprintf(out, "Named object: \"%s\"\n", objectName.c_str());
    std::fprintf(out, "Tri-mesh, Vertices: %zu     Faces: %zu\n", mesh.points.size(), mesh.faces.size());
    std::fprintf(out, "Vertex list:\n");
    for (size_t i = 0; i < mesh.points.size(); i++) {
        const Vec3 &p = mesh.points[i];
        // "+ 0.0" turns a negative zero into a plain one.
        std::fprintf(out, "Vertex %zu:  X:%.6f     Y:%.6f     Z:%.6f\n", i, p.x + 0.0, p.y + 0.0, p.z + 0.0);
    }
    std::fprintf(out, "Face list:\n");
    for (size_t i = 0; i < mesh.faces.size(); i++) {
        const Face &f = mesh.faces[i];
        std::fprintf(out, "Face %zu:    A:%d B:%d C:%d AB:1 BC:1 CA:1\n", i, f[0], f[1], f[2]);
        std::fprintf(out, "Smoothing:  1\n");
    }
}

int WriteAsc(const TriMesh &mesh, const std::string &objectName, const char *fileName)
{
    SAFEFILE file;
    FILE *out = file.Open(fileName);
    if (!out)
        return 0;
    WriteAsc(mesh, objectName, out);
    return file.Commit();
}
