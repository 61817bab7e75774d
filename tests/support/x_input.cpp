/*
 * Drives one X server connection: the input methods send fake pointer, button and key events, and
 * Grab reads the root window back into a TScreenImage that tests can measure or save. The
 * constructor leaves either an open display with XTest, or a null display and an error text, so a
 * caller checks Error() before it sends input or grabs. Each event is followed by XSync, which
 * waits until the server has processed it. WaitUntil then gives the program under test time to
 * react.
 */
#include "support/x_input.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "support/gl_test_window.h"

namespace testenv {

double TScreenImage::Brightness(int x, int y, int w, int h) const
{
    double sum = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const uint32_t p = At(i, j);
            sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        }
    // An empty rectangle gives 0 instead of a division by zero. A single pixel 0xFFFF3060 gives
    // (255 + 48 + 96) / 3 = 133; alpha does not count.
    return w > 0 && h > 0 ? sum / (3.0 * w * h) : 0.0;
}

int TScreenImage::Varied(int x, int y, int w, int h, int tolerance) const
{
    // Read before the loops, so x, y must lie inside the image even when w or h is 0.
    const uint32_t first = At(x, y);
    int count = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const uint32_t p = At(i, j);
            // Shifts 0, 8 and 16 visit blue, green and red. The break counts a pixel once however
            // many channels differ. With tolerance 24, a channel of 124 against 100 still matches
            // and 125 does not.
            for (int shift = 0; shift <= 16; shift += 8)
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((first >> shift) & 0xFF))
                    > tolerance) {
                    ++count;
                    break;
                }
        }
    return count;
}

void TScreenImage::SavePng(const std::string& file) const
{
    gltest::WritePng(file, pixels, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

TXInput::TXInput(const std::string& display)
{
    display_ = XOpenDisplay(display.c_str());
    if (!display_) {
        error_ = "cannot open display " + display;
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        error_ = "display " + display + " has no XTest extension";
        XCloseDisplay(display_);
        // Null keeps the destructor from closing the same display twice.
        display_ = nullptr;
    }
}

TXInput::~TXInput()
{
    if (display_)
        XCloseDisplay(display_);
}

void TXInput::MoveTo(int x, int y)
{
    // Screen -1 means the screen the pointer is on now.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

void TXInput::ButtonDown(int button)
{
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    XSync(display_, False);
}

void TXInput::ButtonUp(int button)
{
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    XSync(display_, False);
}

void TXInput::Click(int button)
{
    ButtonDown(button);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ButtonUp(button);
}

unsigned TXInput::Keycode(const std::string& keysym) const
{
    // A key symbol maps to a physical key without its modifiers, so no Shift is pressed for a
    // capital letter.
    return XKeysymToKeycode(display_, XStringToKeysym(keysym.c_str()));
}

void TXInput::KeyDown(const std::string& keysym)
{
    XTestFakeKeyEvent(display_, Keycode(keysym), True, CurrentTime);
    XSync(display_, False);
}

void TXInput::KeyUp(const std::string& keysym)
{
    XTestFakeKeyEvent(display_, Keycode(keysym), False, CurrentTime);
    XSync(display_, False);
}

void TXInput::Key(const std::string& keysym)
{
    KeyDown(keysym);
    // Held over a few of the program's frames so that a key read by state
    // (not only by its message) sees it down.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    KeyUp(keysym);
}

TScreenImage TXInput::Grab(int x, int y, int width, int height) const
{
    TScreenImage image;
    XImage* shot = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!shot)
        return image;
    image.width = width;
    image.height = height;
    // Rows are stored one after another, as At() expects. A failed capture has already returned a
    // 0 x 0 image without pixels.
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            image.pixels[static_cast<size_t>(j) * width + i] = 0xFF000000u | (XGetPixel(shot, i, j) & 0xFFFFFFu);
    XDestroyImage(shot);
    return image;
}

bool WaitUntil(double seconds, const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        // Tested before the clock, so the condition runs at least once even with 0 seconds.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace testenv
