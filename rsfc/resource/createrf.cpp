// Opening, creating and writing the resource file.
#include "resource/resource.h"

#include "system/dos_seek.h"
#include "system/error.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The count, the data end and the directory of an existing file.
struct Layout {
    uint32_t fileSize = 0;
    uint32_t count = 0;
    uint32_t dataEnd = 0;
    std::vector<DirEntry> directory;
};

std::string Printed(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char *format, ...)
{
    char text[256];
    va_list list;
    va_start(list, format);
    std::vsnprintf(text, sizeof text, format, list);
    va_end(list);
    return text;
}

// Reads the count from the file's last 4 bytes and the directory before it. Returns why
// they cannot be a resource file's, or nothing when they hold together. Throws
// std::bad_alloc when the directory cannot be held.
std::string LoadDirectory(int handle, Layout &out)
{
    out.fileSize = _dos_fsize(handle);
    if (out.fileSize < 4)
        return Printed("not a resource file: %" PRIu32 " bytes, too few to end in an entry count",
                       out.fileSize);
    uint32_t stored = 0;
    if (!_dos_seek(handle, out.fileSize - 4) || ReadHandle(handle, &stored, 4) != 4)
        return Printed("unreadable: %s", std::strerror(errno));
    uint64_t bytes = uint64_t(stored) * sizeof(DirEntry);
    if (bytes + 4 > out.fileSize)
        return Printed("not a resource file: its last 4 bytes count %" PRIu32
                       " directory entries of 22 bytes, "
                       "more than its %" PRIu32 " bytes hold",
                       stored, out.fileSize);
    out.count = stored;
    out.dataEnd = out.fileSize - 4 - uint32_t(bytes);
    out.directory.assign(out.count, DirEntry{});
    if (!_dos_seek(handle, out.dataEnd) || ReadHandle(handle, out.directory.data(), uint32_t(bytes)) != bytes)
        return Printed("unreadable: %s", std::strerror(errno));
    // Every item lies in the data before the directory.
    for (uint32_t i = 0; i < out.count; i++) {
        const DirEntry &e = out.directory[i];
        if (e.size != 0 && uint64_t(e.offset) + e.size > out.dataEnd)
            return Printed("a damaged resource file: entry %" PRIu32 " (%.*s) lies at bytes %" PRIu32
                           " to %" PRIu64 ", past the end of the data at %" PRIu32,
                           i, int(strnlen(e.name, sizeof e.name)), e.name, e.offset,
                           uint64_t(e.offset) + e.size, out.dataEnd);
    }
    return {};
}

const DirEntry ZERO_ENTRY{};

// What no file written by this class can hold: a directory that did not start with 5
// entries and grow by 10, an item of an unknown type, a free entry that is not blank.
std::string Unwritten(const Layout &layout)
{
    if (layout.count % RES_GROW_ENTRIES != RES_FIRST_ENTRIES % RES_GROW_ENTRIES)
        return Printed("not a resource file: its last 4 bytes count %" PRIu32
                       " directory entries, where a resource file has 5, 15, 25 and so on",
                       layout.count);
    for (uint32_t i = 0; i < layout.count; i++) {
        const DirEntry &e = layout.directory[i];
        if (e.size != 0 && (e.type < RES_STRING || e.type > RES_DATA))
            return Printed("not a resource file: entry %" PRIu32 " is of the unknown type %u", i,
                           unsigned(e.type));
        if (e.size == 0 && std::memcmp(&e, &ZERO_ENTRY, sizeof e) != 0)
            return Printed("not a resource file: free entry %" PRIu32 " is not blank", i);
    }
    return {};
}

// The permissions a file created now gets.
mode_t NewFileMode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::vector<Resource *> writers; // files being written, for a fatal report to drop

} // namespace

Resource::Resource(const char *name, bool forReading) : fileName(name), readOnly(forReading)
{
    hostName = HostFileName(name);
    handle = open(hostName.c_str(), O_RDONLY | O_BINARY);
    if (handle < 0 && (readOnly || errno != ENOENT))
        FATAL(3, name);
    struct stat st {
    };
    if (handle >= 0) {
        if (fstat(handle, &st) != 0)
            FATAL(3, name);
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            FATAL(3, name);
        }
        // A file that may not be written may not be replaced either.
        if (!readOnly && access(hostName.c_str(), W_OK) != 0)
            FATAL(3, name);
    }
    // An empty file holds no items yet (a run that failed before storing any): it is
    // treated as a new one.
    bool old = handle >= 0 && (readOnly || _dos_fsize(handle) != 0);
    if (old)
        ReadDirectory();
    if (readOnly)
        return;
    StartCopy(hostName, handle >= 0 ? st.st_mode & 07777 : NewFileMode());
    if (!old) {
        // Five free entries, and a directory to write even if nothing is stored.
        count = RES_FIRST_ENTRIES;
        directory.assign(count, DirEntry{});
        cache.assign(count, ShapeCacheItem{});
        directoryChanged = 1;
    }
}

void Resource::ReadDirectory()
{
    Layout layout;
    std::string fault;
    try {
        fault = LoadDirectory(handle, layout);
    } catch (const std::bad_alloc &) {
        FATAL(7, nullptr);
    }
    if (!fault.empty()) {
        std::fprintf(stderr, "%s is %s\n", fileName, fault.c_str());
        FATAL(4, fileName);
    }
    fileSize = layout.fileSize;
    count = layout.count;
    dataEnd = layout.dataEnd;
    directory = std::move(layout.directory);
    try {
        cache.assign(count, ShapeCacheItem{});
    } catch (const std::bad_alloc &) {
        FATAL(7, nullptr);
    }
    for (uint32_t i = 0; i < count; i++) {
        const DirEntry &e = directory[i];
        if (e.size == 0)
            continue;
        std::memcpy(cache[i].name, e.name, RES_NAME_MAX);
        cache[i].offset = e.offset;
        cache[i].size = e.size;
    }
}

std::string Resource::Examine(const char *name)
{
    int fd = open(HostFileName(name).c_str(), O_RDONLY | O_BINARY);
    if (fd < 0)
        return {};
    struct stat st;
    std::string fault;
    const bool known = fstat(fd, &st) == 0;
    if (known && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        fault = "not a resource file: not a regular file"; // a device, such as /dev/null
    } else if (known && S_ISREG(st.st_mode)) {
        Layout layout;
        try {
            fault = LoadDirectory(fd, layout);
        } catch (const std::bad_alloc &) {
            fault = "too large a directory to hold in memory";
        }
        if (fault.empty())
            fault = Unwritten(layout);
    }
    close(fd);
    return fault;
}

// The new file is made beside the old one under a name of its own, with the old one's
// permissions, and the old file's items are copied into it; `handle` then writes the copy.
void Resource::StartCopy(const std::string &host, mode_t mode)
{
    size_t slash = host.find_last_of('/');
    temp = (slash == std::string::npos ? std::string() : host.substr(0, slash + 1)) + "." +
           host.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 200) + ".XXXXXX";
    int copy = MakeTempFile(temp);
    if (copy < 0) {
        temp.clear();
        FATAL(3, fileName);
    }
    writers.push_back(this);
    SetFatalCleanup(AbandonAll);
    SetFileMode(copy, mode);

    std::vector<uint8_t> block(1 << 16);
    for (uint32_t at = 0; at < dataEnd;) {
        uint32_t n = std::min<uint32_t>(dataEnd - at, uint32_t(block.size()));
        if (!_dos_seek(handle, at) || ReadHandle(handle, block.data(), n) != n)
            FATAL(4, fileName);
        if (!_dos_seek(copy, at) || WriteHandle(copy, block.data(), n) != n)
            FATAL(3, fileName);
        at += n;
    }
    if (handle >= 0)
        close(handle);
    handle = copy;
}

void Resource::Abandon()
{
    if (temp.empty())
        return;
    int kept = errno;
    if (handle >= 0)
        close(handle);
    handle = -1;
    unlink(temp.c_str());
    errno = kept;
    temp.clear();
    directoryChanged = 0;
    std::erase(writers, this);
}

void Resource::AbandonAll()
{
    while (!writers.empty())
        writers.back()->Abandon();
}

Resource::HandleGuard::~HandleGuard()
{
    if (handle >= 0)
        close(handle);
}

Resource::~Resource()
{
    if (directoryChanged)
        WriteDirectory();
    Close();
}

void Resource::Close()
{
    if (handle >= 0 && !temp.empty()) {
        if (directoryChanged)
            WriteDirectory();
        // The copy must be on the disk before its name replaces the old file's.
        if (SyncHandle(handle) != 0 || close(handle) != 0) {
            handle = -1;
            FATAL(3, fileName);
        }
        handle = -1;
        if (RenameOver(temp.c_str(), hostName.c_str()) != 0)
            FATAL(3, fileName);
        temp.clear();
        std::erase(writers, this);
    }
    if (handle >= 0) {
        close(handle);
        handle = -1;
    }
    directory.clear();
    count = 0;
    for (ShapeCacheItem &item : cache)
        delete[] reinterpret_cast<unsigned char *>(item.shape);
    cache.clear();
    directoryChanged = 0;
}

BOOL Resource::Grow()
{
    if (count > UINT32_MAX - RES_GROW_ENTRIES)
        return FALSE;
    try {
        directory.resize(count + RES_GROW_ENTRIES, DirEntry{});
        cache.resize(count + RES_GROW_ENTRIES, ShapeCacheItem{});
    } catch (const std::bad_alloc &) {
        directory.resize(count);
        return FALSE;
    }
    count += RES_GROW_ENTRIES;
    return TRUE;
}

BOOL Resource::PutMem(const char *data, unsigned size, const char *name, ResTypes type)
{
    // A nameless entry could never be looked up.
    if (handle < 0 || readOnly || name[0] == '\0' || std::strlen(name) > RES_NAME_MAX)
        return FALSE;
    // A free entry is all zero, and an empty item would leave its entry free.
    if (size == 0)
        return TRUE;

    uint32_t index = 0;
    while (index < count && directory[index].size != 0)
        index++;
    if (index == count && !Grow())
        return FALSE;

    // Offsets are 32-bit: the items, the directory and the count must fit below 4 GiB.
    if (uint64_t(dataEnd) + size + uint64_t(count) * sizeof(DirEntry) + 4 > UINT32_MAX) {
        errno = EFBIG;
        FATAL(3, fileName);
    }

    DirEntry &e = directory[index];
    e.offset = dataEnd;
    e.size = size;
    e.type = type;
    std::memset(e.name, 0, sizeof e.name);
    std::memcpy(e.name, name, std::strlen(name));
    ShapeCacheItem &c = cache[index];
    c = ShapeCacheItem{};
    std::memcpy(c.name, e.name, sizeof c.name);
    c.offset = e.offset;
    c.size = e.size;
    dataEnd += size;

    WriteAt(e.offset, data, size);
    directoryChanged = 1;
    return TRUE;
}

BOOL Resource::Put(const char *text, const char *name)
{
    return PutMem(text, unsigned(std::strlen(text) + 1), name, RES_STRING);
}

BOOL Resource::WriteDirectory()
{
    if (handle < 0 || readOnly)
        return TRUE;
    WriteAt(dataEnd, directory.data(), count * uint32_t(sizeof(DirEntry)));
    WriteAt(dataEnd + count * uint32_t(sizeof(DirEntry)), &count, 4);
    // The count must be the last 4 bytes, whatever the file held before.
    if (ftruncate(handle, off_t(dataEnd) + off_t(count) * off_t(sizeof(DirEntry)) + 4) != 0)
        FATAL(3, fileName);
    directoryChanged = 0;
    return TRUE;
}

void Resource::WriteAt(uint32_t offset, const void *buffer, uint32_t size)
{
    if (!_dos_seek(handle, offset) || WriteHandle(handle, buffer, size) != size)
        FATAL(3, fileName);
}
