// MCI: WAVE and MIDI files made here, played through the real mixer and checked on the
// captured samples; notifications; the error codes of bad requests.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "testwin.h"

namespace fs = std::filesystem;

namespace
{

struct Files {
    fs::path dir;
    Files()
    {
        dir = fs::temp_directory_path() / ("w32mci" + std::to_string(getpid()));
        fs::create_directories(dir);
#ifndef _WIN32
        setenv("WIN_AUDIO_CAPTURE", (dir / "capture.wav").c_str(), 1);
#endif
    }
    ~Files() { fs::remove_all(dir); }
    std::string Path(const char *name) const { return (dir / name).string(); }
    void Write(const char *name, const std::vector<uint8_t> &bytes) const
    {
        std::ofstream(Path(name), std::ios::binary)
            .write((const char *)bytes.data(), (std::streamsize)bytes.size());
    }
    // The capture so far, as interleaved stereo samples.
    std::vector<int16_t> Captured() const
    {
        std::ifstream in(Path("capture.wav"), std::ios::binary);
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (b.size() < 44)
            return {};
        uint32_t n = b[40] | (b[41] << 8) | (b[42] << 16) | ((uint32_t)b[43] << 24);
        std::vector<int16_t> s(std::min<size_t>(n, b.size() - 44) / 2);
        memcpy(s.data(), b.data() + 44, s.size() * 2);
        return s;
    }
};

void Le(std::vector<uint8_t> &v, uint32_t x, int bytes)
{
    for (int i = 0; i < bytes; i++)
        v.push_back((uint8_t)(x >> (8 * i)));
}

// 16-bit mono at 22050 Hz: 100 ms (or halfMs) at +8000, then as long at -8000.
std::vector<uint8_t> SquareWave(int halfMs = 100)
{
    std::vector<uint8_t> pcm;
    const int half = halfMs * 22050 / 1000;
    for (int i = 0; i < 2 * half; i++)
        Le(pcm, (uint16_t)(int16_t)(i < half ? 8000 : -8000), 2);
    std::vector<uint8_t> f = {'R', 'I', 'F', 'F'};
    Le(f, 36 + (uint32_t)pcm.size(), 4);
    f.insert(f.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Le(f, 16, 4);
    Le(f, 1, 2);
    Le(f, 1, 2);
    Le(f, 22050, 4);
    Le(f, 44100, 4);
    Le(f, 2, 2);
    Le(f, 16, 2);
    f.insert(f.end(), {'d', 'a', 't', 'a'});
    Le(f, (uint32_t)pcm.size(), 4);
    f.insert(f.end(), pcm.begin(), pcm.end());
    return f;
}

// One piano note, middle C, for a quarter of a second at 120 beats a minute.
std::vector<uint8_t> OneNote()
{
    std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,    // 500000 us a beat
                                  0x00, 0xC0, 0x00,                            // piano
                                  0x00, 0x90, 60,   110,  0x30, 0x80, 60,   0, // 48 ticks later: off
                                  0x00, 0xFF, 0x2F, 0x00};
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                              1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, (uint8_t)track.size()};
    f.insert(f.end(), track.begin(), track.end());
    return f;
}

MCIDEVICEID OpenElement(const std::string &path, MCIERROR *err)
{
    MCI_OPEN_PARMSA op{0, 0, nullptr, path.c_str(), nullptr};
    *err = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, (DWORD_PTR)&op);
    return op.wDeviceID;
}

double Rms(const std::vector<int16_t> &s, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to && i < s.size(); i++)
        sum += (double)s[i] * s[i];
    return to > from ? std::sqrt(sum / (double)(to - from)) : 0;
}

} // namespace

TEST(Mci, WaveFilePlaysItsSamplesFromTheCurrentPosition)
{
    Files f;
    f.Write("square.wav", SquareWave());
    MCI_OPEN_PARMSA dev{0, 0, "waveaudio", nullptr, nullptr};
    ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE | MCI_WAIT, (DWORD_PTR)&dev),
              0u);
    MCIERROR err;
    MCIDEVICEID id = OpenElement(f.Path("square.wav"), &err);
    ASSERT_EQ(err, 0u);
    MCI_STATUS_PARMS st{0, 0, MCI_STATUS_LENGTH, 0};
    ASSERT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, (DWORD_PTR)&st), 0u);
    EXPECT_EQ(st.dwReturn, 200u);
    MCI_PLAY_PARMS play{0, 0, 0};
    ASSERT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_WAIT, (DWORD_PTR)&play), 0u);
    std::vector<int16_t> s = f.Captured();
    ASSERT_GE(s.size(), 8820u * 2);
    // Resampled to 44100 Hz: 4410 frames of each level, both channels, then silence.
    for (size_t i = 0; i < 4400; i++)
        ASSERT_EQ(s[i * 2], 8000) << i;
    for (size_t i = 4412; i < 8818; i++)
        ASSERT_EQ(s[i * 2 + 1], -8000) << i;
    for (size_t i = 8822; i < s.size() / 2; i++)
        ASSERT_EQ(s[i * 2], 0) << i;
    // Played to its end, it stays there until moved back.
    size_t before = f.Captured().size();
    ASSERT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_WAIT, (DWORD_PTR)&play), 0u);
    EXPECT_EQ(f.Captured().size(), before);
    st.dwItem = MCI_STATUS_POSITION;
    mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, (DWORD_PTR)&st);
    EXPECT_EQ(st.dwReturn, 200u);
    // From 100 ms: the second half only.
    play.dwFrom = 100;
    ASSERT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_FROM | MCI_WAIT, (DWORD_PTR)&play), 0u);
    s = f.Captured();
    EXPECT_EQ(s[before], -8000);
    EXPECT_EQ(s[before + 2 * 4000], -8000);
    EXPECT_EQ(mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0), 0u);
    EXPECT_EQ(mciSendCommandA(dev.wDeviceID, MCI_CLOSE, MCI_WAIT, 0), 0u);
    EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, 0, (DWORD_PTR)&play), (MCIERROR)MCIERR_INVALID_DEVICE_ID);
}

TEST(Mci, MidiFileIsRenderedWithTheSoundFont)
{
    if (!fs::exists("/usr/share/sounds/sf2/TimGM6mb.sf2") && !getenv("WIN_SOUNDFONT"))
        GTEST_SKIP() << "no sound font";
    Files f;
    f.Write("note.mid", OneNote());
    MCI_OPEN_PARMSA seq{0, 0, "sequencer", nullptr, nullptr};
    ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, 0x2102, (DWORD_PTR)&seq), 0u);
    MCIERROR err;
    MCIDEVICEID id = OpenElement(f.Path("note.mid"), &err);
    ASSERT_EQ(err, 0u);
    MCI_STATUS_PARMS st{0, 0, MCI_STATUS_LENGTH, 0};
    mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, (DWORD_PTR)&st);
    EXPECT_EQ(st.dwReturn, 750u); // the note's 250 ms and the ring-out
    MCI_SEEK_PARMS seek{0, 0};
    ASSERT_EQ(mciSendCommandA(id, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, (DWORD_PTR)&seek), 0u);
    MCI_PLAY_PARMS play{0, 0, 0};
    ASSERT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_WAIT, (DWORD_PTR)&play), 0u);
    std::vector<int16_t> s = f.Captured();
    ASSERT_GE(s.size(), (size_t)33075 * 2);
    // Sound while the note is held, much less after its release has died away.
    double held = Rms(s, 2000 * 2, 10000 * 2), after = Rms(s, 30000 * 2, 33000 * 2);
    EXPECT_GT(held, 300.0);
    EXPECT_LT(after, held / 4);
    mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_CLOSE, MCI_WAIT, 0);
    EXPECT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, (DWORD_PTR)&st),
              (MCIERROR)MCIERR_INVALID_DEVICE_ID);
}

TEST(Mci, NotifyReachesTheWindowAndStopAborts)
{
    Files f;
    f.Write("square.wav", SquareWave());
    RegisterLogClass("mci");
    HWND w = MakeTop("mci");
    MCIERROR err;
    MCIDEVICEID id = OpenElement(f.Path("square.wav"), &err);
    ASSERT_EQ(err, 0u);
    MCI_PLAY_PARMS play{(DWORD_PTR)w, 0, 0};
    ASSERT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&play), 0u);
    MSG m; // the loop waits for the notification
    while (Count(MM_MCINOTIFY, w) == 0 && GetMessageA(&m, nullptr, 0, 0) > 0)
        DispatchMessageA(&m);
    ASSERT_EQ(Count(MM_MCINOTIFY, w), 1);
    for (const Logged &l : Log())
        if (l.msg == MM_MCINOTIFY) {
            EXPECT_EQ(l.wp, (WPARAM)MCI_NOTIFY_SUCCESSFUL);
            EXPECT_EQ(l.lp, (LPARAM)id);
        }
    mciSendCommandA(id, MCI_CLOSE, 0, 0);
    Log().clear();
    // A sound far longer than any stall of a busy machine between the two commands: it is
    // still playing when the stop comes, which aborts it.
    f.Write("long.wav", SquareWave(10000));
    id = OpenElement(f.Path("long.wav"), &err);
    ASSERT_EQ(err, 0u);
    ASSERT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&play), 0u);
    ASSERT_EQ(mciSendCommandA(id, MCI_STOP, MCI_WAIT, 0), 0u);
    Pump();
    ASSERT_EQ(Count(MM_MCINOTIFY, w), 1);
    EXPECT_EQ(Log().back().wp, (WPARAM)MCI_NOTIFY_ABORTED);
    mciSendCommandA(id, MCI_CLOSE, 0, 0);
}

TEST(Mci, BadRequestsGiveErrorCodes)
{
    Files f;
    f.Write("garbage.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
    f.Write("short.mid",
            {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 1, 0, 0x00, 0x90});
    f.Write("notes.txt", {'x'});
    f.Write("square.wav", SquareWave());
    struct {
        const char *file;
        MCIERROR error;
    } files[] = {{"missing.wav", MCIERR_FILE_NOT_FOUND},
                 {"garbage.wav", MCIERR_INVALID_FILE},
#ifndef _WIN32 // Wine reads a MIDI file's tracks only when it plays
                 {"short.mid", MCIERR_INVALID_FILE},
#endif
                 {"notes.txt", MCIERR_EXTENSION_NOT_FOUND}};
    for (auto &k : files) {
        MCIERROR err;
        OpenElement(f.Path(k.file), &err);
        EXPECT_EQ(err, k.error) << k.file;
    }
#ifndef _WIN32 // the subset knows no other devices; Wine tries to load a driver
    MCI_OPEN_PARMSA cd{0, 0, "cdaudio", nullptr, nullptr};
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, (DWORD_PTR)&cd),
              (MCIERROR)MCIERR_INVALID_DEVICE_NAME);
#endif
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, 0), (MCIERROR)MCIERR_NULL_PARAMETER_BLOCK);
    MCI_OPEN_PARMSA wave{0, 0, "WaveAudio", nullptr, nullptr};
    ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, (DWORD_PTR)&wave), 0u);
    MCI_PLAY_PARMS play{0, 0, 0};
    EXPECT_EQ(mciSendCommandA(wave.wDeviceID, MCI_PLAY, 0, (DWORD_PTR)&play),
              (MCIERROR)MCIERR_FILENAME_REQUIRED);
    EXPECT_EQ(mciSendCommandA(wave.wDeviceID, 0x0999, 0, 0), (MCIERROR)MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_EQ(mciSendCommandA(12345, MCI_STOP, 0, 0), (MCIERROR)MCIERR_INVALID_DEVICE_ID);
    MCIERROR err;
    MCIDEVICEID id = OpenElement(f.Path("square.wav"), &err);
    play.dwFrom = 5000;
    EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_FROM, (DWORD_PTR)&play), (MCIERROR)MCIERR_OUTOFRANGE);
#ifndef _WIN32 // Wine reads the missing block
    EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_FROM, 0), (MCIERROR)MCIERR_NULL_PARAMETER_BLOCK);
#endif
    char text[128];
    EXPECT_TRUE(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, text, sizeof text));
    EXPECT_STRNE(text, "");
    mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_CLOSE, 0, 0);
}
