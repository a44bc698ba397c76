// Prints an X window's client area as the X server has it, as WIDTHxHEIGHT+X+Y: its size
// (XGetGeometry) and its top-left corner on the screen (XTranslateCoordinates to the root
// window), whatever the program that owns the window believes.
//
//   x_window_geometry WINDOW_ID | root
//
// WINDOW_ID in decimal (as xdotool prints it) or hexadecimal (0x...); "root" gives the screen's
// size. Exit code 1 with a message when there is no display or no such window.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool g_failed = false;

// A window that went away between the search and the question is an answer, not a crash.
int noteError(Display*, XErrorEvent*) {
    g_failed = true;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x_window_geometry WINDOW_ID | root\n");
        return 2;
    }
    const bool root = std::strcmp(argv[1], "root") == 0;
    char* end = nullptr;
    const unsigned long id = root ? 0 : std::strtoul(argv[1], &end, 0);
    if (!root && (!end || *end != 0 || id == 0)) {
        std::fprintf(stderr, "x_window_geometry: \"%s\" is no window id\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_window_geometry: no X display\n");
        return 1;
    }
    XSetErrorHandler(noteError);
    const Window window = root ? DefaultRootWindow(display) : static_cast<Window>(id);
    Window top = 0, child = 0;
    int parentX = 0, parentY = 0, x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    const bool known =
        XGetGeometry(display, window, &top, &parentX, &parentY, &width, &height, &border,
                     &depth) &&
        XTranslateCoordinates(display, window, top, 0, 0, &x, &y, &child);
    XSync(display, False);
    XCloseDisplay(display);
    if (!known || g_failed) {
        std::fprintf(stderr, "x_window_geometry: no window %s\n", argv[1]);
        return 1;
    }
    std::printf("%ux%u+%d+%d\n", width, height, x, y);
    return 0;
}
