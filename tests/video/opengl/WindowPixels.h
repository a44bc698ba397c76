#pragma once

namespace oskel::test {

// The colour the window system shows at (x, y) of the SDL window (its client area), read from
// the X server; false when the window is not on an X display or the pixel cannot be read.
bool readWindowPixel(void* sdlWindow, int x, int y, int& red, int& green, int& blue);

// The client area of the SDL window as the X server has it: its size, and its top-left corner
// on the screen (XGetGeometry and XTranslateCoordinates to the root window); false when the
// window is not on an X display.
bool readXWindowGeometry(void* sdlWindow, int& x, int& y, int& width, int& height);

// The colour the screen shows at (x, y) of the root window of the SDL window's display (what a
// person sees there, whichever window covers it); false when it cannot be read.
bool readScreenPixel(void* sdlWindow, int x, int y, int& red, int& green, int& blue);

// The size of the X display's default screen (the desktop a full screen takes); false without a
// display.
bool readXScreenSize(int& width, int& height);

}  // namespace oskel::test
