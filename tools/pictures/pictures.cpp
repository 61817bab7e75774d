// Writes the default pictures and textures of the data set.
//   pictures OUTDIR NAME...
// NAME is the program path of a picture ("GRAPHICS\SPLASH.K4G"); the image
// goes to OUTDIR/<path with slashes>. Large opaque pictures are JPEG, every
// other one PNG (RGBA for .K4P, RGB for .K4G).
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "canvas.h"
#include "lettering.h"

namespace {

constexpr float Pi = 3.14159265f;

// Shifts the three colour channels by the same amount and keeps alpha. Textures also call it with
// a negative amount to darken, and nothing is clamped here, so a result may lie outside 0..1.
Colour Lift(const Colour& c, float amount)
{
    return {c.r + amount, c.g + amount, c.b + amount, c.a};
}

// ---------------------------------------------------------------------------
// Landscape pieces

struct Palette {
    // Besides filling their own layer, horizon and nearHills serve as the haze of the ridge in
    // front of them, and the green of glow sets how bright the tower is. Changing one colour
    // therefore shifts several layers.
    Colour zenith, horizon, glow, farHills, nearHills, valley;
    float sunX, sunY; // 0..1 of the picture
};

const Palette Dusk{Rgb(0x1B2447), Rgb(0xE89A5B), Rgb(0xFFC27A), Rgb(0x6B5A7A),
                   Rgb(0x3B3550), Rgb(0x232034), 0.68f,         0.50f};
const Palette Day{Rgb(0x2F6DB5), Rgb(0xBFE3F2), Rgb(0xFFF6D8), Rgb(0x7E9CB5),
                  Rgb(0x4F7A5A), Rgb(0x2F4A33), 0.25f,         0.20f};
const Palette Morning{Rgb(0x3E5C8F), Rgb(0xF4D3B0), Rgb(0xFFE9C4), Rgb(0x8E95AE),
                      Rgb(0x5A6B74), Rgb(0x34423F), 0.15f,         0.45f};
const Palette Evening{Rgb(0x2A1E3F), Rgb(0xD7665A), Rgb(0xFF9966), Rgb(0x5E3F5C),
                      Rgb(0x38283F), Rgb(0x1E1726), 0.80f,         0.52f};
const Palette Night{Rgb(0x070B1E), Rgb(0x253A66), Rgb(0xB8CCFF), Rgb(0x1E2A48),
                    Rgb(0x141C33), Rgb(0x0B1020), 0.78f,         0.18f};
const Palette Golden{Rgb(0x4A2B12), Rgb(0xFFD27A), Rgb(0xFFF2C0), Rgb(0xB07A3E),
                     Rgb(0x7A4E2A), Rgb(0x3E2614), 0.50f,         0.46f};

const Palette Winter{Rgb(0x4F7FB8), Rgb(0xDCE9F5), Rgb(0xFFFFFF), Rgb(0xA9BDD3),
                     Rgb(0xE4EDF5), Rgb(0xC5D3E0), 0.30f,         0.25f};
const Palette Plastic{Rgb(0x5B6F8F), Rgb(0xD9DEE6), Rgb(0xFFFFFF), Rgb(0xB9C0CC),
                      Rgb(0x9AA3B3), Rgb(0x7C8596), 0.50f,         0.30f};

void PaintSky(Canvas& c, const Palette& p, float horizon)
{
    c.Fill([&](float u, float v) {
        // The power above 1 holds the zenith colour longer: halfway to the horizon t is about
        // 0.33, not 0.5. Rows below the horizon are clamped to t = 1, the plain horizon colour,
        // which a landscape then covers with its ridges.
        const float t = std::pow(Clamp01(v / horizon), 1.6f);
        Colour sky = Mix(p.zenith, p.horizon, t);
        const float clouds = Fbm(u * 3.0f, v * 9.0f, 11.0f, 5);
        // Clouds take at most 18% of the glow colour, falling to 9% at the horizon, so they tint
        // the gradient and don't hide it.
        const float band = SmoothStep(0.15f, 0.6f, clouds) * 0.18f * (1 - t * 0.5f);
        sky = Mix(sky, p.glow, band);
        // Stars in a dark sky, fading toward the horizon.
        const float dark = 1 - SmoothStep(0.2f, 0.6f, p.zenith.r + p.zenith.g + p.zenith.b);
        // Only the peaks of this very fine noise pass the threshold, which leaves separate dots.
        // The factor dark is 1 while the zenith channels add up to 0.2 or less and 0 from 0.6 on,
        // so bright skies get no stars.
        const float star = SmoothStep(0.78f, 0.9f, Fbm(u * 260, v * 200, 21, 1));
        return Lift(sky, dark * star * (1 - t) * 0.8f);
    });
    // The sun is a wide soft halo with a small white core on top. Both radii are shares of the
    // width, so it keeps its proportions at any picture size; it has to follow Fill, which sets
    // the whole picture.
    c.Glow(p.sunX * c.Width(), p.sunY * c.Height(), c.Width() * 0.45f, p.glow, 0.35f);
    c.Glow(p.sunX * c.Width(), p.sunY * c.Height(), c.Width() * 0.05f, Rgb(0xFFFFFF), 0.9f);
}

// A mountain ridge: everything below its crest is painted with the colour,
// hazier toward the crest and lit toward the sun.
void PaintRidge(Canvas& c, float base, float height, float roughness, float seed, const Colour& colour,
                const Colour& haze, float sunX)
{
    // One minus the absolute noise peaks where the noise crosses zero, which gives sharp summits
    // instead of round hills, and squaring narrows them. With noise within -1..1, base 0.60 and
    // height 0.20 put the crest between 0.37 and 0.55 of the picture, counted from the top.
    auto crest = [&](float u) {
        const float peaks = 1 - std::fabs(Fbm(u * roughness, 0.5f, seed, 5));
        return base - height * (0.25f + 0.9f * peaks * peaks);
    };
    for (int x = 0; x < c.Width(); ++x) {
        const float u = (x + 0.5f) / c.Width();
        const float top = crest(u);
        // Brightens a column by up to 0.08 right under the sun and by nothing from half a picture
        // width away.
        const float sunlit = 0.08f * (1 - SmoothStep(0.0f, 0.5f, std::fabs(u - sunX)));
        // Starts in the row that holds the crest; the lower limit of 0 matters when a peak rises
        // above the top of the picture.
        for (int y = std::max(0, int(top * c.Height())); y < c.Height(); ++y) {
            const float v = (y + 0.5f) / c.Height();
            // Smooths the crest by partial cover. With the crest at pixel 300.2, row 300 has its
            // centre at 300.5 and gets 0.3 of the colour, while row 301 is already fully covered.
            const float cover = Clamp01((v - top) * c.Height());
            const float depth = Clamp01((v - top) / 0.3f);
            const float streak = 0.03f * Fbm(u * 24, v * 18, seed + 3, 4);
            // At the crest 55% of the colour is haze. It thins out until the ridge has its own
            // colour at 0.3 of the picture height below, the same stretch over which the sunlight
            // fades.
            Colour col = Mix(haze, colour, 0.45f + 0.55f * depth);
            const float light = sunlit * (1 - depth) + streak;
            col.r += light;
            col.g += light;
            col.b += light;
            c.Blend(x, y, col, cover);
        }
    }
}

// One stone of a tower: a rounded block with light from above and grain.
void PaintStone(Canvas& c, float cx, float cy, float hw, float hh, const Colour& tone, float seed)
{
    // Three quarters of the shorter half side: round enough for a pebble, with short flat faces
    // left for the next stone to rest on.
    const float radius = std::min(hw, hh) * 0.75f;
    c.Shape(
        int(cx - hw - 2), int(cy - hh - 2), int(cx + hw + 2), int(cy + hh + 2),
        [&](float x, float y) { return RoundedBox(x, y, cx, cy, hw, hh, radius); },
        [&](float x, float y) {
            const float v = (y - (cy - hh)) / (2 * hh);
            const float grain = 0.10f * Fbm(x * 0.08f, y * 0.08f, seed, 4);
            // RoundedBox is negative inside the block, so the negated value is the depth below the
            // outline in pixels.
            const float edge = -RoundedBox(x, y, cx, cy, hw, hh, radius);
            const float rim = SmoothStep(0, 4, edge);
            // Light falls from 1.15 at the top to 0.60 at the bottom, before grain. The next line
            // dims the outermost four pixels, down to 65% at the outline itself, which separates
            // stones that touch.
            float light = 1.15f - 0.55f * v + grain;
            light *= 0.65f + 0.35f * rim;
            return Colour{tone.r * light, tone.g * light, tone.b * light, 1};
        });
}

// A tower of stones standing on the ground line at (x, groundY), with its
// shadow on the ground.
void PaintTower(Canvas& c, float x, float groundY, float unit, int stones, float seed, float shade)
{
    // The index steps by 3 modulo 5, so five stones in a row get five different tones: seed 3
    // gives 3, 1, 4, 2, 0. The seed must not be negative, or the remainder would index before the
    // array.
    const Colour tones[] = {Rgb(0x9A8F80), Rgb(0x7E8A96), Rgb(0xA08468), Rgb(0x8C9A7E), Rgb(0x9C9CA4)};
    // The shadow is a flat ellipse, 1.3 units to each side and 0.5 up and down, shifted 0.6 units
    // to the right. It is painted first so that the stones stand on top of it.
    c.Shape(
        int(x - unit * 3), int(groundY - unit), int(x + unit * 4), int(groundY + unit),
        [&](float px, float py) { return (std::hypot((px - x - unit * 0.6f) / 2.6f, py - groundY) - unit * 0.5f); },
        [](float, float) { return Rgb(0x000000, 0.35f); });
    // Holds the bottom edge of the next stone. Since y grows downward, building up the tower means
    // subtracting from it.
    float y = groundY;
    for (int i = 0; i < stones; ++i) {
        const float n = Fbm(i * 0.71f + 0.3f, seed * 0.37f, seed, 2);
        // Each stone is 0.09 units narrower per half than the one below, before noise: 1.7 units
        // for the first and 1.07 for the eighth. A much taller tower would need a smaller step to
        // keep its widths positive.
        const float hw = unit * (1.7f - 0.09f * i + 0.45f * n);
        const float hh = unit * (0.55f + 0.3f * std::fabs(Fbm(i * 1.3f, seed, 2, 1)));
        // The sideways offset is measured from x and not from the stone below, so offsets don't
        // add up and the tower stays above its foot.
        const float cx = x + unit * 0.45f * Fbm(i * 0.53f, seed + 1, seed, 2);
        Colour tone = tones[(i * 3 + int(seed)) % 5];
        tone.r *= shade;
        tone.g *= shade;
        tone.b *= shade;
        PaintStone(c, cx, y - hh, hw, hh, tone, seed + i);
        // Moves up by the stone's height less 0.12 units, so the next stone overlaps this one a
        // little. Without that, the rounded edges would leave gaps with the landscape showing
        // through.
        y -= 2 * hh - unit * 0.12f;
    }
}

// A landscape under a sky, with a tower of stones standing at towerX (a
// share of the width; none when it is below 0).
Canvas Landscape(int w, int h, const Palette& p, float seed, float towerX)
{
    Canvas c(w, h);
    PaintSky(c, p, 0.62f);
    PaintRidge(c, 0.60f, 0.20f, 3.0f, seed, p.farHills, p.horizon, p.sunX);
    PaintRidge(c, 0.72f, 0.12f, 5.0f, seed + 7, p.nearHills, Mix(p.farHills, p.horizon, 0.3f), p.sunX);
    PaintRidge(c, 0.86f, 0.05f, 2.0f, seed + 13, p.valley, p.nearHills, p.sunX);
    const float unit = h * 0.032f;
    if (towerX >= 0)
        PaintTower(c, towerX * w, h * 0.88f, unit, 8, seed, 0.55f + 0.45f * p.glow.g);
    c.Vignette(0.55f);
    return c;
}

constexpr float NoTower = -1;

// ---------------------------------------------------------------------------
// Lettering styles

TextStyle TitleStyle(int height)
{
    // Outline, shadow and letter spacing are all shares of the height, so the title looks the same
    // at any size. At height 118 the outline is about 5.4 pixels and the shadow offset about 7.4.
    TextStyle s;
    s.family = "DejaVu Serif:bold";
    s.pixelHeight = height;
    s.top = Rgb(0xFFF1B8);
    s.bottom = Rgb(0xD08A2E);
    s.outline = Rgb(0x2A1606, 0.95f);
    s.outlineWidth = height / 22.0f;
    s.shadowOffset = height / 16.0f;
    s.shadowBlur = height / 14.0f;
    s.tracking = height * 0.06f;
    return s;
}

TextStyle LabelStyle(int height)
{
    TextStyle s;
    s.pixelHeight = height;
    s.top = Rgb(0xFFFFFF);
    s.bottom = Rgb(0xC9D6E3);
    // The lower limits keep outline and shadow visible on small labels. At height 22 the shadow
    // offset would be 1.83 pixels and is raised to 2. No family is set, so the default of
    // TextStyle applies.
    s.outlineWidth = std::max(1.5f, height / 14.0f);
    s.shadowOffset = std::max(2.0f, height / 12.0f);
    s.shadowBlur = std::max(2.0f, height / 10.0f);
    s.tracking = height * 0.08f;
    return s;
}

// ---------------------------------------------------------------------------
// Pictures of the front end (1024 x 768: the 800 x 600 design size x 1.28)

constexpr int PicW = 1024, PicH = 768;
constexpr float Design = 1.28f;

// The loading bar printed on the splash picture, in design units.
constexpr float BarLeft = 362, BarRight = 757, BarTop = 497, BarBottom = 533;

void PaintBarGroove(Canvas& c, float x0, float y0, float x1, float y1)
{
    // The groove reaches six pixels past the bar on each side, and its corner radius equals its
    // half height, which makes the ends half round. The gradient is measured on the bar itself, so
    // y0 and y1 must differ.
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2 + 6, hh = (y1 - y0) / 2 + 6;
    c.Shape(
        int(x0 - 8), int(y0 - 8), int(x1 + 8), int(y1 + 8),
        [&](float x, float y) { return RoundedBox(x, y, cx, cy, hw, hh, hh); },
        [&](float, float y) { return Mix(Rgb(0x0C0A10, 0.85f), Rgb(0x3A3340, 0.85f), (y - y0) / (y1 - y0)); });
}

Canvas Splash(Lettering& text)
{
    Canvas c = Landscape(PicW, PicH, Dusk, 3, 0.20f);
    text.DrawCentred(c, "STACKVALE", PicW / 2.0f, 230, TitleStyle(118));
    text.DrawCentred(c, "A GAME OF STONES AND BALANCE", PicW / 2.0f, 300, LabelStyle(26));
    // Converts design units to picture pixels: 362 becomes 463.36 and 757 becomes 968.96 across,
    // 497 becomes 636.16 and 533 becomes 682.24 down. The groove must be painted before the bar,
    // which lies inside it.
    const float x0 = BarLeft * Design, x1 = BarRight * Design;
    const float y0 = BarTop * Design, y1 = BarBottom * Design;
    PaintBarGroove(c, x0, y0, x1, y1);
    // The full bar; the cover picture hides what is not loaded yet.
    c.Shape(
        int(x0), int(y0), int(x1), int(y1),
        [&](float x, float y) {
            return RoundedBox(x, y, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, 10);
        },
        [&](float x, float y) {
            const float v = (y - y0) / (y1 - y0);
            const Colour base = Mix(Rgb(0xFFE7A0), Rgb(0xD8661A), SmoothStep(0.0f, 1.0f, v));
            // The gloss is strongest in the top tenth of the bar and gone at 45% of its height;
            // faint noise stretched along the bar keeps it from looking flat.
            const float gloss = 0.35f * (1 - SmoothStep(0.1f, 0.45f, v)) + 0.05f * Fbm((x - x0) * 0.02f, v, 3, 2);
            return Lift(base, gloss);
        });
    text.DrawCentred(c, "LOADING", (x0 + x1) / 2, y0 - 18, LabelStyle(22));
    return c;
}

// The cover of the loading bar: the empty groove, stretched over the bar.
Canvas SplashCover()
{
    Canvas c(512, 64);
    // Alpha is 1 throughout, as the cover has to hide the full bar beneath it.
    c.Fill([](float u, float v) {
        const float grain = 0.03f * Fbm(u * 30, v * 4, 5, 3);
        const Colour col = Mix(Rgb(0x17141C), Rgb(0x2E2934), v);
        return Colour{col.r + grain, col.g + grain, col.b + grain, 1};
    });
    // A dark line along the top and a lighter one along the bottom make the strip look sunken, as
    // if lit from above.
    for (int x = 0; x < c.Width(); ++x) {
        c.Blend(x, 0, Rgb(0x000000, 0.8f));
        c.Blend(x, c.Height() - 1, Rgb(0x5A5060, 0.8f));
    }
    return c;
}

Canvas Congratulations()
{
    Canvas c = Landscape(PicW, PicH, Golden, 21, 0.5f);
    // Eighteen rays, 20 degrees apart, go round the full circle. Each is a wedge, because its half
    // width w grows with the radius: 1.4 pixels at r = 40 and 24.5 near r = 700.
    for (int ray = 0; ray < 18; ++ray) {
        const float angle = ray * Pi / 9;
        for (float r = 40; r < 700; r += 1.0f)
            for (float w = -r * 0.035f; w <= r * 0.035f; w += 1.0f) {
                // Turns the point (r, w) by the angle of the ray around (0.5, 0.46) of the
                // picture, which is the sun position of the Golden palette; the two have to be
                // changed together.
                const float x = PicW * 0.5f + std::cos(angle) * r - std::sin(angle) * w;
                const float y = PicH * 0.46f + std::sin(angle) * r + std::cos(angle) * w;
                // The light fades in a straight line from about 0.085 at r = 40 to nothing at r =
                // 700. Rays run past the picture, for instance to x = 1211 at angle 0, and this
                // loop leaves such points to AddLight.
                c.AddLight(int(x), int(y), Rgb(0xFFE7A0), 0.0009f * (700 - r) / 7);
            }
    }
    // Scatters 140 sparks with radii of 6 to 14 pixels. Positions come from noise on the index,
    // not from a random generator, so each run paints the same picture. The vertical range is
    // centred on 0.35 of the height, which favours the upper part.
    for (int i = 0; i < 140; ++i) {
        const float x = PicW * (0.5f + 0.5f * Fbm(i * 1.3f, 0.2f, 4, 2));
        const float y = PicH * (0.35f + 0.35f * Fbm(i * 1.7f, 0.9f, 8, 2));
        c.Glow(x, y, 6 + (i % 5) * 2.0f, Rgb(0xFFF4C8), 0.8f);
    }
    return c;
}

Canvas MenuBackdrop(const Palette& p, float seed, float towerX)
{
    return Landscape(PicW, PicH, p, seed, towerX);
}

// Preview-sized pictures (4:3, as the level previews).
constexpr int PrevW = 256, PrevH = 192;

Canvas NoPreview(Lettering& text, const char* label, int size)
{
    Canvas c(PrevW, PrevH);
    c.Fill([](float u, float v) {
        const float n = 0.08f * Fbm(u * 6, v * 5, 2, 4);
        const Colour col = Mix(Rgb(0x4A4E58), Rgb(0x25272E), v);
        return Colour{col.r + n, col.g + n, col.b + n, 1};
    });
    PaintTower(c, PrevW * 0.5f, PrevH * 0.92f, 9, 6, 4, 0.45f);
    text.DrawCentred(c, label, PrevW / 2.0f, PrevH * 0.42f, LabelStyle(size));
    c.Vignette(0.6f);
    return c;
}

// A picture frame with a transparent centre: a bevelled band and corner studs.
Canvas PreviewFrame(const Colour& metal, const Colour& stud)
{
    Canvas c(PrevW, PrevH);
    const float band = 12;
    const float cx = PrevW / 2.0f, cy = PrevH / 2.0f;
    c.Shape(
        0, 0, PrevW, PrevH,
        [&](float x, float y) {
            // The outer box stops one pixel short of the picture edge, which leaves room for a
            // smooth border.
            const float outer = RoundedBox(x, y, cx, cy, cx - 1, cy - 1, 10);
            const float inner = RoundedBox(x, y, cx, cy, cx - band, cy - band, 4);
            // The larger of the two distances is negative only inside the outer box and outside
            // the inner one, so just the ring between them is painted and the centre keeps what
            // the canvas started with.
            return std::max(outer, -inner);
        },
        [&](float x, float y) {
            const float inner = -RoundedBox(x, y, cx, cy, cx - band, cy - band, 4);
            // Runs from 0 at the opening to 1 at the outer edge, 11 pixels away. The sine below
            // peaks halfway, which makes the flat band look round.
            const float across = Clamp01(-inner / (band - 1));
            // A rounded band lit from the top left.
            const float light = 0.8f + 0.25f * std::sin(across * Pi) + 0.25f * (0.5f - (x + y) / (PrevW + PrevH))
                                + 0.06f * Fbm(x * 0.2f, y * 0.2f, 9, 2);
            return Colour{metal.r * light, metal.g * light, metal.b * light, 1};
        });
    // The studs sit on the inner corners of the band and are painted after it to cover the joint.
    // Their white highlight is full towards the top left, half at the centre and gone at the
    // bottom right.
    const float studs[4][2] = {{band, band}, {PrevW - band, band}, {band, PrevH - band}, {PrevW - band, PrevH - band}};
    for (const auto& s : studs)
        c.Shape(
            int(s[0] - 9), int(s[1] - 9), int(s[0] + 9), int(s[1] + 9),
            [&](float x, float y) { return std::hypot(x - s[0], y - s[1]) - 7; },
            [&](float x, float y) { return Mix(stud, Rgb(0xFFFFFF), Clamp01(0.5f - (x - s[0] + y - s[1]) / 14)); });
    return c;
}

// The mouse pointer: a white arrow with a black outline, its tip at (0, 0).
Canvas Cursor()
{
    Canvas c(32, 32);
    // Corners of the arrow in order round its outline, in pixels with y downward. The constant n
    // must equal the number of points.
    const float pts[][2] = {{1, 1}, {1, 24}, {7, 18}, {11, 28}, {15, 26}, {11, 17}, {19, 17}};
    constexpr int n = 7;
    // Even-odd test: counts the edges crossed by a horizontal line from the point to the right,
    // and an odd count means inside. The first condition skips horizontal edges, so the division
    // never has a zero height. Starting j at the last point includes the closing edge.
    auto inside = [&](float x, float y) {
        bool in = false;
        for (int i = 0, j = n - 1; i < n; j = i++)
            if ((pts[i][1] > y) != (pts[j][1] > y)
                && x < (pts[j][0] - pts[i][0]) * (y - pts[i][1]) / (pts[j][1] - pts[i][1]) + pts[i][0])
                in = !in;
        return in;
    };
    // Distance to the nearest edge. The point is projected onto each edge and t is clamped to the
    // segment, so past a corner the distance to that corner counts. Two equal neighbouring points
    // would divide by zero.
    auto edge = [&](float x, float y) {
        float best = 1e9f;
        for (int i = 0, j = n - 1; i < n; j = i++) {
            const float ax = pts[j][0], ay = pts[j][1], bx = pts[i][0], by = pts[i][1];
            const float t = Clamp01(((x - ax) * (bx - ax) + (y - ay) * (by - ay))
                                    / ((bx - ax) * (bx - ax) + (by - ay) * (by - ay)));
            best = std::min(best, std::hypot(x - ax - t * (bx - ax), y - ay - t * (by - ay)));
        }
        return best;
    };
    // Subtracting 1.2 from the signed distance grows the arrow by that many pixels. The white
    // shape after it adds 0.9 and so shrinks; what stays black is a line about 2.1 pixels wide
    // along the outline.
    c.Shape(
        0, 0, 31, 31, [&](float x, float y) { return (inside(x, y) ? -edge(x, y) : edge(x, y)) - 1.2f; },
        [](float, float) { return Rgb(0x000000); });
    c.Shape(
        0, 0, 31, 31, [&](float x, float y) { return inside(x, y) ? -edge(x, y) + 0.9f : edge(x, y) + 0.9f; },
        [](float x, float y) { return Mix(Rgb(0xFFFFFF), Rgb(0xC8D4E0), Clamp01((x + y) / 40)); });
    return c;
}

// ---------------------------------------------------------------------------
// Textures of the game

// A tileable texture from a function of its coordinates in 0..1.
Canvas Tileable(int size, const std::function<Colour(float, float)>& shade)
{
    // Nothing here joins the edges: shade must itself give matching values at 0 and 1. The shaders
    // do so by using whole numbers of cells or waves and by passing the scale of u and v to Fbm
    // again as its last two arguments, so a scale and its period must change together.
    Canvas c(size, size);
    c.Fill(shade);
    return c;
}

// The stones' surface, tinted by each kind's colour: light granite, mottled,
// with dark and light grains. One repeat covers 2 x 2 cells (MESHES.txt),
// so that neighbouring cells differ; the grains (6 and 12 a cell) are large
// enough for a stone to show them at play distance, where the mipmaps blur
// anything finer into one tone.
Canvas StoneTexture()
{
    return Tileable(512, [](float u, float v) {
        const float mottle = Fbm(u * 4, v * 4, 1, 4, 4, 4);
        const float grains = Fbm(u * 12, v * 12, 2, 3, 12, 12);
        const float fleck = Fbm(u * 24, v * 24, 4, 2, 24, 24);
        Colour col = Mix(Rgb(0x9E978C), Rgb(0xF8F4EC), 0.5f + 0.5f * mottle);
        col = Lift(col, -0.26f * SmoothStep(0.2f, 0.65f, grains) + 0.08f * SmoothStep(0.3f, 0.8f, -grains));
        return Lift(col, -0.14f * SmoothStep(0.4f, 0.75f, fleck));
    });
}
// Distance from (u, v) to the nearest edge of its cell, 0 at the edge, 0.5
// in the middle, with the texture split into 2 x 2 cells: one repeat
// covers 2 x 2 stone cells (MESHES.txt).
float CellEdge(float u, float v)
{
    const float cu = std::fmod(u * 2, 1.0f), cv = std::fmod(v * 2, 1.0f);
    return std::min(std::min(cu, 1 - cu), std::min(cv, 1 - cv));
}

// The plain look's stones: smooth plastic, a little darker toward the rim
// of every cell, so that the cells and edges of a stone read in one colour.
Canvas NeutralTexture()
{
    return Tileable(256, [](float u, float v) {
        const float pillow = SmoothStep(0.0f, 0.2f, CellEdge(u, v));
        const float n = Fbm(u * 4, v * 4, 4, 3, 4, 4);
        const float speck = SmoothStep(0.6f, 0.85f, Fbm(u * 16, v * 16, 5, 2, 16, 16));
        const Colour col = Mix(Rgb(0xA4AFBE), Rgb(0xF2F4F8), 0.3f + 0.7f * pillow);
        return Lift(col, 0.03f * n - 0.05f * speck);
    });
}

// The cells of a silhouette or a target tower: blue glass with a dark rim
// and a light hatch, in its own colours under a white target colour, so
// that the shape shows on snow as on grass, sand or a night sky.
Canvas TargetTexture()
{
    return Tileable(256, [](float u, float v) {
        const float rim = 1 - SmoothStep(0.04f, 0.09f, CellEdge(u, v));
        const float hatch = 1 - SmoothStep(0.0f, 0.08f, std::fabs(std::fmod((u + v) * 6, 1.0f) - 0.5f));
        const float cloud = Fbm(u * 3, v * 3, 6, 3, 3, 3);
        Colour col = Mix(Rgb(0x3A62A8), Rgb(0x7AA0D8), 0.5f + 0.35f * cloud);
        col = Mix(col, Rgb(0xC8DCF4), 0.55f * hatch);
        return Mix(col, Rgb(0x14233F), rim);
    });
}

// A sphere map: the sky above, a bright horizon and warm ground below, with
// a highlight, seen in a mirror ball.
Canvas SphereMap()
{
    Canvas c(256, 256, Rgb(0x101418));
    c.Fill([](float u, float v) {
        const float x = u * 2 - 1, y = v * 2 - 1;
        const float r = std::sqrt(x * x + y * y);
        // Outside the ball there is no reflection to show, so the corners get a flat grey.
        if (r > 1)
            return Rgb(0x2A2F36);
        // Vertical part of the reflected direction, from -1 at the top of the ball to 1 at the
        // bottom. The lower limit on r prevents 0 / 0 at the centre.
        const float ny = y / std::max(r, 1e-3f) * std::sin(r * Pi / 2);
        Colour sky = Mix(Rgb(0x3C78C8), Rgb(0xE8F4FF), Clamp01(ny + 1));
        // The ground starts in its pale colour at the horizon and reaches the dark one at ny =
        // 2/3, while the sky goes from pale at ny = 0 to blue at -1. The choice between them is a
        // hard switch, which gives a sharp horizon.
        Colour ground = Mix(Rgb(0xC8B090), Rgb(0x5A4630), Clamp01(ny * 1.5f));
        Colour col = ny < 0 ? sky : ground;
        // A round highlight to the upper left of the centre; at a distance of 0.15 it is down to
        // about half.
        const float hl = std::exp(-((x + 0.35f) * (x + 0.35f) + (y + 0.4f) * (y + 0.4f)) * 30);
        return Lift(col, hl);
    });
    return c;
}

Canvas SockleTexture()
{
    return Tileable(256, [](float u, float v) {
        const float rows = 4, cols = 2;
        const float row = std::floor(v * rows);
        // Every second row is shifted by half a block, as in a brick wall. With an even number of
        // rows the alternation carries on from the bottom of one tile to the top of the next.
        const float shift = std::fmod(row, 2.0f) * 0.5f;
        const float bu = std::fmod(u * cols + shift, 1.0f), bv = std::fmod(v * rows, 1.0f);
        // Distance to the nearest joint, scaled so that both directions count alike: blocks are
        // 128 by 64 pixels, and with factors 4 and 2 one unit is 32 pixels either way. The mortar
        // thus reaches about two pixels into a block on all sides.
        const float joint = std::min(std::min(bu, 1 - bu) * 4, std::min(bv, 1 - bv) * 2);
        const float mortar = SmoothStep(0.0f, 0.06f, joint);
        const float grain = Fbm(u * 8, v * 8, 6, 5, 8, 8);
        // The rounded-down coordinates are the same throughout a block, so each block gets one
        // brightness of its own on top of the grain.
        const float block = Fbm(std::floor(u * cols + shift) * 3.1f, row * 1.7f, 7, 1);
        Colour stone = Mix(Rgb(0x7D7467), Rgb(0xA39886), 0.5f + 0.35f * grain + 0.25f * block);
        stone = Lift(stone, 0.08f * (1 - bv) * mortar);
        return Mix(Rgb(0x3A352F), stone, mortar);
    });
}

// A meadow: greens in broad, soft patches with a few worn, earthy places and
// a faint grain of tufts. Low in contrast and wide (one repeat every 16
// units of the ground, MESHES.txt), so that neither grain nor repeat shows
// at play distance.
Canvas GroundTexture()
{
    return Tileable(512, [](float u, float v) {
        const float patches = Fbm(u * 4, v * 4, 8, 5, 4, 4);
        const float worn = SmoothStep(0.45f, 0.85f, Fbm(u * 2, v * 2, 10, 4, 2, 2));
        const float tufts = Fbm(u * 32, v * 32, 9, 2, 32, 32);
        Colour col = Mix(Rgb(0x46722F), Rgb(0x729A48), 0.5f + 0.55f * patches);
        col = Mix(col, Rgb(0x80724A), 0.5f * worn);
        return Lift(col, 0.025f * tufts);
    });
}
Canvas MossTexture()
{
    return Tileable(128, [](float u, float v) {
        const float n = Fbm(u * 4, v * 4, 12, 5, 4, 4);
        return Mix(Rgb(0x4B5A3A), Rgb(0x8A9A6A), 0.5f + 0.5f * n);
    });
}

// Snow with wind-blown drifts and a glint here and there.
// Snow: white with soft blue-grey drifts, no glitter (it would sparkle as
// grain at play distance).
Canvas SnowTexture()
{
    return Tileable(512, [](float u, float v) {
        const float drift = Fbm(u * 3, v * 3, 50, 5, 3, 3);
        const float ridges = Fbm(u * 8, v * 4, 51, 3, 8, 4);
        Colour col = Mix(Rgb(0xC6D4E4), Rgb(0xF2F6FA), 0.55f + 0.4f * drift);
        return Lift(col, 0.02f * ridges);
    });
}
// Blocks of clear blue ice with pale seams.
Canvas IceBlockTexture()
{
    return Tileable(256, [](float u, float v) {
        const float rows = 3, cols = 2;
        const float row = std::floor(v * rows);
        const float shift = std::fmod(row, 2.0f) * 0.5f;
        const float bu = std::fmod(u * cols + shift, 1.0f), bv = std::fmod(v * rows, 1.0f);
        const float joint = SmoothStep(0.0f, 0.05f, std::min(std::min(bu, 1 - bu) * 3, std::min(bv, 1 - bv) * 2));
        const float cloud = Fbm(u * 5, v * 5, 52, 5, 5, 5);
        const float crack = std::pow(1 - std::fabs(Fbm(u * 3, v * 3, 53, 4, 3, 3)), 16.0f);
        Colour ice = Mix(Rgb(0x6FA4CF), Rgb(0xBFE0F5), 0.5f + 0.4f * cloud);
        ice = Lift(ice, 0.25f * crack + 0.1f * (1 - bv));
        return Mix(Rgb(0xE8F3FB), ice, joint);
    });
}

// Sand in ripples the wind left.
// Sand in the wavy ripples the wind left, soft and low in contrast.
Canvas SandTexture()
{
    return Tileable(512, [](float u, float v) {
        const float warp = Fbm(u * 2, v * 2, 54, 3, 2, 2);
        const float ripple = 0.5f + 0.5f * std::sin((v * 16 + warp * 2.0f) * 2 * Pi);
        const float dunes = Fbm(u * 3, v * 3, 56, 4, 3, 3);
        Colour col = Mix(Rgb(0xC99A60), Rgb(0xE6C48E), 0.5f + 0.3f * dunes);
        return Lift(col, 0.035f * (ripple - 0.5f));
    });
}
// Layered sandstone, warm and worn.
Canvas SandstoneTexture()
{
    return Tileable(256, [](float u, float v) {
        const float wobble = Fbm(u * 2, v * 2, 56, 3, 2, 2);
        const float layer = 0.5f + 0.5f * std::sin((v * 6 + wobble * 0.6f) * 2 * Pi);
        const float pits = SmoothStep(0.55f, 0.8f, Fbm(u * 24, v * 24, 57, 3, 24, 24));
        Colour col = Mix(Rgb(0xA8623A), Rgb(0xD9955C), 0.3f + 0.6f * layer);
        return Lift(col, -0.15f * pits);
    });
}

// The plain look: smooth, lightly speckled plastic.
Canvas PlasticTexture(const Colour& tone)
{
    return Tileable(128, [tone](float u, float v) {
        // The noise moves the tone by a few hundredths only, so the colour passed in remains the
        // one that is seen.
        const float n = Fbm(u * 4, v * 4, 58, 3, 4, 4);
        const float speck = SmoothStep(0.7f, 0.9f, Fbm(u * 40, v * 40, 59, 1, 40, 40));
        return Lift(tone, 0.04f * n + 0.05f * speck);
    });
}

// The needles of a fir above, its bark along the bottom fifth.
Canvas FirTexture()
{
    return Tileable(128, [](float u, float v) {
        // A hard switch: bark and needles share one texture but don't blend, and snow never falls
        // on the bark.
        if (v > 0.8f) {
            const float bark = Fbm(u * 16, v * 40, 60, 3, 16, 40);
            return Mix(Rgb(0x3B2A1C), Rgb(0x6B4D33), 0.5f + 0.5f * bark);
        }
        const float needles = Fbm(u * 40, v * 20, 61, 3, 40, 20);
        // Snow comes in patches and thins downward through the factor (1 - v). It covers at most
        // 70%, so needles still show through.
        const float snow = SmoothStep(0.45f, 0.7f, Fbm(u * 6, v * 6, 62, 3, 6, 6)) * (1 - v);
        Colour col = Mix(Rgb(0x1E4A2C), Rgb(0x3F7A45), 0.5f + 0.5f * needles);
        return Mix(col, Rgb(0xF0F5FA), snow * 0.7f);
    });
}

// White-washed planks of the windmill.
Canvas PlankTexture()
{
    return Tileable(128, [](float u, float v) {
        const float plank = std::fmod(v * 8, 1.0f);
        const float seam = SmoothStep(0.0f, 0.08f, std::min(plank, 1 - plank));
        const float grain = Fbm(u * 3, v * 60, 63, 3, 3, 60);
        Colour wood = Mix(Rgb(0xC9BFAE), Rgb(0xF0EADF), 0.5f + 0.5f * grain);
        return Mix(Rgb(0x5A4A3A), wood, seam);
    });
}

// A smooth bump pattern around middle grey.
Canvas DistortionTexture()
{
    return Tileable(64, [](float u, float v) {
        // Two seeds make the red and green patterns independent of each other. Both vary around
        // 0.5, so noise of 0 leaves the plain middle value, and the factor of 0.25 keeps well
        // clear of the limits.
        const float du = Fbm(u * 2, v * 2, 14, 3, 2, 2), dv = Fbm(u * 2, v * 2, 15, 3, 2, 2);
        return Colour{0.5f + 0.25f * du, 0.5f + 0.25f * dv, 0.5f, 1};
    });
}

// Goal and limit markers (Min: the goals, Max: the limits): diagonal bands
// of white, which the game tints bright or dark green or red, and of near
// black, which stays dark, like a warning tape: the marker reads on grass,
// snow, sand and sky alike. The two lean opposite ways; both repeat every
// unit of the marker bars (MESHES.txt).
Canvas Marker(bool up)
{
    Canvas c(64, 64);
    c.Fill([up](float u, float v) {
        // Two bands a repeat, wide enough to tell apart from afar, the white
        // (the tint) four fifths of each; a little see-through, so that the
        // tower behind the bar still shows.
        const float along = std::fmod((up ? u + v : u - v + 1) * 2, 1.0f);
        const float white = SmoothStep(0.02f, 0.06f, along) * (1 - SmoothStep(0.76f, 0.8f, along));
        const Colour dark = Rgb(0x141414, 0.9f);
        const Colour light = Rgb(0xFFFFFF, 0.8f);
        return Mix(dark, light, white);
    });
    return c;
}

Canvas Particle()
{
    Canvas c(32, 32);
    c.Fill([](float u, float v) {
        const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
        // Alpha reaches 0 at the middle of each side and stays 0 into the corners, so the square
        // shape doesn't show. The clamp must come before the power, because a negative base with a
        // fractional exponent gives no number.
        const float a = std::pow(Clamp01(1 - d), 2.2f);
        return Colour{1, 1, 1, a};
    });
    return c;
}

// Sky-box faces. N, E, S and W go round the horizon seamlessly; U is the
// zenith and D the ground.
Canvas SkyFace(const Palette& p, char face, bool stars)
{
    const int size = 256;
    // Quarter turn at which the face begins. U and D also get 3 here, but both return before it is
    // used.
    const int index = face == 'N' ? 0 : face == 'E' ? 1 : face == 'S' ? 2 : 3;
    Canvas c(size, size);
    if (face == 'U') {
        c.Fill([&](float u, float v) {
            // The factor of 1.4 brings r to about 1 in the corners, where the colour has moved 35%
            // of the way to the horizon.
            const float r = std::hypot(u - 0.5f, v - 0.5f) * 1.4f;
            Colour col = Mix(p.zenith, Mix(p.zenith, p.horizon, 0.35f), Clamp01(r));
            if (stars && Fbm(u * 90, v * 90, 30, 1) > 0.82f)
                col = Lift(col, 0.6f);
            return col;
        });
        return c;
    }
    if (face == 'D') {
        c.Fill([&](float u, float v) {
            const float n = Fbm(u * 6, v * 6, 31, 4);
            return Mix(p.valley, p.nearHills, 0.4f + 0.3f * n);
        });
        return c;
    }
    c.Fill([&](float u, float v) {
        // Each face covers a quarter turn, so N at u = 1 and E at u = 0 both give 90 degrees.
        // Sampling the ridge noise on a circle by cosine and sine also joins the end of W to the
        // start of N.
        const float angle = (index + u) * Pi / 2;
        const float ridge = 0.5f - 0.10f * (0.6f + 0.5f * Fbm(std::cos(angle) * 2.2f, std::sin(angle) * 2.2f, 40, 5));
        const float nearRidge =
            0.5f - 0.04f * (0.6f + 0.5f * Fbm(std::cos(angle) * 4.0f, std::sin(angle) * 4.0f, 41, 5));
        // The nearer ridge is tested first because it hides the farther one. For noise within
        // -1..1 both crests stay above the middle of the face, where the sky gradient ends.
        if (v > nearRidge)
            return Mix(p.nearHills, p.valley, Clamp01((v - nearRidge) * 3));
        if (v > ridge)
            return Mix(p.farHills, p.nearHills, Clamp01((v - ridge) * 8));
        Colour sky = Mix(p.zenith, p.horizon, std::pow(Clamp01(v / 0.5f), 1.8f));
        // The offset by face keeps the four sides from showing the same stars, and the limit on v
        // keeps stars away from the hills.
        if (stars && v < 0.35f && Fbm(u * 90 + index * 90, v * 90, 30, 1) > 0.82f)
            sky = Lift(sky, 0.6f);
        return sky;
    });
    return c;
}

Canvas SkyPicture(const Palette& p, float seed)
{
    Canvas c(512, 512);
    // A horizon of 1 stretches the gradient over the whole picture, as no hills follow.
    PaintSky(c, p, 1.0f);
    // The lambda holds a copy of the canvas, so it reads the finished sky while Fill overwrites c.
    // The 512 in the lookup is the canvas size and must follow it.
    c.Fill([&, sky = c](float u, float v) {
        const Colour base = sky.At(int(u * 512), int(v * 512));
        const float cloud = SmoothStep(0.05f, 0.55f, Fbm(u * 3, v * 7, seed, 6));
        return Mix(base, Mix(p.glow, Rgb(0xFFFFFF), 0.5f), cloud * 0.55f);
    });
    return c;
}

// The message box: four faces of the stone messenger in row 0 (running,
// solved, failed, spare) and two speech bubbles below.
void PaintMessenger(Canvas& c, float ox, float oy, int mood)
{
    // The centre of the stone within a cell of 128 pixels. With half sides of 50 and 44 it covers
    // 14 to 114 across and 24 to 112 down, so it doesn't touch the neighbouring faces.
    const float cx = ox + 64, cy = oy + 68;
    PaintStone(c, cx, cy, 50, 44, Rgb(0x9C9488), 17 + mood);
    const Colour eye = Rgb(0x1A1410);
    for (float side : {-1.0f, 1.0f}) {
        const float ex = cx + side * 18, ey = cy - 8;
        // The fourth face winks: its right eye is a flat bar, and the pupil and its glint are
        // skipped.
        if (mood == 3 && side > 0) {
            c.Shape(
                int(ex - 9), int(ey - 3), int(ex + 9), int(ey + 3),
                [&](float x, float y) { return RoundedBox(x, y, ex, ey, 8, 2, 2); }, [&](float, float) { return eye; });
            continue;
        }
        c.Shape(
            int(ex - 8), int(ey - 8), int(ex + 8), int(ey + 8),
            [&](float x, float y) { return std::hypot(x - ex, y - ey) - 6; }, [&](float, float) { return eye; });
        c.Shape(
            int(ex - 4), int(ey - 6), int(ex), int(ey - 2),
            [&](float x, float y) { return std::hypot(x - ex + 2, y - ey + 4) - 1.8f; },
            [](float, float) { return Rgb(0xFFFFFF); });
    }
    // Mouth: a smile, a frown or a straight line.
    const float bend = mood == 1 ? 10.0f : mood == 2 ? -9.0f : mood == 3 ? 6.0f : 1.0f;
    c.Shape(
        int(cx - 24), int(cy + 6), int(cx + 24), int(cy + 34),
        [&](float x, float y) {
            // Runs from -1 to 1 over the width of the mouth; beyond that the returned 10 means far
            // outside. As y grows downward, a positive bend lowers the middle into a smile. The
            // rectangle above leaves room for bends of about -9 to 13.
            const float t = (x - cx) / 18;
            if (std::fabs(t) > 1)
                return 10.0f;
            const float curve = cy + 18 + bend * (1 - t * t);
            return std::fabs(y - curve) - 2.5f;
        },
        [&](float, float) { return eye; });
}

// The message box: four faces of the stone messenger in row 0 (running,
// solved, failed, spare), 128 texels each, and two speech bubbles of 512 x
// 112 texels at rows 128 and 256 (TEXTURES\PELK.CFG places them). The
// bubble's body is centred on x 266 of its rectangle, so that lines centred
// on the screen sit in its middle where PELK.CFG puts the bubble at x 134 of
// the 800 design units; the paper is light, for the dark ink of the messages.
constexpr float BubbleHeight = 112;

Canvas MessageBox()
{
    Canvas c(512, 512);
    for (int mood = 0; mood < 4; ++mood)
        PaintMessenger(c, mood * 128.0f, 0, mood);
    for (int bubble = 0; bubble < 2; ++bubble) {
        const float top = 128.0f + bubble * 128, cx = 266, cy = top + BubbleHeight / 2;
        const Colour paper = bubble == 0 ? Rgb(0xFBF3DE) : Rgb(0xEEF4FA);
        auto body = [&](float x, float y) {
            const float box = RoundedBox(x, y, cx, cy, 236, BubbleHeight / 2 - 8, 24);
            // The tail points to the messenger on the left.
            const float t = Clamp01((30 - x) / 24);
            const float tail = (x < 30 && x > 4) ? std::fabs(y - (cy + 16)) - 12 * (1 - t) : 10.0f;
            return std::min(box, tail);
        };
        c.Shape(
            0, int(top), 511, int(top + BubbleHeight - 1), [&](float x, float y) { return body(x, y) - 3; },
            [](float, float) { return Rgb(0x3A2A18); });
        // Paper with a faint fibre and a shade toward its lower rim.
        c.Shape(0, int(top), 511, int(top + BubbleHeight - 1), body, [&](float x, float y) {
            const float fibre = 0.015f * Fbm(x * 0.05f, y * 0.3f, 18 + bubble, 3);
            return Lift(Mix(paper, Lift(paper, -0.06f), (y - top) / BubbleHeight), fibre);
        });
    }
    return c;
}

// ---------------------------------------------------------------------------
// The catalogue

struct Picture {
    // Paints when called, so building the catalogue draws nothing and a run pays only for the
    // pictures it names. Painters without text ignore the lettering.
    std::function<Canvas(Lettering&)> paint;
    bool jpeg = false;
};

std::map<std::string, Picture> Catalogue()
{
    std::map<std::string, Picture> pictures;
    auto add = [&](const std::string& name, std::function<Canvas(Lettering&)> paint, bool jpeg = false) {
        pictures[name] = {std::move(paint), jpeg};
    };
    add(
        "GRAPHICS\\SPLASH.K4G", [](Lettering& t) { return Splash(t); }, true);
    add("GRAPHICS\\SPLASHB.K4G", [](Lettering&) { return SplashCover(); });
    // The pages' pictures keep their decoration clear of the pages' lines:
    // the default one (level set solved, language choice) has its tower at
    // the right edge, the quit question at the left, and the info pages
    // (program, manual, credits, records), full of text, have none.
    add(
        "GRAPHICS\\DEFAULT.K4G", [](Lettering&) { return MenuBackdrop(Dusk, 5, 0.92f); }, true);
    add(
        "GRAPHICS\\M-1.K4G", [](Lettering&) { return MenuBackdrop(Day, 1, 0.80f); }, true);
    add(
        "GRAPHICS\\M-2.K4G", [](Lettering&) { return MenuBackdrop(Morning, 2, 0.84f); }, true);
    add(
        "GRAPHICS\\M-3.K4G", [](Lettering&) { return MenuBackdrop(Evening, 9, 0.80f); }, true);
    add(
        "GRAPHICS\\M-4.K4G", [](Lettering&) { return MenuBackdrop(Dusk, 4, 0.86f); }, true);
    add(
        "GRAPHICS\\M-99.K4G", [](Lettering&) { return MenuBackdrop(Night, 6, 0.13f); }, true);
    add(
        "GRAPHICS\\M-10.K4G", [](Lettering&) { return MenuBackdrop(Morning, 10, NoTower); }, true);
    add(
        "GRAPHICS\\M-11.K4G", [](Lettering&) { return MenuBackdrop(Dusk, 11, NoTower); }, true);
    add(
        "GRAPHICS\\M-12.K4G", [](Lettering&) { return MenuBackdrop(Evening, 12, NoTower); }, true);
    add(
        "GRAPHICS\\M-13.K4G", [](Lettering&) { return MenuBackdrop(Golden, 13, NoTower); }, true);
    add(
        "GRAPHICS\\CONGR.K4G", [](Lettering&) { return Congratulations(); }, true);
    add("GRAPHICS\\CORNER.K4P", [](Lettering&) { return PreviewFrame(Rgb(0xB8BEC8), Rgb(0x6A7280)); });
    add("GRAPHICS\\CORNER2.K4P", [](Lettering&) { return PreviewFrame(Rgb(0xC9A45A), Rgb(0x7A5A26)); });
    add("GRAPHICS\\CURSOR.K4P", [](Lettering&) { return Cursor(); });
    add("LEVELS\\NA.K4G", [](Lettering& t) { return NoPreview(t, "NO PREVIEW", 22); });
    // The German lettering is longer: smaller, to stay inside the frame.
    add("LEVELS\\NA1.K4G", [](Lettering& t) { return NoPreview(t, "KEINE VORSCHAU", 16); });
    add("TEXTURES\\BLACK.K4G", [](Lettering&) { return Canvas(8, 8, Rgb(0x000000)); });
    add("TEXTURES\\PARTICLE.K4P", [](Lettering&) { return Particle(); });
    add("TEXTURES\\PELK.K4P", [](Lettering&) { return MessageBox(); });
    // The hint page of BASICS level 1: a tower standing four stones high.
    add("LEVELS\\BASICS\\BIGHINTS\\1.K4G", [](Lettering&) { return Landscape(256, 256, Day, 61, 0.5f); });
    add("TEXTURES\\STONES\\DEFAULT.K4G", [](Lettering&) { return StoneTexture(); });
    add("TEXTURES\\STONES\\NEUTRAL.K4G", [](Lettering&) { return NeutralTexture(); });
    add("TEXTURES\\STONES\\TARGET.K4G", [](Lettering&) { return TargetTexture(); });
    add("TEXTURES\\STONES\\SPHERE.K4G", [](Lettering&) { return SphereMap(); });
    add("TEXTURES\\Sockle.K4G", [](Lettering&) { return SockleTexture(); });
    add("TEXTURES\\Ground.K4G", [](Lettering&) { return GroundTexture(); });
    add("TEXTURES\\AddOn.K4G", [](Lettering&) { return MossTexture(); });
    add("TEXTURES\\DISORT.K4G", [](Lettering&) { return DistortionTexture(); });
    add("TEXTURES\\Min.K4P", [](Lettering&) { return Marker(false); });
    add("TEXTURES\\Max.K4P", [](Lettering&) { return Marker(true); });
    add("TEXTURES\\MinS.K4P", [](Lettering&) { return Marker(false).FlippedVertically(); });
    add("TEXTURES\\MaxS.K4P", [](Lettering&) { return Marker(true).FlippedVertically(); });
    add("TEXTURES\\SKYPICS\\DEFAULT.K4P", [](Lettering&) { return SkyPicture(Day, 50); });
    // The themes of the level sets: ICE (winter, six sky faces), DESERT (one
    // sky picture on all faces) and PLASTIC (the plain look), and the
    // textures of the decoration sets MILL and PINES.
    add("TEXTURES\\SKYPICS\\ICE.K4G", [](Lettering&) { return SkyPicture(Winter, 52); });
    add("TEXTURES\\SKYPICS\\DESERT.K4G", [](Lettering&) { return SkyPicture(Golden, 53); });
    add("TEXTURES\\SKYPICS\\PLASTIC.K4G", [](Lettering&) { return SkyPicture(Plastic, 54); });
    add("TEXTURES\\SKYBOX\\DESERT.K4G", [](Lettering&) { return SkyPicture(Golden, 55); });
    add("TEXTURES\\ICE\\Ground.K4G", [](Lettering&) { return SnowTexture(); });
    add("TEXTURES\\ICE\\Sockle.K4G", [](Lettering&) { return IceBlockTexture(); });
    add("TEXTURES\\DESERT\\Ground.K4G", [](Lettering&) { return SandTexture(); });
    add("TEXTURES\\DESERT\\Sockle.K4G", [](Lettering&) { return SandstoneTexture(); });
    add("TEXTURES\\PLASTIC\\Ground.K4G", [](Lettering&) { return PlasticTexture(Rgb(0x8C97A8)); });
    add("TEXTURES\\PLASTIC\\Sockle.K4G", [](Lettering&) { return PlasticTexture(Rgb(0xE2E4E8)); });
    add("TEXTURES\\PINES.ADD\\1.K4G", [](Lettering&) { return FirTexture(); });
    add("TEXTURES\\PINES.ADD\\2.K4G", [](Lettering&) { return FirTexture(); });
    add("TEXTURES\\MILL.ADD\\1.K4G", [](Lettering&) { return PlankTexture(); });
    add("TEXTURES\\SKYPICS\\ZERO.K4P", [](Lettering&) { return SkyPicture(Dusk, 51); });
    for (char face : std::string("NESWUD")) {
        add(std::string("TEXTURES\\SKYBOX\\DEFAULT") + face + ".K4G",
            [face](Lettering&) { return SkyFace(Day, face, false); });
        add(std::string("TEXTURES\\SKYBOX\\ZERO") + face + ".K4P",
            [face](Lettering&) { return SkyFace(Night, face, true); });
        add(std::string("TEXTURES\\SKYBOX\\ICE") + face + ".K4G",
            [face](Lettering&) { return SkyFace(Winter, face, false); });
    }
    return pictures;
}

std::string OutputPath(const std::string& dir, const std::string& name)
{
    // The extension is kept as well: "GRAPHICS\SPLASH.K4G" with directory "out" becomes
    // "out/GRAPHICS/SPLASH.K4G". The file name thus doesn't tell the image format, which main
    // passes to Save as flags.
    std::string rel = name;
    for (char& ch : rel)
        if (ch == '\\')
            ch = '/';
    return dir + "/" + rel;
}

bool HasAlpha(const std::string& name)
{
    // The length is tested first, as size() - 4 would wrap round for a shorter name and compare
    // would throw. Only the upper-case extension counts.
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".K4P") == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: pictures OUTDIR NAME...\n");
        return 2;
    }
    const std::string outDir = argv[1];
    const std::map<std::string, Picture> catalogue = Catalogue();
    Lettering lettering;
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i];
        const auto entry = catalogue.find(name);
        if (entry == catalogue.end()) {
            std::fprintf(stderr, "pictures: no picture named %s\n", name.c_str());
            return 1;
        }
        const std::string path = OutputPath(outDir, name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Canvas canvas(1, 1);
        try {
            canvas = entry->second.paint(lettering);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "pictures: %s: %s\n", name.c_str(), error.what());
            return 1;
        }
        if (!canvas.Save(path, HasAlpha(name), entry->second.jpeg)) {
            std::fprintf(stderr, "pictures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
