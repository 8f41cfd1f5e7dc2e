#pragma once
// A triangle mesh as the sample-model tools build it, and its 3D Studio ASCII form. A face's
// corners run so that (b - a) x (c - a) points out of the model, which is what the viewer's
// back-face test expects of a model file.

#include <array>
#include <cstdio>
#include <string>
#include <vector>

struct Vec3 {
    double x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline double Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

using Face = std::array<int, 3>;

struct TriMesh {
    std::vector<Vec3> points;
    std::vector<Face> faces;

    int AddPoint(Vec3 p)
    {
        points.push_back(p);
        return static_cast<int>(points.size()) - 1;
    }
    void AddFace(int a, int b, int c) { faces.push_back({a, b, c}); }
    // Two faces a-b-c and a-c-d.
    void AddQuad(int a, int b, int c, int d)
    {
        AddFace(a, b, c);
        AddFace(a, c, d);
    }
    // Appends all of other's points and faces.
    void Append(const TriMesh &other);

    // (b - a) x (c - a) of face f, not normalised.
    Vec3 FaceNormal(const Face &f) const;
    // Merges points whose coordinates agree to within tolerance, so that neighbouring
    // faces share their corners, and drops points no face uses.
    void Weld(double tolerance);
    // Drops faces with two equal corners or (next to) no area.
    void DropDegenerate(double minArea);
    void Reverse();
    // Six times the enclosed volume: positive when a closed mesh faces outwards.
    double SignedVolume6() const;
    // Moves and scales the points so that the bounding box is centred on the origin and its
    // largest side is size long.
    void Normalise(double size);
};

// Writes mesh as a one-object ASCII scene; 0 when the file cannot be written.
int WriteAsc(const TriMesh &mesh, const std::string &objectName, const char *fileName);
void WriteAsc(const TriMesh &mesh, const std::string &objectName, FILE *out);
