#pragma once
// Texture records and the loader that makes a device texture of a scrambled
// image file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d3d/qv_d3dx8.h"
#include "platform/rtl/rtl_streams.h"

// A counted reference to a device texture: copies of a record share the
// texture, and the last reference to go releases it.
class TTextureRef {
public:
    TTextureRef() = default;
    TTextureRef(std::nullptr_t) {}
    // Takes over one reference the caller holds.
    static TTextureRef Adopt(IDirect3DTexture8* texture);
    TTextureRef(const TTextureRef& other);
    TTextureRef(TTextureRef&& other) noexcept;
    TTextureRef& operator=(TTextureRef other) noexcept;
    ~TTextureRef();

    IDirect3DTexture8* get() const { return texture_; }
    explicit operator bool() const { return texture_ != nullptr; }

private:
    IDirect3DTexture8* texture_ = nullptr;
};

struct TQVTexture {
    int32_t Width = 0; // of the source image, not of the texture surface
    int32_t Height = 0;
    uint32_t Format = 0; // Direct3D format of the source image
    TTextureRef Texture; // empty when nothing is loaded or the load failed
};

// Reads the scrambled image file (a data-folder path; with useName the key
// comes from the name as written) and fills texture. Throws the class
// library's EFOpenError when the file cannot be opened.
HRESULT LoadTexture(const std::string& fileName, uint32_t colourKey, int32_t mipLevels, TQVTexture& texture,
                    uint8_t mode, int32_t key, bool useName);
// Makes the texture from the first size bytes of the stream, from its
// position. The record's previous texture is released first; on failure it
// holds none and keeps its old size and format.
HRESULT CreateTextureFromStream(rtl::TStream& stream, int32_t size, uint32_t colourKey, int32_t mipLevels,
                                TQVTexture& texture);
