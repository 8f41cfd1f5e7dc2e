#include "imagefiles/gifanim.h"

#include "graphics/image.h"
#include "graphics/palette.h"
#include "imagefiles/lzw.h"
#include "imagefiles/streams.h"

#include <cstring>

namespace
{

constexpr int MAX_SIDE = 0xFFFF;
// A graphic control extension's disposal "leave the frame in place", so that the next frame
// only has to draw what changed.
constexpr int DISPOSAL_KEEP = 1 << 2;
constexpr int TRANSPARENT_FLAG = 1;

class VECTORSINK : public LZWSINK
{
public:
    explicit VECTORSINK(std::vector<unsigned char> *bytes) : out(bytes) {}
    void PutBlock(const unsigned char *block, int size) override
    {
        out->insert(out->end(), block, block + size);
    }

private:
    std::vector<unsigned char> *out;
};

// The first index below end at which a and b differ, or end.
int FirstDifference(const unsigned char *a, const unsigned char *b, int end)
{
    int i = 0;
    for (; i + 8 <= end; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            break;
    }
    while (i < end && a[i] == b[i])
        i++;
    return i;
}

// The last index at or above start at which a and b (of length end) differ, or start - 1.
int LastDifference(const unsigned char *a, const unsigned char *b, int start, int end)
{
    int i = end;
    for (; i - 8 >= start; i -= 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i - 8, 8);
        std::memcpy(&y, b + i - 8, 8);
        if (x != y)
            break;
    }
    while (i > start && a[i - 1] == b[i - 1])
        i--;
    return i - 1;
}

} // namespace

GIFANIMWRITER::GIFANIMWRITER(FILE *fp) : writer(std::make_unique<FILEWRITER>(fp)) {}

GIFANIMWRITER::~GIFANIMWRITER() = default;

int GIFANIMWRITER::Begin(int w, int h, RGBPALETTE *palette, int loops)
{
    if (begun || w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE || !palette || !palette->GetLogPal() ||
        loops > 0xFFFF)
        return 0;
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    shown.assign(pixels, 0);
    frame.assign(pixels, 0);
    width = w;
    height = h;
    begun = 1;

    writer->Write("GIF89a", 6);
    writer->Put16(static_cast<unsigned>(w));
    writer->Put16(static_cast<unsigned>(h));
    writer->Put8(0xF7); // a global table of 256 entries, colour resolution 7
    writer->Put8(0);    // background
    writer->Put8(0);    // aspect
    const unsigned char *entries = palette->GetLogPal() + RGBPALETTE::HEADER_SIZE;
    for (int i = 0; i < RGBPALETTE::NUM_ENTRIES; i++)
        writer->Write(entries + 4 * i, 3);
    if (loops >= 0) {
        // The application extension that readers take the repeat count from.
        writer->Put8(0x21);
        writer->Put8(0xFF);
        writer->Put8(11);
        writer->Write("NETSCAPE2.0", 11);
        writer->Put8(3);
        writer->Put8(1);
        writer->Put16(static_cast<unsigned>(loops));
        writer->Put8(0);
    }
    return !writer->Failed();
}

int GIFANIMWRITER::EncodeRect(const unsigned char *rect, int w, int h, std::vector<unsigned char> *out)
{
    out->clear();
    VECTORSINK sink(out);
    LZWENCODER encoder(&sink);
    if (!encoder.InitEncoding(8))
        return 0;
    // A turning model's frames code better on a full table than on a fresh one for a
    // good while.
    encoder.SetDeferredClear(1);
    for (int y = 0; y < h; y++)
        encoder.Encode(rect + static_cast<size_t>(y) * w, w);
    encoder.Finish();
    return 1;
}

int GIFANIMWRITER::AddFrame(IMAGE *image, int delay)
{
    if (!begun || failed || !image || image->GetBitSize() != 8 || image->GetWidth() != width ||
        image->GetHeight() != height || delay < 0 || delay > 0xFFFF)
        return 0;
    for (int y = 0; y < height; y++)
        std::memcpy(frame.data() + static_cast<size_t>(y) * width, image->SetOffset(0, y),
                    static_cast<size_t>(width));

    // The rectangle of changed pixels; the first frame is stored whole.
    int left = 0, top = 0, right = width - 1, bottom = height - 1;
    if (numFrames > 0) {
        top = height;
        bottom = -1;
        for (int y = 0; y < height; y++) {
            const size_t at = static_cast<size_t>(y) * width;
            if (std::memcmp(frame.data() + at, shown.data() + at, static_cast<size_t>(width)) != 0) {
                top = y;
                break;
            }
        }
        for (int y = height - 1; y >= top; y--) {
            const size_t at = static_cast<size_t>(y) * width;
            if (std::memcmp(frame.data() + at, shown.data() + at, static_cast<size_t>(width)) != 0) {
                bottom = y;
                break;
            }
        }
        left = width;
        right = -1;
        for (int y = top; y <= bottom; y++) {
            const unsigned char *now = frame.data() + static_cast<size_t>(y) * width;
            const unsigned char *before = shown.data() + static_cast<size_t>(y) * width;
            // Only columns outside the rectangle so far can widen it.
            const int first = FirstDifference(now, before, left);
            if (first < left)
                left = first;
            const int last = LastDifference(now, before, right + 1, width);
            if (last > right)
                right = last;
        }
        if (bottom < top) {
            // Nothing changed: one unchanged pixel carries the frame's delay.
            left = right = top = bottom = 0;
        }
    }
    const int w = right - left + 1, h = bottom - top + 1;

    opaque.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++)
        std::memcpy(opaque.data() + static_cast<size_t>(y) * w,
                    frame.data() + static_cast<size_t>(top + y) * width + left, static_cast<size_t>(w));
    if (!EncodeRect(opaque.data(), w, h, &codes[0])) {
        failed = 1;
        return 0;
    }
    int chosen = 0, key = -1;
    if (numFrames > 0) {
        // An index that no changed pixel has can stand for "as before".
        bool used[256] = {};
        for (int y = 0; y < h; y++) {
            const unsigned char *now = opaque.data() + static_cast<size_t>(y) * w;
            const unsigned char *before = shown.data() + static_cast<size_t>(top + y) * width + left;
            for (int x = 0; x < w; x++)
                if (now[x] != before[x])
                    used[now[x]] = true;
        }
        for (int i = 0; i < 256 && key < 0; i++)
            if (!used[i])
                key = i;
        if (key >= 0) {
            keyed.resize(opaque.size());
            for (int y = 0; y < h; y++) {
                const unsigned char *now = opaque.data() + static_cast<size_t>(y) * w;
                const unsigned char *before = shown.data() + static_cast<size_t>(top + y) * width + left;
                unsigned char *out = keyed.data() + static_cast<size_t>(y) * w;
                for (int x = 0; x < w; x++)
                    out[x] = now[x] != before[x] ? now[x] : static_cast<unsigned char>(key);
            }
            if (!EncodeRect(keyed.data(), w, h, &codes[1])) {
                failed = 1;
                return 0;
            }
            if (codes[1].size() < codes[0].size())
                chosen = 1;
        }
    }

    writer->Put8(0x21); // graphic control extension
    writer->Put8(0xF9);
    writer->Put8(4);
    writer->Put8(DISPOSAL_KEEP | (chosen ? TRANSPARENT_FLAG : 0));
    writer->Put16(static_cast<unsigned>(delay));
    writer->Put8(chosen ? key : 0);
    writer->Put8(0);

    writer->Put8(0x2C); // image descriptor: no local table, not interlaced
    writer->Put16(static_cast<unsigned>(left));
    writer->Put16(static_cast<unsigned>(top));
    writer->Put16(static_cast<unsigned>(w));
    writer->Put16(static_cast<unsigned>(h));
    writer->Put8(0);
    writer->Put8(8); // minimum code size
    writer->Write(codes[chosen].data(), static_cast<int64_t>(codes[chosen].size()));
    writer->Put8(0); // block terminator

    shown.swap(frame);
    lastRect[0] = left;
    lastRect[1] = top;
    lastRect[2] = w;
    lastRect[3] = h;
    lastTransparent = chosen;
    numFrames++;
    if (writer->Failed())
        failed = 1;
    return !failed;
}

int GIFANIMWRITER::End()
{
    if (!begun)
        return 0;
    writer->Put8(0x3B);
    begun = 0;
    return writer->Flush() && !failed;
}

void GIFANIMWRITER::GetLastRect(int *left, int *top, int *w, int *h) const
{
    *left = lastRect[0];
    *top = lastRect[1];
    *w = lastRect[2];
    *h = lastRect[3];
}
