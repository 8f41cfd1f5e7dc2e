#pragma once
// The sound output behind MCI: decoded sounds, the mixer on the audio thread (SDL2, or a
// thread of our own where SDL has no device), MIDI rendered by FluidSynth, and the capture
// file (WIN_AUDIO_CAPTURE) that records what was mixed while something played.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace w32audio
{

constexpr int kRate = 44100;

struct MidiEvent {
    uint64_t frame; // time from the start, in output frames
    uint8_t status, a, b;
};

struct Sound {
    bool midi = false;
    std::vector<int16_t> pcm;      // wave: interleaved stereo frames at kRate
    std::vector<MidiEvent> events; // midi: sorted by frame
    uint64_t frames = 0;           // length
};

// Decoders; on failure they return null and set *error to an MCI error code.
std::shared_ptr<Sound> LoadWave(const std::string &path, unsigned *error);
std::shared_ptr<Sound> LoadMidi(const std::string &path, unsigned *error);
std::shared_ptr<Sound> ParseWave(const std::vector<uint8_t> &bytes, unsigned *error);
std::shared_ptr<Sound> ParseMidi(const std::vector<uint8_t> &bytes, unsigned *error);

// The synthesiser must be ready before a MIDI sound plays; false when it cannot be.
bool SynthReady();

// Playback. A finished voice calls back (on the audio thread, with no lock held).
struct Finished {
    unsigned device;
    uintptr_t notify; // window to tell, 0 for none
    bool ended;       // reached its end (not stopped)
};
// Starts the sound at frame `from` up to frame `to`; replaces what the device played.
void Play(unsigned device, std::shared_ptr<Sound> s, uint64_t from, uint64_t to, uintptr_t notify);
// Stops the device's voice; returns its position (or `fallback` when it had none).
uint64_t Stop(unsigned device, uint64_t fallback, uintptr_t *pendingNotify);
bool Playing(unsigned device, uint64_t *position);
// Where the device is: its voice's position, where it last ran to its end, or `fallback`.
uint64_t Position(unsigned device, uint64_t fallback);
// Blocks until the device's voice has finished or `maxMs` of real time passed.
void WaitDone(unsigned device, int maxMs);
bool AnyNotifyPending();
void WaitIdle(int maxMs);
uint64_t CapturedFrames();
void ShutdownAudio();

} // namespace w32audio
