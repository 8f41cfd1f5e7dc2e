// A sprite moved over a picture with the arrow keys on the emulated PC (DOS flavour): the
// picture's palette on the display, the sprite laid over the picture by a transparent copy
// into a virtual screen, the keys read from the keyboard handler's key table. Esc ends it.
//   sprite PICTURE      a BMP, PCX or GIF picture of up to 320 x 200 pixels

#include "grafix/grafix.h"
#include "graphics/image.h"
#include "graphics/palette.h"
#include "system/dos/scancodes.h"
#include "system/input.h"

#include <cstdio>

namespace
{

constexpr int SPRITE_SIZE = 16;
constexpr int STEP = 2; // pixels per frame while an arrow is held

// A yellow ball with a red rim, on index 0, which the copy leaves out.
void DrawSprite(IMAGE *sprite, RGBPALETTE *palette)
{
    palette->SetColor(254, {176, 0, 0});
    palette->SetColor(255, {252, 224, 0});
    sprite->Create(8, SPRITE_SIZE, SPRITE_SIZE);
    sprite->Clear(0);
    sprite->SetTransparentColor(0);
    Grafix.fillColor = 254;
    Grafix.FillEllipse(sprite, 7, 7, 7, 7);
    Grafix.fillColor = 255;
    Grafix.FillEllipse(sprite, 7, 7, 5, 5);
}

int Clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sprite PICTURE\n");
        return 2;
    }
    IMAGE picture, sprite;
    RGBPALETTE palette;
    if (!Grafix.LoadImage(argv[1], &picture, &palette)) {
        std::fprintf(stderr, "sprite: cannot load %s\n", argv[1]);
        return 1;
    }
    DrawSprite(&sprite, &palette);

    if (!Grafix.SetDisplay(1)) { // mode 13h: 320 x 200, 256 colours
        std::fprintf(stderr, "sprite: no 320 x 200 mode\n");
        return 1;
    }
    Grafix.SetPalette(1, &palette);
    VSCREEN screen;
    screen.Create(1, 8, Grafix.GetWidth(1), Grafix.GetHeight(1));
    const int width = screen.GetWidth(), height = screen.GetHeight();

    int x = 20, y = 20;
    Input.Init();
    while (!Input.IsKeyDown(KEY_ESC)) {
        x = Clamp(x + STEP * (Input.IsKeyDown(KEY_RIGHT) - Input.IsKeyDown(KEY_LEFT)), 0,
                  width - SPRITE_SIZE);
        y = Clamp(y + STEP * (Input.IsKeyDown(KEY_DOWN) - Input.IsKeyDown(KEY_UP)), 0, height - SPRITE_SIZE);
        screen.Clear(0);
        Grafix.CopyImage(&picture, 0, 0, picture.GetWidth(), picture.GetHeight(), &screen, 0, 0);
        Grafix.CopyImage(&sprite, 0, 0, SPRITE_SIZE, SPRITE_SIZE, &screen, x, y);
        Grafix.DisplayVScreen(&screen, 0, 0, width, height, 0, 0);
    }
    Input.DeInit();
    Grafix.ResetDisplay();
    std::printf("The sprite stopped at %d,%d.\n", x, y);
    return 0;
}
