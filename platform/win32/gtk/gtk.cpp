// The GTK 3 back end: every top-level window is a GTK window whose menu bar is built from
// the window's menu and whose client area shows the window's surface. GTK runs on the GUI
// thread, inside GetMessageA; what GTK reports is queued as input or applied after GTK's
// own handlers have returned, so a window procedure never runs inside a GTK signal.
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

#include "platform/win32/core.h"

namespace w32
{
namespace
{

struct Top {
    GtkWidget *window = nullptr, *box = nullptr, *menubar = nullptr, *area = nullptr;
    uintptr_t hwnd = 0;
    int allocW = -1, allocH = -1; // the drawing area's size as GTK gave it
    bool allocPending = false;
    int mismatches = 0;
    bool shown = false, dirty = false;
};

struct MenuCommand {
    uintptr_t hwnd;
    UINT id;
};

int KeyToVk(guint keyval)
{
    guint k = gdk_keyval_to_lower(keyval);
    if (k >= GDK_KEY_a && k <= GDK_KEY_z)
        return 'A' + (int)(k - GDK_KEY_a);
    if (k >= GDK_KEY_0 && k <= GDK_KEY_9)
        return '0' + (int)(k - GDK_KEY_0);
    if (k >= GDK_KEY_F1 && k <= GDK_KEY_F12)
        return VK_F1 + (int)(k - GDK_KEY_F1);
    if (k >= GDK_KEY_KP_0 && k <= GDK_KEY_KP_9)
        return VK_NUMPAD0 + (int)(k - GDK_KEY_KP_0);
    switch (k) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        return VK_RETURN;
    case GDK_KEY_Escape:
        return VK_ESCAPE;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
        return VK_TAB;
    case GDK_KEY_BackSpace:
        return VK_BACK;
    case GDK_KEY_space:
        return VK_SPACE;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return VK_LEFT;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return VK_RIGHT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return VK_UP;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return VK_DOWN;
    case GDK_KEY_Home:
        return VK_HOME;
    case GDK_KEY_End:
        return VK_END;
    case GDK_KEY_Page_Up:
        return VK_PRIOR;
    case GDK_KEY_Page_Down:
        return VK_NEXT;
    case GDK_KEY_Insert:
        return VK_INSERT;
    case GDK_KEY_Delete:
        return VK_DELETE;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
        return VK_MENU;
    case GDK_KEY_Caps_Lock:
        return VK_CAPITAL;
    case GDK_KEY_Pause:
        return VK_PAUSE;
    case GDK_KEY_KP_Add:
        return VK_ADD;
    case GDK_KEY_KP_Subtract:
        return VK_SUBTRACT;
    case GDK_KEY_KP_Multiply:
        return VK_MULTIPLY;
    case GDK_KEY_KP_Divide:
        return VK_DIVIDE;
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
        return VK_OEM_MINUS;
    case GDK_KEY_equal:
    case GDK_KEY_plus:
        return VK_OEM_PLUS;
    case GDK_KEY_comma:
    case GDK_KEY_less:
        return VK_OEM_COMMA;
    case GDK_KEY_period:
    case GDK_KEY_greater:
        return VK_OEM_PERIOD;
    case GDK_KEY_slash:
    case GDK_KEY_question:
        return VK_OEM_2;
    case GDK_KEY_semicolon:
    case GDK_KEY_colon:
        return VK_OEM_1;
    case GDK_KEY_apostrophe:
    case GDK_KEY_quotedbl:
        return VK_OEM_7;
    case GDK_KEY_bracketleft:
    case GDK_KEY_braceleft:
        return VK_OEM_4;
    case GDK_KEY_bracketright:
    case GDK_KEY_braceright:
        return VK_OEM_6;
    case GDK_KEY_backslash:
    case GDK_KEY_bar:
        return VK_OEM_5;
    case GDK_KEY_grave:
    case GDK_KEY_asciitilde:
        return VK_OEM_3;
    }
    return 0;
}

// "&Open   \tCtrl+O" becomes "_Open": mnemonics kept, accelerator text and padding dropped.
std::string GtkLabel(const std::string &text)
{
    std::string r;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '\t')
            break;
        if (c == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                r += '&';
                i++;
            } else {
                r += '_';
            }
        } else if (c == '_') {
            r += "__";
        } else {
            r += c;
        }
    }
    while (!r.empty() && r.back() == ' ')
        r.pop_back();
    return r;
}

// Windows patterns match whatever the case; GTK's do not.
std::string CaseFreePattern(const std::string &p)
{
    std::string r;
    for (char c : p) {
        if (isalpha((unsigned char)c)) {
            r += '[';
            r += (char)tolower((unsigned char)c);
            r += (char)toupper((unsigned char)c);
            r += ']';
        } else {
            r += c;
        }
    }
    return r;
}

class Gtk : public Backend
{
public:
    Gtk() { start_ = g_get_monotonic_time(); }
    const char *Name() const override { return "gtk"; }
    DWORD Now() override { return (DWORD)((g_get_monotonic_time() - start_) / 1000) + 0x10000; }

    bool Idle(bool haveTimer, DWORD due) override
    {
        guint source = 0;
        if (haveTimer) {
            int32_t ms = (int32_t)(due - Now());
            if (ms <= 0) {
                while (g_main_context_iteration(nullptr, FALSE)) {
                }
                ApplyPending();
                return true;
            }
            source = g_timeout_add((guint)ms, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr);
        }
        g_main_context_iteration(nullptr, TRUE);
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (source) {
            if (GSource *s = g_main_context_find_source_by_id(nullptr, source))
                g_source_destroy(s);
        }
        ApplyPending();
        return true;
    }

    bool Poll() override
    {
        SurfaceChanged(nullptr); // what was drawn is shown even while timers keep coming
        bool any = false;
        while (g_main_context_iteration(nullptr, FALSE))
            any = true;
        ApplyPending();
        return any;
    }

    void Wake() override { g_main_context_wakeup(nullptr); }
    void Sleep(DWORD ms) override { g_usleep((gulong)ms * 1000); }

    void TopLevelCreated(Window *w) override
    {
        auto *t = new Top;
        t->hwnd = w->handle;
        // A tool window popup (a tooltip) is the server's to place and never takes the keys.
        bool tip = (w->style & WS_POPUP) && (w->exStyle & WS_EX_TOOLWINDOW);
        t->window = gtk_window_new(tip ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(t->window), w->text.c_str());
        if ((w->style & WS_CAPTION) != WS_CAPTION)
            gtk_window_set_decorated(GTK_WINDOW(t->window), FALSE);
        if (!(w->style & WS_THICKFRAME))
            gtk_window_set_resizable(GTK_WINDOW(t->window), FALSE);
        t->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_container_add(GTK_CONTAINER(t->window), t->box);
        t->menubar = gtk_menu_bar_new();
        gtk_box_pack_start(GTK_BOX(t->box), t->menubar, FALSE, FALSE, 0);
        t->area = gtk_drawing_area_new();
        gtk_widget_set_size_request(t->area, 1, 1);
        gtk_widget_set_can_focus(t->area, TRUE);
        gtk_widget_add_events(t->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                           GDK_SCROLL_MASK);
        gtk_box_pack_start(GTK_BOX(t->box), t->area, TRUE, TRUE, 0);
        gpointer key = (gpointer)t->hwnd;
        g_signal_connect(t->area, "draw", G_CALLBACK(OnDraw), key);
        g_signal_connect(t->area, "size-allocate", G_CALLBACK(OnAllocate), key);
        g_signal_connect(t->area, "button-press-event", G_CALLBACK(OnButton), key);
        g_signal_connect(t->area, "button-release-event", G_CALLBACK(OnButton), key);
        g_signal_connect(t->area, "motion-notify-event", G_CALLBACK(OnMotion), key);
        g_signal_connect(t->area, "scroll-event", G_CALLBACK(OnScroll), key);
        g_signal_connect(t->window, "key-press-event", G_CALLBACK(OnKey), key);
        g_signal_connect(t->window, "key-release-event", G_CALLBACK(OnKey), key);
        g_signal_connect(t->window, "delete-event", G_CALLBACK(OnDelete), key);
        if (w->owner)
            if (Top *o = Find(w->owner->handle))
                gtk_window_set_transient_for(GTK_WINDOW(t->window), GTK_WINDOW(o->window));
        tops_[t->hwnd] = t;
        BuildMenu(w, t);
    }

    void TopLevelDestroyed(Window *w) override
    {
        Top *t = Find(w->handle);
        if (!t)
            return;
        tops_.erase(w->handle);
        gtk_widget_destroy(t->window);
        delete t;
    }

    void TopLevelChanged(Window *w) override
    {
        Top *t = Find(w->handle);
        if (!t)
            return;
        gtk_window_set_title(GTK_WINDOW(t->window), w->text.c_str());
        gtk_window_set_keep_above(GTK_WINDOW(t->window), (w->exStyle & WS_EX_TOPMOST) != 0);
        RECT c = ClientRectOf(w);
        int cw = c.right - c.left, ch = c.bottom - c.top;
        bool visible = (w->style & WS_VISIBLE) != 0;
        if (visible && !t->shown) {
            gtk_window_move(GTK_WINDOW(t->window), w->rect.left, w->rect.top);
            gtk_window_set_default_size(GTK_WINDOW(t->window), std::max(cw, 1),
                                        std::max(ch, 1) + MenuHeight(t));
            gtk_widget_show_all(t->window);
            if (!w->menu)
                gtk_widget_hide(t->menubar);
            t->shown = true;
        } else if (!visible && t->shown) {
            gtk_widget_hide(t->window);
            t->shown = false;
        }
        if (t->shown && t->allocW >= 0 && (t->allocW != cw || t->allocH != ch))
            AskSize(t, cw, ch);
        if (w->style & WS_DISABLED)
            gtk_widget_set_sensitive(t->box, FALSE);
        else
            gtk_widget_set_sensitive(t->box, TRUE);
        t->dirty = true;
    }

    // Asks for the window size that gives a client area of cw x ch.
    void AskSize(Top *t, int cw, int ch)
    {
        int width = std::max(cw, 1), height = std::max(ch, 1) + MenuHeight(t);
        gtk_window_resize(GTK_WINDOW(t->window), width, height);
        // GTK asks the server only for a size other than the one it asked for last, but the
        // window may have been given another since: the size is asked for again, so the
        // window ends at the size the program draws for.
        if (GdkWindow *g = gtk_widget_get_window(t->window))
            gdk_window_resize(g, width, height);
    }

    void MenuChanged(Window *w) override
    {
        if (Top *t = Find(w->handle))
            BuildMenu(w, t);
    }

    void SurfaceChanged(Window *w) override
    {
        if (w) {
            if (Top *t = Find(w->handle))
                t->dirty = true;
            return;
        }
        for (auto &p : tops_)
            if (p.second->dirty) {
                p.second->dirty = false;
                gtk_widget_queue_draw(p.second->area);
            }
    }

    bool FileDialog(OPENFILENAMEA *ofn, bool save, std::string &chosen, int &filterIndex) override
    {
        Window *ow = TopLevelOf(Get<Window>(ofn->hwndOwner, Kind::Window));
        Top *owner = ow ? Find(ow->handle) : nullptr;
        const char *title =
            ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
        GtkWidget *d = gtk_file_chooser_dialog_new(
            title, owner ? GTK_WINDOW(owner->window) : nullptr,
            save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
            GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        GtkFileChooser *fc = GTK_FILE_CHOOSER(d);
        std::vector<GtkFileFilter *> filters;
        if (const char *f = ofn->lpstrFilter) {
            // Pairs of description and pattern list, each zero-terminated, two zeros at the end.
            for (int guard = 0; *f && guard < 64; guard++) {
                std::string desc = f;
                f += desc.size() + 1;
                if (!*f)
                    break;
                std::string pats = f;
                f += pats.size() + 1;
                GtkFileFilter *ff = gtk_file_filter_new();
                gtk_file_filter_set_name(ff, desc.c_str());
                size_t s = 0;
                while (s <= pats.size()) {
                    size_t e = pats.find(';', s);
                    std::string p = pats.substr(s, e == std::string::npos ? std::string::npos : e - s);
                    if (!p.empty())
                        gtk_file_filter_add_pattern(ff, CaseFreePattern(p).c_str());
                    if (e == std::string::npos)
                        break;
                    s = e + 1;
                }
                gtk_file_chooser_add_filter(fc, ff);
                filters.push_back(ff);
            }
        }
        if (filterIndex >= 1 && (size_t)filterIndex <= filters.size())
            gtk_file_chooser_set_filter(fc, filters[(size_t)filterIndex - 1]);
        char cwd[4096];
        const char *dir =
            ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? ofn->lpstrInitialDir : getcwd(cwd, sizeof cwd);
        if (dir)
            gtk_file_chooser_set_current_folder(fc, dir);
        std::string initial(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
        if (!initial.empty()) {
            if (save)
                gtk_file_chooser_set_current_name(fc, initial.c_str());
            else
                gtk_file_chooser_set_filename(fc, initial.c_str());
        }
        if (save && (ofn->Flags & OFN_OVERWRITEPROMPT))
            gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
        bool ok = gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT;
        if (ok) {
            char *name = gtk_file_chooser_get_filename(fc);
            ok = name != nullptr;
            if (name) {
                chosen = name;
                g_free(name);
            }
            GtkFileFilter *cur = gtk_file_chooser_get_filter(fc);
            for (size_t i = 0; i < filters.size(); i++)
                if (filters[i] == cur)
                    filterIndex = (int)i + 1;
        }
        gtk_widget_destroy(d);
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        return ok;
    }

    int MessageBox(Window *owner, const std::string &text, const std::string &caption, UINT type) override
    {
        Top *o = owner ? Find(owner->handle) : nullptr;
        GtkMessageType mt = GTK_MESSAGE_OTHER;
        switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            mt = GTK_MESSAGE_ERROR;
            break;
        case MB_ICONQUESTION:
            mt = GTK_MESSAGE_QUESTION;
            break;
        case MB_ICONEXCLAMATION:
            mt = GTK_MESSAGE_WARNING;
            break;
        case MB_ICONASTERISK:
            mt = GTK_MESSAGE_INFO;
            break;
        }
        GtkWidget *d = gtk_message_dialog_new(o ? GTK_WINDOW(o->window) : nullptr, GTK_DIALOG_MODAL, mt,
                                              GTK_BUTTONS_NONE, "%s", text.c_str());
        gtk_window_set_title(GTK_WINDOW(d), caption.c_str());
        static const std::vector<std::pair<const char *, int>> sets[] = {
            {{"_OK", IDOK}},
            {{"_OK", IDOK}, {"_Cancel", IDCANCEL}},
            {{"_Abort", IDABORT}, {"_Retry", IDRETRY}, {"_Ignore", IDIGNORE}},
            {{"_Yes", IDYES}, {"_No", IDNO}, {"_Cancel", IDCANCEL}},
            {{"_Yes", IDYES}, {"_No", IDNO}},
            {{"_Retry", IDRETRY}, {"_Cancel", IDCANCEL}}};
        const auto &buttons = sets[type & MB_TYPEMASK];
        for (auto &b : buttons)
            gtk_dialog_add_button(GTK_DIALOG(d), b.first, b.second);
        size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
        gtk_dialog_set_default_response(GTK_DIALOG(d), buttons[def].second);
        int r = gtk_dialog_run(GTK_DIALOG(d));
        gtk_widget_destroy(d);
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (r <= 0) {
            // Closed without a button: Cancel where there is one, else the default.
            r = buttons[def].second;
            for (auto &b : buttons)
                if (b.second == IDCANCEL)
                    r = IDCANCEL;
        }
        return r;
    }

private:
    Top *Find(uintptr_t h)
    {
        auto it = tops_.find(h);
        return it == tops_.end() ? nullptr : it->second;
    }
    static Gtk *Self();

    int MenuHeight(Top *t)
    {
        Window *w = Get<Window>((HWND)t->hwnd, Kind::Window);
        if (!w || !w->menu)
            return 0;
        int min = 0, nat = 0;
        gtk_widget_get_preferred_height(t->menubar, &min, &nat);
        return nat;
    }

    static void AddItems(GtkWidget *shell, uintptr_t menu, uintptr_t hwnd, int depth)
    {
        Menu *m = Get<Menu>((HMENU)menu, Kind::Menu);
        if (!m || depth > 16)
            return;
        for (const MenuItem &it : m->items) {
            GtkWidget *item;
            if (it.flags & MF_SEPARATOR) {
                item = gtk_separator_menu_item_new();
            } else if (it.flags & MF_CHECKED) {
                item = gtk_check_menu_item_new_with_mnemonic(GtkLabel(it.text).c_str());
                gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
            } else {
                item = gtk_menu_item_new_with_mnemonic(GtkLabel(it.text).c_str());
            }
            if (it.flags & (MF_GRAYED | MF_DISABLED))
                gtk_widget_set_sensitive(item, FALSE);
            if (it.flags & MF_POPUP) {
                GtkWidget *sub = gtk_menu_new();
                AddItems(sub, it.popup, hwnd, depth + 1);
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), sub);
            } else if (!(it.flags & MF_SEPARATOR)) {
                auto *cmd = new MenuCommand{hwnd, (UINT)it.id};
                g_signal_connect_data(
                    item, "activate", G_CALLBACK(OnMenu), cmd,
                    [](gpointer p, GClosure *) { delete static_cast<MenuCommand *>(p); }, GConnectFlags(0));
            }
            gtk_menu_shell_append(GTK_MENU_SHELL(shell), item);
        }
    }

    void BuildMenu(Window *w, Top *t)
    {
        GList *kids = gtk_container_get_children(GTK_CONTAINER(t->menubar));
        for (GList *k = kids; k; k = k->next)
            gtk_widget_destroy(GTK_WIDGET(k->data));
        g_list_free(kids);
        if (w->menu) {
            AddItems(t->menubar, w->menu, w->handle, 0);
            if (t->shown)
                gtk_widget_show_all(t->menubar);
        } else {
            gtk_widget_hide(t->menubar);
        }
    }

    // What GTK reported during its iteration, applied now that its handlers have returned.
    void ApplyPending()
    {
        std::vector<uintptr_t> handles;
        for (auto &p : tops_)
            if (p.second->allocPending)
                handles.push_back(p.first);
        for (uintptr_t h : handles) {
            Top *t = Find(h);
            Window *w = Get<Window>((HWND)h, Kind::Window);
            if (!t || !w)
                continue;
            t->allocPending = false;
            RECT c = ClientRectOf(w);
            if (t->allocW == c.right - c.left && t->allocH == c.bottom - c.top) {
                t->mismatches = 0;
                continue;
            }
            if (++t->mismatches > 3)
                continue; // the program and the window manager disagree: stop asking
            RECT m = NonClientMetrics(w);
            SetWindowPos((HWND)h, nullptr, 0, 0, t->allocW + m.left + m.right, t->allocH + m.top + m.bottom,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (!(w = Get<Window>((HWND)h, Kind::Window)))
                continue;
            ResizeSurface(w);
            // The program may keep a size of its own (WM_WINDOWPOSCHANGING) that is the one it
            // had: then nothing changed for it, and the window is asked back to that size.
            c = ClientRectOf(w);
            if (t->allocW != c.right - c.left || t->allocH != c.bottom - c.top)
                AskSize(t, c.right - c.left, c.bottom - c.top);
        }
    }

    static gboolean OnDraw(GtkWidget *, cairo_t *cr, gpointer key)
    {
        Window *w = Get<Window>((HWND)key, Kind::Window);
        if (!w || !w->surface.bits || w->surface.width <= 0 || w->surface.height <= 0)
            return FALSE;
        cairo_surface_t *s = cairo_image_surface_create_for_data(
            w->surface.bits, CAIRO_FORMAT_RGB24, w->surface.width, w->surface.height, w->surface.stride);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(s);
        return TRUE;
    }

    static void OnAllocate(GtkWidget *, GdkRectangle *a, gpointer key)
    {
        Top *t = Self()->Find((uintptr_t)key);
        if (!t)
            return;
        if (t->allocW != a->width || t->allocH != a->height) {
            t->allocW = a->width;
            t->allocH = a->height;
            t->allocPending = true;
            g_main_context_wakeup(nullptr);
        }
    }

    static gboolean OnButton(GtkWidget *widget, GdkEventButton *e, gpointer key)
    {
        if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE)
            return TRUE; // doubles are ours to find
        bool down = e->type == GDK_BUTTON_PRESS;
        UINT kind = e->button == 1   ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                    : e->button == 3 ? (down ? WM_RBUTTONDOWN : WM_RBUTTONUP)
                    : e->button == 2 ? (down ? WM_MBUTTONDOWN : WM_MBUTTONUP)
                                     : 0;
        if (!kind)
            return FALSE;
        if (down)
            gtk_widget_grab_focus(widget);
        Input in;
        in.hwnd = (uintptr_t)key;
        in.kind = kind;
        in.x = (int)e->x;
        in.y = (int)e->y;
        PostInput(in);
        return TRUE;
    }

    static gboolean OnMotion(GtkWidget *, GdkEventMotion *e, gpointer key)
    {
        Input in;
        in.hwnd = (uintptr_t)key;
        in.kind = WM_MOUSEMOVE;
        in.x = (int)e->x;
        in.y = (int)e->y;
        PostInput(in);
        return TRUE;
    }

    static gboolean OnScroll(GtkWidget *, GdkEventScroll *e, gpointer key)
    {
        if (e->direction != GDK_SCROLL_UP && e->direction != GDK_SCROLL_DOWN)
            return FALSE;
        Input in;
        in.hwnd = (uintptr_t)key;
        in.kind = WM_MOUSEWHEEL;
        in.x = (int)e->x;
        in.y = (int)e->y;
        in.wheel = e->direction == GDK_SCROLL_UP ? WHEEL_DELTA : -WHEEL_DELTA;
        PostInput(in);
        return TRUE;
    }

    static gboolean OnKey(GtkWidget *, GdkEventKey *e, gpointer key)
    {
        int vk = KeyToVk(e->keyval);
        bool down = e->type == GDK_KEY_PRESS;
        // With Alt held, GTK's menu bar gets the key for its mnemonics (Alt+F4 is Windows').
        if ((e->state & GDK_MOD1_MASK) && vk != VK_MENU && vk != VK_F4)
            return FALSE;
        if (e->keyval == GDK_KEY_F10)
            return FALSE;
        if (!vk)
            return FALSE;
        Input in;
        in.hwnd = (uintptr_t)key;
        in.kind = down ? WM_KEYDOWN : WM_KEYUP;
        in.vk = vk;
        in.down = down;
        PostInput(in);
        return TRUE;
    }

    static gboolean OnDelete(GtkWidget *, GdkEvent *, gpointer key)
    {
        PostMessageA((HWND)key, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE; // the program decides whether the window goes
    }

    static void OnMenu(GtkMenuItem *, gpointer p)
    {
        auto *cmd = static_cast<MenuCommand *>(p);
        PostMessageA((HWND)cmd->hwnd, WM_COMMAND, MAKEWPARAM(cmd->id, 0), 0);
    }

    gint64 start_;
    std::map<uintptr_t, Top *> tops_;
};

Gtk *g_gtk = nullptr;
Gtk *Gtk::Self()
{
    return g_gtk;
}

} // namespace

Backend *MakeGtk()
{
    // Without a session bus GTK's settings store cannot save the file chooser's state and
    // warns on stderr at every change: keep the settings in memory then.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        setenv("GSETTINGS_BACKEND", "memory", 0);
    if (!gtk_init_check(nullptr, nullptr))
        return nullptr;
    g_gtk = new Gtk;
    return g_gtk;
}

} // namespace w32
