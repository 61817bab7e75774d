// Textures from image files in memory (stb_image) and empty textures.
#include <cstring>
#include <vector>

#include "platform/qv_d3d8_internal.h"
#include "platform/qv_d3dx8.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// The format Direct3D would name the source image by.
D3DFORMAT SourceFormat(int channels)
{
    // Takes the channel count of the file itself, not of the decoded buffer, which has four
    // channels in each case.
    switch (channels) {
    case 1:
        return D3DFMT_L8;
    case 2:
        return D3DFMT_A8L8;
    case 3:
        return D3DFMT_R8G8B8;
    default:
        return D3DFMT_A8R8G8B8;
    }
}

// The texture format made for it: colour images become 32-bit textures.
D3DFORMAT TextureFormat(D3DFORMAT source, D3DFORMAT requested)
{
    // An explicit format wins. Otherwise 24-bit colour becomes X8R8G8B8, while grey and alpha
    // formats keep their own, so an L8 image yields an L8 texture.
    if (requested != D3DFMT_UNKNOWN && requested != static_cast<D3DFORMAT>(D3DX_DEFAULT))
        return requested;
    return source == D3DFMT_R8G8B8 ? D3DFMT_X8R8G8B8 : source;
}

// Tells the format by its first bytes, checking the size before each read. TGA has no signature at
// its start, so it is the answer for whatever is left.
D3DXIMAGE_FILEFORMAT FileFormatOf(const uint8_t* data, uint32_t size)
{
    if (size >= 4 && std::memcmp(data, "\x89PNG", 4) == 0)
        return D3DXIFF_PNG;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        return D3DXIFF_JPG;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return D3DXIFF_BMP;
    if (size >= 2 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6')
        return D3DXIFF_PPM;
    return D3DXIFF_TGA;
}

// Pixels of the colour key (ARGB, alpha included) become transparent black.
void ApplyColourKey(std::vector<uint8_t>& rgba, D3DCOLOR key)
{
    // Key 0 means no colour key. Alpha must match too: 0xFFFF00FF clears opaque magenta,
    // 0x00FF00FF leaves it alone.
    if (key == 0)
        return;
    const uint8_t a = key >> 24, r = (key >> 16) & 0xFF, g = (key >> 8) & 0xFF, b = key & 0xFF;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i] == r && rgba[i + 1] == g && rgba[i + 2] == b && rgba[i + 3] == a) {
            std::memset(&rgba[i], 0, 4);
        }
    }
}

// Zero and D3DX_DEFAULT both mean that the caller leaves the size to the fallback.
uint32_t Requested(uint32_t value, uint32_t fromImage)
{
    return (value == 0 || value == D3DX_DEFAULT) ? fromImage : value;
}

// Nearest-texel resampling to the size the caller asked for.
std::vector<uint8_t> Resample(const uint8_t* rgba, uint32_t w, uint32_t h, uint32_t toW, uint32_t toH)
{
    std::vector<uint8_t> out(size_t{toW} * toH * 4);
    for (uint32_t y = 0; y < toH; ++y) {
        for (uint32_t x = 0; x < toW; ++x) {
            // The order of operations matters: y * h / toH must be rounded down to a whole source
            // row before it is multiplied by the row width w. From 4 to 8 texels wide, x = 5 reads
            // source column 5 * 4 / 8 = 2.
            const size_t from = (size_t{y} * h / toH * w + size_t{x} * w / toW) * 4;
            std::memcpy(&out[(size_t{y} * toW + x) * 4], rgba + from, 4);
        }
    }
    return out;
}

} // namespace

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* Device, const void* SrcData, uint32_t SrcDataSize,
                                            uint32_t Width, uint32_t Height, uint32_t MipLevels, uint32_t Usage,
                                            D3DFORMAT Format, D3DPOOL Pool, uint32_t, uint32_t, D3DCOLOR ColorKey,
                                            D3DXIMAGE_INFO* SrcInfo, void*, IDirect3DTexture8** Texture)
{
    if (!Device || !SrcData || SrcDataSize == 0 || !Texture)
        return D3DERR_INVALIDCALL;
    *Texture = nullptr;
    int w = 0, h = 0, channels = 0;
    const auto* bytes = static_cast<const uint8_t*>(SrcData);
    // Asks for four channels whatever the file holds, so all later steps can count on 4 bytes per
    // pixel; channels still reports the file's own number.
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(SrcDataSize), &w, &h, &channels, STBI_rgb_alpha);
    if (!pixels)
        return D3DXERR_INVALIDDATA;
    // Copied into a vector so that stb's buffer can be freed here, ahead of the later returns.
    std::vector<uint8_t> rgba(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    const D3DFORMAT source = SourceFormat(channels);
    const auto imageW = static_cast<uint32_t>(w), imageH = static_cast<uint32_t>(h);
    const uint32_t texW = Requested(Width, imageW), texH = Requested(Height, imageH);
    if (texW != imageW || texH != imageH)
        rgba = Resample(rgba.data(), imageW, imageH, texW, texH);
    // The key may follow the resampling because nearest-texel picking copies colours unchanged;
    // blended edges would no longer match it.
    ApplyColourKey(rgba, ColorKey);
    // In Direct3D, 0 levels asks for the full mip chain.
    const uint32_t levels = MipLevels == D3DX_DEFAULT ? 0 : MipLevels;
    IDirect3DTexture8* texture = nullptr;
    const HRESULT hr = Device->CreateTexture(texW, texH, levels, Usage, TextureFormat(source, Format), Pool, &texture);
    // *Texture is still null here, as it is after a failed decode.
    if (FAILED(hr))
        return hr;
    D3DLayer::Upload(*texture, rgba.data());
    // Optional. It describes the image in the file, so the size is the one before resampling and
    // the format is not the texture's.
    if (SrcInfo) {
        *SrcInfo = {imageW, imageH, 1, 1, source, D3DRTYPE_TEXTURE, FileFormatOf(bytes, SrcDataSize)};
    }
    *Texture = texture;
    return S_OK;
}

HRESULT D3DXCreateTexture(IDirect3DDevice8* Device, uint32_t Width, uint32_t Height, uint32_t MipLevels, uint32_t Usage,
                          D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture8** Texture)
{
    if (!Device || !Texture)
        return D3DERR_INVALIDCALL;
    const uint32_t levels = MipLevels == D3DX_DEFAULT ? 0 : MipLevels;
    const D3DFORMAT format = Format == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : Format;
    // There is no image to take a size from, so a side left open becomes 256: a width of 0 and a
    // height of 64 give 256 by 64.
    return Device->CreateTexture(Requested(Width, 256), Requested(Height, 256), levels, Usage, format, Pool, Texture);
}
