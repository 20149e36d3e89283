#include "WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {

namespace {

// Windows come and go while the tree is walked (the app starting, a dialog's window, the app
// ending): a window gone between the query and the request is an ordinary BadWindow, which
// Xlib's default handler would answer by ending the test. Any other error still goes there.
XErrorHandler previousHandler = nullptr;
bool windowVanished = false;

int IgnoreVanishedWindows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow) {
        windowVanished = true;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

// The process that made `window`, as it says in _NET_WM_PID; -1 when it does not say.
long WindowPid(Display* display, Window window) {
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

}  // namespace

bool AskWindowToClose(const std::string& name, pid_t pid) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return false;
    previousHandler = XSetErrorHandler(IgnoreVanishedWindows);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool sent = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !sent; ++i) {
            if (WindowPid(display, children[i]) != pid) continue;
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = children[i];
            event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            windowVanished = false;
            sent = XSendEvent(display, children[i], False, NoEventMask, &event) != 0;
            // The error of a send to a window just gone comes back only with the round trip.
            XSync(display, False);
            sent = sent && !windowVanished;
        }
        if (children) XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    XCloseDisplay(display);
    return sent;
}

}  // namespace e2e
