#pragma once
// Helpers of the GUI framework's tests: window classes of every kind that write each handler
// call into a log, and message loops. The tests build on the Win32 subset and, without the
// cases that script the subset's headless back end, for Windows (tests/windows).

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/dialog.h"
#include "gui/frame.h"
#include "platform/win32api.h"
#include "system/input.h"
#ifndef _WIN32
#include "platform/win32/host.h"
#endif

using CallLog = std::vector<std::string>;

// The calls of a log that start with prefix.
inline CallLog Filter(const CallLog &log, const std::string &prefix)
{
    CallLog found;
    for (const std::string &call : log)
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call);
    return found;
}

// Base with every handler writing "Name arguments" into log and answering from answers
// (0 when not set). deleted counts destructions.
template <class Base> class Recorder : public Base
{
public:
    template <class... Args>
    explicit Recorder(CallLog *callLog, int *deletions = nullptr, Args... args)
        : Base(args...), log(callLog), deleted(deletions)
    {
    }
    ~Recorder() override
    {
        if (deleted)
            ++*deleted;
    }

    int OnCreate() override { return Note("OnCreate", "OnCreate"); }
    int OnPaint(HDC display) override
    {
        // The window the context draws into, while it is valid.
        paintWindows.push_back(WindowFromDC(display));
        return Note("OnPaint", "OnPaint");
    }
    int OnCommand(uint32_t command) override
    {
        return Note("OnCommand " + std::to_string(command), "OnCommand");
    }
    int OnClose() override { return Note("OnClose", "OnClose"); }
    int OnDestroy() override
    {
        Note("OnDestroy", "OnDestroy");
        // A frame still ends the loop.
        return Base::OnDestroy() ? 1 : answers["OnDestroy"];
    }
    int OnSize(int width, int height) override
    {
        return Note("OnSize " + std::to_string(width) + " " + std::to_string(height), "OnSize");
    }
    int OnKey(int character) override { return Note("OnKey " + std::to_string(character), "OnKey"); }
    int OnMouse(UINT message, uint32_t keys, int x, int y) override
    {
        return Note("OnMouse " + std::to_string(message) + " " + std::to_string(keys) + " " +
                        std::to_string(x) + " " + std::to_string(y),
                    "OnMouse");
    }
    int OnTimer() override { return Note("OnTimer", "OnTimer"); }
    int OnScroll(int bar, uint32_t scroll, int value) override
    {
        return Note("OnScroll " + std::to_string(bar) + " " + std::to_string(scroll) + " " +
                        std::to_string(value),
                    "OnScroll");
    }
    int OnPosChanging(WINPOSITION *position) override
    {
        if (onPosChanging)
            onPosChanging(position);
        return answers["OnPosChanging"];
    }
    // Only the program's own messages are logged: the platform sends many others.
    int UserProc(HWND window, UINT message, WPARAM first, LPARAM second) override
    {
        if (message >= WM_USER)
            return Note("UserProc " + std::to_string(message), "UserProc");
        return Base::UserProc(window, message, first, second);
    }

    CallLog Calls(const std::string &prefix) const { return Filter(*log, prefix); }

    std::map<std::string, int> answers;
    std::function<void(WINPOSITION *)> onPosChanging;
    std::vector<HWND> paintWindows;

private:
    int Note(const std::string &call, const char *name)
    {
        log->push_back(call);
        return answers[name];
    }

    CallLog *log;
    int *deleted;
};

#ifndef _WIN32
// Dispatches messages as GUIAPP::Run does (the removed list cleared after each) until the
// quit message, which the end of the script posts.
inline void RunScript(const std::string &script)
{
    win32sub::SetScript(script);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        ClearRemovedList();
    }
}
#endif

// Dispatches what is queued now.
inline void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            break;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        ClearRemovedList();
    }
}

// Every test starts with an empty registry, as the program does after InitApp.
class GuiTest : public ::testing::Test
{
protected:
    void SetUp() override { INPUT::InitApp(); }
    void TearDown() override
    {
        Pump();
        DeInitWinHashTable();
    }
};

inline RECT ClientRect(HWND window)
{
    RECT r{0, 0, 0, 0};
    GetClientRect(window, &r);
    return r;
}
