/*
 * Gives rendered tests a hidden SDL window, a Direct3D-shaped device on it and image output
 * through stb_image_write. TTestDevice builds the window first, then the Direct3D object, then the
 * device, and stops at the first step that fails, so the later pointers stay null. Snapshots read
 * the render target back as ARGB words, which WritePng reorders into bytes for the encoder.
 * EncodeImage uses the same library but gathers the output in a string.
 */
#include "gl_test_window.h"

#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace gltest {

namespace {

// The write callback for stb: context is the string EncodeImage passes in. An encoder may call it
// several times for one image, so each block is appended.
void AppendBytes(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

} // namespace

TGLTestWindow::TGLTestWindow(int width, int height)
{
    // Video that already runs is reused. If it cannot start, window_ stays null, which TTestDevice
    // checks.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return;
    // SDL uses these attributes when it creates the window and its context, so they must be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

TGLTestWindow::~TGLTestWindow()
{
    if (window_)
        SDL_DestroyWindow(window_);
}

D3DPRESENT_PARAMETERS WindowedParameters(SDL_Window* window, uint32_t width, uint32_t height)
{
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = 1;
    pp.EnableAutoDepthStencil = 1;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    return pp;
}

TTestDevice::TTestDevice(uint32_t width, uint32_t height, D3DMULTISAMPLE_TYPE samples)
    : window_(static_cast<int>(width), static_cast<int>(height)), width_(width), height_(height)
{
    // On either early return result_ keeps E_FAIL, so CreateResult() reports a failure even though
    // CreateDevice was not reached.
    if (!window_.Window())
        return;
    d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d_)
        return;
    D3DPRESENT_PARAMETERS pp = WindowedParameters(window_.Window(), width, height);
    pp.MultiSampleType = samples;
    result_ = d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_.Window(),
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device_);
}

TTestDevice::~TTestDevice()
{
    // The device is released before the Direct3D object that made it. window_ is destroyed after
    // this body, so it outlives both.
    if (device_)
        device_->Release();
    if (d3d_)
        d3d_->Release();
}

ID3DXFont* CreateTestFont(IDirect3DDevice8* device)
{
    HFONT system = CreateFont(-12, 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Verdana");
    if (!system)
        return nullptr;
    ID3DXFont* font = nullptr;
    D3DXCreateFont(device, system, &font);
    DeleteObject(system);
    return font;
}

std::vector<uint32_t> TTestDevice::SnapshotTo(const std::string& pngFile)
{
    uint32_t w = 0, h = 0;
    // The size comes from the read itself, not from width_ and height_, so a render target of
    // another size is saved with its own.
    std::vector<uint32_t> pixels = device_->ReadRenderTarget(&w, &h);
    WritePng(pngFile, pixels, w, h);
    return pixels;
}

void WritePng(const std::string& pngFile, const std::vector<uint32_t>& argb, uint32_t width, uint32_t height)
{
    std::filesystem::create_directories(std::filesystem::path(pngFile).parent_path());
    std::vector<uint8_t> rgba(argb.size() * 4);
    // stb wants the bytes in the order R, G, B, A: 0x00304060 becomes 48, 64, 96, 255. Alpha is
    // fixed at 255 so that the picture is opaque whatever the target's alpha holds.
    for (size_t i = 0; i < argb.size(); ++i) {
        rgba[i * 4 + 0] = static_cast<uint8_t>(Red(argb[i]));
        rgba[i * 4 + 1] = static_cast<uint8_t>(Green(argb[i]));
        rgba[i * 4 + 2] = static_cast<uint8_t>(Blue(argb[i]));
        rgba[i * 4 + 3] = 255;
    }
    stbi_write_png(pngFile.c_str(), static_cast<int>(width), static_cast<int>(height), 4, rgba.data(),
                   static_cast<int>(width * 4));
}

std::string EncodeImage(const std::string& kind, int width, int height, int channels,
                        const std::vector<uint8_t>& pixels)
{
    std::string bytes;
    const uint8_t* data = pixels.data();
    // Of the four encoders only PNG takes a row stride, here tightly packed rows. A kind that
    // matches none of the names gives an empty string.
    if (kind == "png")
        stbi_write_png_to_func(AppendBytes, &bytes, width, height, channels, data, width * channels);
    if (kind == "bmp")
        stbi_write_bmp_to_func(AppendBytes, &bytes, width, height, channels, data);
    if (kind == "tga")
        stbi_write_tga_to_func(AppendBytes, &bytes, width, height, channels, data);
    if (kind == "jpg")
        stbi_write_jpg_to_func(AppendBytes, &bytes, width, height, channels, data, 100);
    return bytes;
}

} // namespace gltest
