// Textures from image files in memory (platform/image_decode) and empty textures.
#include <cstring>
#include <vector>

#include "platform/d3d/qv_d3d8_internal.h"
#include "platform/d3d/qv_d3dx8.h"
#include "platform/image/image_decode.h"

namespace {

// The format Direct3D would name the source image by.
D3DFORMAT SourceFormat(int channels)
{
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
    // A format named by the caller wins. Otherwise the source decides: a three-channel image
    // becomes D3DFMT_X8R8G8B8, while a one-channel image stays D3DFMT_L8.
    if (requested != D3DFMT_UNKNOWN && requested != static_cast<D3DFORMAT>(D3DX_DEFAULT))
        return requested;
    return source == D3DFMT_R8G8B8 ? D3DFMT_X8R8G8B8 : source;
}

D3DXIMAGE_FILEFORMAT FileFormatOf(image_decode::TImageKind kind)
{
    switch (kind) {
    case image_decode::TImageKind::Png:
        return D3DXIFF_PNG;
    case image_decode::TImageKind::Jpeg:
        return D3DXIFF_JPG;
    case image_decode::TImageKind::Bmp:
        return D3DXIFF_BMP;
    default:
        return D3DXIFF_TGA;
    }
}

// Pixels of the colour key (ARGB, alpha included) become transparent black.
void ApplyColourKey(std::vector<uint8_t>& rgba, D3DCOLOR key)
{
    // A key of 0 turns keying off.
    if (key == 0)
        return;
    // The key packs ARGB but the pixels lie in memory as R, G, B, A, so 0xFFFF00FF matches the
    // bytes FF 00 FF FF. A pixel of the same colour with another alpha is kept.
    const uint8_t a = key >> 24, r = (key >> 16) & 0xFF, g = (key >> 8) & 0xFF, b = key & 0xFF;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i] == r && rgba[i + 1] == g && rgba[i + 2] == b && rgba[i + 3] == a) {
            std::memset(&rgba[i], 0, 4);
        }
    }
}

// Both 0 and D3DX_DEFAULT select the fallback; any other value is used as it is, with no rounding
// to a power of two.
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
            // Integer division rounds down to a source texel: going from width 4 to 2 reads
            // columns 0 and 2, and from 2 to 4 reads 0, 0, 1, 1. The row must be divided out
            // before it is multiplied by w, or the offset could land in mid-row.
            const size_t from = (size_t{y} * h / toH * w + size_t{x} * w / toW) * 4;
            std::memcpy(&out[(size_t{y} * toW + x) * 4], rgba + from, 4);
        }
    }
    return out;
}

} // namespace

// Past the argument check, *Texture stays null until the upload is done, so a failed decode or
// CreateTexture leaves the caller with null and SrcInfo untouched.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* Device, const void* SrcData, uint32_t SrcDataSize,
                                            uint32_t Width, uint32_t Height, uint32_t MipLevels, uint32_t Usage,
                                            D3DFORMAT Format, D3DPOOL Pool, uint32_t, uint32_t, D3DCOLOR ColorKey,
                                            D3DXIMAGE_INFO* SrcInfo, void*, IDirect3DTexture8** Texture)
{
    if (!Device || !SrcData || SrcDataSize == 0 || !Texture)
        return D3DERR_INVALIDCALL;
    *Texture = nullptr;
    image_decode::TImage image;
    std::string error;
    if (!image_decode::Decode(static_cast<const uint8_t*>(SrcData), SrcDataSize, image, error))
        return D3DXERR_INVALIDDATA;
    // Only the pixels are moved out; the other fields of image are still read below.
    std::vector<uint8_t> rgba = std::move(image.Rgba);
    const D3DFORMAT source = SourceFormat(image.Channels);
    const uint32_t imageW = image.Width, imageH = image.Height;
    const uint32_t texW = Requested(Width, imageW), texH = Requested(Height, imageH);
    if (texW != imageW || texH != imageH)
        rgba = Resample(rgba.data(), imageW, imageH, texW, texH);
    // Resample copies whole texels without blending, so key colours still match exactly after it.
    ApplyColourKey(rgba, ColorKey);
    // A level count of 0 asks CreateTexture for the full mip chain.
    const uint32_t levels = MipLevels == D3DX_DEFAULT ? 0 : MipLevels;
    IDirect3DTexture8* texture = nullptr;
    const HRESULT hr = Device->CreateTexture(texW, texH, levels, Usage, TextureFormat(source, Format), Pool, &texture);
    if (FAILED(hr))
        return hr;
    D3DLayer::Upload(*texture, rgba.data());
    // This describes the source, not the texture: a 100 by 50 image stretched to 128 by 64 is
    // still reported as 100 by 50.
    if (SrcInfo) {
        *SrcInfo = {imageW, imageH, 1, 1, source, D3DRTYPE_TEXTURE, FileFormatOf(image.Kind)};
    }
    *Texture = texture;
    return S_OK;
}

// Unset sizes fall back to 256, so Width 0 and Height 64 make a 256 by 64 texture.
HRESULT D3DXCreateTexture(IDirect3DDevice8* Device, uint32_t Width, uint32_t Height, uint32_t MipLevels, uint32_t Usage,
                          D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture8** Texture)
{
    if (!Device || !Texture)
        return D3DERR_INVALIDCALL;
    const uint32_t levels = MipLevels == D3DX_DEFAULT ? 0 : MipLevels;
    const D3DFORMAT format = Format == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : Format;
    return Device->CreateTexture(Requested(Width, 256), Requested(Height, 256), levels, Usage, format, Pool, Texture);
}
