// GUIAPP: the application's start and message loop.

#include "grafix/grafix.h"
#include "gui/frame.h"
#include "system/input.h"

void INPUT::InitApp()
{
    InitWinHashTable();
}

void GUIAPP::Run(int mode, GUIFRAME *mainWindow)
{
    if (!mainWindow)
        return;
    Grafix.SetDisplay(mode);
    MSG message;
    if (!mainWindow->IsMDISupported()) {
        HWND frame = mainWindow->GetHandle();
        mainWindow->ShowWindow(AppShowCommand);
        // A fetch that fails (-1) ends the loop as the quit message does.
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            if (accelerators && TranslateAcceleratorA(frame, accelerators, &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
            ClearRemovedList();
        }
    } else {
        // The frame object is deleted once its window is destroyed, which may be some
        // messages before the quit message: the loop keeps only its handle.
        HWND frame = mainWindow->GetHandle();
        HWND documents = GetWindow(frame, GW_CHILD);
        mainWindow->ShowWindow(AppShowCommand);
        mainWindow->UpdateWindow();
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            if (TranslateMDISysAccel(documents, &message) || TranslateAcceleratorA(frame, nullptr, &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
            ClearRemovedList();
        }
    }
    Grafix.ResetDisplay();
    DeInitWinHashTable();
}
