#pragma once
// A window with a graphics device for rendered tests (under Xvfb, or SDL's
// offscreen video driver), frames read back as ARGB pixels and saved as PNG
// under the build's test-output folder.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/qv_d3dx8.h"

struct SDL_Window;

class RenderTestDevice {
public:
    RenderTestDevice(int width, int height);
    ~RenderTestDevice();
    RenderTestDevice(const RenderTestDevice&) = delete;
    RenderTestDevice& operator=(const RenderTestDevice&) = delete;

    // Empty when the device is ready, else why not.
    const std::string& Error() const { return error_; }

    // Clears to colour and opens a scene.
    void BeginFrame(uint32_t clearColour);
    // Closes the scene and reads the back buffer.
    void EndFrame();
    uint32_t Pixel(int x, int y) const;
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    // Writes the last frame read as <test-output>/render/<name>.png.
    void Save(const std::string& name) const;

    // An image file in memory: PNG (RGB or RGBA by channels) or JPEG.
    static std::string EncodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels);
    static std::string EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgb);

    SDL_Window* Window = nullptr;
    IDirect3D8* D3D = nullptr;
    IDirect3DDevice8* Device = nullptr;
    int Width;
    int Height;

private:
    std::string error_;
    std::vector<uint32_t> pixels_;
};

// Channel helpers for ARGB pixels.
inline int Red(uint32_t argb) { return (argb >> 16) & 0xFF; }
inline int Green(uint32_t argb) { return (argb >> 8) & 0xFF; }
inline int Blue(uint32_t argb) { return argb & 0xFF; }
