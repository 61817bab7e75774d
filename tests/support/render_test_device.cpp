#include "support/render_test_device.h"

#include <SDL.h>

#include <filesystem>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

} // namespace

RenderTestDevice::RenderTestDevice(int width, int height) : Width(width), Height(height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("no video: ") + SDL_GetError();
        return;
    }
    Window = SDL_CreateWindow("render test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!Window) {
        error_ = std::string("no window: ") + SDL_GetError();
        return;
    }
    D3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (!D3D) {
        error_ = "no Direct3D object";
        return;
    }
    D3DDISPLAYMODE desktop;
    D3D->GetAdapterDisplayMode(0, &desktop);
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = static_cast<uint32_t>(width);
    params.BackBufferHeight = static_cast<uint32_t>(height);
    params.BackBufferFormat = desktop.Format;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = Window;
    params.Windowed = 1;
    params.EnableAutoDepthStencil = 1;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (FAILED(D3D->CreateDevice(0, D3DDEVTYPE_HAL, Window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params,
                                 &Device))) {
        Device = nullptr;
        error_ = "no device";
    }
}

RenderTestDevice::~RenderTestDevice() {
    if (Device) Device->Release();
    if (D3D) D3D->Release();
    if (Window) SDL_DestroyWindow(Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RenderTestDevice::BeginFrame(uint32_t clearColour) {
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColour, 1.0f, 0);
    Device->BeginScene();
}

void RenderTestDevice::EndFrame() {
    Device->EndScene();
    uint32_t w = 0, h = 0;
    pixels_ = Device->ReadRenderTarget(&w, &h);
}

uint32_t RenderTestDevice::Pixel(int x, int y) const {
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
}

void RenderTestDevice::Save(const std::string& name) const {
    const std::filesystem::path dir = std::filesystem::path(STACKVALE_TEST_OUTPUT_DIR) / "render";
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> rgba;
    rgba.reserve(pixels_.size() * 4);
    for (uint32_t p : pixels_) {
        rgba.push_back(static_cast<uint8_t>(Red(p)));
        rgba.push_back(static_cast<uint8_t>(Green(p)));
        rgba.push_back(static_cast<uint8_t>(Blue(p)));
        rgba.push_back(255);
    }
    stbi_write_png((dir / (name + ".png")).c_str(), Width, Height, 4, rgba.data(), Width * 4);
}

std::string RenderTestDevice::EncodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
    std::string bytes;
    stbi_write_png_to_func(AppendBytes, &bytes, width, height, channels, pixels.data(), width * channels);
    return bytes;
}

std::string RenderTestDevice::EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgb) {
    std::string bytes;
    stbi_write_jpg_to_func(AppendBytes, &bytes, width, height, 3, rgb.data(), 100);
    return bytes;
}
