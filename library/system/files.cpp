#include "system/files.h"

#include "system/errors.h"
#include "system/safefile.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

constinit FILESYSTEM FileSys;

namespace
{

// The files being written, until they are closed or discarded.
std::mutex pendingLock;
std::vector<std::unique_ptr<SAFEFILE>> pending;

std::unique_ptr<SAFEFILE> TakePending(FILE *fp)
{
    std::lock_guard<std::mutex> hold(pendingLock);
    for (auto it = pending.begin(); it != pending.end(); ++it)
        if ((*it)->Stream() == fp) {
            std::unique_ptr<SAFEFILE> file = std::move(*it);
            pending.erase(it);
            return file;
        }
    return nullptr;
}

} // namespace

void FILESYSTEM::MakeMode(int flags, char mode[16])
{
    std::memset(mode, 0, 16);
    int n = 0;
    if (flags & FS_APPEND) {
        mode[n++] = 'a';
        if (flags & FS_UPDATE)
            mode[n++] = '+';
    } else if (flags & FS_WRITE) {
        mode[n++] = 'w';
        if (flags & FS_UPDATE)
            mode[n++] = '+';
    } else if (flags & FS_UPDATE) {
        mode[n++] = 'r';
        mode[n++] = '+';
    } else {
        mode[n++] = 'r';
    }
    if (flags & FS_TEXT)
        mode[n++] = 't';
    if (flags & FS_BINARY)
        mode[n++] = 'b';
}

FILE *FILESYSTEM::Open(const char *name, int flags)
{
    if (!name)
        return nullptr;
    char mode[16];
    MakeMode(flags, mode);
    // The C library here knows no text flag; translation is the identity anyway.
    char *t = std::strchr(mode, 't');
    if (t)
        std::memmove(t, t + 1, std::strlen(t));
    if (mode[0] != 'w' || mode[1] == '+')
        return std::fopen(name, mode);

    auto file = std::make_unique<SAFEFILE>();
    FILE *fp = file->Open(name, !(flags & FS_BINARY));
    if (fp) {
        std::lock_guard<std::mutex> hold(pendingLock);
        pending.push_back(std::move(file));
    }
    return fp;
}

int FILESYSTEM::Close(FILE *fp)
{
    if (!fp)
        return 1;
    int ok;
    if (std::unique_ptr<SAFEFILE> file = TakePending(fp)) {
        ok = file->Commit();
    } else {
        // A stream that met an error earlier is a failed one, even if it closes cleanly.
        bool failed = std::ferror(fp) != 0;
        ok = std::fclose(fp) == 0;
        if (ok && failed) {
            errno = EIO;
            ok = 0;
        }
    }
    if (!ok) {
        int reason = errno;
        ErrorMgr.SetError(ERR_FILE);
        errno = reason;
    }
    return ok;
}

void FILESYSTEM::Discard(FILE *fp)
{
    if (!fp)
        return;
    if (std::unique_ptr<SAFEFILE> file = TakePending(fp))
        file->Abandon();
    else
        std::fclose(fp);
}

int FILESYSTEM::Seek(FILE *fp, long offset, int whence)
{
    if (!fp)
        return -1;
    return std::fseek(fp, offset, whence);
}

int FILESYSTEM::Read(FILE *fp, void *buf, int size)
{
    // A size of 0 asks for one empty element, which the stream reports as none read.
    if (fp && buf && size > 0 && std::fread(buf, static_cast<size_t>(size), 1, fp) == 1)
        return 1;
    ErrorMgr.SetError(ERR_FILE);
    return 0;
}

int FILESYSTEM::Write(FILE *fp, const void *buf, int size)
{
    if (fp && buf && size > 0 && std::fwrite(buf, static_cast<size_t>(size), 1, fp) == 1)
        return 1;
    ErrorMgr.SetError(ERR_FILE);
    return 0;
}

int FILESYSTEM::GetCh(FILE *fp)
{
    if (!fp)
        return EOF;
    return std::fgetc(fp);
}

void FILESYSTEM::PutCh(FILE *fp, short ch)
{
    if (fp)
        std::fputc(static_cast<unsigned char>(ch & 0xFF), fp);
}

int32_t FILESYSTEM::GetPos(FILE *fp)
{
    if (!fp)
        return -1;
    return static_cast<int32_t>(std::ftell(fp));
}

int64_t FILESYSTEM::Size(FILE *fp)
{
    if (!fp)
        return -1;
#if !defined(_WIN32)
    // A file's own length, without the seeks (and the read of its last block the C library
    // makes for a seek to the end); a stream with bytes still to write hands them over first.
    struct stat status;
    const int fd = fileno(fp);
    if (fd >= 0 && std::fflush(fp) == 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        return status.st_size;
#endif
    const long at = std::ftell(fp);
    if (at < 0 || std::fseek(fp, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(fp);
    return std::fseek(fp, at, SEEK_SET) == 0 ? end : -1;
}
