// Every build of the depth-tested and perspective row loops this processor runs against the
// loops pixel by pixel, row by row: the same pixels and depths at run lengths around the
// vector widths, with the rows ending at the ends of their buffers (so a read or write past
// a row is one past its allocation).

#include "graphics/builds.h"
#include "render/depthspans.h"

#define DEPTH_LOOPS_SCALAR 1
#include "render/depthloops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#if defined(__SSE2__) && !defined(SPANS_PLAIN)

namespace
{

struct Lcg {
    uint32_t state;
    uint32_t Next() { return state = state * 1664525u + 1013904223u; }
    int32_t Between(int32_t low, int32_t high) { return low + static_cast<int32_t>((Next() >> 4) % uint32_t(high - low + 1)); }
};

TEST(DepthSpanBuilds, EveryBuildDrawsThePixelsAndDepthsOfTheLoopsPixelByPixel)
{
    constexpr DepthFillerTable scalar = MakeDepthLoops();
    std::vector<std::pair<const char *, const DepthFillerTable *>> builds = {{"plain", &PlainDepthFillers}};
    if (ProcessorBuild() >= BUILD_SHUFFLE)
        builds.push_back({"ssse3", &ShuffleDepthFillers});
    if (ProcessorBuild() >= BUILD_WIDE)
        builds.push_back({"avx2", &WideDepthFillers});
    if (ProcessorBuild() >= BUILD_MASKED)
        builds.push_back({"avx512", &MaskedDepthFillers});
    // A texture of 2 rows and a shade table of 3 levels, both exactly their size.
    std::vector<unsigned char> texels(2 * 256), table(3 * 256);
    Lcg random{5};
    for (unsigned char &t : texels)
        t = static_cast<unsigned char>(random.Next() >> 24);
    for (unsigned char &t : table)
        t = static_cast<unsigned char>(random.Next() >> 24);
    const DepthSources sources{texels.data(), (1 << 16) | 0xFFFF, table.data(), table.data() + 256, (3 * 256 - 1) << 16};
    const FillMethod methods[] = {FillMethod::Flat, FillMethod::Gouraud, FillMethod::Texture,
                                  FillMethod::TextureFlat, FillMethod::TextureGouraud};
    for (auto [name, fillers] : builds)
        for (FillMethod method : methods)
            for (int tested = 0; tested < 2; tested++)
                for (int perspective = 0; perspective < 2; perspective++)
                    for (int32_t count = 1; count <= 70; count++) {
                        SCOPED_TRACE(testing::Message() << name << " method " << static_cast<int>(method)
                                                        << " tested " << tested << " perspective " << perspective
                                                        << " count " << count);
                        DepthRow r{};
                        r.count = count;
                        r.colour = random.Between(0, 255);
                        r.w = random.Between(1000, 1 << 30);
                        r.wStep = random.Between(-(1 << 22), 1 << 22);
                        // Shades and texels that leave their tables at times, so the held ends count.
                        r.i = random.Between(-(1 << 20), 4 << 24);
                        r.iStep = random.Between(-(1 << 22), 1 << 22);
                        r.u = random.Between(-(1 << 24), 1 << 25);
                        r.uStep = random.Between(-(1 << 20), 1 << 20);
                        r.v = random.Between(-(1 << 16), 3 << 16);
                        r.vStep = random.Between(-(1 << 14), 1 << 14);
                        r.q = 0.002 + random.Between(0, 1000) * 1e-5;
                        r.qStep = random.Between(-100, 100) * 1e-8;
                        r.uq = r.q * random.Between(-50, 300);
                        r.uqStep = random.Between(-1000, 1000) * 1e-5;
                        r.vq = r.q * random.Between(-50, 300);
                        r.vqStep = random.Between(-1000, 1000) * 1e-5;
                        std::vector<unsigned char> pixels(count), expectedPixels(count);
                        std::vector<uint32_t> depths(count), expectedDepths(count);
                        for (int32_t k = 0; k < count; k++) {
                            pixels[k] = expectedPixels[k] = static_cast<unsigned char>(random.Next() >> 24);
                            // Farther, nearer or just as near as the face (a tie keeps what is there).
                            const uint32_t face =
                                static_cast<uint32_t>(r.w) + static_cast<uint32_t>(k) * static_cast<uint32_t>(r.wStep);
                            const uint32_t pick = random.Next() >> 30;
                            depths[k] = expectedDepths[k] = pick == 0 ? face : pick == 1 ? face + 1 : random.Next() >> 2;
                        }
                        DepthRow plain = r;
                        plain.dst = expectedPixels.data();
                        plain.depth = tested ? expectedDepths.data() : nullptr;
                        scalar.Get(method, tested, perspective)(plain, sources);
                        r.dst = pixels.data();
                        r.depth = tested ? depths.data() : nullptr;
                        fillers->Get(method, tested, perspective)(r, sources);
                        ASSERT_EQ(pixels, expectedPixels);
                        ASSERT_EQ(depths, expectedDepths);
                    }
}

} // namespace

#endif
