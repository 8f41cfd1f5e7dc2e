// Opening, creating and writing the resource file.
#include "resource/resource.h"

#include "system/dos_seek.h"
#include "system/error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <unistd.h>

// Windows opens files as text unless told otherwise.
#ifndef O_BINARY
#define O_BINARY 0
#endif

Resource::Resource(const char *name, bool readOnly) : fileName(name), readOnly(readOnly)
{
    std::string host = HostFileName(name);
    handle = open(host.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_BINARY);
    if (handle < 0) {
        if (readOnly || errno != ENOENT)
            FATAL(3, name);
        handle = open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_BINARY, 0666);
        if (handle < 0)
            FATAL(3, name);
    } else if (readOnly || _dos_fsize(handle) != 0) {
        ReadDirectory();
        return;
    }
    // An empty file holds no items yet (a run that failed before storing any): it is
    // treated as a new one.
    // Five free entries, and a directory to write even if nothing is stored.
    count = RES_FIRST_ENTRIES;
    directory.assign(count, DirEntry{});
    cache.assign(count, ShapeCacheItem{});
    directoryChanged = 1;
}

// The count is the file's last 4 bytes and the directory lies just before it.
void Resource::ReadDirectory()
{
    fileSize = _dos_fsize(handle);
    uint32_t stored = 0;
    if (fileSize < 4)
        FATAL(4, fileName);
    ReadAt(fileSize - 4, &stored, 4, fileName);
    if (uint64_t(stored) * sizeof(DirEntry) + 4 > fileSize)
        FATAL(4, fileName);
    count = stored;
    dataEnd = fileSize - 4 - count * uint32_t(sizeof(DirEntry));
    try {
        directory.assign(count, DirEntry{});
        cache.assign(count, ShapeCacheItem{});
    } catch (const std::bad_alloc &) {
        FATAL(7, nullptr);
    }
    ReadAt(dataEnd, directory.data(), count * uint32_t(sizeof(DirEntry)), fileName);
    for (uint32_t i = 0; i < count; i++) {
        const DirEntry &e = directory[i];
        if (e.size == 0)
            continue;
        std::memcpy(cache[i].name, e.name, RES_NAME_MAX);
        cache[i].offset = e.offset;
        cache[i].size = e.size;
    }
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
    if (handle >= 0) {
        close(handle);
        handle = -1;
        directory.clear();
        count = 0;
    }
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
