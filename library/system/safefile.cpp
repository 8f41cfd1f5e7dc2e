#include "system/safefile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace
{

#ifdef _WIN32
constexpr int OPEN_FLAGS = O_BINARY;
// Either slash separates folders there.
constexpr const char *SEPARATORS = "/\\";
#else
constexpr int OPEN_FLAGS = O_CLOEXEC;
constexpr const char *SEPARATORS = "/";
#endif

#ifdef __GLIBC__
// The stream writes through these, so that the reason of the first failed write is the one
// Commit reports, however long before the commit it happened.
ssize_t SinkWrite(void *cookie, const char *buf, size_t size)
{
    auto *sink = static_cast<SAFEFILE::SINK *>(cookie);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(sink->fd, buf + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (!sink->error)
                sink->error = n < 0 ? errno : ENOSPC;
            errno = sink->error;
            return done > 0 ? ssize_t(done) : -1;
        }
        done += size_t(n);
    }
    return ssize_t(done);
}

int SinkSeek(void *cookie, off64_t *offset, int whence)
{
    off_t at = ::lseek(static_cast<SAFEFILE::SINK *>(cookie)->fd, off_t(*offset), whence);
    if (at < 0)
        return -1;
    *offset = at;
    return 0;
}

int SinkClose(void *cookie)
{
    auto *sink = static_cast<SAFEFILE::SINK *>(cookie);
    int result = ::close(sink->fd);
    if (result != 0 && !sink->error)
        sink->error = errno;
    return result;
}
#endif

FILE *StreamOn(SAFEFILE::SINK *sink, bool text)
{
#ifdef __GLIBC__
    (void)text;
    return fopencookie(sink, "w", cookie_io_functions_t{nullptr, SinkWrite, SinkSeek, SinkClose});
#else
    return fdopen(sink->fd, text ? "w" : "wb");
#endif
}

// A name for a temporary that no other writer, in this process or another, chooses.
std::string UniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char text[64];
    std::snprintf(text, sizeof text, ".%lx-%x-%llx.tmp", static_cast<unsigned long>(getpid()),
                  counter.fetch_add(1), now & 0xFFFFFFull);
    return text;
}

// The file a path names: a symbolic link is followed, so that the file it points at is
// replaced and the link stays a link.
std::string Resolved(const char *path)
{
#ifndef _WIN32
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (realpath(path, real))
            return real;
    }
#endif
    return path;
}

void Remove(const std::string &path)
{
    int kept = errno;
    ::unlink(path.c_str());
    errno = kept;
}

int Replace(const std::string &from, const std::string &to)
{
#ifdef _WIN32
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return -1;
#else
    return std::rename(from.c_str(), to.c_str());
#endif
}

int Sync(int fd)
{
#ifdef _WIN32
    return _commit(fd);
#else
    return fsync(fd);
#endif
}

} // namespace

SAFEFILE::~SAFEFILE()
{
    Abandon();
}

FILE *SAFEFILE::Open(const char *name, bool text)
{
    Abandon();
    if (!name || !*name) {
        errno = ENOENT;
        return nullptr;
    }
    std::string path = Resolved(name);
    struct stat st;
    bool exists = stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }

    int fd = -1;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe cannot be replaced; it is written as it is.
        fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | OPEN_FLAGS);
    } else {
        // A file that may not be written may not be replaced either.
        if (exists && access(path.c_str(), W_OK) != 0)
            return nullptr;
        size_t slash = path.find_last_of(SEPARATORS);
        std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        // Short enough to stay a valid name beside any valid target name.
        std::string base = path.substr(folder.size()).substr(0, 200);
        for (int attempt = 0; attempt < 100 && fd < 0; attempt++) {
            temp = folder + "." + base + UniqueSuffix();
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | OPEN_FLAGS, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0) {
            temp.clear();
            return nullptr;
        }
#ifndef _WIN32
        // The replacement keeps the owner and the permissions of the file it replaces.
        if (exists) {
            if (fchown(fd, st.st_uid, st.st_gid) != 0) {
                // Only the owner's own files can be given away; the file stays the writer's.
            }
            fchmod(fd, st.st_mode & 07777);
        }
#endif
    }
    if (fd < 0)
        return nullptr;

    sink = SINK{fd, 0};
    stream = StreamOn(&sink, text);
    if (!stream) {
        int error = errno;
        ::close(fd);
        if (!temp.empty())
            Remove(temp);
        temp.clear();
        sink = SINK{};
        errno = error;
        return nullptr;
    }
    target = path;
    return stream;
}

int SAFEFILE::Commit()
{
    if (!stream) {
        errno = EBADF;
        return 0;
    }
    FILE *fp = stream;
    stream = nullptr;
    int error = 0;
    if (std::fflush(fp) != 0 || std::ferror(fp))
        error = sink.error ? sink.error : errno ? errno : EIO;
    // The data must be on the disk before the name points at it.
    if (!error && !temp.empty() && Sync(sink.fd) != 0)
        error = errno;
    if (std::fclose(fp) != 0 && !error)
        error = sink.error ? sink.error : errno;
    if (!error && !temp.empty() && Replace(temp, target) != 0)
        error = errno;
    if (error && !temp.empty())
        Remove(temp);
    temp.clear();
    target.clear();
    sink = SINK{};
    if (error) {
        errno = error;
        return 0;
    }
    return 1;
}

void SAFEFILE::Abandon()
{
    if (!stream)
        return;
    int kept = errno;
    std::fclose(stream);
    stream = nullptr;
    if (!temp.empty())
        Remove(temp);
    temp.clear();
    target.clear();
    sink = SINK{};
    errno = kept;
}

int SAFEFILE::WriteFile(const char *target, const void *data, size_t size)
{
    SAFEFILE file;
    FILE *fp = file.Open(target);
    if (!fp)
        return 0;
    if (size > 0)
        std::fwrite(data, size, 1, fp);
    // A short write leaves the stream's error set, which fails the commit with its reason.
    return file.Commit();
}
