// Decoding of WAVE and standard MIDI files, the mixer on the audio thread and the capture file.
#include "platform/win32/audio.h"

#include <SDL2/SDL.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "platform/win32/core.h"

namespace w32audio
{
namespace
{

// MCI error codes used here (the header's values).
constexpr unsigned kFileNotFound = MCIERR_FILE_NOT_FOUND, kInvalidFile = MCIERR_INVALID_FILE,
                   kNoMemory = MCIERR_OUT_OF_MEMORY;

bool ReadFile(const std::string &path, std::vector<uint8_t> &out, unsigned *error, size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = kFileNotFound;
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff n = in.tellg();
    if (n < 0 || (size_t)n > limit) {
        *error = n < 0 ? kFileNotFound : kNoMemory;
        return false;
    }
    in.seekg(0);
    out.resize((size_t)n);
    if (n && !in.read(reinterpret_cast<char *>(out.data()), n)) {
        *error = kInvalidFile;
        return false;
    }
    return true;
}

uint32_t U32(const uint8_t *p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}
uint16_t U16(const uint8_t *p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}
uint32_t B32(const uint8_t *p)
{
    return ((uint32_t)p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
uint16_t B16(const uint8_t *p)
{
    return (uint16_t)((p[0] << 8) | p[1]);
}

} // namespace

std::shared_ptr<Sound> LoadWave(const std::string &path, unsigned *error)
{
    std::vector<uint8_t> f;
    if (!ReadFile(path, f, error, (size_t)256 << 20))
        return nullptr;
    return ParseWave(f, error);
}

std::shared_ptr<Sound> ParseWave(const std::vector<uint8_t> &f, unsigned *error)
{
    *error = kInvalidFile;
    if (f.size() < 12 || memcmp(f.data(), "RIFF", 4) || memcmp(f.data() + 8, "WAVE", 4))
        return nullptr;
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t *data = nullptr;
    size_t dataSize = 0;
    for (size_t at = 12; at + 8 <= f.size();) {
        uint32_t size = U32(&f[at + 4]);
        size_t body = at + 8;
        size_t avail = f.size() - body;
        if (!memcmp(&f[at], "fmt ", 4)) {
            if (size < 16 || size > avail)
                return nullptr;
            if (U16(&f[body]) != 1)
                return nullptr; // PCM only
            channels = U16(&f[body + 2]);
            rate = U32(&f[body + 4]);
            bits = U16(&f[body + 14]);
        } else if (!memcmp(&f[at], "data", 4)) {
            data = &f[body];
            dataSize = std::min<size_t>(size, avail); // a short last chunk keeps what is there
        }
        if (size > avail)
            break;
        at = body + size + (size & 1);
    }
    if (!data || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate < 1000 ||
        rate > 192000)
        return nullptr;
    size_t frameBytes = (size_t)channels * (bits / 8);
    size_t inFrames = dataSize / frameBytes;
    auto sample = [&](size_t frame, int ch) -> int {
        const uint8_t *p = data + frame * frameBytes + (size_t)(ch % channels) * (bits / 8);
        return bits == 8 ? ((int)p[0] - 128) << 8 : (int16_t)U16(p);
    };
    auto s = std::make_shared<Sound>();
    // Resampled to the output rate by linear interpolation.
    uint64_t outFrames = inFrames ? (uint64_t)((double)inFrames * kRate / rate) : 0;
    if (outFrames > ((uint64_t)1 << 26)) { // some 25 minutes
        *error = kNoMemory;
        return nullptr;
    }
    s->pcm.resize((size_t)outFrames * 2);
    for (uint64_t i = 0; i < outFrames; i++) {
        double pos = (double)i * rate / kRate;
        size_t i0 = (size_t)pos;
        double frac = pos - (double)i0;
        size_t i1 = std::min(i0 + 1, inFrames - 1);
        for (int ch = 0; ch < 2; ch++) {
            double v = sample(i0, ch) * (1 - frac) + sample(i1, ch) * frac;
            s->pcm[(size_t)i * 2 + (size_t)ch] = (int16_t)std::lround(std::clamp(v, -32768.0, 32767.0));
        }
    }
    s->frames = outFrames;
    *error = 0;
    return s;
}

std::shared_ptr<Sound> LoadMidi(const std::string &path, unsigned *error)
{
    std::vector<uint8_t> f;
    if (!ReadFile(path, f, error, (size_t)16 << 20))
        return nullptr;
    return ParseMidi(f, error);
}

std::shared_ptr<Sound> ParseMidi(const std::vector<uint8_t> &f, unsigned *error)
{
    *error = kInvalidFile;
    // RIFF MIDI (.rmi) wraps a standard file in a "data" chunk.
    size_t start = 0;
    if (f.size() >= 20 && !memcmp(f.data(), "RIFF", 4) && !memcmp(f.data() + 8, "RMID", 4)) {
        for (size_t at = 12; at + 8 <= f.size();) {
            uint32_t size = U32(&f[at + 4]);
            if (!memcmp(&f[at], "data", 4)) {
                start = at + 8;
                break;
            }
            if (size > f.size() - at - 8)
                return nullptr;
            at += 8 + size + (size & 1);
        }
    }
    if (f.size() < start + 14 || memcmp(&f[start], "MThd", 4) || B32(&f[start + 4]) < 6)
        return nullptr;
    uint16_t format = B16(&f[start + 8]), tracks = B16(&f[start + 10]), division = B16(&f[start + 12]);
    if (format > 2 || tracks == 0 || division == 0)
        return nullptr;
    struct Raw {
        uint64_t tick;
        uint32_t order;
        uint8_t status, a, b;
        uint32_t tempo; // for tempo events
    };
    std::vector<Raw> raw;
    size_t at = start + 8 + B32(&f[start + 4]);
    uint32_t order = 0;
    for (int t = 0; t < tracks; t++) {
        if (at + 8 > f.size() || memcmp(&f[at], "MTrk", 4))
            return nullptr;
        size_t len = B32(&f[at + 4]);
        size_t p = at + 8, end = std::min(f.size(), p + len);
        if (p + len > f.size())
            return nullptr;
        uint64_t tick = 0;
        uint8_t running = 0;
        auto vlq = [&](uint64_t *v) {
            *v = 0;
            for (int i = 0; i < 4; i++) {
                if (p >= end)
                    return false;
                uint8_t c = f[p++];
                *v = (*v << 7) | (c & 0x7F);
                if (!(c & 0x80))
                    return true;
            }
            return false;
        };
        while (p < end) {
            uint64_t delta;
            if (!vlq(&delta))
                return nullptr;
            tick += delta;
            if (tick > ((uint64_t)1 << 40))
                return nullptr;
            if (p >= end)
                return nullptr;
            uint8_t st = f[p];
            if (st & 0x80)
                p++;
            else if (running)
                st = running;
            else
                return nullptr;
            if (st == 0xFF) {
                if (p >= end)
                    return nullptr;
                uint8_t type = f[p++];
                uint64_t n;
                if (!vlq(&n) || n > end - p)
                    return nullptr;
                if (type == 0x51 && n == 3)
                    raw.push_back(
                        {tick, order++, 0xFF, 0, 0, (uint32_t)(f[p] << 16 | f[p + 1] << 8 | f[p + 2])});
                p += n;
                if (type == 0x2F)
                    break;
                continue;
            }
            if (st == 0xF0 || st == 0xF7) {
                uint64_t n;
                if (!vlq(&n) || n > end - p)
                    return nullptr;
                p += n;
                continue;
            }
            if (st >= 0xF0)
                return nullptr;
            running = st;
            int need = (st & 0xF0) == 0xC0 || (st & 0xF0) == 0xD0 ? 1 : 2;
            if (end - p < (size_t)need)
                return nullptr;
            uint8_t a = f[p] & 0x7F, b = need == 2 ? f[p + 1] & 0x7F : 0;
            p += need;
            raw.push_back({tick, order++, st, a, b, 0});
            if (raw.size() > 2000000)
                return nullptr;
        }
        at += 8 + len;
    }
    std::stable_sort(raw.begin(), raw.end(), [](const Raw &x, const Raw &y) { return x.tick < y.tick; });
    auto s = std::make_shared<Sound>();
    s->midi = true;
    // Ticks to frames through the tempo map (or the time code division).
    double secondsPerTick;
    bool smpte = division & 0x8000;
    if (smpte) {
        int fps = -(int8_t)(division >> 8);
        int sub = division & 0xFF;
        if (fps <= 0 || sub == 0)
            return nullptr;
        secondsPerTick = 1.0 / (fps * sub);
    } else {
        secondsPerTick = 0.5 / division; // 120 beats a minute until a tempo event says otherwise
    }
    uint64_t lastTick = 0;
    double seconds = 0;
    for (const Raw &r : raw) {
        seconds += (double)(r.tick - lastTick) * secondsPerTick;
        lastTick = r.tick;
        if (r.status == 0xFF) {
            if (!smpte && r.tempo)
                secondsPerTick = r.tempo / 1e6 / division;
            continue;
        }
        s->events.push_back({(uint64_t)std::llround(seconds * kRate), r.status, r.a, r.b});
    }
    // Notes ring on for a moment after the last event.
    uint64_t last = s->events.empty() ? 0 : s->events.back().frame;
    s->frames = last + kRate / 2;
    *error = 0;
    return s;
}

namespace
{

struct Voice {
    unsigned device;
    std::shared_ptr<Sound> sound;
    uint64_t pos, end;
    uintptr_t notify;
    size_t nextEvent = 0;
    bool reset = true; // the synthesiser starts from a clean state at this voice's first chunk
};

std::mutex g_mix; // voices, synth, capture
std::condition_variable g_done;
std::vector<Voice> g_voices;
std::map<unsigned, uint64_t> g_finishedAt; // where a voice that ran to its end stopped
int g_reporting = 0; // finished voices whose notification is not posted yet
bool g_started = false;
SDL_AudioDeviceID g_device = 0;
std::thread g_fallback;
std::atomic<bool> g_stopFallback{false};
fluid_settings_t *g_settings = nullptr;
fluid_synth_t *g_synth = nullptr;
bool g_synthTried = false;
FILE *g_capture = nullptr;
uint64_t g_capturedFrames = 0;
bool g_captureTried = false;

void Apply(const MidiEvent &e)
{
    int ch = e.status & 0x0F;
    switch (e.status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(g_synth, ch, e.a);
        break;
    case 0x90:
        if (e.b)
            fluid_synth_noteon(g_synth, ch, e.a, e.b);
        else
            fluid_synth_noteoff(g_synth, ch, e.a);
        break;
    case 0xA0:
        fluid_synth_key_pressure(g_synth, ch, e.a, e.b);
        break;
    case 0xB0:
        fluid_synth_cc(g_synth, ch, e.a, e.b);
        break;
    case 0xC0:
        fluid_synth_program_change(g_synth, ch, e.a);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(g_synth, ch, e.a);
        break;
    case 0xE0:
        fluid_synth_pitch_bend(g_synth, ch, e.a | (e.b << 7));
        break;
    }
}

void OpenCapture()
{
    g_captureTried = true;
    const char *path = getenv("WIN_AUDIO_CAPTURE");
    if (!path || !*path)
        return;
    g_capture = fopen(path, "wb+");
    if (!g_capture) {
        fprintf(stderr, "win32: cannot write the audio capture %s\n", path);
        return;
    }
    uint8_t h[44] = {'R', 'I', 'F', 'F', 36, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                     ' ', 16,  0,   0,   0,  1, 0,   2,   0,   0x44, 0xAC, 0,   0,   0x10, 0xB1,
                     2,   0,   4,   0,   16, 0, 'd', 'a', 't', 'a',  0,    0,   0,   0};
    fwrite(h, 1, sizeof h, g_capture);
    fflush(g_capture);
}

void Capture(const int16_t *buf, int frames)
{
    if (!g_captureTried)
        OpenCapture();
    if (!g_capture)
        return;
    fwrite(buf, sizeof(int16_t), (size_t)frames * 2, g_capture);
    g_capturedFrames += (uint64_t)frames;
    // The header is kept right after every chunk, so the file is whole however the run ends.
    uint32_t data = (uint32_t)std::min<uint64_t>(g_capturedFrames * 4, 0xFFFFFFF0u);
    uint32_t riff = data + 36;
    uint8_t r[4] = {(uint8_t)riff, (uint8_t)(riff >> 8), (uint8_t)(riff >> 16), (uint8_t)(riff >> 24)};
    uint8_t d[4] = {(uint8_t)data, (uint8_t)(data >> 8), (uint8_t)(data >> 16), (uint8_t)(data >> 24)};
    long here = ftell(g_capture);
    fseek(g_capture, 4, SEEK_SET);
    fwrite(r, 1, 4, g_capture);
    fseek(g_capture, 40, SEEK_SET);
    fwrite(d, 1, 4, g_capture);
    fseek(g_capture, here, SEEK_SET);
    fflush(g_capture);
}

// One chunk of output: every voice added in, finished voices reported after the lock.
void Mix(int16_t *out, int frames)
{
    std::vector<Finished> finished;
    {
        std::lock_guard<std::mutex> lock(g_mix);
        std::vector<int32_t> acc((size_t)frames * 2, 0);
        bool any = !g_voices.empty();
        std::vector<int16_t> synth;
        for (auto it = g_voices.begin(); it != g_voices.end();) {
            Voice &v = *it;
            uint64_t n = std::min<uint64_t>((uint64_t)frames, v.end > v.pos ? v.end - v.pos : 0);
            if (!v.sound->midi) {
                for (uint64_t i = 0; i < n; i++) {
                    acc[i * 2] += v.sound->pcm[(size_t)(v.pos + i) * 2];
                    acc[i * 2 + 1] += v.sound->pcm[(size_t)(v.pos + i) * 2 + 1];
                }
            } else if (g_synth) {
                if (v.reset) {
                    // Start clean, then bring the channels to the state they have at the start point.
                    fluid_synth_system_reset(g_synth);
                    v.nextEvent = 0;
                    while (v.nextEvent < v.sound->events.size() &&
                           v.sound->events[v.nextEvent].frame < v.pos) {
                        const MidiEvent &e = v.sound->events[v.nextEvent++];
                        if ((e.status & 0xF0) != 0x90 && (e.status & 0xF0) != 0x80)
                            Apply(e);
                    }
                    v.reset = false;
                }
                synth.assign((size_t)n * 2, 0);
                uint64_t done = 0;
                while (done < n) {
                    uint64_t upto = n;
                    while (v.nextEvent < v.sound->events.size() &&
                           v.sound->events[v.nextEvent].frame <= v.pos + done)
                        Apply(v.sound->events[v.nextEvent++]);
                    if (v.nextEvent < v.sound->events.size())
                        upto = std::min<uint64_t>(n, v.sound->events[v.nextEvent].frame - v.pos);
                    if (upto <= done)
                        upto = done + 1;
                    fluid_synth_write_s16(g_synth, (int)(upto - done), synth.data() + done * 2, 0, 2,
                                          synth.data() + done * 2, 1, 2);
                    done = upto;
                }
                for (uint64_t i = 0; i < n * 2; i++)
                    acc[i] += synth[i];
            }
            v.pos += n;
            if (v.pos >= v.end) {
                finished.push_back({v.device, v.notify, true});
                g_reporting += v.notify != 0;
                g_finishedAt[v.device] = v.end;
                it = g_voices.erase(it);
            } else {
                ++it;
            }
        }
        for (int i = 0; i < frames * 2; i++)
            out[i] = (int16_t)std::clamp<int32_t>(acc[(size_t)i], -32768, 32767);
        if (any)
            Capture(out, frames);
    }
    if (!finished.empty()) {
        g_done.notify_all();
        int posted = 0;
        for (const Finished &f : finished)
            if (f.notify) {
                PostMessageA((HWND)f.notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, (LPARAM)f.device);
                posted++;
            }
        // Until the message is queued the sound still counts as one that will report back:
        // a loop that ends when nothing is pending must not end in between.
        if (posted) {
            std::lock_guard<std::mutex> lock(g_mix);
            g_reporting -= posted;
            g_done.notify_all();
        }
    }
}

void SdlCallback(void *, Uint8 *stream, int len)
{
    Mix(reinterpret_cast<int16_t *>(stream), len / 4);
}

// Opens the output once. Never called with g_mix held: SDL holds its device lock while it
// runs the callback, which takes g_mix.
std::mutex g_startLock;
void Start()
{
    std::lock_guard<std::mutex> lock(g_startLock);
    if (g_started)
        return;
    g_started = true;
    // The audio thread must stop before the program's static objects go.
    std::atexit(ShutdownAudio);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = SdlCallback;
        g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (g_device) {
        SDL_PauseAudioDevice(g_device, 0);
        return;
    }
    // No audio device: the mixer keeps time on a thread of its own.
    g_fallback = std::thread([] {
        std::vector<int16_t> buf(1024 * 2);
        auto next = std::chrono::steady_clock::now();
        while (!g_stopFallback) {
            Mix(buf.data(), 1024);
            next += std::chrono::microseconds(1024 * 1000000LL / kRate);
            std::this_thread::sleep_until(next);
        }
    });
}

} // namespace

bool SynthReady()
{
    std::lock_guard<std::mutex> lock(g_mix);
    if (g_synth)
        return true;
    if (g_synthTried)
        return false;
    g_synthTried = true;
    for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    const char *font = getenv("WIN_SOUNDFONT");
    if (!font || !*font)
        font = WIN32SUB_SOUNDFONT;
    g_settings = new_fluid_settings();
    if (!g_settings)
        return false;
    fluid_settings_setnum(g_settings, "synth.sample-rate", kRate);
    fluid_settings_setint(g_settings, "synth.reverb.active", 0);
    fluid_settings_setint(g_settings, "synth.chorus.active", 0);
    fluid_settings_setint(g_settings, "synth.cpu-cores", 1);
    g_synth = new_fluid_synth(g_settings);
    if (!g_synth || fluid_synth_sfload(g_synth, font, 1) == FLUID_FAILED) {
        fprintf(stderr, "win32: cannot load the sound font %s\n", font);
        if (g_synth)
            delete_fluid_synth(g_synth);
        g_synth = nullptr;
        return false;
    }
    return true;
}

void Play(unsigned device, std::shared_ptr<Sound> s, uint64_t from, uint64_t to, uintptr_t notify)
{
    Start();
    std::lock_guard<std::mutex> lock(g_mix);
    g_voices.erase(
        std::remove_if(g_voices.begin(), g_voices.end(), [&](const Voice &v) { return v.device == device; }),
        g_voices.end());
    g_finishedAt.erase(device);
    if (from >= to) {
        g_finishedAt[device] = from;
        // Nothing left to play: done at once.
        if (notify)
            PostMessageA((HWND)notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, (LPARAM)device);
        g_done.notify_all();
        return;
    }
    g_voices.push_back(Voice{device, std::move(s), from, to, notify});
}

uint64_t Stop(unsigned device, uint64_t fallback, uintptr_t *pendingNotify)
{
    std::lock_guard<std::mutex> lock(g_mix);
    if (pendingNotify)
        *pendingNotify = 0;
    for (auto it = g_voices.begin(); it != g_voices.end(); ++it)
        if (it->device == device) {
            uint64_t pos = it->pos;
            if (pendingNotify)
                *pendingNotify = it->notify;
            if (it->sound->midi && g_synth)
                fluid_synth_all_notes_off(g_synth, -1);
            g_voices.erase(it);
            g_done.notify_all();
            return pos;
        }
    auto f = g_finishedAt.find(device);
    if (f == g_finishedAt.end())
        return fallback;
    uint64_t pos = f->second;
    g_finishedAt.erase(f);
    return pos;
}

uint64_t Position(unsigned device, uint64_t fallback)
{
    std::lock_guard<std::mutex> lock(g_mix);
    for (const Voice &v : g_voices)
        if (v.device == device)
            return v.pos;
    auto f = g_finishedAt.find(device);
    return f == g_finishedAt.end() ? fallback : f->second;
}

bool Playing(unsigned device, uint64_t *position)
{
    std::lock_guard<std::mutex> lock(g_mix);
    for (const Voice &v : g_voices)
        if (v.device == device) {
            if (position)
                *position = v.pos;
            return true;
        }
    return false;
}

void WaitDone(unsigned device, int maxMs)
{
    std::unique_lock<std::mutex> lock(g_mix);
    g_done.wait_for(lock, std::chrono::milliseconds(maxMs), [&] {
        return std::none_of(g_voices.begin(), g_voices.end(),
                            [&](const Voice &v) { return v.device == device; });
    });
}

bool AnyNotifyPending()
{
    std::lock_guard<std::mutex> lock(g_mix);
    return g_reporting > 0 ||
           std::any_of(g_voices.begin(), g_voices.end(), [](const Voice &v) { return v.notify != 0; });
}

void WaitIdle(int maxMs)
{
    std::unique_lock<std::mutex> lock(g_mix);
    g_done.wait_for(lock, std::chrono::milliseconds(maxMs), [] { return g_voices.empty() && g_reporting == 0; });
}

uint64_t CapturedFrames()
{
    std::lock_guard<std::mutex> lock(g_mix);
    return g_capturedFrames;
}

void ShutdownAudio()
{
    std::lock_guard<std::mutex> start(g_startLock);
    if (g_device) {
        SDL_CloseAudioDevice(g_device); // waits for the callback to return
        g_device = 0;
    }
    if (g_fallback.joinable()) {
        g_stopFallback = true;
        g_fallback.join();
    }
    std::lock_guard<std::mutex> lock(g_mix);
    g_voices.clear();
    if (g_capture) {
        fclose(g_capture);
        g_capture = nullptr;
    }
}

} // namespace w32audio
