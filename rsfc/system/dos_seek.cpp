#include "system/dos_seek.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int _dos_seek(int handle, uint32_t offset)
{
    return lseek(handle, off_t(offset), SEEK_SET) == off_t(offset) ? 1 : 0;
}

uint32_t _dos_fsize(int handle)
{
    struct stat st;
    if (fstat(handle, &st) != 0 || st.st_size < 0)
        return 0;
    return st.st_size > off_t(UINT32_MAX) ? UINT32_MAX : uint32_t(st.st_size);
}

uint32_t _DOS_FTELL(int handle)
{
    off_t pos = lseek(handle, 0, SEEK_CUR);
    return pos < 0 ? 0 : pos > off_t(UINT32_MAX) ? UINT32_MAX : uint32_t(pos);
}

static bool Exists(const std::string &path)
{
    struct stat st;
#ifdef _WIN32
    return stat(path.c_str(), &st) == 0; // no symbolic links to tell apart
#else
    return lstat(path.c_str(), &st) == 0;
#endif
}

// The entry of `dir` equal to `want` ignoring case; the first in byte order when several are.
static bool FindIgnoringCase(const std::string &dir, const std::string &want, std::string &found)
{
    DIR *d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return false;
    std::vector<std::string> hits;
    while (dirent *e = readdir(d))
        if (strcasecmp(e->d_name, want.c_str()) == 0)
            hits.emplace_back(e->d_name);
    closedir(d);
    if (hits.empty())
        return false;
    found = *std::min_element(hits.begin(), hits.end());
    return true;
}

static std::string Resolve(const std::string &dir, const std::string &component)
{
    if (component == "." || component == "..")
        return component;
    if (Exists(dir + component))
        return component;
    std::string found;
    if (FindIgnoringCase(dir, component, found))
        return found;
    // "NAME." is "NAME" to DOS; a dot anywhere else belongs to the name.
    if (component.size() > 1 && component.back() == '.' && component.find('.') == component.size() - 1) {
        std::string bare = component.substr(0, component.size() - 1);
        if (Exists(dir + bare))
            return bare;
        if (FindIgnoringCase(dir, bare, found))
            return found;
    }
    return component;
}

std::string HostFileName(const char *name)
{
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    int saved = errno;
    if (path.empty() || Exists(path))
        return path;

    std::string out;
    size_t pos = 0;
    if (path[0] == '/') {
        out = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        std::string component = path.substr(pos, slash - pos);
        if (!component.empty())
            out += Resolve(out, component);
        if (slash < path.size())
            out += '/';
        pos = slash + 1;
    }
    errno = saved;
    return out;
}

uint32_t ReadHandle(int handle, void *buffer, uint32_t size)
{
    auto *p = static_cast<char *>(buffer);
    uint32_t done = 0;
    while (done < size) {
        ssize_t n = read(handle, p + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += uint32_t(n);
    }
    return done;
}

uint32_t WriteHandle(int handle, const void *buffer, uint32_t size)
{
    auto *p = static_cast<const char *>(buffer);
    uint32_t done = 0;
    while (done < size) {
        ssize_t n = write(handle, p + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        if (n == 0) {
            errno = ENOSPC;
            break;
        }
        done += uint32_t(n);
    }
    return done;
}

#ifdef _WIN32
#include <io.h>
#include <windows.h>

int MakeTempFile(std::string &pattern)
{
    for (int tries = 0; tries < 100; tries++) {
        std::string name = pattern;
        if (_mktemp_s(name.data(), name.size() + 1) != 0)
            return -1;
        int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_BINARY, 0666);
        if (fd >= 0 || errno != EEXIST) {
            pattern = name;
            return fd;
        }
    }
    return -1;
}

void SetFileMode(int, unsigned) {}

int SyncHandle(int handle)
{
    return _commit(handle);
}

int RenameOver(const char *from, const char *to)
{
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = EACCES;
    return -1;
}
#else
int MakeTempFile(std::string &pattern)
{
    return mkstemp(pattern.data());
}

void SetFileMode(int handle, unsigned mode)
{
    fchmod(handle, mode_t(mode));
}

int SyncHandle(int handle)
{
    return fsync(handle);
}

int RenameOver(const char *from, const char *to)
{
    return rename(from, to);
}
#endif
