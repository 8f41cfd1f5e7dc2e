// CheckModelFile: the model loaded as CreateDatabase loads it; for a 3D Studio ASCII file
// that gives no triangles, the loader's walk through it once more, with line numbers.

#include "engine/modelcheck.h"

#include "engine/engine.h"
#include "engine/importer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace
{

// Tokens separated by white space, each with the line it starts on.
class TOKENS
{
public:
    explicit TOKENS(FILE *fp) : fp_(fp) {}

    bool Next(std::string &token)
    {
        int c;
        while ((c = std::getc(fp_)) != EOF && Blank(c))
            if (c == '\n')
                ++line_;
        if (c == EOF)
            return false;
        tokenLine = line_;
        token.clear();
        for (; c != EOF && !Blank(c); c = std::getc(fp_))
            if (token.size() < 127)
                token += char(c);
        if (c != EOF)
            std::ungetc(c, fp_);
        return true;
    }
    // Reads up to and including the token; false at the end of the file.
    bool Find(const char *word)
    {
        std::string token;
        while (Next(token))
            if (token == word)
                return true;
        return false;
    }
    int tokenLine = 0; // line of the last token read

private:
    static bool Blank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    FILE *fp_;
    int line_ = 1;
};

bool Number(const std::string &text, long *value)
{
    char *end = nullptr;
    *value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0';
}

// Where the loader's walk stops giving faces, for a file that gave none.
void WhereFacesStop(FILE *fp, long numPoints, char *reason, int size)
{
    TOKENS t(fp);
    std::string token;
    if (!t.Find("Vertices:")) {
        std::snprintf(reason, size, "holds no triangles: no 3D Studio ASCII object in it (no \"Vertices:\")");
        return;
    }
    int objectLine = t.tokenLine;
    long numFaces = 0;
    if (!t.Find("Faces:") || !t.Next(token) || !Number(token, &numFaces)) {
        std::snprintf(reason, size, "holds no triangles: line %d: \"Vertices:\" without \"Faces:\" and a count",
                      objectLine);
        return;
    }
    if (numFaces <= 0) {
        std::snprintf(reason, size, "holds no triangles: line %d: the object has %ld faces", t.tokenLine,
                      numFaces);
        return;
    }
    int countLine = t.tokenLine;
    if (!t.Find("Face") || !t.Find("list:")) {
        std::snprintf(reason, size, "holds no triangles: no \"Face list:\" after line %d", countLine);
        return;
    }
    int listLine = t.tokenLine;
    if (!t.Find("Face") || !t.Find("0:")) {
        std::snprintf(reason, size, "holds no triangles: line %d: no \"Face 0:\" after the face list",
                      listLine);
        return;
    }
    int faceLine = t.tokenLine;
    long corners[3];
    for (long &corner : corners) {
        if (!t.Next(token)) {
            std::snprintf(reason, size, "holds no triangles: line %d: face 0 ends with the file", faceLine);
            return;
        }
        std::string value = token.size() > 2 ? token.substr(2) : (t.Next(token) ? token : "");
        if (!Number(value, &corner)) {
            std::snprintf(reason, size, "holds no triangles: line %d: face 0 has no corner number in '%s'",
                          t.tokenLine, token.c_str());
            return;
        }
        if (corner < 0 || corner >= numPoints) {
            std::snprintf(reason, size, "holds no triangles: line %d: face 0 names point %ld of %ld points",
                          t.tokenLine, corner, numPoints);
            return;
        }
    }
    std::snprintf(reason, size, "holds no triangles: no face from line %d on names points the file has",
                  faceLine);
}

} // namespace

int CheckModelFile(const char *name, char *reason, int size)
{
    if (size > 0)
        reason[0] = '\0';
    struct stat info;
    if (stat(name, &info) != 0) {
        std::snprintf(reason, size, "%s", std::strerror(errno));
        return 0;
    }
    if (S_ISDIR(info.st_mode)) {
        std::snprintf(reason, size, "is a directory");
        return 0;
    }
    FILE *fp = std::fopen(name, "rb");
    if (!fp) {
        std::snprintf(reason, size, "%s", std::strerror(errno));
        return 0;
    }
    std::fclose(fp);

    G3DENGINE engine;
    IMPORTEDMODEL model;
    if (!engine.LoadModel(name, &model)) {
        std::snprintf(reason, size, "%s", *ModelLoadReason() ? ModelLoadReason() : "cannot be read");
        return 0;
    }
    // As CreateDatabase counts them: faces whose corners are all among the points read.
    long numPoints = static_cast<long>(model.points.size());
    int triangles = 0;
    for (size_t f = 0; f + 2 < model.corners.size(); f += 3) {
        const int32_t *m = &model.corners[f];
        if (m[0] >= 0 && m[0] < numPoints && m[1] >= 0 && m[1] < numPoints && m[2] >= 0 && m[2] < numPoints)
            ++triangles;
    }
    if (triangles > 0)
        return triangles;
    if (!IsAscName(name))
        std::snprintf(reason, size, "holds no triangles");
    else if ((fp = std::fopen(name, "rb"))) {
        WhereFacesStop(fp, numPoints, reason, size);
        std::fclose(fp);
    }
    return 0;
}
