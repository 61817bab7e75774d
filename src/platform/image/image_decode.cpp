/*
 * Turns a picture held in memory into tightly packed RGBA rows, top row first. Decode resets the
 * output, picks a decoder by the leading bytes and empties the pixels if that decoder fails. The
 * decoders share one contract: fill in size, Channels and Rgba and return true, or return false
 * with a reason in error. PNG, JPEG and TGA check the side limit before sizing the pixel buffer,
 * while BMP is checked once SDL has loaded it. PNG and BMP get RGBA from their library, JPEG
 * spreads RGB rows in place, and TGA is unpacked here by hand.
 */
#include "platform/image/image_decode.h"

#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace image_decode {

namespace {

bool TooLarge(uint32_t width, uint32_t height, std::string& error)
{
    // Zero is refused too, so the code after this check has at least one pixel. At the limit the
    // buffer is 4096 x 4096 x 4 = 67108864 bytes.
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide) {
        error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels (allowed 1 to "
                + std::to_string(MaxSide) + " on a side)";
        return true;
    }
    return false;
}

bool DecodePng(const uint8_t* data, size_t size, TImage& image, std::string& error)
{
    png_image png{};
    // libpng's simplified reader refuses a png_image whose version is not set; the other fields
    // must start at zero.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        error = std::string("bad PNG data: ") + png.message;
        png_image_free(&png);
        return false;
    }
    // From here libpng holds read state inside png, so leaving before png_image_finish_read has to
    // free it.
    if (TooLarge(png.width, png.height, error)) {
        png_image_free(&png);
        return false;
    }
    // Must come before the next line: until then format describes the file, afterwards the wanted
    // output. Grey with alpha gives 1 + 1 = 2, and a palette picture counts as colour.
    image.Channels = ((png.format & PNG_FORMAT_FLAG_COLOR) ? 3 : 1) + ((png.format & PNG_FORMAT_FLAG_ALPHA) ? 1 : 0);
    png.format = PNG_FORMAT_RGBA;
    image.Width = png.width;
    image.Height = png.height;
    // PNG_IMAGE_SIZE depends on format, so it is right only once RGBA is set: width x height x 4.
    image.Rgba.assign(PNG_IMAGE_SIZE(png), 0);
    // A row stride of 0 means packed rows from the top. On success libpng has already released its
    // state, so that path needs no free.
    if (!png_image_finish_read(&png, nullptr, image.Rgba.data(), 0, nullptr)) {
        error = std::string("bad PNG data: ") + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back into DecodeJpeg with the message kept.
struct JpegError {
    // Must stay the first member: info.err points at it, and JpegFail casts that pointer back to
    // the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

// Formats the message while the decoder state still exists, then makes setjmp in DecodeJpeg return
// 1, where the state is destroyed.
void JpegFail(j_common_ptr info)
{
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->back, 1);
}

// Replaces libjpeg's printing to stderr. Warnings do not fail the decode, so damaged data that
// libjpeg can recover from still gives a picture.
void JpegQuiet(j_common_ptr) {}

// No object with a destructor is made between setjmp and the last libjpeg
// call, so the jump back skips nothing.
bool DecodeJpeg(const uint8_t* data, size_t size, TImage& image, std::string& error)
{
    // Zeroed so that jpeg_destroy_decompress finds no memory manager to release if creation itself
    // fails.
    jpeg_decompress_struct info{};
    JpegError err{};
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = JpegFail;
    err.manager.output_message = JpegQuiet;
    std::vector<uint8_t>& rgb = image.Rgba;
    // Set before the first libjpeg call that can fail. It returns 0 when set and 1 after a jump
    // from JpegFail.
    if (setjmp(err.back)) {
        jpeg_destroy_decompress(&info);
        error = std::string("bad JPEG data: ") + err.message;
        return false;
    }
    jpeg_create_decompress(&info);
    // A progressive picture keeps all its coefficients: bounded like the pixels.
    info.mem->max_memory_to_use = 256L << 20;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Checked before jpeg_start_decompress, which allocates working memory by these sizes. The
    // text goes through the plain char array because no std::string may exist before the destroy.
    if (info.image_width > MaxSide || info.image_height > MaxSide || info.image_width == 0 || info.image_height == 0) {
        std::snprintf(err.message, sizeof err.message, "a picture of %u x %u pixels", info.image_width,
                      info.image_height);
        jpeg_destroy_decompress(&info);
        error = std::string("bad JPEG data: ") + err.message;
        return false;
    }
    // Channels records the file, not the output: the next line has grey expanded to RGB too. That
    // line must follow jpeg_read_header, which sets a default colour space.
    image.Channels = info.num_components == 1 ? 1 : 3;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image.Width = info.output_width;
    image.Height = info.output_height;
    rgb.resize(size_t{image.Width} * image.Height * 4);
    while (info.output_scanline < info.output_height) {
        // A row is decoded as RGB into the end of its RGBA row, then spread.
        uint8_t* row = rgb.data() + size_t{info.output_scanline} * image.Width * 4;
        // With width 4 a row has 16 bytes and the RGB data sits in bytes 4 to 15. Pixel x is read
        // from 4 + 3x and written at 4x, so going left to right a write never reaches a later
        // pixel's source.
        JSAMPROW target = row + image.Width;
        jpeg_read_scanlines(&info, &target, 1);
        for (uint32_t x = 0; x < image.Width; ++x) {
            const uint8_t* from = row + image.Width + size_t{x} * 3;
            uint8_t* to = row + size_t{x} * 4;
            const uint8_t r = from[0], g = from[1], b = from[2];
            to[0] = r;
            to[1] = g;
            to[2] = b;
            to[3] = 255;
        }
    }
    // Valid only after the loop has read every scanline; libjpeg treats an earlier finish as an
    // error.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

bool DecodeBmp(const uint8_t* data, size_t size, TImage& image, std::string& error)
{
    // SDL_RWFromConstMem takes an int, so a larger size would not survive the cast.
    if (size > 0x7FFFFFFF) {
        error = "bad BMP data: too large";
        return false;
    }
    // The final 1 makes SDL close the stream, also when loading fails.
    const std::unique_ptr<SDL_Surface, SurfaceFree> loaded(
        SDL_LoadBMP_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1));
    if (!loaded) {
        error = std::string("bad BMP data: ") + SDL_GetError();
        return false;
    }
    if (TooLarge(static_cast<uint32_t>(loaded->w), static_cast<uint32_t>(loaded->h), error))
        return false;
    // Taken from the loaded surface, because the converted one has an alpha mask whatever the file
    // held.
    image.Channels = loaded->format->Amask != 0 ? 4 : 3;
    // The name gives the order within a 32-bit value; on a little-endian machine the bytes lie as
    // R, G, B, A.
    const std::unique_ptr<SDL_Surface, SurfaceFree> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
    if (!rgba) {
        error = std::string("bad BMP data: ") + SDL_GetError();
        return false;
    }
    image.Width = static_cast<uint32_t>(rgba->w);
    image.Height = static_cast<uint32_t>(rgba->h);
    image.Rgba.resize(size_t{image.Width} * image.Height * 4);
    // Copied row by row because a surface's pitch may be larger than width x 4.
    for (uint32_t y = 0; y < image.Height; ++y)
        std::memcpy(image.Rgba.data() + size_t{y} * image.Width * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t{y} * static_cast<size_t>(rgba->pitch),
                    size_t{image.Width} * 4);
    return true;
}

// TGA: an 18-byte header, an identification field, then pixels (true colour
// of 15, 16, 24 or 32 bits as BGR(A), or grey of 8 or 16 bits), raw or run-length
// packed; rows from the bottom unless the descriptor says from the top.
class TgaReader {
public:
    // Keeps only the pointer, so the data must outlive the reader.
    TgaReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Read(TImage& image, std::string& error)
    {
        if (size_ < 18)
            return Fail(error, "shorter than its header");
        const uint8_t idLength = data_[0], mapType = data_[1], type = data_[2];
        const uint32_t width = U16(12), height = U16(14);
        const uint8_t depth = data_[16], descriptor = data_[17];
        if (mapType != 0)
            return Fail(error, "colour-mapped pictures are not read");
        const bool grey = type == 3 || type == 11;
        const bool packed = type == 10 || type == 11;
        if (type != 2 && type != 3 && type != 10 && type != 11)
            return Fail(error, "picture type " + std::to_string(type) + " is not read");
        const bool depthOk =
            grey ? (depth == 8 || depth == 16) : (depth == 15 || depth == 16 || depth == 24 || depth == 32);
        if (!depthOk)
            return Fail(error, std::to_string(depth) + " bits per pixel");
        if (TooLarge(width, height, error))
            return false;
        // Rounds up to whole bytes: 15 bits give 22 / 8 = 2, and 24 bits give 3.
        pixelBytes_ = (depth + 7) / 8;
        // May already lie past the end when the identification field is longer than the data; the
        // packet check and Take both catch that.
        at_ = 18 + size_t{idLength};
        image.Width = width;
        image.Height = height;
        image.Channels = grey ? (depth == 16 ? 2 : 1) : (depth == 32 ? 4 : 3);
        image.Rgba.assign(size_t{width} * height * 4, 0);
        const bool fromTop = (descriptor & 0x20) != 0;
        uint8_t pixel[4] = {};
        // Packet state lives outside the row loop, so a packet may run on into the next row.
        size_t run = 0; // pixels left in the current packet
        bool repeat = false;
        for (uint32_t row = 0; row < height; ++row) {
            uint8_t* out = image.Rgba.data() + size_t{fromTop ? row : height - 1 - row} * width * 4;
            for (uint32_t x = 0; x < width; ++x, out += 4) {
                if (packed && run == 0) {
                    if (at_ >= size_)
                        return Fail(error, "the pixels end early");
                    const uint8_t head = data_[at_++];
                    repeat = (head & 0x80) != 0;
                    // A head of 0x83 repeats one pixel 4 times; 0x02 announces 3 raw pixels. The
                    // repeated pixel is read once here, raw ones one by one below.
                    run = (head & 0x7F) + 1u;
                    if (repeat && !Take(pixel))
                        return Fail(error, "the pixels end early");
                }
                if (!packed || !repeat) {
                    if (!Take(pixel))
                        return Fail(error, "the pixels end early");
                }
                if (packed)
                    --run;
                Store(pixel, depth, grey, out);
            }
        }
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    size_t pixelBytes_ = 0;

    uint32_t U16(size_t at) const { return data_[at] | (uint32_t{data_[at + 1]} << 8); }

    bool Take(uint8_t (&pixel)[4])
    {
        // The min keeps the subtraction from wrapping when at_ is beyond size_.
        if (pixelBytes_ > size_ - std::min(at_, size_))
            return false;
        std::memcpy(pixel, data_ + at_, pixelBytes_);
        at_ += pixelBytes_;
        return true;
    }

    static void Store(const uint8_t (&p)[4], uint8_t depth, bool grey, uint8_t* out)
    {
        if (grey) {
            out[0] = out[1] = out[2] = p[0];
            out[3] = depth == 16 ? p[1] : 255;
        } else if (depth == 15 || depth == 16) {
            // Five bits per channel, blue lowest, scaled to 0 to 255: 16 becomes 16 * 255 / 31 =
            // 131. The top bit is ignored and alpha is full.
            const uint32_t v = p[0] | (uint32_t{p[1]} << 8);
            out[0] = static_cast<uint8_t>(((v >> 10) & 31) * 255 / 31);
            out[1] = static_cast<uint8_t>(((v >> 5) & 31) * 255 / 31);
            out[2] = static_cast<uint8_t>((v & 31) * 255 / 31);
            out[3] = 255;
        } else {
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
            out[3] = depth == 32 ? p[3] : 255;
        }
    }

    // Returns false in every case, so Read can report and leave in one statement.
    static bool Fail(std::string& error, const std::string& what)
    {
        error = "bad TGA data: " + what;
        return false;
    }
};

} // namespace

// Lengths are tested before bytes, so empty data falls through to Tga and is refused there as too
// short. A readable TGA is not taken for another kind: its second byte must be 0, which none of
// these signatures has.
TImageKind KindOf(const uint8_t* data, size_t size)
{
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        return TImageKind::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return TImageKind::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return TImageKind::Bmp;
    return TImageKind::Tga;
}

bool Decode(const uint8_t* data, size_t size, TImage& image, std::string& error)
{
    image = TImage{};
    image.Kind = KindOf(data, size);
    bool ok = false;
    switch (image.Kind) {
    case TImageKind::Png:
        ok = DecodePng(data, size, image, error);
        break;
    case TImageKind::Jpeg:
        ok = DecodeJpeg(data, size, image, error);
        break;
    case TImageKind::Bmp:
        ok = DecodeBmp(data, size, image, error);
        break;
    case TImageKind::Tga:
        ok = TgaReader(data, size).Read(image, error);
        break;
    }
    // Only the pixels are dropped; Kind and any size already filled in stay, so callers must go by
    // the result.
    if (!ok)
        image.Rgba.clear();
    return ok;
}

} // namespace image_decode
