#pragma once
// Frames on the test device of gl_test_window.h for the framework's rendered
// tests: an engine drawing on it, clear and open a scene, close it and read
// the back buffer back, save it as PNG under <test-output>/render.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/u_texture.h"
#include "support/gl_test_window.h"

class TQVEngine;

using gltest::Blue;
using gltest::Green;
using gltest::Red;

class RenderTestDevice {
public:
    RenderTestDevice(int width, int height);

    // Empty when the device is ready, else why not.
    const std::string& Error() const { return error_; }

    // Hands the device to engine (a reference of its own) with the back
    // buffer's size, and makes engine the program's Engine.
    void Attach(TQVEngine& engine) const;

    // Clears to colour and opens a scene.
    void BeginFrame(uint32_t clearColour);
    // Closes the scene and reads the back buffer.
    void EndFrame();
    uint32_t Pixel(int x, int y) const;
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    // Writes the last frame read as <test-output>/<folder>/<name>.png.
    void Save(const std::string& name, const std::string& folder = "render") const;

    const int Width;
    const int Height;

private:
    gltest::TTestDevice test_;
    std::string error_;
    std::vector<uint32_t> pixels_;

public:
    IDirect3DDevice8* const Device;
};

// A texture of 4 x 4 texels of one ARGB colour, on the program's device.
TQVTexture OneColourTexture(uint32_t argb);
