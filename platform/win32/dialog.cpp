// Modal dialog boxes from templates, their item accessors, the predefined controls
// (BUTTON, EDIT, STATIC) and the MDI client with its default procedures.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/win32/core.h"
#include "platform/win32/host.h"
#include "platform/win32/raster.h"
#include "platform/win32/resformat.h"

namespace w32
{

void RegisterSystemClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    auto reg = [](const char *name, WNDPROC proc, int extra, UINT style, HBRUSH bg) {
        WNDCLASSA wc{};
        wc.style = style;
        wc.lpfnWndProc = proc;
        wc.cbWndExtra = extra;
        wc.hbrBackground = bg;
        wc.lpszClassName = name;
        RegisterClassA(&wc);
        if (WndClass *c = FindClass(name))
            c->system = true;
    };
    reg("BUTTON", ButtonProc, 0, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr);
    reg("EDIT", EditProc, 0, CS_DBLCLKS, nullptr);
    reg("STATIC", StaticProc, 0, 0, nullptr);
    reg("MDICLIENT", MdiClientProc, 0, 0, (HBRUSH)(ULONG_PTR)(COLOR_APPWORKSPACE + 1));
    reg("#32770", DialogProc, DLGWINDOWEXTRA, CS_SAVEBITS, (HBRUSH)(ULONG_PTR)(COLOR_BTNFACE + 1));
    reg(TOOLTIPS_CLASSA, TooltipProc, 0, CS_SAVEBITS, nullptr);
}

namespace
{

constexpr uint32_t kFace = 0xC0C0C0;

struct Paint {
    HWND hwnd;
    PAINTSTRUCT ps;
    HDC dc;
    Target t;
    bool ok;
    explicit Paint(HWND h) : hwnd(h)
    {
        dc = BeginPaint(h, &ps);
        DC *d = Get<DC>(dc, Kind::DC);
        ok = d && GetTarget(d, t);
    }
    ~Paint()
    {
        if (dc)
            EndPaint(hwnd, &ps);
    }
};

void Frame(Target &t, RECT r, uint32_t c)
{
    FillSurfaceRect(t, RECT{r.left, r.top, r.right, r.top + 1}, c);
    FillSurfaceRect(t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, c);
    FillSurfaceRect(t, RECT{r.left, r.top, r.left + 1, r.bottom}, c);
    FillSurfaceRect(t, RECT{r.right - 1, r.top, r.right, r.bottom}, c);
}

std::string Shown(const std::string &text)
{
    std::string r;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&')
            continue;
        if (text[i] == '&')
            i++;
        r += text[i];
    }
    return r;
}

void Notify(Window *w, WORD code)
{
    if (!w->IsChild())
        return;
    Send(w->parent, WM_COMMAND, MAKEWPARAM((WORD)w->id, code), (LPARAM)w->handle);
}

void Click(Window *w)
{
    uintptr_t h = w->handle;
    UINT type = w->style & BS_TYPEMASK;
    if (type == BS_AUTOCHECKBOX)
        w->check = w->check ? 0 : 1;
    else if (type == BS_AUTO3STATE)
        w->check = (w->check + 1) % 3;
    else if (type == BS_AUTORADIOBUTTON && w->IsChild()) {
        for (Window *s : w->parent->children)
            if (s != w && s->cls == w->cls && (s->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && s->check) {
                s->check = 0;
                InvalidateWindow(s, nullptr, true, false);
            }
        w->check = 1;
    }
    InvalidateWindow(w, nullptr, true, false);
    if (HandleAlive(h, Kind::Window))
        Notify(w, BN_CLICKED);
}

} // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    UINT type = w->style & BS_TYPEMASK;
    switch (msg) {
    case WM_PAINT: {
        Paint p(hwnd);
        if (!p.ok)
            return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        std::string text = Shown(w->text);
        int tw = (int)text.size() * kFontWidth;
        if (type == BS_GROUPBOX) {
            FillSurfaceRect(p.t, r, kFace);
            Frame(p.t, RECT{r.left, r.top + kFontHeight / 2, r.right, r.bottom}, 0x808080);
            DrawTextRun(p.t, 8, 0, text.c_str(), (int)text.size(), 0, kFace, true);
        } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            FillSurfaceRect(p.t, r, w->pressed ? 0xA0A0A0 : kFace);
            Frame(p.t, r, 0);
            if (type == BS_DEFPUSHBUTTON)
                Frame(p.t, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, 0);
            DrawTextRun(p.t, (r.right - tw) / 2, (r.bottom - kFontHeight) / 2, text.c_str(), (int)text.size(),
                        0, 0, false);
        } else {
            FillSurfaceRect(p.t, r, kFace);
            int box = 10, by = (r.bottom - box) / 2;
            FillSurfaceRect(p.t, RECT{0, by, box, by + box}, 0xFFFFFF);
            Frame(p.t, RECT{0, by, box, by + box}, 0);
            if (w->check == 1)
                for (int i = 2; i < box - 2; i++) {
                    FillSurfaceRect(p.t, RECT{i, by + i, i + 1, by + i + 1}, 0);
                    FillSurfaceRect(p.t, RECT{box - 1 - i, by + i, box - i, by + i + 1}, 0);
                }
            if (w->check == 2)
                FillSurfaceRect(p.t, RECT{2, by + 2, box - 2, by + box - 2}, 0x808080);
            DrawTextRun(p.t, box + 4, (r.bottom - kFontHeight) / 2, text.c_str(), (int)text.size(), 0, 0,
                        false);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX)
            return 0;
        w->pressed = true;
        SetCapture(hwnd);
        if (!(w->style & WS_DISABLED))
            SetFocus(hwnd);
        InvalidateWindow(w, nullptr, true, false);
        return 0;
    case WM_LBUTTONUP: {
        if (!w->pressed)
            return 0;
        w->pressed = false;
        ReleaseCapture();
        InvalidateWindow(w, nullptr, true, false);
        RECT r;
        GetClientRect(hwnd, &r);
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        if (PtInRect(&r, pt))
            Click(w);
        return 0;
    }
    case WM_KEYDOWN:
        if (wp == VK_SPACE)
            Click(w);
        return 0;
    case BM_GETCHECK:
        return w->check;
    case BM_SETCHECK:
        w->check = (int)std::min<WPARAM>(wp, 2);
        InvalidateWindow(w, nullptr, true, false);
        return 0;
    case BM_CLICK:
        Click(w);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
        InvalidateWindow(w, nullptr, true, false);
        return r;
    }
    case WM_GETDLGCODE:
        return type == BS_DEFPUSHBUTTON ? 0x10 : type == BS_PUSHBUTTON ? 0x20 : 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_PAINT: {
        Paint p(hwnd);
        if (!p.ok)
            return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillSurfaceRect(p.t, r, 0xFFFFFF);
        if (!(w->style & WS_BORDER))
            Frame(p.t, r, 0x808080);
        int y = (r.bottom - kFontHeight) / 2;
        // The end of a long text stays in view.
        int fit = std::max(0, (int)(r.right - 4) / kFontWidth);
        size_t from = w->text.size() > (size_t)fit ? w->text.size() - (size_t)fit : 0;
        DrawTextRun(p.t, 2, y, w->text.c_str() + from, (int)(w->text.size() - from), 0, 0, false);
        if (GetFocus() == hwnd) {
            int cx = 2 + (int)(w->text.size() - from) * kFontWidth;
            FillSurfaceRect(p.t, RECT{cx, y, cx + 1, y + kFontHeight}, 0);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateWindow(w, nullptr, true, false);
        return 0;
    case WM_CHAR: {
        char c = (char)wp;
        if (c == 8) {
            if (w->text.empty())
                return 0;
            w->text.pop_back();
        } else if ((unsigned char)c >= 32 && c != 127) {
            if ((w->style & ES_NUMBER) && !isdigit((unsigned char)c))
                return 0;
            if (w->text.size() >= 30000)
                return 0;
            w->text += c;
        } else {
            return 0;
        }
        InvalidateWindow(w, nullptr, true, false);
        Notify(w, EN_CHANGE);
        return 0;
    }
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
        InvalidateWindow(w, nullptr, true, false);
        return r;
    }
    case WM_GETDLGCODE:
        return 0x80 | 0x4; // wants characters and arrow keys
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_PAINT: {
        Paint p(hwnd);
        if (!p.ok)
            return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillSurfaceRect(p.t, r, kFace);
        std::string text = Shown(w->text);
        int tw = (int)text.size() * kFontWidth;
        int x = (w->style & 3) == SS_CENTER  ? (r.right - tw) / 2
                : (w->style & 3) == SS_RIGHT ? r.right - tw
                                             : 0;
        DrawTextRun(p.t, x, 0, text.c_str(), (int)text.size(), 0, 0, false);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
        InvalidateWindow(w, nullptr, true, false);
        return r;
    }
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// ---------------------------------------------------------------------------------------------
// Dialog windows

static bool IsDialog(Window *w)
{
    return w && w->cls && w->cls->name == "#32770";
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    if (w->dlgProc) {

        INT_PTR r = w->dlgProc(hwnd, msg, wp, lp);
        w = Get<Window>(hwnd, Kind::Window);
        if (!w)
            return r;
        if (r) {
            if (msg == WM_INITDIALOG)
                return r;
            return w->msgResult;
        }
    }
    switch (msg) {
    case WM_CLOSE:
        // Closing a dialog is the same as pressing its Cancel button.
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(hwnd, IDCANCEL));
        return 0;
    case WM_INITDIALOG:
        return TRUE;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK DefDlgProcA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    DLGPROC saved = w->dlgProc;
    w->dlgProc = nullptr;
    LRESULT r = DialogProc(hwnd, msg, wp, lp);
    if ((w = Get<Window>(hwnd, Kind::Window)))
        w->dlgProc = saved;
    return r;
}

static Window *NextTabStop(Window *dialog, Window *from, bool back)
{
    std::vector<Window *> stops;
    // Children are kept topmost first; the tab order is creation order, the reverse.
    for (auto it = dialog->children.rbegin(); it != dialog->children.rend(); ++it)
        if (((*it)->style & WS_TABSTOP) && ((*it)->style & WS_VISIBLE) && !((*it)->style & WS_DISABLED))
            stops.push_back(*it);
    if (stops.empty())
        return nullptr;
    auto it = std::find(stops.begin(), stops.end(), from);
    if (it == stops.end())
        return stops.front();
    size_t i = (size_t)(it - stops.begin());
    i = back ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size();
    return stops[i];
}

static int DefaultButtonId(Window *dialog)
{
    for (Window *c : dialog->children)
        if (c->cls->name == "BUTTON" && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return (int)c->id;
    return IDOK;
}

bool DialogKey(Window *dialog, const MSG &m)
{
    if (m.message != WM_KEYDOWN && m.message != WM_CHAR)
        return false;
    Window *target = Get<Window>(m.hwnd, Kind::Window);
    bool edit = target && target->cls->name == "EDIT";
    if (m.message == WM_CHAR)
        return m.wParam == '\r' || m.wParam == 27 || m.wParam == '\t';
    switch (m.wParam) {
    case VK_RETURN: {
        int id = DefaultButtonId(dialog);
        Send(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog->Handle(), id));
        return true;
    }
    case VK_ESCAPE:
        Send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
             (LPARAM)GetDlgItem(dialog->Handle(), IDCANCEL));
        return true;
    case VK_TAB:
        if (Window *n = NextTabStop(dialog, target, KeyDown(VK_SHIFT)))
            SetFocus(n->Handle());
        return true;
    case VK_SPACE:
        return false;
    }
    (void)edit;
    return false;
}

} // namespace w32

using namespace w32;

BOOL IsDialogMessageA(HWND hdlg, LPMSG msg)
{
    Window *d = GetWindowObj(hdlg);
    if (!d || !msg)
        return FALSE;
    if (msg->hwnd != hdlg && !IsChild(hdlg, msg->hwnd))
        return FALSE;
    if (DialogKey(d, *msg))
        return TRUE;
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

static int DialogUnitsX(int du)
{
    return du * kFontWidth / 4;
}
static int DialogUnitsY(int du)
{
    return du * kFontHeight / 8;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param)
{
    if (!OnGuiThread())
        return -1;
    RegisterSystemClasses();
    const Resource *res = instance && name ? FindResource(win32sub::RES_DIALOG, name) : nullptr;
    if (!res) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    Window *ownerWin = owner ? GetWindowObj(owner) : nullptr;
    if (owner && !ownerWin)
        return -1;
    // Read the template, bounds-checked.
    const unsigned char *p = res->data, *end = res->data + res->size;
    bool bad = false;
    auto u32 = [&]() -> uint32_t {
        if (end - p < 4) {
            bad = true;
            return 0;
        }
        uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
        p += 4;
        return v;
    };
    auto i16 = [&]() -> int {
        if (end - p < 2) {
            bad = true;
            return 0;
        }
        int v = (int16_t)(p[0] | (p[1] << 8));
        p += 2;
        return v;
    };
    auto str = [&]() -> std::string {
        const unsigned char *z = std::find(p, end, 0);
        if (z == end) {
            bad = true;
            return "";
        }
        std::string s((const char *)p, (size_t)(z - p));
        p = z + 1;
        return s;
    };
    DWORD style = u32(), exStyle = u32();
    int x = i16(), y = i16(), cx = i16(), cy = i16();
    std::string caption = str();
    int count = bad ? 0 : (uint16_t)i16();
    struct Item {
        DWORD style;
        int x, y, cx, cy, id;
        std::string cls, text;
    };
    std::vector<Item> items;
    for (int i = 0; i < count && !bad; i++) {
        Item it;
        it.style = u32();
        it.x = i16();
        it.y = i16();
        it.cx = i16();
        it.cy = i16();
        it.id = (uint16_t)i16();
        it.cls = str();
        it.text = str();
        items.push_back(it);
    }
    if (bad) {
        SetLastError(ERROR_INVALID_DATA);
        return -1;
    }
    // Place it: dialog units from the owner's client corner, or centred.
    RECT cr{0, 0, DialogUnitsX(cx), DialogUnitsY(cy)};
    DWORD ws = (style | WS_POPUP) & ~(WS_CHILD | WS_VISIBLE);
    AdjustWindowRectEx(&cr, ws, FALSE, exStyle);
    POINT at{DialogUnitsX(x), DialogUnitsY(y)};
    Window *anchor = ownerWin ? TopLevelOf(ownerWin) : nullptr;
    if (anchor)
        ClientToScreen(anchor->Handle(), &at);
    if ((style & DS_CENTER) && anchor) {
        RECT orc;
        GetWindowRect(anchor->Handle(), &orc);
        at.x = (orc.left + orc.right - (cr.right - cr.left)) / 2;
        at.y = (orc.top + orc.bottom - (cr.bottom - cr.top)) / 2;
    }
    HWND dlg =
        CreateWindowExA(exStyle, "#32770", caption.c_str(), ws, at.x, at.y, cr.right - cr.left,
                        cr.bottom - cr.top, anchor ? anchor->Handle() : nullptr, nullptr, instance, nullptr);
    Window *d = GetWindowObj(dlg);
    if (!d)
        return -1;
    d->dlgProc = proc;
    for (Item &it : items) {
        HWND c = CreateWindowExA(0, it.cls.c_str(), it.text.c_str(),
                                 (it.style | WS_CHILD | WS_VISIBLE) & ~WS_POPUP, DialogUnitsX(it.x),
                                 DialogUnitsY(it.y), DialogUnitsX(it.cx), DialogUnitsY(it.cy), dlg,
                                 (HMENU)(UINT_PTR)it.id, instance, nullptr);
        if (!c)
            Trace("dialog \"%s\": cannot create item %d of class \"%s\"", caption.c_str(), it.id,
                  it.cls.c_str());
    }
    Window *first = NextTabStop(d, nullptr, false);
    uintptr_t h = d->handle;
    LRESULT init = Send(d, WM_INITDIALOG, (WPARAM)(first ? first->handle : 0), param);
    d = Get<Window>(dlg, Kind::Window);
    if (!d)
        return -1;
    if (!d->dialogEnded) {
        bool ownerWasEnabled = anchor && !(anchor->style & WS_DISABLED);
        if (ownerWasEnabled)
            EnableWindow(anchor->Handle(), FALSE);
        ShowWindow(dlg, SW_SHOW);
        if (init && first && HandleAlive(first->handle, Kind::Window))
            SetFocus(first->Handle());
        if ((d = Get<Window>(dlg, Kind::Window))) {
            bool *done = &d->dialogEnded;
            RunModalLoop(d, done);
        }
        if (ownerWasEnabled && HandleAlive(anchor->handle, Kind::Window))
            EnableWindow(anchor->Handle(), TRUE);
    }
    INT_PTR result = -1;
    if ((d = Get<Window>(dlg, Kind::Window))) {
        result = d->dialogEnded ? d->dialogResult : -1;
        DestroyWindow(dlg);
    }
    if (anchor && HandleAlive(anchor->handle, Kind::Window))
        SetActiveWindow(anchor->Handle());
    (void)h;
    return result;
}

BOOL EndDialog(HWND hdlg, INT_PTR result)
{
    Window *d = GetWindowObj(hdlg);
    if (!IsDialog(d))
        return FALSE;
    d->dialogEnded = true;
    d->dialogResult = result;
    return TRUE;
}

HWND GetDlgItem(HWND hdlg, int id)
{
    Window *d = GetWindowObj(hdlg);
    if (!d)
        return nullptr;
    for (Window *c : d->children)
        if ((int)c->id == id)
            return c->Handle();
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window *w = GetWindowObj(hwnd);
    return w && w->IsChild() ? (int)w->id : 0;
}

LRESULT SendDlgItemMessageA(HWND hdlg, int id, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND c = GetDlgItem(hdlg, id);
    return c ? SendMessageA(c, msg, wp, lp) : 0;
}

BOOL SetDlgItemTextA(HWND hdlg, int id, LPCSTR text)
{
    HWND c = GetDlgItem(hdlg, id);
    return c ? SetWindowTextA(c, text) : FALSE;
}

UINT GetDlgItemTextA(HWND hdlg, int id, LPSTR buffer, int size)
{
    if (buffer && size > 0)
        buffer[0] = 0;
    HWND c = GetDlgItem(hdlg, id);
    return c ? (UINT)GetWindowTextA(c, buffer, size) : 0;
}

BOOL SetDlgItemInt(HWND hdlg, int id, UINT value, BOOL isSigned)
{
    char buf[16];
    if (isSigned)
        snprintf(buf, sizeof buf, "%d", (int)value);
    else
        snprintf(buf, sizeof buf, "%u", value);
    return SetDlgItemTextA(hdlg, id, buf);
}

UINT GetDlgItemInt(HWND hdlg, int id, BOOL *translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    char buf[64];
    HWND c = GetDlgItem(hdlg, id);
    if (!c)
        return 0;
    GetWindowTextA(c, buf, sizeof buf);
    const char *s = buf;
    while (*s == ' ')
        s++;
    // As on Windows: a minus sign is taken either way, and the number ends at the first
    // character that is not a digit.
    bool neg = false;
    if (*s == '-') {
        neg = true;
        s++;
    }
    if (!isdigit((unsigned char)*s))
        return 0;
    unsigned long long v = 0;
    while (isdigit((unsigned char)*s)) {
        v = v * 10 + (unsigned)(*s++ - '0');
        if (v > 0xFFFFFFFFull)
            return 0;
    }
    if (isSigned && v > (neg ? 2147483648ull : 2147483647ull))
        return 0;
    if (translated)
        *translated = TRUE;
    return neg ? (UINT)(-(long long)v) : (UINT)v;
}

BOOL CheckDlgButton(HWND hdlg, int id, UINT check)
{
    HWND c = GetDlgItem(hdlg, id);
    if (!c || check > BST_INDETERMINATE)
        return FALSE;
    SendMessageA(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND hdlg, int id)
{
    HWND c = GetDlgItem(hdlg, id);
    return c ? (UINT)SendMessageA(c, BM_GETCHECK, 0, 0) : 0;
}

// ---------------------------------------------------------------------------------------------
// Multiple-document windows

namespace w32
{

static std::vector<Window *> MdiChildren(Window *client)
{
    std::vector<Window *> r;
    for (Window *c : client->children)
        if (c->exStyle & WS_EX_MDICHILD)
            r.push_back(c);
    return r;
}

static void MdiActivate(Window *client, Window *child)
{
    uintptr_t old = client->mdiActive;
    uintptr_t now = child ? child->handle : 0;
    if (old == now)
        return;
    client->mdiActive = now;
    if (child)
        SetWindowPos(child->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (Window *o = Get<Window>((HWND)old, Kind::Window))
        Send(o, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)now);
    if (child && HandleAlive(now, Kind::Window))
        Send(child, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)now);
}

LRESULT CALLBACK MdiClientProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_CREATE: {
        auto *cs = (CREATESTRUCTA *)lp;
        auto *cc = cs ? (CLIENTCREATESTRUCT *)cs->lpCreateParams : nullptr;
        w->mdiFirstChild = cc ? cc->idFirstChild : 0;
        return 0;
    }
    case WM_MDICREATE: {
        auto *mc = (MDICREATESTRUCTA *)lp;
        if (!mc || !mc->szClass)
            return 0;
        int n = (int)MdiChildren(w).size();
        int x = mc->x, y = mc->y, cx = mc->cx, cy = mc->cy;
        RECT c;
        GetClientRect(hwnd, &c);
        if (x == CW_USEDEFAULT)
            x = y = 20 * (n % 8);
        if (cx == CW_USEDEFAULT) {
            cx = std::max<int>(c.right * 3 / 4, 100);
            cy = std::max<int>(c.bottom * 3 / 4, 60);
        }
        DWORD style =
            mc->style | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE;
        HWND child =
            CreateWindowExA(WS_EX_MDICHILD, mc->szClass, mc->szTitle, style, x, y, cx, cy, hwnd,
                            (HMENU)(UINT_PTR)(w->mdiFirstChild + (UINT)n), (HINSTANCE)mc->hOwner, (LPVOID)mc);
        Window *cw = Get<Window>(child, Kind::Window);
        if ((w = Get<Window>(hwnd, Kind::Window)) && cw)
            MdiActivate(w, cw);
        return (LRESULT)child;
    }
    case WM_MDIDESTROY: {
        Window *c = Get<Window>((HWND)wp, Kind::Window);
        if (c && c->IsChild() && c->parent == w)
            DestroyWindow(c->Handle());
        return 0;
    }
    case WM_MDIGETACTIVE: {
        if (lp)
            *(BOOL *)lp = FALSE;
        return HandleAlive(w->mdiActive, Kind::Window) ? (LRESULT)w->mdiActive : 0;
    }
    case WM_MDIACTIVATE: {
        Window *c = Get<Window>((HWND)wp, Kind::Window);
        if (c && c->parent == w)
            MdiActivate(w, c);
        return 0;
    }
    case WM_MDINEXT: {
        auto kids = MdiChildren(w);
        if (kids.size() < 2)
            return 0;
        Window *cur = Get<Window>((HWND)w->mdiActive, Kind::Window);
        auto it = std::find(kids.begin(), kids.end(), cur);
        size_t i = it == kids.end() ? 0 : (size_t)(it - kids.begin());
        Window *next = lp ? kids[(i + 1) % kids.size()] : kids.back();
        MdiActivate(w, next);
        return 0;
    }
    case WM_PARENTNOTIFY:
        // A press in a document window makes it the active one.
        if (LOWORD(wp) == WM_LBUTTONDOWN) {
            POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            Window *c = Get<Window>(ChildWindowFromPoint(hwnd, pt), Kind::Window);
            if (c && c != w && c->parent == w && c->handle != w->mdiActive && !c->destroying)
                MdiActivate(w, c);
            return 0;
        }
        if (LOWORD(wp) == WM_DESTROY && (uintptr_t)lp == w->mdiActive) {
            w->mdiActive = 0;
            for (Window *c : MdiChildren(w))
                if (c->handle != (uintptr_t)lp && !c->destroying) {
                    MdiActivate(w, c);
                    break;
                }
        }
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace w32

LRESULT CALLBACK DefFrameProcA(HWND hwnd, HWND client, UINT msg, WPARAM wp, LPARAM lp)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    Window *c = client ? Get<Window>(client, Kind::Window) : nullptr;
    switch (msg) {
    case WM_SIZE:
        if (c)
            MoveWindow(client, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_COMMAND:
        // The window menu's entries name document windows by identifier.
        if (c && LOWORD(wp) >= c->mdiFirstChild && c->mdiFirstChild)
            for (Window *ch : c->children)
                if (ch->id == LOWORD(wp) && (ch->exStyle & WS_EX_MDICHILD)) {
                    SendMessageA(client, WM_MDIACTIVATE, (WPARAM)ch->handle, 0);
                    return 0;
                }
        return 0;
    case WM_SETFOCUS:
        if (c)
            SetFocus(client);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    Window *client = w->IsChild() ? w->parent : nullptr;
    switch (msg) {
    case WM_CLOSE:
        if (client)
            SendMessageA(client->Handle(), WM_MDIDESTROY, (WPARAM)hwnd, 0);
        else
            DestroyWindow(hwnd);
        return 0;
    case WM_CHILDACTIVATE:
    case WM_SETFOCUS:
        if (client && client->mdiActive != w->handle)
            SendMessageA(client->Handle(), WM_MDIACTIVATE, (WPARAM)hwnd, 0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

BOOL TranslateMDISysAccel(HWND client, LPMSG msg)
{
    Window *c = Get<Window>(client, Kind::Window);
    if (!c || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    if (!KeyDown(VK_CONTROL))
        return FALSE;
    HWND active = (HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0);
    if (!active)
        return FALSE;
    if (msg->wParam == VK_F4) {
        SendMessageA(active, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    }
    if (msg->wParam == VK_F6 || msg->wParam == VK_TAB) {
        SendMessageA(client, WM_MDINEXT, (WPARAM)active, KeyDown(VK_SHIFT) ? 0 : 1);
        return TRUE;
    }
    return FALSE;
}
