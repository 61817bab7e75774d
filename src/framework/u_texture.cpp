/*
 * Unscrambles image files in memory, turns them into device textures and counts the references to
 * those. LoadTexture passes the decoded stream to CreateTextureFromStream, which hands the new
 * texture to the record through TTextureRef. Engine->Device must exist by then.
 */
#include "framework/u_texture.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"

// Adds no reference: the one the caller holds passes to the result, whose destructor gives it
// back.
TTextureRef TTextureRef::Adopt(IDirect3DTexture8* texture)
{
    TTextureRef ref;
    ref.texture_ = texture;
    return ref;
}

TTextureRef::TTextureRef(const TTextureRef& other) : texture_(other.texture_)
{
    if (texture_)
        texture_->AddRef();
}

TTextureRef::TTextureRef(TTextureRef&& other) noexcept : texture_(std::exchange(other.texture_, nullptr)) {}

// other is already a copy or a moved value, so the swap leaves the old texture in it, to be
// released as the parameter goes.
TTextureRef& TTextureRef::operator=(TTextureRef other) noexcept
{
    std::swap(texture_, other.texture_);
    return *this;
}

TTextureRef::~TTextureRef()
{
    if (texture_)
        texture_->Release();
}

HRESULT LoadTexture(const std::string& fileName, uint32_t colourKey, int32_t mipLevels, TQVTexture& texture,
                    uint8_t mode, int32_t key, bool useName)
{
    const TEncrypt scrambler;
    if (useName)
        key = scrambler.KeyFromName(fileName, key, false);
    rtl::TMemoryStream stream;
    stream.LoadFromFile(fileName);
    stream.SetPosition(0);
    scrambler.DecodeStream(stream, mode, key);
    return CreateTextureFromStream(stream, static_cast<int32_t>(stream.Size()), colourKey, mipLevels, texture);
}

HRESULT CreateTextureFromStream(rtl::TStream& stream, int32_t size, uint32_t colourKey, int32_t mipLevels,
                                TQVTexture& texture)
{
    D3DXIMAGE_INFO info;
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max(size, 0)));
    // A short read shrinks the buffer, so D3DX gets only bytes that were read.
    buffer.resize(stream.Read(buffer.data(), buffer.size()));
    texture.Texture = nullptr;
    IDirect3DTexture8* created = nullptr;
    const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
        Engine->Device, buffer.data(), static_cast<uint32_t>(buffer.size()), 0, 0, static_cast<uint32_t>(mipLevels), 0,
        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, colourKey, &info, nullptr, &created);
    if (SUCCEEDED(hr)) {
        texture.Texture = TTextureRef::Adopt(created);
        // info describes the image in the file; the texture itself may be larger, as D3DX can
        // round its sides up.
        texture.Width = static_cast<int32_t>(info.Width);
        texture.Height = static_cast<int32_t>(info.Height);
        texture.Format = info.Format;
    }
    return hr;
}
