#include "system/resmanager.h"

#include "system/files.h"

#include <cstring>

namespace
{

constexpr char MAGIC[8] = {'R', 'E', 'S', 'O', 'U', 'R', 'C', 'E'};

int32_t GetLE32(const uint8_t *p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void PutLE32(uint8_t *p, int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

int32_t RESHEADER::TagCount() const
{
    return GetLE32(bytes + 12);
}

void RESHEADER::SetTagCount(int32_t count)
{
    PutLE32(bytes + 12, count);
}

int32_t RESTAG::DataSize() const
{
    return GetLE32(bytes + 52);
}

RESMANAGER::~RESMANAGER()
{
    CloseResource();
}

int RESMANAGER::OpenResource(const char *fileName)
{
    CloseResource();
    if (!fileName)
        return 0;
    stream = FileSys.Open(fileName, FS_UPDATE | FS_BINARY);
    if (!stream)
        return 0;
    size_t length = std::strlen(fileName) + 1;
    name = std::make_unique<char[]>(length);
    std::memcpy(name.get(), fileName, length);
    if (!ReadHeader()) {
        CloseResource();
        return 0;
    }
    return 1;
}

void RESMANAGER::CloseResource()
{
    if (stream)
        FileSys.Close(stream);
    stream = nullptr;
    name.reset();
}

int RESMANAGER::ReadHeader()
{
    if (!stream || FileSys.Seek(stream, 0, SEEK_SET) != 0)
        return 0;
    if (!FileSys.Read(stream, header.bytes, RESHEADER::SIZE))
        return 0;
    return std::memcmp(header.bytes, MAGIC, sizeof MAGIC) == 0 ? 1 : 0;
}

int RESMANAGER::WriteHeader()
{
    DATETIME now{};
    MYTIMER().GetDateTime(&now);
    return WriteHeader(now);
}

int RESMANAGER::WriteHeader(const DATETIME &when)
{
    std::memcpy(header.bytes, MAGIC, sizeof MAGIC);
    header.bytes[8] = 0;
    header.bytes[16] = static_cast<uint8_t>(when.year);
    header.bytes[17] = static_cast<uint8_t>(when.year >> 8);
    header.bytes[18] = when.month;
    header.bytes[19] = when.day;
    header.bytes[20] = when.hour;
    header.bytes[21] = when.minute;
    if (!stream || FileSys.Seek(stream, 0, SEEK_SET) != 0)
        return 0;
    return FileSys.Write(stream, header.bytes, RESHEADER::SIZE);
}

int RESMANAGER::GetTag(RESTAG *tag, long skip)
{
    if (!tag || !stream || FileSys.Seek(stream, skip, SEEK_CUR) != 0)
        return 0;
    return FileSys.Read(stream, tag->bytes, RESTAG::SIZE);
}

int RESMANAGER::ReadTags()
{
    int32_t count = header.TagCount();
    int64_t total = 0; // sizes come from the file: wide, so no sum of them overflows
    for (int32_t i = 0; i < count; ++i) {
        RESTAG tag;
        if (!GetTag(&tag, static_cast<long>(total)))
            return 0;
        // A negative size would walk back over tags already read, possibly for ever.
        if (tag.DataSize() < 0)
            return 0;
        total += tag.DataSize();
    }
    return 1;
}

int RESMANAGER::FindResource(const char *)
{
    return 0;
}

int RESMANAGER::AddResource(const char *resourceName, int, RESOURCE *data)
{
    if (!data || FindResource(resourceName))
        return 0;
    return 1;
}
