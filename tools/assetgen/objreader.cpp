#include "objreader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace
{

// A corner reference: "7", "7/2", "7//3" or "7/2/3"; negative counts back from the last
// point read so far. Returns the 0-based point index, or -1.
long CornerIndex(const std::string &token, size_t numPoints)
{
    const char *text = token.c_str();
    char *end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (end == text || errno != 0 || (*end != '\0' && *end != '/'))
        return -1;
    long count = static_cast<long>(numPoints);
    if (value > 0 && value <= count)
        return value - 1;
    if (value < 0 && -value <= count)
        return count + value;
    return -1;
}

bool ReadCoordinate(std::istringstream &fields, double *value)
{
    std::string token;
    if (!(fields >> token))
        return false;
    char *end = nullptr;
    *value = std::strtod(token.c_str(), &end);
    return *end == '\0' && std::isfinite(*value);
}

} // namespace

int ReadObj(std::istream &in, TriMesh *mesh, std::string *error)
{
    std::string line;
    long lineNumber = 0;
    auto fail = [&](const std::string &why) {
        *error = "line " + std::to_string(lineNumber) + ": " + why;
        return 0;
    };
    while (std::getline(in, line)) {
        lineNumber++;
        std::istringstream fields(line);
        std::string keyword;
        if (!(fields >> keyword) || keyword[0] == '#')
            continue;
        if (keyword == "v") {
            Vec3 p;
            if (!ReadCoordinate(fields, &p.x) || !ReadCoordinate(fields, &p.y) ||
                !ReadCoordinate(fields, &p.z))
                return fail("a point needs three numbers");
            mesh->AddPoint(p);
        } else if (keyword == "f") {
            std::vector<int> corners;
            std::string token;
            while (fields >> token) {
                long index = CornerIndex(token, mesh->points.size());
                if (index < 0)
                    return fail("corner '" + token + "' names no point read before it");
                corners.push_back(static_cast<int>(index));
            }
            if (corners.size() < 3)
                return fail("a face needs at least three corners");
            for (size_t k = 1; k + 1 < corners.size(); k++)
                mesh->AddFace(corners[0], corners[k], corners[k + 1]);
        }
    }
    if (in.bad())
        return fail("read error");
    return 1;
}
