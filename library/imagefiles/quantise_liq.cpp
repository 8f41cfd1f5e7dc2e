// Choosing the 256 colours of a picture with more than that, through libimagequant.
#include "imagefiles/quantise.h"

#include "graphics/image.h"
#include "graphics/palette.h"

#include <libimagequant.h>

#include <cstring>
#include <memory>
#include <vector>

int QuantiseManyColours(const RGBPICTURE &picture, bool dither, IMAGE *image, RGBPALETTE *palette,
                        std::string *why)
{
    auto fail = [&](const char *reason) {
        if (why)
            *why = reason;
        return 0;
    };
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    std::vector<uint8_t> rgba(count * 4);
    for (size_t i = 0; i < count; i++) {
        std::memcpy(&rgba[4 * i], &picture.rgb[3 * i], 3);
        rgba[4 * i + 3] = 255;
    }
    std::unique_ptr<liq_attr, void (*)(liq_attr *)> attr(liq_attr_create(), liq_attr_destroy);
    if (!attr)
        return fail("no memory");
    liq_set_max_colors(attr.get(), 256);
    std::unique_ptr<liq_image, void (*)(liq_image *)> input(
        liq_image_create_rgba(attr.get(), rgba.data(), picture.width, picture.height, 0), liq_image_destroy);
    if (!input)
        return fail("no memory");
    liq_result *chosen = nullptr;
    if (liq_image_quantize(input.get(), attr.get(), &chosen) != LIQ_OK)
        return fail("the colours could not be chosen");
    std::unique_ptr<liq_result, void (*)(liq_result *)> result(chosen, liq_result_destroy);
    liq_set_dithering_level(result.get(), dither ? 1.0f : 0.0f);
    std::vector<uint8_t> indices(count);
    if (liq_write_remapped_image(result.get(), input.get(), indices.data(), indices.size()) != LIQ_OK)
        return fail("the picture could not be mapped onto its colours");
    const liq_palette *colours = liq_get_palette(result.get());
    for (unsigned i = 0; i < colours->count && i < 256; i++)
        palette->SetColor(static_cast<int>(i),
                          {colours->entries[i].r, colours->entries[i].g, colours->entries[i].b});
    if (!image->Create(8, picture.width, picture.height))
        return fail("no memory");
    for (int y = 0; y < picture.height; y++)
        std::memcpy(image->SetOffset(0, y), &indices[static_cast<size_t>(y) * picture.width],
                    static_cast<size_t>(picture.width));
    return 1;
}
