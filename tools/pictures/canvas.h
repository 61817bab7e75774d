#pragma once
// A floating-point RGBA canvas with the few painting operations the default
// pictures are made of: gradients, noise, soft shapes, blending.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

Colour Rgb(uint32_t rgb, float alpha = 1.0f);
Colour Mix(const Colour& a, const Colour& b, float t);
float Clamp01(float v);
float SmoothStep(float edge0, float edge1, float v);

class Canvas {
public:
    Canvas(int width, int height, Colour fill = {0, 0, 0, 0});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Colour& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Colour& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Every pixel from a function of its centre in 0..1 coordinates.
    void Fill(const std::function<Colour(float u, float v)>& shade);
    // Source-over blend of colour c with coverage at (x, y); outside is ignored.
    void Blend(int x, int y, const Colour& c, float coverage = 1.0f);
    // Adds c x amount to the colour (light), alpha unchanged.
    void AddLight(int x, int y, const Colour& c, float amount);
    // Paints a shape given as a signed distance (negative inside) with a
    // one-pixel soft edge, over the bounding box x0..x1, y0..y1.
    void Shape(int x0, int y0, int x1, int y1, const std::function<float(float x, float y)>& distance,
               const std::function<Colour(float x, float y)>& shade);
    // A soft radial glow added as light.
    void Glow(float cx, float cy, float radius, const Colour& c, float strength);
    // Darkens the edges.
    void Vignette(float strength);
    // Another canvas blended over this one at (x, y).
    void Draw(const Canvas& other, int x, int y, float opacity = 1.0f);
    // Mirrored top to bottom.
    Canvas FlippedVertically() const;

    // Writes PNG (RGBA when keepAlpha, else RGB) or, for jpeg, a JPEG file.
    bool Save(const std::string& path, bool keepAlpha, bool jpeg) const;

private:
    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

// Distance to a rounded rectangle centred at (cx, cy) with half sizes hw, hh.
float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float radius);
// Fractal noise in about -1..1, repeating every wrapX/wrapY lattice cells
// (0 = no wrap) at the given frequency; throws std::invalid_argument when an
// octave (the wrap doubles with each) would wrap at more than 256.
float Fbm(float x, float y, float seed, int octaves, int wrapX = 0, int wrapY = 0);
