#include "system/sound.h"

constinit SOUND Sound;

SOUNDDRIVER::~SOUNDDRIVER() {}

DIGIDATA::~DIGIDATA()
{
    delete[] data;
}

SOUND::~SOUND()
{
    delete driver;
    driver = nullptr;
}

void SOUND::DeInit() {}

int SOUND::LoadDIGI(const char *name, unsigned *target)
{
    if (!driver || !target)
        return 0;
    return driver->LoadDIGI(name, target);
}

void SOUND::PlayDIGI(unsigned *sound)
{
    if (driver)
        driver->PlayDIGI(sound);
}

void SOUND::StopDIGI(unsigned *sound)
{
    if (driver)
        driver->StopDIGI(sound);
}

int SOUND::LoadMIDI(const char *name, unsigned *target)
{
    if (!driver || !target)
        return 0;
    return driver->LoadMIDI(name, target);
}

void SOUND::PlayMIDI(PLAYREQUEST *music)
{
    if (driver)
        driver->PlayMIDI(music);
}

void SOUND::StopMIDI(unsigned *music)
{
    if (driver)
        driver->StopMIDI(music);
}

WINSOUNDDRIVER::WINSOUNDDRIVER()
{
    waveDevice.type = "waveaudio";
    midiDevice.type = "sequencer";
}
