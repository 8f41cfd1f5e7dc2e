// The window back end: a window shows the graphics mode through the DAC colours, scaled by a
// whole factor, and turns the host's keys into set-1 scan codes. Everything SDL is done on
// the display's own thread; the program hands it copies of the screen when it asks.

#include "platform/dos/machine.h"
#include "platform/dos/sdl/held_keys.h"

#include <SDL.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

namespace pc::detail
{
namespace
{

constexpr Uint32 REFRESH_MS = 16;
constexpr Uint32 HELD_POLL_MS = 2;
constexpr Uint32 IDLE_MS = 1000; // no frame ended for this long: the program draws none
constexpr Uint32 CLOSE_HOLD_MS = 2000, REPEAT_MS = 100;

// Host keys by the names of the PC keys they stand for.
struct HostKey {
    SDL_Scancode host;
    const char *name;
};
constexpr HostKey NAMED[] = {
    {SDL_SCANCODE_ESCAPE, "ESC"},
    {SDL_SCANCODE_MINUS, "MINUS"},
    {SDL_SCANCODE_EQUALS, "EQUALS"},
    {SDL_SCANCODE_BACKSPACE, "BACKSPACE"},
    {SDL_SCANCODE_TAB, "TAB"},
    {SDL_SCANCODE_LEFTBRACKET, "LBRACKET"},
    {SDL_SCANCODE_RIGHTBRACKET, "RBRACKET"},
    {SDL_SCANCODE_RETURN, "ENTER"},
    {SDL_SCANCODE_LCTRL, "LCTRL"},
    {SDL_SCANCODE_SEMICOLON, "SEMICOLON"},
    {SDL_SCANCODE_APOSTROPHE, "APOSTROPHE"},
    {SDL_SCANCODE_GRAVE, "GRAVE"},
    {SDL_SCANCODE_LSHIFT, "LSHIFT"},
    {SDL_SCANCODE_BACKSLASH, "BACKSLASH"},
    {SDL_SCANCODE_NONUSHASH, "BACKSLASH"},
    {SDL_SCANCODE_COMMA, "COMMA"},
    {SDL_SCANCODE_PERIOD, "PERIOD"},
    {SDL_SCANCODE_SLASH, "SLASH"},
    {SDL_SCANCODE_RSHIFT, "RSHIFT"},
    {SDL_SCANCODE_KP_MULTIPLY, "KP_MULTIPLY"},
    {SDL_SCANCODE_LALT, "LALT"},
    {SDL_SCANCODE_SPACE, "SPACE"},
    {SDL_SCANCODE_CAPSLOCK, "CAPSLOCK"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "NUMLOCK"},
    {SDL_SCANCODE_SCROLLLOCK, "SCROLLLOCK"},
    {SDL_SCANCODE_KP_MINUS, "KP_MINUS"},
    {SDL_SCANCODE_KP_PLUS, "KP_PLUS"},
    {SDL_SCANCODE_KP_PERIOD, "KP_PERIOD"},
    {SDL_SCANCODE_NONUSBACKSLASH, "LESS"},
    {SDL_SCANCODE_F11, "F11"},
    {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_KP_ENTER, "KP_ENTER"},
    {SDL_SCANCODE_RCTRL, "RCTRL"},
    {SDL_SCANCODE_KP_DIVIDE, "KP_DIVIDE"},
    {SDL_SCANCODE_RALT, "RALT"},
    {SDL_SCANCODE_HOME, "HOME"},
    {SDL_SCANCODE_UP, "UP"},
    {SDL_SCANCODE_PAGEUP, "PAGEUP"},
    {SDL_SCANCODE_LEFT, "LEFT"},
    {SDL_SCANCODE_RIGHT, "RIGHT"},
    {SDL_SCANCODE_END, "END"},
    {SDL_SCANCODE_DOWN, "DOWN"},
    {SDL_SCANCODE_PAGEDOWN, "PAGEDOWN"},
    {SDL_SCANCODE_INSERT, "INSERT"},
    {SDL_SCANCODE_DELETE, "DELETE"},
    {SDL_SCANCODE_LGUI, "LWIN"},
    {SDL_SCANCODE_RGUI, "RWIN"},
    {SDL_SCANCODE_APPLICATION, "MENU"},
    {SDL_SCANCODE_PRINTSCREEN, "PRINTSCREEN"},
    {SDL_SCANCODE_PAUSE, "PAUSE"},
};

std::vector<const Key *> HostKeyTable()
{
    std::vector<const Key *> table(SDL_NUM_SCANCODES, nullptr);
    char name[8];
    for (int i = 0; i < 26; ++i) {
        std::snprintf(name, sizeof name, "%c", 'A' + i);
        table[SDL_SCANCODE_A + i] = FindKey(name);
    }
    for (int i = 0; i < 10; ++i) {
        std::snprintf(name, sizeof name, "%d", (i + 1) % 10);
        table[SDL_SCANCODE_1 + i] = FindKey(name);
        std::snprintf(name, sizeof name, "F%d", i + 1);
        table[SDL_SCANCODE_F1 + i] = FindKey(name);
        std::snprintf(name, sizeof name, "KP_%d", (i + 1) % 10);
        table[SDL_SCANCODE_KP_1 + i] = FindKey(name);
    }
    for (const HostKey &k : NAMED)
        table[k.host] = FindKey(k.name);
    return table;
}

// What the window system's libraries allocate while SDL sets up the window (and unloads with
// them at its end, out of a leak checker's sight) is theirs for the life of the process: a
// leak checker is not to count it.
struct SYSTEMALLOCATIONS {
#ifdef __SANITIZE_ADDRESS__
    __lsan::ScopedDisabler disabler;
#endif
};

class SdlDisplay final : public Display
{
public:
    SdlDisplay(int scale, int width, int height) : scale_(scale), width_(width), height_(height) {}

    // Returns once the window is up (the graphics driver set up) or has failed.
    bool Start()
    {
        std::promise<bool> ready;
        std::future<bool> started = ready.get_future();
        thread_ = std::thread([this, &ready] { Run(ready); });
        if (started.get())
            return true;
        thread_.join();
        return false;
    }

    void ModeChanged(int width, int height) override
    {
        std::lock_guard lock(mutex_);
        width_ = width;
        height_ = height;
        ++modeVersion_;
    }

    bool WantsPicture() override { return wanted_.load(std::memory_order_relaxed); }

    void Show(Picture &&picture) override
    {
        std::lock_guard lock(mutex_);
        picture_ = std::move(picture);
        ++pictureVersion_;
        wanted_ = false;
    }

    void Stop() override
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    void Run(std::promise<bool> &ready)
    {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // Ctrl+C stays the terminal's
        keys_ = HostKeyTable();
        uint64_t seenMode = 0, seenPicture = 0;
        Picture shown;
        {
            [[maybe_unused]] SYSTEMALLOCATIONS system;
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                std::fprintf(stderr, "pc: %s\n", SDL_GetError());
                ready.set_value(false);
                return;
            }
            int startWidth, startHeight;
            {
                std::lock_guard lock(mutex_);
                startWidth = width_, startHeight = height_;
            }
            Resize(startWidth, startHeight);
            Present();
        }
        ready.set_value(true);
        while (!stop_) {
            Uint32 tick = SDL_GetTicks();
            bool modeChanged = false, newPicture = false;
            int width = 0, height = 0;
            {
                std::lock_guard lock(mutex_);
                if (modeVersion_ != seenMode) {
                    seenMode = modeVersion_;
                    width = width_, height = height_;
                    modeChanged = true;
                }
                if (pictureVersion_ != seenPicture) {
                    seenPicture = pictureVersion_;
                    shown = picture_;
                    newPicture = true;
                }
            }
            if (modeChanged) {
                Resize(width, height);
                if (width == 0)
                    LetGoOfClose();
            }
            if (newPicture)
                Upload(shown);
            Present();
            wanted_ = true;
            SDL_Event e;
            Uint32 spent = SDL_GetTicks() - tick;
            HoldClose();
            // Held-back key releases are due at the program's frame ends: look often.
            Uint32 wait = held_.Empty() && !closing_ ? REFRESH_MS : HELD_POLL_MS;
            if (SDL_WaitEventTimeout(&e, int(spent < wait ? wait - spent : 1)))
                do
                    Handle(e);
                while (SDL_PollEvent(&e));
            SendDue();
        }
        // Whatever is still held back is let go, so no key stays down for good.
        LetGoOfClose();
        held_.SendDue(0, true, Send);
        Resize(0, 0);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void Present()
    {
        if (!window_)
            return;
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    void Resize(int width, int height)
    {
        if (window_ && texture_ && width == texWidth_ && height == texHeight_)
            return;
        if (texture_)
            SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        if (width == 0) {
            if (renderer_)
                SDL_DestroyRenderer(renderer_);
            if (window_)
                SDL_DestroyWindow(window_);
            renderer_ = nullptr, window_ = nullptr;
            return;
        }
        int scale = scale_ > 0 ? scale_ : ChooseScale(width, height);
        if (!window_) {
            window_ =
                SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 width * scale, height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
            // Shown only with its renderer: a renderer may make the window anew, and a close
            // request to the first one would be lost.
            renderer_ = window_ ? SDL_CreateRenderer(window_, -1, 0) : nullptr;
            if (renderer_)
                SDL_ShowWindow(window_);
            if (!renderer_) {
                std::fprintf(stderr, "pc: no window: %s\n", SDL_GetError());
                if (window_)
                    SDL_DestroyWindow(window_);
                window_ = nullptr;
                return;
            }
        } else if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
            SDL_SetWindowSize(window_, width * scale, height * scale);
        }
        SDL_RenderSetLogicalSize(renderer_, width, height);
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                     height);
        texWidth_ = width, texHeight_ = height;
    }

    static int ChooseScale(int width, int height)
    {
        SDL_Rect usable{0, 0, 1024, 768};
        SDL_GetDisplayUsableBounds(0, &usable);
        int scale = std::min(usable.w * 3 / 4 / width, usable.h * 3 / 4 / height);
        return scale < 1 ? 1 : scale;
    }

    void Upload(const Picture &p)
    {
        if (!texture_ || p.width != texWidth_ || p.height != texHeight_)
            return;
        void *pixels;
        int pitch;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0)
            return;
        Uint32 colour[256];
        for (int i = 0; i < 256; ++i)
            colour[i] =
                0xFF000000u | Uint32(p.palette[i][0]) << 16 | Uint32(p.palette[i][1]) << 8 | p.palette[i][2];
        for (int y = 0; y < p.height; ++y) {
            auto *row = reinterpret_cast<Uint32 *>(static_cast<uint8_t *>(pixels) + ptrdiff_t(y) * pitch);
            const uint8_t *from = p.index.data() + ptrdiff_t(y) * p.width;
            for (int x = 0; x < p.width; ++x)
                row[x] = colour[from[x]];
        }
        SDL_UnlockTexture(texture_);
    }

    void HoldClose()
    {
        if (!closing_)
            return;
        Uint32 now = SDL_GetTicks();
        if (now - closeStart_ >= CLOSE_HOLD_MS)
            return LetGoOfClose();
        if (now - lastRepeat_ >= REPEAT_MS) {
            lastRepeat_ = now;
            Press(*FindKey("ESC"), true);
        }
    }

    void LetGoOfClose()
    {
        if (!closing_)
            return;
        closing_ = false;
        Press(*FindKey("ESC"), false);
    }

    void Press(const Key &key, bool down)
    {
        held_.Push(key, down);
        SendDue();
    }

    void SendDue()
    {
        int frames = Frames();
        Uint32 now = SDL_GetTicks();
        if (frames != lastFrames_)
            lastFrames_ = frames, lastFrameTick_ = now;
        held_.SendDue(frames, now - lastFrameTick_ >= IDLE_MS, Send);
    }

    static int Send(const HeldKeys::Bytes &b)
    {
        if (!b.down) {
            SendScanCodes({b.key->brk, b.key->breakLength});
            return Frames();
        }
        SendScanCodes({b.key->make, b.key->makeLength});
        // Counted from when the handler has the press.
        WaitKeyboard();
        return Frames();
    }

    void Handle(const SDL_Event &e)
    {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
            // Closing the window is the way out: Esc is held down, repeating as a held key
            // does, until the program leaves graphics mode (or for CLOSE_HOLD_MS), so that a
            // program that installs its keyboard handler only after the window opened sees it.
            if (!closing_) {
                closing_ = true;
                closeStart_ = lastRepeat_ = SDL_GetTicks();
                Press(*FindKey("ESC"), true);
            }
            return;
        }
        if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP)
            return;
        SDL_Scancode host = e.key.keysym.scancode;
        bool down = e.type == SDL_KEYDOWN;
        if (host == SDL_SCANCODE_RETURN && down && (e.key.keysym.mod & KMOD_ALT)) {
            if (!e.key.repeat && window_) {
                Uint32 flags = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_, flags ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            swallowedEnter_ = true;
            return;
        }
        if (host == SDL_SCANCODE_RETURN && !down && swallowedEnter_) {
            swallowedEnter_ = false;
            return;
        }
        if (host < 0 || host >= SDL_NUM_SCANCODES || !keys_[host])
            return;
        // Held keys repeat their make code, as the keyboard's typematic repeat does.
        Press(*keys_[host], down);
    }

    const int scale_;
    std::thread thread_;
    std::atomic<bool> stop_{false}, wanted_{true};
    std::mutex mutex_;
    int width_ = 0, height_ = 0;
    uint64_t modeVersion_ = 0, pictureVersion_ = 0;
    Picture picture_;

    // The display thread's own.
    SDL_Window *window_ = nullptr;
    SDL_Renderer *renderer_ = nullptr;
    SDL_Texture *texture_ = nullptr;
    int texWidth_ = 0, texHeight_ = 0;
    std::vector<const Key *> keys_;
    bool swallowedEnter_ = false;
    HeldKeys held_;
    bool closing_ = false; // Esc held for the close box
    Uint32 closeStart_ = 0, lastRepeat_ = 0;
    int lastFrames_ = -1;
    Uint32 lastFrameTick_ = 0;
};

} // namespace

std::unique_ptr<Display> OpenSdlDisplay(int scale, int width, int height)
{
    auto display = std::make_unique<SdlDisplay>(scale, width, height);
    if (!display->Start())
        return nullptr;
    return display;
}

} // namespace pc::detail
