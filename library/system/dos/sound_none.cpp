// The DOS flavour has no multimedia interface and so no sound driver: SOUND makes none, and
// the driver class is a stub whose initialisations and loads report success and whose other
// operations do nothing.

#include "system/sound.h"

int SOUND::Init()
{
    return 1;
}

WINSOUNDDRIVER::~WINSOUNDDRIVER() {}
int WINSOUNDDRIVER::Open(SOUNDDEVICE *, uint32_t)
{
    return 1;
}
int WINSOUNDDRIVER::InitDIGI()
{
    return 1;
}
int WINSOUNDDRIVER::InitMIDI()
{
    return 1;
}
void WINSOUNDDRIVER::DeInitDIGI() {}
void WINSOUNDDRIVER::DeInitMIDI() {}
int WINSOUNDDRIVER::Load(const char *, unsigned *)
{
    return 1;
}
int WINSOUNDDRIVER::LoadDIGI(const char *, unsigned *)
{
    return 1;
}
int WINSOUNDDRIVER::LoadMIDI(const char *, unsigned *)
{
    return 1;
}
int WINSOUNDDRIVER::IsLoaded(unsigned) const
{
    return 0;
}
void WINSOUNDDRIVER::PlayDIGI(unsigned *) {}
void WINSOUNDDRIVER::StopDIGI(unsigned *) {}
void WINSOUNDDRIVER::PlayMIDI(PLAYREQUEST *) {}
void WINSOUNDDRIVER::StopMIDI(unsigned *) {}
