#include "support/render_test_device.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

} // namespace

RenderTestDevice::RenderTestDevice(int width, int height)
    : Width(width), Height(height), test_(static_cast<uint32_t>(width), static_cast<uint32_t>(height)),
      Device(test_.Device()) {
    if (!Device) error_ = "no test device (" + std::string(SDL_GetError()) + ")";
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
    gltest::WritePng(gltest::TestOutputFile("render/" + name), pixels_, static_cast<uint32_t>(Width),
                     static_cast<uint32_t>(Height));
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
