// The multimedia command interface: the "waveaudio" and "sequencer" devices.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/win32/audio.h"
#include "platform/win32/core.h"
#include "platform/win32/host.h"

namespace w32
{
namespace
{

using w32audio::kRate;

enum class DevType { Wave, Sequencer };

struct Device {
    DevType type;
    std::string element, alias;
    std::shared_ptr<w32audio::Sound> sound; // null: opened without a file
    uint64_t position = 0;                  // frames, while not playing
};

std::mutex g_lock; // the device table; any thread may send commands
std::map<MCIDEVICEID, Device> g_devices;
MCIDEVICEID g_nextId = 1;

uint64_t MsToFrames(DWORD ms)
{
    return (uint64_t)ms * kRate / 1000;
}
DWORD FramesToMs(uint64_t f)
{
    return (DWORD)std::min<uint64_t>(f * 1000 / kRate, 0xFFFFFFFFu);
}

bool TypeByName(const char *name, DevType *t)
{
    std::string n;
    for (const char *p = name; *p; p++)
        n += (char)tolower((unsigned char)*p);
    if (n == "waveaudio")
        *t = DevType::Wave;
    else if (n == "sequencer")
        *t = DevType::Sequencer;
    else
        return false;
    return true;
}

bool TypeByExtension(const std::string &file, DevType *t)
{
    size_t dot = file.find_last_of('.'), slash = file.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string e;
    for (char c : file.substr(dot + 1))
        e += (char)tolower((unsigned char)c);
    if (e == "wav")
        *t = DevType::Wave;
    else if (e == "mid" || e == "midi" || e == "rmi")
        *t = DevType::Sequencer;
    else
        return false;
    return true;
}

void Notify(DWORD_PTR flags, DWORD_PTR callback, UINT outcome, MCIDEVICEID id)
{
    if ((flags & MCI_NOTIFY) && callback)
        PostMessageA((HWND)callback, MM_MCINOTIFY, outcome, (LPARAM)id);
}

// A play that was still to report is cut short: it reports as superseded or aborted.
void EndPending(MCIDEVICEID id, Device &d, UINT outcome)
{
    uintptr_t pending = 0;
    d.position = w32audio::Stop(id, d.position, &pending);
    if (pending)
        PostMessageA((HWND)pending, MM_MCINOTIFY, outcome, (LPARAM)id);
}

MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMSA *p)
{
    if (!p)
        return MCIERR_NULL_PARAMETER_BLOCK;
    DevType type;
    bool haveType = false;
    if (flags & MCI_OPEN_TYPE_ID) {
        DWORD_PTR t = (DWORD_PTR)p->lpstrDeviceType;
        if ((t & 0xFFFF) == 522)
            type = DevType::Wave;
        else if ((t & 0xFFFF) == 523)
            type = DevType::Sequencer;
        else
            return MCIERR_INVALID_DEVICE_NAME;
        haveType = true;
    } else if (flags & MCI_OPEN_TYPE) {
        if (!p->lpstrDeviceType)
            return MCIERR_MISSING_PARAMETER;
        if (!TypeByName(p->lpstrDeviceType, &type))
            return MCIERR_INVALID_DEVICE_NAME;
        haveType = true;
    }
    std::string element;
    if (flags & MCI_OPEN_ELEMENT) {
        if ((flags & MCI_OPEN_ELEMENT_ID) || !p->lpstrElementName || !*p->lpstrElementName)
            return MCIERR_FILENAME_REQUIRED;
        element = p->lpstrElementName;
        if (!haveType) {
            if (!TypeByExtension(element, &type))
                return MCIERR_EXTENSION_NOT_FOUND;
            haveType = true;
        }
    }
    if (!haveType)
        return MCIERR_MISSING_PARAMETER;
    std::string alias;
    if (flags & MCI_OPEN_ALIAS) {
        if (!p->lpstrAlias)
            return MCIERR_MISSING_PARAMETER;
        alias = p->lpstrAlias;
    }
    if (type == DevType::Sequencer && !w32audio::SynthReady())
        return MCIERR_CANNOT_LOAD_DRIVER;
    std::shared_ptr<w32audio::Sound> sound;
    if (!element.empty()) {
        unsigned err = 0;
        sound = type == DevType::Wave ? w32audio::LoadWave(element, &err) : w32audio::LoadMidi(element, &err);
        if (!sound)
            return err ? err : MCIERR_INVALID_FILE;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    if (!alias.empty())
        for (auto &d : g_devices)
            if (d.second.alias == alias)
                return MCIERR_DUPLICATE_ALIAS;
    MCIDEVICEID id = g_nextId++;
    if (g_nextId == 0 || g_nextId == MCI_ALL_DEVICE_ID)
        g_nextId = 1;
    g_devices[id] = Device{type, element, alias, sound, 0};
    p->wDeviceID = id;
    Notify(flags, p->dwCallback, MCI_NOTIFY_SUCCESSFUL, id);
    return 0;
}

} // namespace

bool SoundPending()
{
    return w32audio::AnyNotifyPending();
}
void WaitForSound(int maxMs)
{
    w32audio::WaitIdle(maxMs);
}

} // namespace w32

using namespace w32;

MCIERROR mciSendCommandA(MCIDEVICEID id, UINT command, DWORD_PTR flags, DWORD_PTR param)
{
    if (command == MCI_OPEN)
        return Open(flags, reinterpret_cast<MCI_OPEN_PARMSA *>(param));
    auto *generic = reinterpret_cast<MCI_GENERIC_PARMS *>(param);
    DWORD_PTR callback = generic ? generic->dwCallback : 0;
    if ((flags & MCI_NOTIFY) && !generic)
        return MCIERR_NULL_PARAMETER_BLOCK;
    if (command == MCI_CLOSE && id == MCI_ALL_DEVICE_ID) {
        std::vector<MCIDEVICEID> ids;
        {
            std::lock_guard<std::mutex> lock(g_lock);
            for (auto &d : g_devices)
                ids.push_back(d.first);
        }
        for (MCIDEVICEID d : ids)
            mciSendCommandA(d, MCI_CLOSE, flags & ~MCI_NOTIFY, 0);
        Notify(flags, callback, MCI_NOTIFY_SUCCESSFUL, id);
        return 0;
    }
    std::unique_lock<std::mutex> lock(g_lock);
    auto it = g_devices.find(id);
    if (it == g_devices.end())
        return MCIERR_INVALID_DEVICE_ID;
    Device &d = it->second;
    switch (command) {
    case MCI_CLOSE:
        EndPending(id, d, MCI_NOTIFY_ABORTED);
        g_devices.erase(it);
        lock.unlock();
        Notify(flags, callback, MCI_NOTIFY_SUCCESSFUL, id);
        return 0;
    case MCI_PLAY:
    case MCI_RESUME: {
        if (!d.sound)
            return MCIERR_FILENAME_REQUIRED;
        auto *p = reinterpret_cast<MCI_PLAY_PARMS *>(param);
        if ((flags & (MCI_FROM | MCI_TO)) && !p)
            return MCIERR_NULL_PARAMETER_BLOCK;
        EndPending(id, d, (flags & MCI_NOTIFY) ? MCI_NOTIFY_SUPERSEDED : MCI_NOTIFY_ABORTED);
        uint64_t from = d.position, to = d.sound->frames;
        if (command == MCI_PLAY && (flags & MCI_FROM)) {
            if (MsToFrames(p->dwFrom) > d.sound->frames)
                return MCIERR_OUTOFRANGE;
            from = MsToFrames(p->dwFrom);
        }
        if (command == MCI_PLAY && (flags & MCI_TO)) {
            if (MsToFrames(p->dwTo) > d.sound->frames || MsToFrames(p->dwTo) < from)
                return MCIERR_OUTOFRANGE;
            to = MsToFrames(p->dwTo);
        }
        d.position = from;
        uintptr_t notify = (flags & MCI_NOTIFY) ? callback : 0;
        w32audio::Play(id, d.sound, from, to, notify);
        if (flags & MCI_WAIT) {
            uint64_t len = to - from;
            lock.unlock();
            w32audio::WaitDone(id, (int)std::min<uint64_t>(FramesToMs(len) + 5000, 600000));
            lock.lock();
            it = g_devices.find(id);
            if (it != g_devices.end() && !w32audio::Playing(id, nullptr))
                it->second.position = w32audio::Stop(id, to, nullptr);
        }
        return 0;
    }
    case MCI_STOP:
    case MCI_PAUSE:
        EndPending(id, d, MCI_NOTIFY_ABORTED);
        lock.unlock();
        Notify(flags, callback, MCI_NOTIFY_SUCCESSFUL, id);
        return 0;
    case MCI_SEEK: {
        if (!d.sound)
            return MCIERR_FILENAME_REQUIRED;
        auto *p = reinterpret_cast<MCI_SEEK_PARMS *>(param);
        DWORD_PTR where = flags & (MCI_SEEK_TO_START | MCI_SEEK_TO_END | MCI_TO);
        if (where != MCI_SEEK_TO_START && where != MCI_SEEK_TO_END && where != MCI_TO)
            return MCIERR_FLAGS_NOT_COMPATIBLE;
        if (where == MCI_TO && !p)
            return MCIERR_NULL_PARAMETER_BLOCK;
        if (where == MCI_TO && MsToFrames(p->dwTo) > d.sound->frames)
            return MCIERR_OUTOFRANGE;
        EndPending(id, d, MCI_NOTIFY_ABORTED);
        d.position = where == MCI_SEEK_TO_START ? 0
                     : where == MCI_SEEK_TO_END ? d.sound->frames
                                                : MsToFrames(p->dwTo);
        lock.unlock();
        Notify(flags, callback, MCI_NOTIFY_SUCCESSFUL, id);
        return 0;
    }
    case MCI_STATUS: {
        auto *p = reinterpret_cast<MCI_STATUS_PARMS *>(param);
        if (!p)
            return MCIERR_NULL_PARAMETER_BLOCK;
        if (!(flags & MCI_STATUS_ITEM))
            return MCIERR_MISSING_PARAMETER;
        uint64_t pos = w32audio::Position(id, d.position);
        bool playing = w32audio::Playing(id, nullptr);
        switch (p->dwItem) {
        case MCI_STATUS_LENGTH:
            if (!d.sound)
                return MCIERR_FILENAME_REQUIRED;
            p->dwReturn = FramesToMs(d.sound->frames);
            break;
        case MCI_STATUS_POSITION:
            p->dwReturn = FramesToMs(pos);
            break;
        case MCI_STATUS_MODE:
            p->dwReturn = !d.sound ? MCI_MODE_NOT_READY : playing ? MCI_MODE_PLAY : MCI_MODE_STOP;
            break;
        case MCI_STATUS_READY:
            p->dwReturn = TRUE;
            break;
        case MCI_STATUS_TIME_FORMAT:
            p->dwReturn = MCI_FORMAT_MILLISECONDS;
            break;
        default:
            return MCIERR_UNSUPPORTED_FUNCTION;
        }
        lock.unlock();
        Notify(flags, callback, MCI_NOTIFY_SUCCESSFUL, id);
        return 0;
    }
    case MCI_SET: {
        auto *p = reinterpret_cast<MCI_SET_PARMS *>(param);
        if (flags & MCI_SET_TIME_FORMAT) {
            if (!p)
                return MCIERR_NULL_PARAMETER_BLOCK;
            if (p->dwTimeFormat != MCI_FORMAT_MILLISECONDS)
                return MCIERR_BAD_TIME_FORMAT;
        }
        lock.unlock();
        Notify(flags, callback, MCI_NOTIFY_SUCCESSFUL, id);
        return 0;
    }
    }
    return MCIERR_UNRECOGNIZED_COMMAND;
}

BOOL mciGetErrorStringA(MCIERROR error, LPSTR buffer, UINT size)
{
    static const std::pair<MCIERROR, const char *> texts[] = {
        {MCIERR_INVALID_DEVICE_ID,
         "Invalid device ID. Use the ID given to the device when the device was opened."},
        {MCIERR_UNRECOGNIZED_COMMAND, "The driver cannot recognize the specified command."},
        {MCIERR_HARDWARE, "There is a problem with your media device."},
        {MCIERR_INVALID_DEVICE_NAME, "The specified device is not open or is not recognized by MCI."},
        {MCIERR_OUT_OF_MEMORY, "Not enough memory available for this task."},
        {MCIERR_CANNOT_LOAD_DRIVER, "The specified device driver will not load properly."},
        {MCIERR_MISSING_PARAMETER, "The specified command requires a parameter."},
        {MCIERR_UNSUPPORTED_FUNCTION, "The MCI device you are using does not support the specified command."},
        {MCIERR_FILE_NOT_FOUND, "Cannot find the specified file."},
        {MCIERR_EXTENSION_NOT_FOUND, "The specified extension has no device type associated with it."},
        {MCIERR_OUTOFRANGE, "The specified parameter is out of range for the specified command."},
        {MCIERR_FLAGS_NOT_COMPATIBLE, "The specified parameters cannot be used together."},
        {MCIERR_DUPLICATE_ALIAS, "The specified alias is already being used in this application."},
        {MCIERR_BAD_TIME_FORMAT, "The specified format is invalid for this device."},
        {MCIERR_INVALID_FILE, "The specified file cannot be played on the specified MCI device."},
        {MCIERR_NULL_PARAMETER_BLOCK, "A null parameter block was passed to MCI."},
        {MCIERR_FILENAME_REQUIRED, "A valid filename is required."}};
    if (!buffer || size == 0)
        return FALSE;
    for (auto &t : texts)
        if (t.first == error) {
            snprintf(buffer, size, "%s", t.second);
            return TRUE;
        }
    buffer[0] = 0;
    return FALSE;
}

namespace win32sub
{
uint64_t CapturedFrames()
{
    return w32audio::CapturedFrames();
}
} // namespace win32sub
