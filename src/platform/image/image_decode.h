#pragma once
// Pictures in memory decoded into 8-bit RGBA: PNG through libpng, JPEG
// through libjpeg(-turbo), BMP through SDL, TGA (uncompressed and RLE) by a
// reader of its own. Every size and offset is checked against the data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace image_decode {

enum class TImageKind { Png, Jpeg, Bmp, Tga };

struct TImage {
    uint32_t Width = 0;
    uint32_t Height = 0;
    int Channels = 0; // of the file: 1 grey, 2 grey and alpha, 3 colour, 4 colour and alpha
    TImageKind Kind = TImageKind::Tga;
    std::vector<uint8_t> Rgba; // Width x Height x 4 bytes, rows from the top
};

// The largest picture accepted, in pixels on a side: a header may not ask for
// more memory than a texture of that size takes.
inline constexpr uint32_t MaxSide = 4096;

// What the bytes hold, by their signature (TGA has none: anything else).
TImageKind KindOf(const uint8_t* data, size_t size);

// False with the reason in error when the data is no picture of a kind read here.
bool Decode(const uint8_t* data, size_t size, TImage& image, std::string& error);

} // namespace image_decode
