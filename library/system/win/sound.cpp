// The Windows flavour of the sound facade: the multimedia driver on the "waveaudio" and
// "sequencer" devices.

#include "system/sound.h"

#include "platform/win32api.h"

#include <algorithm>
#include <new>

int SOUND::Init()
{
    delete driver;
    driver = new (std::nothrow) WINSOUNDDRIVER;
    if (driver) {
        driver->InitDIGI();
        driver->InitMIDI();
    }
    return 1;
}

WINSOUNDDRIVER::~WINSOUNDDRIVER()
{
    DeInitDIGI();
    DeInitMIDI();
    for (unsigned id : loaded)
        mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0);
}

int WINSOUNDDRIVER::Open(SOUNDDEVICE *record, uint32_t flags)
{
    MCI_OPEN_PARMSA open{record->notify, 0, record->type, record->element, record->alias};
    if (mciSendCommandA(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&open)) != 0)
        return 0;
    record->device = open.wDeviceID;
    return 1;
}

int WINSOUNDDRIVER::InitDIGI()
{
    // Opening it a second time would lose the first.
    if (waveDevice.device)
        return 1;
    return Open(&waveDevice, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE | MCI_WAIT);
}

int WINSOUNDDRIVER::InitMIDI()
{
    if (midiDevice.device)
        return 1;
    return Open(&midiDevice, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE | MCI_WAIT);
}

void WINSOUNDDRIVER::DeInitDIGI()
{
    if (!waveDevice.device)
        return;
    MCI_GENERIC_PARMS close{0};
    mciSendCommandA(waveDevice.device, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
    waveDevice.device = 0;
}

void WINSOUNDDRIVER::DeInitMIDI()
{
    if (!midiDevice.device)
        return;
    MCI_GENERIC_PARMS close{0};
    mciSendCommandA(midiDevice.device, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
    midiDevice.device = 0;
}

int WINSOUNDDRIVER::Load(const char *name, unsigned *target)
{
    if (!name || !target)
        return 0;
    SOUNDDEVICE record;
    record.element = name;
    if (!Open(&record, MCI_OPEN_ELEMENT | MCI_WAIT))
        return 0;
    loaded.push_back(record.device);
    *target = record.device;
    return 1;
}

int WINSOUNDDRIVER::LoadDIGI(const char *name, unsigned *target)
{
    return Load(name, target);
}

int WINSOUNDDRIVER::LoadMIDI(const char *name, unsigned *target)
{
    return Load(name, target);
}

int WINSOUNDDRIVER::IsLoaded(unsigned id) const
{
    return id != 0 && std::find(loaded.begin(), loaded.end(), id) != loaded.end();
}

void WINSOUNDDRIVER::PlayDIGI(unsigned *sound)
{
    if (!sound || !IsLoaded(*sound))
        return;
    MCI_PLAY_PARMS play{0, 0, 0};
    mciSendCommandA(*sound, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&play));
}

void WINSOUNDDRIVER::StopDIGI(unsigned *sound)
{
    if (!sound || !IsLoaded(*sound))
        return;
    mciSendCommandA(*sound, MCI_STOP, MCI_WAIT, 0);
}

void WINSOUNDDRIVER::PlayMIDI(PLAYREQUEST *music)
{
    if (!music || !IsLoaded(music->device))
        return;
    MCI_SEEK_PARMS seek{0, 0};
    mciSendCommandA(music->device, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT,
                    reinterpret_cast<DWORD_PTR>(&seek));
    MCI_PLAY_PARMS play{0, music->position, 0};
    mciSendCommandA(music->device, MCI_PLAY, music->fromPosition ? MCI_FROM : 0,
                    reinterpret_cast<DWORD_PTR>(&play));
}

void WINSOUNDDRIVER::StopMIDI(unsigned *music)
{
    if (!music || !IsLoaded(*music))
        return;
    mciSendCommandA(*music, MCI_STOP, MCI_WAIT, 0);
}
