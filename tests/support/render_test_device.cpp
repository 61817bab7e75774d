/*
 * Draws test frames on a device of its own and keeps the last one as pixels in memory. Attach
 * lends that device to an engine; BeginFrame and EndFrame then bracket the drawing. EndFrame fills
 * the buffer that Pixel and Save read, so both need a finished frame first.
 */
#include "support/render_test_device.h"

#include "framework/qv_engine.h"
#include "platform/rtl/rtl_streams.h"

RenderTestDevice::RenderTestDevice(int width, int height)
    : Width(width), Height(height), test_(static_cast<uint32_t>(width), static_cast<uint32_t>(height)),
      Device(test_.Device())
{
    if (!Device)
        error_ = "no test device (" + std::string(SDL_GetError()) + ")";
}

void RenderTestDevice::Attach(TQVEngine& engine) const
{
    // Counted first, so that the engine's release of its pointer does not use up the reference
    // test_ holds.
    Device->AddRef();
    engine.Device.Reset(Device);
    engine.PresentParams.BackBufferWidth = static_cast<uint32_t>(Width);
    engine.PresentParams.BackBufferHeight = static_cast<uint32_t>(Height);
    Engine = &engine;
}

void RenderTestDevice::BeginFrame(uint32_t clearColour)
{
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColour, 1.0f, 0);
    Device->BeginScene();
}

void RenderTestDevice::EndFrame()
{
    Device->EndScene();
    uint32_t w = 0, h = 0;
    pixels_ = Device->ReadRenderTarget(&w, &h);
}

uint32_t RenderTestDevice::Pixel(int x, int y) const
{
    // Rows lie one after another: in a frame 640 wide, pixel (3, 2) is at 2 * 640 + 3 = 1283.
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
}

void RenderTestDevice::Save(const std::string& name, const std::string& folder) const
{
    gltest::WritePng(gltest::TestOutputFile(folder + "/" + name), pixels_, static_cast<uint32_t>(Width),
                     static_cast<uint32_t>(Height));
}

TQVTexture OneColourTexture(uint32_t argb)
{
    std::vector<uint8_t> texels;
    for (int i = 0; i < 16; ++i)
        texels.insert(texels.end(), {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                     static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)});
    const std::string png = gltest::EncodeImage("png", 4, 4, 4, texels);
    rtl::TMemoryStream image;
    image.Write(png.data(), png.size());
    // Writing left the position at the end; the load has to start at the first byte.
    image.SetPosition(0);
    TQVTexture texture;
    CreateTextureFromStream(image, static_cast<int32_t>(png.size()), 0, 1, texture);
    return texture;
}
