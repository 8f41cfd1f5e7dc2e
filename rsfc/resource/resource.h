// The game's resource file: the items' data back to back, then a directory of 22-byte
// entries and the entry count. All numbers are little-endian.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the directory is kept in file byte order");

using BOOL = int;
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

enum ResTypes : uint8_t {
    RES_STRING = 1, // NUL-terminated text
    RES_SHAPE = 2,  // shape record
    RES_DATA = 3,   // raw bytes
};

// Longest item name; the directory holds it with its terminator.
constexpr unsigned RES_NAME_MAX = 12;
// Entries of a new file, and how many a full directory grows by.
constexpr uint32_t RES_FIRST_ENTRIES = 5;
constexpr uint32_t RES_GROW_ENTRIES = 10;

#pragma pack(push, 1)
// One directory entry, as it is in the file. Size 0 marks a free entry.
struct DirEntry {
    uint32_t offset;
    uint32_t size;
    uint8_t type;
    char name[RES_NAME_MAX + 1];
};

// Frame record: the head, then width x height pixel bytes row after row. Records lie back
// to back inside a shape record, so they are read through this unaligned view.
struct BITMAP {
    int16_t width;
    int16_t height;
    int16_t x; // hot spot
    int16_t y;

    uint8_t *Pixels() { return reinterpret_cast<uint8_t *>(this) + sizeof(BITMAP); }
};

// One bound table entry per shape number.
struct TypeFlagEntry {
    int32_t x, y, z;
};
#pragma pack(pop)
static_assert(sizeof(DirEntry) == 22 && sizeof(BITMAP) == 8 && sizeof(TypeFlagEntry) == 12);

// Reading side's bookkeeping of one directory entry.
struct ShapeCacheItem {
    BITMAP **shape; // the loaded shape, or null
    uint32_t spare1;
    char name[RES_NAME_MAX + 1];
    uint32_t spare2;
    uint32_t reset; // set to 0 whenever the shape is loaded
    uint32_t spare3;
    uint32_t offset;
    uint32_t size;
};

class Resource
{
public:
    // Opens the file `name` to add items to it, or starts a new one when it does not
    // exist. The items, old and new, go to a copy beside it that takes its place only when
    // the file is closed complete: a run that fails on the way (any fatal report) leaves
    // the old file as it was, or none where there was none. With `readOnly` an existing
    // file is only read: nothing is created or written. Failures are fatal; a file whose
    // directory does not hold together (Examine) is fatal error 4.
    explicit Resource(const char *name, bool readOnly = false);
    // Writes the directory when it changed, then closes.
    virtual ~Resource();
    // Closes the file; one being written gets its directory if it still lacks it and
    // takes the old one's place. A failure to put it there is fatal.
    void Close();

    // Why the file `name` cannot be a resource file: its size cannot end in an entry count,
    // the directory the count gives does not fit in it, an entry lies outside the data, or
    // it holds what this class never writes (a count that is not 5 plus a multiple of 10,
    // an unknown item type, a free entry that is not blank), or it is a device. Empty when it
    // holds together, is a folder, or cannot be opened at all.
    static std::string Examine(const char *name);

    // Appends an item at the data end. FALSE for an empty name or one longer than
    // RES_NAME_MAX, when the directory cannot grow, or on a read-only file. An item of
    // size 0 stores nothing.
    BOOL PutMem(const char *data, unsigned size, const char *name, ResTypes type);
    BOOL Put(const char *text, const char *name);
    BOOL WriteDirectory();

    // Look-ups ignore case, skip free entries and take the first match; a name that is
    // not there is fatal, and so is an item that cannot be read whole.
    // Get returns a copy of the item's bytes, to be released with delete[].
    char *Get(const char *name);
    BOOL DirInfo(const char *name, unsigned &offset, unsigned &size);
    uint16_t GetShapeHandle(const char *name);
    BOOL IsShape(unsigned short handle);
    BOOL ShapeInfo(const char *name, unsigned &offset, unsigned &size, unsigned &handle);
    // The shape as a table: element 0 holds the frame count, elements 1 to n point at the
    // frame records. The table belongs to this object and lives until Close.
    BITMAP **LoadShape(unsigned short handle);

    // The directory as it stands, for listings.
    uint32_t Count() const { return count; }
    const DirEntry &Entry(uint32_t index) const { return directory[index]; }
    uint32_t DataEnd() const { return dataEnd; }

private:
    uint32_t Find(const char *name) const;
    void ReadAt(uint32_t offset, void *buffer, uint32_t size, const char *what);
    void WriteAt(uint32_t offset, const void *buffer, uint32_t size);
    void ReadDirectory();
    void StartCopy(const std::string &host, mode_t mode);
    void Abandon();
    static void AbandonAll();
    BOOL Grow();

    const char *fileName;
    std::string hostName;
    std::string temp; // the copy being written, empty for a file only read
    int handle = -1;
    // Closes the handle when a fatal report leaves the constructor by an exception, which
    // only a test harness's exit hook throws; Close leaves it nothing to do.
    struct HandleGuard {
        int &handle;
        ~HandleGuard();
    } guard{handle};
    bool readOnly;
    uint32_t count = 0;
    uint32_t dataEnd = 0;
    uint32_t fileSize = 0;
    std::vector<DirEntry> directory;
    std::vector<ShapeCacheItem> cache;
    uint8_t directoryChanged = 0;
};
