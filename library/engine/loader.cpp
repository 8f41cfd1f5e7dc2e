// The 3D Studio ASCII loader: a token scanner that searches forward for the marker words of
// the first object and picks up the values after them. It reads only what the file holds:
// a file that ends early or declares more than it lists gives the points and faces found.

#include "engine/engine.h"
#include "engine/importer.h"
#include "system/files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace
{

bool IsBlank(int c)
{
    return c != EOF && std::isspace(static_cast<unsigned char>(c));
}

// A corner index written after its label ("A:12"); out-of-range values are held at the
// int limits, where the range check of the loader drops them.
int ParseIndex(const char *text)
{
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

int G3DENGINE::ReadToken(FILE *fp, char *buffer)
{
    int c;
    do
        c = std::getc(fp);
    while (IsBlank(c));
    if (c == EOF)
        return EOF;
    // A token too long for the buffer is cut; the rest of it is skipped, not taken for the
    // next token.
    int n = 0;
    for (; c != EOF && !IsBlank(c); c = std::getc(fp))
        if (n < ASC_TOKEN_SIZE - 1)
            buffer[n++] = static_cast<char>(c);
    buffer[n] = '\0';
    if (c != EOF)
        std::ungetc(c, fp);
    return 1;
}

int G3DENGINE::GoToToken(FILE *fp, const char *token)
{
    char buffer[ASC_TOKEN_SIZE];
    while (ReadToken(fp, buffer) == 1)
        if (std::strcmp(buffer, token) == 0)
            return 0;
    return -1;
}

int G3DENGINE::GetNumber(FILE *fp, double *value)
{
    char buffer[ASC_TOKEN_SIZE];
    int result = ReadToken(fp, buffer);
    if (result == 1)
        *value = std::atof(buffer);
    return result;
}

int G3DENGINE::GetInt(FILE *fp, int *value)
{
    // What "%d" reads, with a value beyond the int range held at its limit.
    int c;
    do
        c = std::getc(fp);
    while (IsBlank(c));
    if (c == EOF)
        return EOF;
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::getc(fp);
    }
    if (!std::isdigit(c)) {
        if (c != EOF)
            std::ungetc(c, fp);
        return 0;
    }
    long long magnitude = 0;
    for (; c != EOF && std::isdigit(c); c = std::getc(fp))
        if (magnitude <= INT_MAX)
            magnitude = magnitude * 10 + (c - '0');
    if (c != EOF)
        std::ungetc(c, fp);
    long long result = negative ? -magnitude : magnitude;
    *value = result > INT_MAX ? INT_MAX : result < INT_MIN ? INT_MIN : static_cast<int>(result);
    return 1;
}

template <class Sink> int G3DENGINE::ScanASC(const char *name, Sink &sink)
{
    FILE *fp = FileSys.Open(name, FS_BINARY);
    if (!fp)
        return 0;
    // A model is a regular file: a folder or a device (/dev/zero, which never ends) is none.
    struct stat st {
    };
    if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) {
        FileSys.Close(fp);
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return 0;
    }
    if (GoToToken(fp, "Vertices:") == 0) {
        int numVertices = 0, numFaces = 0;
        GetInt(fp, &numVertices);
        GoToToken(fp, "Faces:");
        GetInt(fp, &numFaces);
        // Room for what the file declares, as far as its size can hold it: every point and
        // every face takes more than 16 bytes of text.
        const long long most = static_cast<long long>(st.st_size) / 16;
        sink.Expect(static_cast<int>(std::clamp<long long>(numVertices, 0, most)),
                    static_cast<int>(std::clamp<long long>(numFaces, 0, most)));
        GoToToken(fp, "Vertex");
        GoToToken(fp, "list:");

        char label[16];
        char token[ASC_TOKEN_SIZE];
        for (int i = 0; i < numVertices; i++) {
            // A list shorter than declared: go back to where the last point ended, so that
            // the face list after it is still found.
            int32_t mark = FileSys.GetPos(fp);
            std::snprintf(label, sizeof label, "%d:", i);
            if (GoToToken(fp, "Vertex") != 0 || GoToToken(fp, label) != 0) {
                if (mark >= 0)
                    FileSys.Seek(fp, mark, SEEK_SET);
                break;
            }
            double xyz[3];
            bool complete = true;
            for (double &value : xyz) {
                if (ReadToken(fp, token) != 1) {
                    complete = false;
                    break;
                }
                // "X:-10.5" carries its value; a bare label "X:" has it in the next token.
                if (std::strlen(token) > 2)
                    value = std::atof(token + 2);
                else if (GetNumber(fp, &value) != 1)
                    complete = false;
            }
            if (!complete || !sink.AddPoint(POINT3D{xyz[0], xyz[1], xyz[2]}))
                break;
        }

        GoToToken(fp, "Face");
        GoToToken(fp, "list:");
        for (int i = 0; i < numFaces; i++) {
            std::snprintf(label, sizeof label, "%d:", i);
            if (GoToToken(fp, "Face") != 0 || GoToToken(fp, label) != 0)
                break;
            int corners[3];
            bool complete = true;
            for (int &corner : corners) {
                if (ReadToken(fp, token) != 1) {
                    complete = false;
                    break;
                }
                // "A:12"; the spaced form "A: 12" has the index in the next token.
                if (std::strlen(token) > 2)
                    corner = ParseIndex(token + 2);
                else if (ReadToken(fp, token) == 1)
                    corner = ParseIndex(token);
                else
                    complete = false;
            }
            if (!complete || !sink.AddFace(corners))
                break;
        }
    }
    FileSys.Close(fp);
    return 1;
}

namespace
{

// Where ScanASC puts what it reads: the loader's two lists, or the compact arrays of a
// loaded model.
struct LISTSINK {
    LINKEDLIST<POINT3D> *points;
    LINKEDLIST<MESH> *meshes;

    void Expect(int, int) {}
    bool AddPoint(const POINT3D &p) { return points->AddObject(p); }
    bool AddFace(const int corners[3])
    {
        MESH mesh{};
        mesh.a = corners[0];
        mesh.b = corners[1];
        mesh.c = corners[2];
        return meshes->AddObject(mesh);
    }
};

struct MODELSINK {
    IMPORTEDMODEL *model;

    void Expect(int numPoints, int numFaces)
    {
        try {
            model->points.reserve(static_cast<size_t>(numPoints));
            model->corners.reserve(3 * static_cast<size_t>(numFaces));
        } catch (const std::bad_alloc &) {
            // The arrays grow as the file is read instead, as far as memory allows.
        }
    }
    bool AddPoint(const POINT3D &p)
    {
        try {
            model->points.push_back(p);
        } catch (const std::bad_alloc &) {
            return false;
        }
        return true;
    }
    bool AddFace(const int corners[3])
    {
        try {
            model->corners.insert(model->corners.end(), corners, corners + 3);
        } catch (const std::bad_alloc &) {
            return false;
        }
        return true;
    }
};

} // namespace

int G3DENGINE::LoadASC(const char *name, LINKEDLIST<POINT3D> *points, LINKEDLIST<MESH> *meshes)
{
    LISTSINK sink{points, meshes};
    return ScanASC(name, sink);
}

int G3DENGINE::LoadASC(const char *name, IMPORTEDMODEL *model)
{
    MODELSINK sink{model};
    return ScanASC(name, sink);
}
