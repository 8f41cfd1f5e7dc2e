// Frames, multiple-document frames and their document windows, child and floating windows,
// and the menu bar.

#include "gui/frame.h"

#include <cstring>
#include <new>

GUIFRAME::GUIFRAME()
{
    SetClassName("GUIFRAMEWINDOW");
}

GUIFRAME::~GUIFRAME() {}

int GUIFRAME::OnCreate()
{
    return 0;
}

int GUIFRAME::OnClose()
{
    return 0;
}

int GUIFRAME::IsMDISupported()
{
    return 0;
}

GUIMDIFRAME::GUIMDIFRAME()
{
    SetClassName("GUIMDIFRAME");
}

GUIMDIFRAME::~GUIMDIFRAME() {}

int GUIMDIFRAME::IsMDISupported()
{
    return 1;
}

GUICHILD::GUICHILD()
{
    SetClassName("GUICHILD");
    winStyle |= WS_CHILD | WS_VISIBLE;
}

GUICHILD::~GUICHILD() {}

int GUICHILD::OnCreate()
{
    return 0;
}

int GUICHILD::OnClose()
{
    return 0;
}

GUIFLOAT::GUIFLOAT()
{
    SetClassName("GUIFLOAT");
    winStyle = WS_OVERLAPPEDWINDOW;
    winExStyle = WS_EX_TOPMOST;
}

GUIFLOAT::~GUIFLOAT() {}

GUIMDICHILD::GUIMDICHILD()
    : recordClass(new (std::nothrow) char[CLASS_NAME_SIZE]()),
      recordTitle(new (std::nothrow) char[CLASS_NAME_SIZE]())
{
    SetClassName("GUIMDICHILD");
}

GUIMDICHILD::~GUIMDICHILD()
{
    delete[] recordClass;
    delete[] recordTitle;
}

GUIAPP::~GUIAPP() {}
