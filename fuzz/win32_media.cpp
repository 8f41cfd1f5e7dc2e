// The sound file readers behind MCI: the first byte picks the reader ('W' a RIFF WAVE file,
// anything else a standard MIDI file), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<uint8_t> file(data + 1, data + size);
    unsigned error = 0;
    auto s = data[0] == 'W' ? w32audio::ParseWave(file, &error) : w32audio::ParseMidi(file, &error);
    if (s && !s->midi && s->pcm.size() != s->frames * 2)
        __builtin_trap();
    if (s && s->midi)
        for (size_t i = 1; i < s->events.size(); i++)
            if (s->events[i].frame < s->events[i - 1].frame)
                __builtin_trap();
    return 0;
}
