// The reading side of the resource file: look-up by name, raw items and shapes.
#include "resource/resource.h"

#include "system/dos_seek.h"
#include "system/error.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <strings.h>

// The entry's name; a damaged one may fill its field without a terminator.
static std::string EntryName(const char *field)
{
    return std::string(field, strnlen(field, RES_NAME_MAX + 1));
}

uint32_t Resource::Find(const char *name) const
{
    size_t length = std::strlen(name);
    for (uint32_t i = 0; i < count; i++) {
        const DirEntry &e = directory[i];
        if (e.size != 0 && strnlen(e.name, sizeof e.name) == length && strncasecmp(e.name, name, length) == 0)
            return i;
    }
    FATAL(5, name);
}

// Reads an item's bytes: they must lie wholly in the data, or in the file for the
// directory itself; anything less is a damaged file.
void Resource::ReadAt(uint32_t offset, void *buffer, uint32_t size, const char *what)
{
    if (handle < 0 || !_dos_seek(handle, offset) || ReadHandle(handle, buffer, size) != size)
        FATAL(4, what);
}

BOOL Resource::DirInfo(const char *name, unsigned &offset, unsigned &size)
{
    const DirEntry &e = directory[Find(name)];
    offset = e.offset;
    size = e.size;
    return TRUE;
}

char *Resource::Get(const char *name)
{
    unsigned offset, size;
    DirInfo(name, offset, size);
    if (uint64_t(offset) + size > dataEnd)
        FATAL(4, name);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (!buffer)
        FATAL(7, nullptr);
    ReadAt(offset, buffer.get(), size, name);
    return buffer.release();
}

uint16_t Resource::GetShapeHandle(const char *name)
{
    uint32_t index = Find(name);
    // Handles are 16-bit: an entry beyond them cannot be named by one.
    if (index > UINT16_MAX)
        FATAL(4, name);
    return uint16_t(index);
}

BOOL Resource::IsShape(unsigned short shapeHandle)
{
    return shapeHandle < count && directory[shapeHandle].type == RES_SHAPE ? TRUE : FALSE;
}

BOOL Resource::ShapeInfo(const char *name, unsigned &offset, unsigned &size, unsigned &shapeHandle)
{
    shapeHandle = GetShapeHandle(name);
    return DirInfo(name, offset, size);
}

// A shape record: the frame count n, n offsets of frame records, the records. Every
// record must lie inside the item, pixels included.
static bool ValidShape(const unsigned char *record, uint32_t size)
{
    if (size < 4)
        return false;
    uint32_t n;
    std::memcpy(&n, record, 4);
    if (4 + uint64_t(n) * 4 > size)
        return false;
    for (uint32_t i = 1; i <= n; i++) {
        uint32_t at;
        std::memcpy(&at, record + 4 * i, 4);
        if (uint64_t(at) + sizeof(BITMAP) > size)
            return false;
        BITMAP head;
        std::memcpy(&head, record + at, sizeof head);
        if (head.width < 0 || head.height < 0 ||
            uint64_t(at) + sizeof(BITMAP) + uint64_t(head.width) * uint64_t(head.height) > size)
            return false;
    }
    return true;
}

BITMAP **Resource::LoadShape(unsigned short shapeHandle)
{
    if (shapeHandle >= count || directory[shapeHandle].name[0] == '\0')
        FATAL(4, std::to_string(shapeHandle).c_str());
    const DirEntry &e = directory[shapeHandle];
    ShapeCacheItem &item = cache[shapeHandle];
    std::string name = EntryName(e.name);
    if (item.shape) {
        item.reset = 0;
        return item.shape;
    }

    uint32_t n = 0;
    if (e.size >= 4)
        ReadAt(e.offset, &n, 4, name.c_str());
    if (uint64_t(e.offset) + e.size > dataEnd || e.size < 4 + uint64_t(n) * 4)
        FATAL(4, name.c_str());

    // One block: the table of n + 1 pointers, then the record as it is in the file.
    size_t table = (size_t(n) + 1) * sizeof(BITMAP *);
    auto *block = new (std::nothrow) unsigned char[table + e.size];
    if (!block)
        FATAL(7, nullptr);
    unsigned char *record = block + table;
    if (!_dos_seek(handle, e.offset) || ReadHandle(handle, record, e.size) != e.size ||
        !ValidShape(record, e.size)) {
        delete[] block;
        FATAL(4, name.c_str());
    }

    auto **shape = reinterpret_cast<BITMAP **>(block);
    shape[0] = reinterpret_cast<BITMAP *>(uintptr_t(n));
    for (uint32_t i = 1; i <= n; i++) {
        uint32_t at;
        std::memcpy(&at, record + 4 * i, 4);
        shape[i] = reinterpret_cast<BITMAP *>(record + at);
    }
    item.shape = shape;
    item.reset = 0;
    return shape;
}
