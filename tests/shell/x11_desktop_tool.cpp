// x11_desktop_tool: what the desktop tests do to a top-level window whose name holds TITLE that
// synthetic input (xdotool) cannot.
//   shot TITLE FILE.png   saves the window's pixels as a PNG
//   pixel TITLE X Y       prints the colour at X,Y of the window as "R G B"
//   drop TITLE PATH       drops PATH on the window's middle as a file manager does, through the
//                         drag-and-drop protocol (XDND, version 5) with a "text/uri-list" of one
//                         file URI; waits until the window says it has finished with the drop
//   iconic TITLE on|off   marks the window minimized (or shown again) as a window manager does,
//                         through its WM_STATE property
// Exits 1 when the window is missing or does not take the drop.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>

#include "x11_find_window.h"

namespace {

// The window's pixels as RGB rows, top row first.
std::vector<unsigned char> windowPixels(Display* display, Window window, int& width, int& height) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    width = attributes.width;
    height = attributes.height;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    std::vector<unsigned char> rgb;
    if (!image) return rgb;
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            rgb.push_back(static_cast<unsigned char>((pixel & image->red_mask) >> 16));
            rgb.push_back(static_cast<unsigned char>((pixel & image->green_mask) >> 8));
            rgb.push_back(static_cast<unsigned char>(pixel & image->blue_mask));
        }
    }
    XDestroyImage(image);
    return rgb;
}

void sendClientMessage(Display* display, Window target, Atom type, long l0, long l1, long l2,
                       long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Plays the source's side of a drop until the target finishes (or 5 s pass).
bool dropFile(Display* display, Window target, const std::string& path) {
    const Atom aware = XInternAtom(display, "XdndAware", False);
    const Atom enter = XInternAtom(display, "XdndEnter", False);
    const Atom position = XInternAtom(display, "XdndPosition", False);
    const Atom status = XInternAtom(display, "XdndStatus", False);
    const Atom drop = XInternAtom(display, "XdndDrop", False);
    const Atom leave = XInternAtom(display, "XdndLeave", False);
    const Atom finished = XInternAtom(display, "XdndFinished", False);
    const Atom selection = XInternAtom(display, "XdndSelection", False);
    const Atom copy = XInternAtom(display, "XdndActionCopy", False);
    const Atom uriList = XInternAtom(display, "text/uri-list", False);

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, target, aware, 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success ||
        count == 0) {
        std::fprintf(stderr, "x11_desktop_tool: the window does not take drops\n");
        if (data) XFree(data);
        return false;
    }
    XFree(data);

    const Window root = DefaultRootWindow(display);
    const Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, source, CurrentTime);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, target, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, target, root, attributes.width / 2, attributes.height / 2, &x,
                          &y, &child);

    const long sourceId = static_cast<long>(source);
    sendClientMessage(display, target, enter, sourceId, 5L << 24, static_cast<long>(uriList), 0, 0);
    sendClientMessage(display, target, position, sourceId, 0, (x << 16) | y, CurrentTime,
                      static_cast<long>(copy));
    const std::string uris = "file://" + path + "\r\n";
    bool dropped = false;
    for (int turn = 0; turn < 500; ++turn) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
                if (!(event.xclient.data.l[1] & 1)) {
                    sendClientMessage(display, target, leave, sourceId, 0, 0, 0, 0);
                    std::fprintf(stderr, "x11_desktop_tool: the window refuses the drop\n");
                    return false;
                }
                sendClientMessage(display, target, drop, sourceId, 0, CurrentTime, 0, 0);
                dropped = true;
            } else if (event.type == SelectionRequest) {
                // The target asks for the dropped data: the URI list goes into its property.
                const XSelectionRequestEvent& request = event.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = request.selection;
                reply.xselection.target = request.target;
                reply.xselection.time = request.time;
                reply.xselection.property = None;
                if (request.target == uriList) {
                    XChangeProperty(display, request.requestor, request.property, uriList, 8,
                                    PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(uris.data()),
                                    static_cast<int>(uris.size()));
                    reply.xselection.property = request.property;
                }
                XSendEvent(display, request.requestor, False, NoEventMask, &reply);
                XFlush(display);
            } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
                return true;
            }
        }
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, 10);
    }
    std::fprintf(stderr, "x11_desktop_tool: the drop did not finish\n");
    return false;
}

// What a window manager writes when it minimizes or shows a window: WM_STATE, Iconic (3) or
// Normal (1), without an icon window.
void setIconic(Display* display, Window window, bool iconic) {
    const Atom state = XInternAtom(display, "WM_STATE", False);
    const long value[2] = {iconic ? IconicState : NormalState, None};
    XChangeProperty(display, window, state, state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), 2);
    XSync(display, False);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (!((command == "shot" && argc == 4) || (command == "pixel" && argc == 5) ||
          (command == "drop" && argc == 4) || (command == "iconic" && argc == 4))) {
        std::fprintf(stderr,
                     "usage: x11_desktop_tool shot TITLE FILE.png | pixel TITLE X Y | drop TITLE "
                     "PATH | iconic TITLE on|off\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_desktop_tool: no display\n");
        return 1;
    }
    const Window window = findNamed(display, DefaultRootWindow(display), argv[2]);
    int status = 1;
    if (!window) {
        std::fprintf(stderr, "x11_desktop_tool: no window named \"%s\"\n", argv[2]);
    } else if (command == "drop") {
        status = dropFile(display, window, argv[3]) ? 0 : 1;
    } else if (command == "iconic") {
        setIconic(display, window, std::strcmp(argv[3], "on") == 0);
        status = 0;
    } else {
        int width = 0, height = 0;
        const std::vector<unsigned char> rgb = windowPixels(display, window, width, height);
        if (rgb.empty()) {
            std::fprintf(stderr, "x11_desktop_tool: cannot read the window\n");
        } else if (command == "shot") {
            status = stbi_write_png(argv[3], width, height, 3, rgb.data(), width * 3) ? 0 : 1;
        } else {
            const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
            if (x >= 0 && y >= 0 && x < width && y < height) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                std::printf("%d %d %d\n", p[0], p[1], p[2]);
                status = 0;
            }
        }
    }
    XCloseDisplay(display);
    return status;
}
