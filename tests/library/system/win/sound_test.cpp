// SOUND through the multimedia command interface on a WAVE and a MIDI file made here; what
// was played is measured on the Win32 subset's audio capture.
#include "tests/support/guitest.h"

#include "system/sound.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

void Le(std::vector<uint8_t> &v, uint32_t x, int bytes)
{
    for (int i = 0; i < bytes; i++)
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// 200 ms of 16-bit mono at 22050 Hz.
std::vector<uint8_t> Wave()
{
    std::vector<uint8_t> pcm;
    for (int i = 0; i < 4410; i++)
        Le(pcm, static_cast<uint16_t>(static_cast<int16_t>(i % 50 < 25 ? 8000 : -8000)), 2);
    std::vector<uint8_t> f = {'R', 'I', 'F', 'F'};
    Le(f, 36 + static_cast<uint32_t>(pcm.size()), 4);
    f.insert(f.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    for (auto [value, bytes] :
         {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {22050u, 4}, {44100u, 4}, {2u, 2}, {16u, 2}})
        Le(f, value, bytes);
    f.insert(f.end(), {'d', 'a', 't', 'a'});
    Le(f, static_cast<uint32_t>(pcm.size()), 4);
    f.insert(f.end(), pcm.begin(), pcm.end());
    return f;
}

// One note of a quarter second at 120 beats a minute; the piece lasts 750 ms with its
// ring-out.
std::vector<uint8_t> Tune()
{
    std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x00, 0x00,
                                  0x90, 60,   110,  0x30, 0x80, 60,   0,    0x00, 0xFF, 0x2F, 0x00};
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                              1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(track.size())};
    f.insert(f.end(), track.begin(), track.end());
    return f;
}

class SoundTest : public GuiTest
{
protected:
    static void SetUpTestSuite()
    {
        // The capture file is opened once per run, at the first sound.
        static const std::string capture =
            (fs::temp_directory_path() / ("guisound" + std::to_string(getpid()) + ".wav")).string();
        setenv("WIN_AUDIO_CAPTURE", capture.c_str(), 0);
        std::atexit([] { std::remove(capture.c_str()); });
    }
    void SetUp() override
    {
        GuiTest::SetUp();
        folder = fs::temp_directory_path() / ("guisound" + std::to_string(getpid()));
        fs::create_directories(folder);
        Write("bang.wav", Wave());
        Write("tune.mid", Tune());
        Write("broken.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
        Write("broken.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0});
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        GuiTest::TearDown();
    }
    void Write(const char *name, const std::vector<uint8_t> &bytes)
    {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Path(const char *name) const { return (folder / name).string(); }

    static DWORD_PTR Status(unsigned id, DWORD item)
    {
        MCI_STATUS_PARMS status{0, 0, item, 0};
        mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
        return status.dwReturn;
    }
    // Frames mixed while the device plays, until it has stopped (waited for in real time).
    static uint64_t FramesPlayedBy(unsigned id)
    {
        const uint64_t before = win32sub::CapturedFrames();
        for (int i = 0; i < 1000 && Status(id, MCI_STATUS_MODE) == MCI_MODE_PLAY; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return win32sub::CapturedFrames() - before;
    }

    fs::path folder;
};

// A device opened here, outside the driver.
unsigned OpenDirectly(const std::string &path)
{
    MCI_OPEN_PARMSA open{0, 0, nullptr, path.c_str(), nullptr};
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open)),
              0u);
    return open.wDeviceID;
}

} // namespace

TEST_F(SoundTest, DigitisedSoundLoadsPlaysFromWhereItStandsAndStops)
{
    SOUND sound;
    EXPECT_EQ(sound.Init(), 1);
    auto *driver = dynamic_cast<WINSOUNDDRIVER *>(sound.GetDriver());
    ASSERT_NE(driver, nullptr);
    EXPECT_NE(driver->GetDIGIDevice(), 0u) << "the waveaudio device is open";

    // Missing and malformed files fail the load and leave the identifier alone.
    unsigned id = 77;
    EXPECT_EQ(sound.LoadDIGI(Path("missing.wav").c_str(), &id), 0);
    EXPECT_EQ(sound.LoadDIGI(Path("broken.wav").c_str(), &id), 0);
    EXPECT_EQ(sound.LoadDIGI(nullptr, &id), 0);
    EXPECT_EQ(id, 77u);
    // A null target fails before any device is opened: the next device gets the next number.
    unsigned first = OpenDirectly(Path("bang.wav"));
    EXPECT_EQ(sound.LoadDIGI(Path("bang.wav").c_str(), nullptr), 0);
    ASSERT_EQ(sound.LoadDIGI(Path("bang.wav").c_str(), &id), 1);
    EXPECT_EQ(id, first + 1);

    // A 200 ms sound at 44100 frames a second.
    sound.PlayDIGI(&id);
    uint64_t played = FramesPlayedBy(id);
    EXPECT_GE(played, 8000u);
    EXPECT_LE(played, 12000u);
    // It stands at its end now, and plays nothing more until moved back.
    sound.PlayDIGI(&id);
    EXPECT_EQ(FramesPlayedBy(id), 0u);
    MCI_SEEK_PARMS seek{0, 0};
    mciSendCommandA(id, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&seek));
    sound.PlayDIGI(&id);
    sound.StopDIGI(&id);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), static_cast<DWORD_PTR>(MCI_MODE_STOP));
    EXPECT_LT(Status(id, MCI_STATUS_POSITION), 200u);

    // Identifiers the driver never loaded are left alone: the shared device, one opened
    // elsewhere, and nonsense.
    for (unsigned other : {driver->GetDIGIDevice(), first, 12345u}) {
        sound.PlayDIGI(&other);
        EXPECT_NE(Status(other, MCI_STATUS_MODE), static_cast<DWORD_PTR>(MCI_MODE_PLAY)) << other;
        sound.StopDIGI(&other);
    }
    sound.PlayDIGI(nullptr);
    sound.StopDIGI(nullptr);
    mciSendCommandA(first, MCI_CLOSE, MCI_WAIT, 0);

    // The driver closes its devices, the loaded sounds among them.
    const unsigned shared = driver->GetDIGIDevice();
    sound.Init();
    EXPECT_EQ(mciSendCommandA(shared, MCI_STOP, MCI_WAIT, 0),
              static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    EXPECT_EQ(mciSendCommandA(id, MCI_STOP, MCI_WAIT, 0), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
}

TEST_F(SoundTest, MusicStartsAtItsBeginningOrAtTheRequestedPosition)
{
    if (!fs::exists("/usr/share/sounds/sf2/TimGM6mb.sf2") && !getenv("WIN_SOUNDFONT"))
        GTEST_SKIP() << "no sound font";
    SOUND sound;
    sound.Init();
    auto *driver = dynamic_cast<WINSOUNDDRIVER *>(sound.GetDriver());
    ASSERT_NE(driver, nullptr);
    EXPECT_NE(driver->GetMIDIDevice(), 0u) << "the sequencer is open";
    unsigned id = 0;
    EXPECT_EQ(sound.LoadMIDI(Path("broken.mid").c_str(), &id), 0);
    ASSERT_EQ(sound.LoadMIDI(Path("tune.mid").c_str(), &id), 1);

    // The whole piece: 750 ms.
    PLAYREQUEST request{id, 0, 0, 500};
    sound.PlayMIDI(&request);
    uint64_t whole = FramesPlayedBy(id);
    EXPECT_GE(whole, 31000u);
    EXPECT_LE(whole, 36000u);
    // Played to its end, it is moved back to the start first.
    sound.PlayMIDI(&request);
    EXPECT_GE(FramesPlayedBy(id), 31000u);
    // From 500 ms: the last 250.
    request.fromPosition = 1;
    sound.PlayMIDI(&request);
    uint64_t rest = FramesPlayedBy(id);
    EXPECT_GE(rest, 9000u);
    EXPECT_LE(rest, 14000u);

    request.fromPosition = 0;
    sound.PlayMIDI(&request);
    sound.StopMIDI(&id);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), static_cast<DWORD_PTR>(MCI_MODE_STOP));
    PLAYREQUEST stranger{driver->GetMIDIDevice(), 0, 0, 0};
    sound.PlayMIDI(&stranger);
    sound.PlayMIDI(nullptr);
    sound.StopMIDI(nullptr);
    EXPECT_NE(Status(driver->GetMIDIDevice(), MCI_STATUS_MODE), static_cast<DWORD_PTR>(MCI_MODE_PLAY));
}
