#pragma once
// The sound facade: SOUND plays digitised sounds (the DIGI operations) and MIDI music through
// a sound driver. The one driver, WINSOUNDDRIVER, uses the multimedia command interface: the
// "waveaudio" device for digitised sound and the "sequencer" device for MIDI. Sounds and
// pieces of music are named by the device identifier their load fills in. In the DOS flavour
// no driver is ever made and every request does nothing.

#include "system/root.h"

#include <cstdint>
#include <vector>

// What PlayMIDI plays: the music's identifier and, when fromPosition is set, where to start
// (milliseconds).
struct PLAYREQUEST {
    uint32_t device;
    uint32_t unused;
    uint32_t fromPosition;
    uint32_t position;
};

class SOUNDDRIVER : public DRIVER
{
public:
    SOUNDDRIVER() {}
    ~SOUNDDRIVER() override;

    virtual int InitDIGI() = 0;
    virtual void DeInitDIGI() = 0;
    virtual int LoadDIGI(const char *name, unsigned *target) = 0;
    virtual void PlayDIGI(unsigned *sound) = 0;
    virtual void StopDIGI(unsigned *sound) = 0;
    virtual int InitMIDI() = 0;
    virtual void DeInitMIDI() = 0;
    virtual int LoadMIDI(const char *name, unsigned *target) = 0;
    virtual void PlayMIDI(PLAYREQUEST *music) = 0;
    virtual void StopMIDI(unsigned *music) = 0;
};

// The open-parameter record of one device, in the layout of the platform's.
struct SOUNDDEVICE {
    uintptr_t notify = 0;
    uint32_t device = 0;
    const char *type = nullptr;
    const char *element = nullptr;
    const char *alias = nullptr;
};

class WINSOUNDDRIVER : public SOUNDDRIVER
{
public:
    WINSOUNDDRIVER();
    // Closes the two devices that are open, and every sound and piece of music it loaded.
    ~WINSOUNDDRIVER() override;
    WINSOUNDDRIVER(const WINSOUNDDRIVER &) = delete;
    WINSOUNDDRIVER &operator=(const WINSOUNDDRIVER &) = delete;

    int InitDIGI() override;
    void DeInitDIGI() override;
    // Opens the file as a device of its own; 1 with its identifier in *target.
    int LoadDIGI(const char *name, unsigned *target) override;
    // Plays from where the sound stands: one that has played to its end stays silent until
    // it is moved back.
    void PlayDIGI(unsigned *sound) override;
    void StopDIGI(unsigned *sound) override;
    int InitMIDI() override;
    void DeInitMIDI() override;
    int LoadMIDI(const char *name, unsigned *target) override;
    // Moves the music to its start, then plays from there or from the requested position.
    void PlayMIDI(PLAYREQUEST *music) override;
    void StopMIDI(unsigned *music) override;

    uint32_t GetDIGIDevice() const { return waveDevice.device; }
    uint32_t GetMIDIDevice() const { return midiDevice.device; }

private:
    int Open(SOUNDDEVICE *record, uint32_t flags);
    int Load(const char *name, unsigned *target);
    // 1 when id was filled in by this driver's LoadDIGI or LoadMIDI.
    int IsLoaded(unsigned id) const;

    SOUNDDEVICE waveDevice;
    SOUNDDEVICE midiDevice;
    // The identifiers of the sounds and pieces of music it opened.
    std::vector<unsigned> loaded;
};

// A digitised sound's data.
class DIGIDATA
{
public:
    DIGIDATA() {}
    ~DIGIDATA();
    DIGIDATA(const DIGIDATA &) = delete;
    DIGIDATA &operator=(const DIGIDATA &) = delete;

    uint32_t size = 0;     // bytes in data
    uint32_t position = 0; // where playing stands
    unsigned char *data = nullptr;
};

class SOUND : public DCIClass
{
public:
    constexpr SOUND() {}
    // Destroys the driver.
    ~SOUND() override;
    SOUND(const SOUND &) = delete;
    SOUND &operator=(const SOUND &) = delete;

    // Windows: a new driver with both devices opened (their failure is not reported); 1.
    // DOS: 1, and no driver.
    int Init() override;
    void DeInit() override;
    // 0 without a driver, without a target, or when the file cannot be opened.
    int LoadDIGI(const char *name, unsigned *target);
    void PlayDIGI(unsigned *sound);
    void StopDIGI(unsigned *sound);
    int LoadMIDI(const char *name, unsigned *target);
    void PlayMIDI(PLAYREQUEST *music);
    void StopMIDI(unsigned *music);

    SOUNDDRIVER *GetDriver() const { return driver; }

private:
    SOUNDDRIVER *driver = nullptr;
};

extern constinit SOUND Sound;
