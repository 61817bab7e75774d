/*
 * Pictures are built up as unclamped float pixels with straight (not premultiplied) alpha, held in
 * one row-major array whose row 0 is the top. Shape and Draw hand their pixels to Blend, while
 * Glow goes through AddLight; those two do the bounds checks, so painting may run off the canvas.
 * Colours may pass 1 while painting and are cut to 0..1 only when Save turns them into bytes.
 * RoundedBox and Fbm keep no state and supply distances and noise for the shading callbacks.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>

Colour Rgb(uint32_t rgb, float alpha)
{
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

// Alpha is mixed like the colours, and t is not clamped, so a t outside 0..1 extrapolates.
Colour Mix(const Colour& a, const Colour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float SmoothStep(float edge0, float edge1, float v)
{
    // The edges must differ, since their difference is the divisor. Reversed edges give a falling
    // ramp: with edges 1 and 0, v = 0.25 gives t = 0.75.
    const float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill)
{
}

void Canvas::Fill(const std::function<Colour(float, float)>& shade)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            At(x, y) = shade((x + 0.5f) / width_, (y + 0.5f) / height_);
}

void Canvas::Blend(int x, int y, const Colour& c, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    const float a = Clamp01(c.a * coverage);
    if (a <= 0)
        return;
    Colour& d = At(x, y);
    // Half-opaque paint over a half-opaque pixel gives 0.5 + 0.5 * 0.5 = 0.75. Dividing by this
    // below keeps the stored colour free of its alpha.
    const float outA = a + d.a * (1 - a);
    if (outA <= 0)
        return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void Canvas::AddLight(int x, int y, const Colour& c, float amount)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    // The sum is left unclamped, so overlapping lights keep their excess for a later Vignette or
    // Blend to scale down.
    Colour& d = At(x, y);
    d.r += c.r * amount;
    d.g += c.g * amount;
    d.b += c.b * amount;
}

void Canvas::Shape(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& distance,
                   const std::function<Colour(float, float)>& shade)
{
    for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            // Distance is in pixels: 0 at the pixel's centre gives half coverage, -0.5 full and
            // 0.5 none. The box, whose ends are inclusive, must therefore leave room for the soft
            // edge.
            const float coverage = Clamp01(0.5f - distance(px, py));
            if (coverage > 0)
                Blend(x, y, shade(px, py), coverage);
        }
}

void Canvas::Glow(float cx, float cy, float radius, const Colour& c, float strength)
{
    const int x0 = static_cast<int>(cx - radius), x1 = static_cast<int>(cx + radius);
    const int y0 = static_cast<int>(cy - radius), y1 = static_cast<int>(cy + radius);
    for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d < 1)
                AddLight(x, y, c, strength * (1 - d) * (1 - d));
        }
}

void Canvas::Vignette(float strength)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float u = (x + 0.5f) / width_ - 0.5f;
            const float v = (y + 0.5f) / height_ - 0.5f;
            // Distance is measured in picture fractions, so the darkening is elliptical on a
            // canvas that is not square. A corner, at about 0.71, loses nearly the full strength.
            const float k = 1 - strength * SmoothStep(0.25f, 0.75f, std::sqrt(u * u + v * v));
            Colour& c = At(x, y);
            c.r *= k;
            c.g *= k;
            c.b *= k;
        }
}

void Canvas::Draw(const Canvas& other, int x, int y, float opacity)
{
    for (int j = 0; j < other.height_; ++j)
        for (int i = 0; i < other.width_; ++i)
            Blend(x + i, y + j, other.At(i, j), opacity);
}

Canvas Canvas::FlippedVertically() const
{
    Canvas flipped(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            flipped.At(x, height_ - 1 - y) = At(x, y);
    return flipped;
}

bool Canvas::Save(const std::string& path, bool keepAlpha, bool jpeg) const
{
    // JPEG has no alpha channel, so keepAlpha is ignored for it; colours are then written as
    // stored, not blended with a background.
    const int channels = keepAlpha && !jpeg ? 4 : 3;
    std::vector<uint8_t> bytes(static_cast<size_t>(width_) * height_ * channels);
    size_t i = 0;
    for (const Colour& c : pixels_) {
        bytes[i++] = static_cast<uint8_t>(std::lround(Clamp01(c.r) * 255));
        bytes[i++] = static_cast<uint8_t>(std::lround(Clamp01(c.g) * 255));
        bytes[i++] = static_cast<uint8_t>(std::lround(Clamp01(c.b) * 255));
        if (channels == 4)
            bytes[i++] = static_cast<uint8_t>(std::lround(Clamp01(c.a) * 255));
    }
    if (jpeg)
        return stbi_write_jpg(path.c_str(), width_, height_, channels, bytes.data(), 92) != 0;
    return stbi_write_png(path.c_str(), width_, height_, channels, bytes.data(), width_ * channels) != 0;
}

float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float radius)
{
    // The box is shrunk by radius, measured, then grown back. With hw 10, hh 5 and radius 2, a
    // point 10 right of the centre has qx 2 and qy -3, giving 2 + 0 - 2 = 0, on the edge.
    const float qx = std::fabs(x - cx) - hw + radius;
    const float qy = std::fabs(y - cy) - hh + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Fbm(float x, float y, float seed, int octaves, int wrapX, int wrapY)
{
    float sum = 0, amplitude = 0.5f, norm = 0;
    int wx = wrapX, wy = wrapY;
    float fx = x, fy = y;
    for (int o = 0; o < octaves; ++o) {
        // The wrapping variant for any period: the plain one wraps at powers
        // of two only, and a texture of another period would show a seam. Its
        // lattice has 256 points a side, so no octave may wrap beyond that.
        if (wx > 256 || wy > 256)
            throw std::invalid_argument("noise wrapping at more than 256 lattice cells in one of its octaves");
        // The seed is the third noise coordinate and is not doubled, so every octave reads the
        // same plane of the noise.
        sum += amplitude * stb_perlin_noise3_wrap_nonpow2(fx, fy, seed, wx, wy, 0, 0);
        norm += amplitude;
        amplitude *= 0.5f;
        fx *= 2;
        fy *= 2;
        // The period doubles with the frequency, so each octave repeats over the same stretch of x
        // and y; 0 stays 0. A wrap of 100 passes 100 and 200, then throws at 400 in the third
        // octave.
        wx *= 2;
        wy *= 2;
    }
    // Dividing by the summed amplitudes (0.875 for three octaves) keeps the range independent of
    // the octave count, which must be at least 1.
    return sum / norm * 1.6f;
}
