#include "graphics/image.h"

#include "system/errors.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace
{

// Buffers of at least a page start 2 KiB past a page boundary and buffers below that on a
// cache line. Two large pictures then lie a whole number of pages apart, or half a page
// from a page-aligned frame buffer, never a few bytes past a page multiple, where block
// copies between them stall on 4K aliasing.
constexpr uintptr_t PAGE = 4096;
constexpr uintptr_t PAGE_OFFSET = 2048;
constexpr uintptr_t LINE = 64;

unsigned char *PlaceBuffer(void *block, size_t size)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(block);
    if (size >= PAGE)
        address = (address + PAGE - 1) / PAGE * PAGE + PAGE_OFFSET;
    else
        address = (address + LINE - 1) / LINE * LINE;
    return reinterpret_cast<unsigned char *>(address);
}

size_t BlockSize(size_t size)
{
    return size + (size >= PAGE ? PAGE + PAGE_OFFSET : LINE);
}

} // namespace

bool IMAGE::ValidSize(int bits, int width, int height)
{
    return width > 0 && height > 0 && (bits == 8 || bits == 16 || bits == 24);
}

IMAGE::IMAGE()
{
    SetViewPort(0, 0, 0, 0);
}

IMAGE::~IMAGE()
{
    IMAGE::Destroy();
}

int IMAGE::WriteData(FILE *)
{
    return 1;
}

int IMAGE::ReadData(FILE *)
{
    return 1;
}

int IMAGE::Create(int bits, int newWidth, int newHeight)
{
    if (!ValidSize(bits, newWidth, newHeight)) {
        ErrorMgr.SetError(ERR_INVALID);
        return 0;
    }
    return MakePicture(bits, newWidth, newHeight);
}

int IMAGE::MakePicture(int bits, int newWidth, int newHeight)
{
    Destroy();
    width = newWidth;
    height = newHeight;
    bitsPerPixel = bits;
    if (!AllocateBuffer()) {
        ResetSize();
        ErrorMgr.SetError(ERR_NO_MEMORY);
        return 0;
    }
    SetViewPort(0, 0, width - 1, height - 1);
    return 1;
}

int IMAGE::AllocateBuffer()
{
    // Offsets into the picture are 32-bit, so a buffer must stay below 2 GiB.
    int64_t bytesPerRow = static_cast<int64_t>(width) * (bitsPerPixel / 8);
    int64_t size = bytesPerRow * height;
    if (bytesPerRow > INT32_MAX || size > INT32_MAX)
        return 0;
    rowInc = static_cast<int32_t>(bytesPerRow);
    block = std::malloc(BlockSize(static_cast<size_t>(size)));
    if (!block)
        return 0;
    data = PlaceBuffer(block, static_cast<size_t>(size));
    return 1;
}

void IMAGE::ReleaseBuffer()
{
    std::free(block);
    block = nullptr;
    data = nullptr;
}

void IMAGE::ResetSize()
{
    width = 0;
    height = 0;
    rowInc = 0;
    bitsPerPixel = 0;
}

void IMAGE::Destroy()
{
    ReleaseBuffer();
    ResetSize();
    SetViewPort(0, 0, 0, 0);
}

unsigned char *IMAGE::SetOffset(int x, int y)
{
    offset = y * rowInc + x;
    return data + offset;
}

unsigned char *IMAGE::GetNextRow(int direction)
{
    if (direction == ROW_DOWN)
        offset += rowInc;
    else
        offset -= rowInc;
    return data + offset;
}

int IMAGE::GetRowInc()
{
    return rowInc;
}

void IMAGE::SetViewPort(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    auto clamp = [](int value, int limit) {
        if (value < 0)
            value = 0;
        if (value >= limit)
            value = limit - 1;
        return value;
    };
    viewPort.left = clamp(left, width);
    viewPort.right = clamp(right, width);
    viewPort.top = clamp(top, height);
    viewPort.bottom = clamp(bottom, height);
}

void IMAGE::Clear(int colour)
{
    if (data)
        std::memset(data, colour & 0xFF, static_cast<size_t>(height) * static_cast<size_t>(rowInc));
}

VSCREEN::VSCREEN() : bitmapInfo(new (std::nothrow) unsigned char[INFO_SIZE]()) {}

VSCREEN::~VSCREEN()
{
    VSCREEN::Destroy();
    delete[] bitmapInfo;
}

int VSCREEN::Create(int, int, int)
{
    return 0;
}

unsigned char *VSCREEN::GetInfo()
{
    if (!bitmapInfo)
        return nullptr;
    auto put32 = [this](int at, uint32_t value) {
        for (int i = 0; i < 4; i++)
            bitmapInfo[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    auto put16 = [this](int at, uint32_t value) {
        bitmapInfo[at] = static_cast<unsigned char>(value);
        bitmapInfo[at + 1] = static_cast<unsigned char>(value >> 8);
    };
    put32(0, 40);
    put32(4, static_cast<uint32_t>(width));
    put32(8, static_cast<uint32_t>(height));
    put16(12, 1);
    put16(14, static_cast<uint32_t>(bitsPerPixel));
    put32(16, 0);
    put32(20, static_cast<uint32_t>(width) * static_cast<uint32_t>(height) *
                  static_cast<uint32_t>(bitsPerPixel / 8));
    put32(24, 0);
    put32(28, 0);
    put32(32, 0);
    put32(36, 0);
    return bitmapInfo;
}
