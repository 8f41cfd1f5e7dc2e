// wm_close NAME: asks the window named NAME to close, as a window manager does when its
// close box is clicked: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. Waits up
// to 60 s for such a window to be mapped; exit status 0 when the request went out, 1 when no
// window of that name came, 2 without a display.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{

bool Named(Display *display, Window window, const char *name)
{
    char *title = nullptr;
    bool same = XFetchName(display, window, &title) && title && std::strcmp(title, name) == 0;
    if (title)
        XFree(title);
    return same;
}

// A mapped window of that name in the tree below parent, or 0.
Window Find(Display *display, Window parent, const char *name)
{
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
            Named(display, children[i], name))
            found = children[i];
        else
            found = Find(display, children[i], name);
    }
    if (children)
        XFree(children);
    return found;
}

// A window may go while the tree is walked.
int IgnoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wm_close NAME\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "wm_close: no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    Window target = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(target = Find(display, DefaultRootWindow(display), argv[1])) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!target) {
        std::fprintf(stderr, "wm_close: no window '%s'\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &e);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
