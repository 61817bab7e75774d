#pragma once
// Real input from outside the program: the XTest extension of an X display
// moves the pointer, presses mouse buttons and keys as a player's devices
// would, and the screen is read back from the server for screenshots.
#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testenv {

// A screen rectangle read back: 0xAARRGGBB pixels, rows from the top.
struct TScreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // The mean of red, green and blue over a rectangle of the image, 0 to 255.
    double Brightness(int x, int y, int w, int h) const;
    // How many pixels of a rectangle differ from the colour at its first
    // pixel by more than a tolerance in any channel.
    int Varied(int x, int y, int w, int h, int tolerance = 24) const;
    void SavePng(const std::string& file) const;
};

class TXInput {
public:
    // Opens the display (":N"); Error() tells why when it or XTest is missing.
    explicit TXInput(const std::string& display);
    ~TXInput();
    TXInput(const TXInput&) = delete;
    TXInput& operator=(const TXInput&) = delete;
    const std::string& Error() const { return error_; }

    // Screen pixels. Each call is flushed to the server at once.
    void MoveTo(int x, int y);
    void ButtonDown(int button);
    void ButtonUp(int button);
    void Click(int button = 1);
    // Keys by their X key symbol name ("space", "Escape", "Tab", "Return", "a").
    void KeyDown(const std::string& keysym);
    void KeyUp(const std::string& keysym);
    void Key(const std::string& keysym);

    TScreenImage Grab(int x, int y, int width, int height) const;

private:
    Display* display_ = nullptr;
    std::string error_;
    unsigned Keycode(const std::string& keysym) const;
};

// Polls a condition every 50 ms for at most the given seconds; true as soon
// as it holds.
bool WaitUntil(double seconds, const std::function<bool()>& condition);

} // namespace testenv
