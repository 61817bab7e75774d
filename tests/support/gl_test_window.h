#pragma once
// Test support: a hidden SDL window with an OpenGL 2.1 context (24 depth and
// 8 stencil bits) for rendered tests, a Direct3D-shaped device on it, PNG
// snapshots of read-back pixels under the build's test-output folder, and
// image files made in memory.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/qv_d3dx8.h"

namespace gltest {

// <name>.png in the build's test-output folder.
inline std::string TestOutputFile(const std::string& name)
{
    return std::string(STACKVALE_TEST_OUTPUT_DIR) + "/" + name + ".png";
}

class TGLTestWindow {
public:
    TGLTestWindow(int width, int height);
    ~TGLTestWindow();
    TGLTestWindow(const TGLTestWindow&) = delete;
    TGLTestWindow& operator=(const TGLTestWindow&) = delete;
    SDL_Window* Window() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
};

// Vertex layouts the device tests draw with: pre-transformed screen
// vertices and lit model vertices, both coloured and textured.
struct TScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr uint32_t ScreenFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct TModelVertex {
    float x, y, z, nx, ny, nz;
    D3DCOLOR colour;
    float u, v;
};
constexpr uint32_t ModelFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Windowed present parameters of a back buffer of that size with a
// depth-stencil buffer (D24S8).
D3DPRESENT_PARAMETERS WindowedParameters(SDL_Window* window, uint32_t width, uint32_t height);

// A window, the Direct3D object and a device drawing into a back buffer of
// the window's size. Check Device() before use: null when creation failed.
class TTestDevice {
public:
    TTestDevice(uint32_t width, uint32_t height, D3DMULTISAMPLE_TYPE samples = D3DMULTISAMPLE_NONE);
    ~TTestDevice();
    TTestDevice(const TTestDevice&) = delete;
    TTestDevice& operator=(const TTestDevice&) = delete;
    IDirect3D8* D3D() const { return d3d_; }
    IDirect3DDevice8* Device() const { return device_; }
    SDL_Window* Window() const { return window_.Window(); }
    HRESULT CreateResult() const { return result_; }

    // Reads the current render target (ARGB, top row first) and saves it as
    // <name>.png in the test-output folder.
    std::vector<uint32_t> Snapshot(const std::string& name) { return SnapshotTo(TestOutputFile(name)); }
    std::vector<uint32_t> SnapshotTo(const std::string& pngFile);
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }

private:
    TGLTestWindow window_;
    IDirect3D8* d3d_ = nullptr;
    IDirect3DDevice8* device_ = nullptr;
    HRESULT result_ = E_FAIL;
    uint32_t width_, height_;
};

// A D3DX font of 12-pixel Verdana (or the installed font closest to it) on
// the device; null when fontconfig finds none.
ID3DXFont* CreateTestFont(IDirect3DDevice8* device);

// Saves ARGB pixels (top row first) as a PNG file, making its folder.
void WritePng(const std::string& pngFile, const std::vector<uint32_t>& argb, uint32_t width, uint32_t height);

// An image file in memory, kind "png", "bmp", "tga" or "jpg", of width x
// height pixels of `channels` bytes each (top row first).
std::string EncodeImage(const std::string& kind, int width, int height, int channels,
                        const std::vector<uint8_t>& pixels);

// An ARGB pixel's channels.
inline int Red(uint32_t argb)
{
    return static_cast<int>((argb >> 16) & 0xFF);
}
inline int Green(uint32_t argb)
{
    return static_cast<int>((argb >> 8) & 0xFF);
}
inline int Blue(uint32_t argb)
{
    return static_cast<int>(argb & 0xFF);
}
inline int Alpha(uint32_t argb)
{
    return static_cast<int>(argb >> 24);
}

} // namespace gltest
