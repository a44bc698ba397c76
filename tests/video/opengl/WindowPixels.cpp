/*
 * Reads what the X server holds for an SDL window: pixel colours and the window's place on the
 * screen. The window functions first turn the SDL window into its X display and window through
 * SDL's window-manager info, and return false when it is not on X11. They then sync with the
 * server and query it. A pixel is read as a 1x1 XImage, and each colour channel is taken out by
 * the image's masks and scaled to 0-255. The screen size opens and closes its own display
 * connection.
 */
#include "tests/video/opengl/WindowPixels.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace oskel::test {

namespace {

// The channel under the mask, scaled to 0-255.
int channel(unsigned long pixel, unsigned long mask) {
    // With a zero mask the search for the lowest set bit below would never end, so such a channel
    // reads as 0.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long bits = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<int>(value * 255 / bits);
}

// The X display and window of an SDL window; false when it is not on X.
bool xWindowOf(void* sdlWindow, Display*& display, Window& window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version filled in before it fills the rest.
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    // The x11 member of the union is read only after the subsystem check has confirmed X11.
    display = info.info.x11.display;
    window = info.info.x11.window;
    return true;
}

bool readPixel(Display* display, Window window, int x, int y, int& red, int& green, int& blue) {
    // XSync waits until the server has handled every request already sent, so the read sees the
    // drawing that came before it.
    XSync(display, False);
    // A single pixel with all planes gives one raw value in the visual's own layout, which the
    // image's masks then decode.
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    red = channel(pixel, image->red_mask);
    green = channel(pixel, image->green_mask);
    blue = channel(pixel, image->blue_mask);
    XDestroyImage(image);
    return true;
}

}  // namespace

bool readXWindowGeometry(void* sdlWindow, int& x, int& y, int& width, int& height) {
    Display* display = nullptr;
    Window window = 0;
    if (!xWindowOf(sdlWindow, display, window)) return false;
    XSync(display, False);
    Window root = 0, child = 0;
    int parentX = 0, parentY = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, window, &root, &parentX, &parentY, &w, &h, &border, &depth))
        return false;
    // XGetGeometry's position is relative to the parent, so the client origin is translated to
    // root coordinates to get its place on the screen.
    if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool readScreenPixel(void* sdlWindow, int x, int y, int& red, int& green, int& blue) {
    Display* display = nullptr;
    Window window = 0;
    if (!xWindowOf(sdlWindow, display, window)) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    // Points outside the screen are refused here instead of being passed to XGetImage.
    if (x < 0 || y < 0 || x >= WidthOfScreen(attributes.screen) ||
        y >= HeightOfScreen(attributes.screen))
        return false;
    // Reading from the root window gives whatever is visible at that point, not only this window's
    // contents.
    return readPixel(display, attributes.root, x, y, red, green, blue);
}

bool readWindowPixel(void* sdlWindow, int x, int y, int& red, int& green, int& blue) {
    Display* display = nullptr;
    Window window = 0;
    return xWindowOf(sdlWindow, display, window) &&
           readPixel(display, window, x, y, red, green, blue);
}

bool readXScreenSize(int& width, int& height) {
    // A null name opens the display named by the DISPLAY environment variable.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const int screen = DefaultScreen(display);
    width = DisplayWidth(display, screen);
    height = DisplayHeight(display, screen);
    XCloseDisplay(display);
    return true;
}

}  // namespace oskel::test
