/*
 * Turns a level into one still picture. PaintLevelScene works out how much of the world must fit,
 * derives a TView (scale and key pixel rows) and a TTheme (colours) from that and the level, then
 * lets the painters work from back to front on one Canvas. The canvas is the state they share, so
 * the order of the calls is the order of depth. Solid forms go to Canvas::Shape as a pixel box, a
 * signed distance in pixels (negative inside) and a colour function. ReadBaseSizes and BaseSizeOf
 * stand apart: they give base sizes by upper-case name, while painting takes its size from the
 * scene.
 */
#include "level_scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string Upper(std::string s)
{
    // The cast matters: toupper is undefined for negative values, which bytes above 127 are
    // wherever char is signed.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Adds the same amount to the three colour channels, so a negative amount darkens; alpha passes
// through. Clamping can shift the hue: 0.95 red plus 0.2 stops at 1 while the other channels still
// rise.
Colour Shade(const Colour& c, float amount)
{
    return {Clamp01(c.r + amount), Clamp01(c.g + amount), Clamp01(c.b + amount), c.a};
}

Colour WithAlpha(Colour c, float alpha)
{
    c.a = alpha;
    return c;
}

// The colours of a theme: its sky (from the level's sky box, or its sky
// picture when the sky box is off) and its ground and base (from the
// texture theme).
struct TTheme {
    // These six are set by ThemeOf on every path; the fields below keep their defaults unless a
    // sky or ground changes them.
    Colour zenith, horizon, farGround, nearGround, base, grass;
    Colour sun = Rgb(0xFFF4D6);
    // The position is a fraction of the canvas width and height, not of the sky above the horizon.
    float sunX = 0.78f, sunY = 0.18f, sunStrength = 0.45f;
    bool stars = false;
    bool snow = false;
};

TTheme ThemeOf(const TLevelFile& f)
{
    TTheme t;
    // The ground must be chosen before the sky, because the ZERO sky mixes night tones into the
    // ground colours already set. Unknown theme names fall through to the green ground.
    const std::string ground = Upper(f.TextureTheme);
    if (ground == "ICE") {
        t.farGround = Rgb(0xCBD9E6);
        t.nearGround = Rgb(0xEEF4F9);
        t.base = Rgb(0x9EC2DC);
        t.grass = Rgb(0xB7CBDD);
        t.snow = true;
    } else if (ground == "DESERT") {
        t.farGround = Rgb(0xD2A968);
        t.nearGround = Rgb(0xE8C88E);
        t.base = Rgb(0xC48A58);
        t.grass = Rgb(0xB98C52);
    } else {
        t.farGround = Rgb(0x6E9A4A);
        t.nearGround = Rgb(0x4F7A34);
        t.base = Rgb(0x9C968A);
        t.grass = Rgb(0x3F6A2A);
    }
    // The sky: a sky box of its own name, the starry ZERO sky for an empty
    // name, the sky picture when the sky box is off.
    std::string sky = f.SkyBox == "0" ? Upper(f.BackPicture) : Upper(f.SkyBoxName);
    // With the sky box off, an empty picture name stays empty and so ends in the last branch, the
    // blue day sky, not in ZERO.
    if (f.SkyBox != "0" && sky.empty())
        sky = "ZERO";
    if (sky == "ZERO") {
        t.zenith = Rgb(0x070C22);
        t.horizon = Rgb(0x28386A);
        t.sun = Rgb(0xDDE6FF);
        t.sunX = 0.2f;
        t.sunY = 0.16f;
        t.sunStrength = 0.3f;
        t.stars = true;
        t.farGround = Mix(t.farGround, Rgb(0x1A2440), 0.55f);
        t.nearGround = Mix(t.nearGround, Rgb(0x1A2440), 0.45f);
        t.base = Mix(t.base, Rgb(0x303850), 0.35f);
    } else if (sky == "DESERT") {
        t.zenith = Rgb(0x6C8FC4);
        t.horizon = Rgb(0xF4C987);
        t.sun = Rgb(0xFFE2A0);
        t.sunStrength = 0.7f;
    } else if (sky == "ICE") {
        t.zenith = Rgb(0x7FA6CF);
        t.horizon = Rgb(0xE6EEF5);
        t.sunStrength = 0.35f;
    } else {
        t.zenith = Rgb(0x3E78C8);
        t.horizon = Rgb(0xC2DAEE);
    }
    return t;
}

// World units (x to the right from the base's middle, y up from its top) to
// pixels.
struct TView {
    // cx is the pixel column of world x 0, baseTop the pixel row of world y 0, and unit the pixels
    // per world unit; horizon and groundLine are pixel rows. Rows grow downward, so Y subtracts:
    // with baseTop 300 and unit 20, world y 2 lands on row 260.
    float cx = 0, baseTop = 0, unit = 1, horizon = 0, groundLine = 0;
    float X(float x) const { return cx + x * unit; }
    float Y(float y) const { return baseTop - y * unit; }
};

bool FogOn(const TLevelFile& f)
{
    // Equal start and end still count as fog; a start beyond the end means none.
    return f.FogStart <= f.FogEnd;
}

Colour FogColour(const TLevelFile& f)
{
    // Keeps the low 24 bits, so whatever the level holds in the top byte does not reach Rgb.
    return Rgb(static_cast<uint32_t>(f.FogColour) & 0xFFFFFF);
}

// An integer hash in 0..1 for scattered details.
float Hash(int i, int j)
{
    // The casts to unsigned come first so that the products wrap; signed overflow would be
    // undefined. The same pair gives the same value, which keeps the scattered details in place
    // from one run to the next.
    uint32_t h = static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Both ends of the range can occur, 0 and 1.
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

void PaintSky(Canvas& c, const TTheme& t, const TView& v)
{
    const float w = static_cast<float>(c.Width());
    c.Fill([&](float, float vv) {
        const float y = vv * static_cast<float>(c.Height());
        // The power keeps the zenith colour further down: halfway to the horizon the mix is
        // 0.5^1.6, about 0.33. Below the horizon the clamp gives the plain horizon colour, which
        // PaintGround overwrites.
        return Mix(t.zenith, t.horizon, std::pow(Clamp01(y / v.horizon), 1.6f));
    });
    c.Glow(t.sunX * w, t.sunY * static_cast<float>(c.Height()), w * 0.16f, t.sun, t.sunStrength);
    if (!t.stars)
        return;
    // The second argument of Hash separates column, row and brightness, so one star index gives
    // three unrelated numbers. Stars keep to the upper 90% of the sky.
    for (int i = 0; i < 90; ++i) {
        const int x = static_cast<int>(Hash(i, 1) * w);
        const int y = static_cast<int>(Hash(i, 2) * v.horizon * 0.9f);
        c.Blend(x, y, Rgb(0xFFFFFF), 0.35f + 0.6f * Hash(i, 3));
    }
}

void PaintGround(Canvas& c, const TTheme& t, const TLevelFile& f, const TView& v)
{
    const int top = static_cast<int>(v.horizon);
    for (int y = std::max(top, 0); y < c.Height(); ++y) {
        // The first row can lie a fraction above the horizon because top is truncated: horizon
        // 310.7 starts at row 310, and the clamp turns the slightly negative depth into 0.
        const float depth = Clamp01((static_cast<float>(y) - v.horizon) / (static_cast<float>(c.Height()) - v.horizon));
        for (int x = 0; x < c.Width(); ++x) {
            // Dividing by 0.3 + depth gives perspective: the noise moves about 0.17 per pixel at
            // the horizon but 0.04 at the bottom edge, so patches look wider toward the viewer.
            const float n = Fbm(static_cast<float>(x) * 0.05f / (0.3f + depth), static_cast<float>(y) * 0.18f, 3, 3);
            Colour g = Mix(t.farGround, t.nearGround, depth);
            g = Mix(g, t.grass, Clamp01(0.5f + n) * 0.35f);
            // Written straight into the pixel rather than blended, so nothing of the sky or the
            // sun's glow remains below the horizon.
            c.At(x, y) = Colour{g.r, g.g, g.b, 1};
        }
    }
    if (FogOn(f)) {
        const Colour fog = FogColour(f);
        for (int y = 0; y < c.Height(); ++y) {
            // Fog is a band around the horizon that reaches both into the sky and over the ground.
            // On a canvas 400 high it fades over 140 rows: 0.55 at the horizon, 0.275 at 70 rows
            // away, 0 from 140 on. Decorations come later and are not veiled by it; they get their
            // haze through their own colours.
            const float near = std::fabs(static_cast<float>(y) - v.horizon) / (static_cast<float>(c.Height()) * 0.35f);
            const float amount = 0.55f * (1 - Clamp01(near));
            for (int x = 0; x < c.Width(); ++x)
                c.Blend(x, y, fog, amount);
        }
    }
}

// The decorations of the level's set, small and hazy behind the tower.
void PaintDecorations(Canvas& c, const TTheme& t, const TLevelFile& f, const TView& v)
{
    // Compared in upper case; a set name that matches none of the branches paints nothing.
    const std::string set = Upper(f.DecorationSet);
    const Colour haze = Mix(t.horizon, t.farGround, 0.5f);
    const float u = v.unit;
    // Decorations stand 35% of the way from the horizon to the ground line, so they appear to be
    // behind the base.
    const float foot = v.horizon + (v.groundLine - v.horizon) * 0.35f;
    if (set == "MILL") {
        const float x = v.X(6.5f);
        const float h = 5.5f * u;
        const Colour wall = Mix(Rgb(0x8E8174), haze, 0.45f);
        c.Shape(
            int(x - u * 1.4f), int(foot - h), int(x + u * 1.4f), int(foot) + 1,
            [&](float px, float py) {
                // The wall tapers from a half width of 1.1 units at the foot to 0.6 at the top.
                // The maximum of the side, foot and top distances is the intersection of those
                // limits.
                const float up = Clamp01((foot - py) / h);
                return std::max(std::fabs(px - x) - u * (1.1f - 0.5f * up), std::max(py - foot, foot - h - py));
            },
            [&](float px, float) { return px < x ? Shade(wall, 0.06f) : Shade(wall, -0.06f); });
        const float hubY = foot - h;
        for (int s = 0; s < 4; ++s) {
            // Four sails a quarter turn apart (1.5707963 is half of pi), with a start angle that
            // tilts the cross.
            const float a = 0.45f + s * 1.5707963f;
            const float dx = std::cos(a), dy = std::sin(a);
            c.Shape(
                int(x - 3.2f * u), int(hubY - 3.2f * u), int(x + 3.2f * u), int(hubY + 3.2f * u),
                [&](float px, float py) {
                    // Turns the pixel into the sail's own axes: along runs outward from the hub,
                    // across is the sideways offset. The sail is then a plain rectangle 3 units
                    // long and 0.6 wide.
                    const float along = (px - x) * dx + (py - hubY) * dy;
                    const float across = -(px - x) * dy + (py - hubY) * dx;
                    return std::max(std::fabs(across) - u * 0.3f, std::max(-along, along - 3.0f * u));
                },
                [&](float, float) { return Mix(Rgb(0xE8DCC6), haze, 0.4f); });
        }
    } else if (set == "PINES") {
        const float firs[2][3] = {{-7.5f, 4.8f, 0}, {7.0f, 6.2f, 1}};
        for (const auto& fir : firs) {
            const float x = v.X(fir[0]);
            const float h = fir[1] * u;
            const Colour needles = Mix(Rgb(0x1F4A2C), haze, 0.35f);
            for (int tier = 0; tier < 3; ++tier) {
                // Tiers overlap so that no gap shows between them. In fractions of h above the
                // foot they span 0.18 to 0.60, 0.45 to 0.87 and 0.72 to 1.14, so the tip rises
                // above h itself.
                const float base = foot - h * (0.18f + 0.27f * static_cast<float>(tier));
                const float top = base - h * 0.42f;
                const float half = u * (2.0f - 0.5f * static_cast<float>(tier));
                c.Shape(
                    int(x - half) - 1, int(top) - 1, int(x + half) + 1, int(base) + 1,
                    [&](float px, float py) {
                        const float k = Clamp01((py - top) / (base - top));
                        return std::max(std::fabs(px - x) - half * k, std::max(top - py, py - base));
                    },
                    [&](float px, float py) {
                        const float k = Clamp01((py - top) / (base - top));
                        Colour col = px < x ? Shade(needles, 0.05f) : needles;
                        // Snow lies on the upper 35% of a tier. It follows the ICE ground theme,
                        // not the sky.
                        if (t.snow && k < 0.35f)
                            col = Mix(col, Rgb(0xF2F6FA), 0.7f);
                        return col;
                    });
            }
            // The trunk reaches 0.2 of h, just past the lowest tier's base at 0.18, so the two
            // join.
            c.Shape(
                int(x - u * 0.3f), int(foot - h * 0.2f), int(x + u * 0.3f), int(foot) + 1,
                [&](float px, float py) {
                    return std::max(std::fabs(px - x) - u * 0.22f, std::max(py - foot, foot - h * 0.2f - py));
                },
                [](float, float) { return Rgb(0x4A3424); });
        }
    } else if (set == "ROCKS" || set == "FLOES") {
        const bool ice = set == "FLOES";
        // Each row holds the world x, then the horizontal and vertical radius in units.
        const float rocks[3][3] = {{-7.0f, 2.2f, 1.3f}, {7.5f, 3.2f, 2.0f}, {4.6f, 1.1f, 0.7f}};
        for (int r = 0; r < 3; ++r) {
            const float x = v.X(rocks[r][0]);
            const float rx = rocks[r][1] * u, ry = rocks[r][2] * u;
            // The third rock stands more than halfway from the others' foot to the ground line and
            // so looks nearer.
            const float y = foot + (r == 2 ? 0.55f : 0.0f) * (v.groundLine - foot);
            const Colour stone = ice ? Rgb(0xCFE6F7, 0.62f) : Mix(Rgb(0xB07A4C), haze, 0.25f);
            c.Shape(
                int(x - rx) - 1, int(y - ry) - 1, int(x + rx) + 1, int(y) + 1,
                [&](float px, float py) {
                    const float wobble = 1 + 0.12f * Fbm(px * 0.08f, py * 0.08f, static_cast<float>(r), 2);
                    // The upper half of an ellipse, cut flat at y. Multiplying the normalised
                    // radius by rx brings it back to roughly pixels, and the noise makes the rim
                    // uneven.
                    return std::max(std::hypot((px - x) / rx, (py - y) / ry) * rx - rx * wobble, py - y);
                },
                [&](float px, float py) {
                    // Light comes from the upper left: that corner of the box gives 1.5, clamped
                    // to 1, and the lower right corner gives 0.
                    const float lit = Clamp01(0.5f - (px - x) / (2 * rx) - (py - y + ry) / (2 * ry) + 0.5f);
                    Colour col = Shade(stone, 0.12f * lit - 0.06f);
                    // Replaces the alpha set in stone, so ice is denser on its lit side: 0.55 up
                    // to 0.9.
                    if (ice)
                        col.a = 0.55f + 0.35f * lit;
                    return col;
                });
        }
    }
}

// The cells of a stone shape, its origin (the centre of its bounding box)
// at (x, y) in world units, turned by quarter turns counter-clockwise.
struct TCellBox {
    // The lower left corner of a cell one world unit wide and high.
    float left, bottom;
};

std::vector<TCellBox> CellsOf(const stoneshapes::StoneShape& shape, float x, float y)
{
    std::vector<TCellBox> cells;
    // Half the columns and rows are taken off so that the bounding box is centred. At x 0, three
    // columns start at -1.5, -0.5 and 0.5, and two at -1 and 0. Row 0 is the lowest.
    for (const stoneshapes::Cell& cell : shape.cells)
        cells.push_back({x - static_cast<float>(shape.columns) / 2 + static_cast<float>(cell.column),
                         y - static_cast<float>(shape.rows) / 2 + static_cast<float>(cell.row)});
    return cells;
}

// The signed distance in pixels to the union of unit cells (negative inside).
float CellsDistance(const std::vector<TCellBox>& cells, const TView& v, float px, float py)
{
    float d = 1e9f;
    const float half = v.unit / 2;
    // The smallest distance gives the union. Inside, it measures to the sides of the cell itself,
    // shared ones included, so it serves for coverage, while shading takes EdgeDistance.
    for (const TCellBox& c : cells)
        d = std::min(d, RoundedBox(px, py, v.X(c.left + 0.5f), v.Y(c.bottom + 0.5f), half, half, 0));
    return d;
}

// The distance in pixels from a point inside the cells to their outer edge:
// the sides a cell shares with another cell are no edge.
float EdgeDistance(const std::vector<TCellBox>& cells, const TView& v, float px, float py)
{
    auto covered = [&](float x, float y) {
        return std::any_of(cells.begin(), cells.end(), [&](const TCellBox& c) {
            // Corners come from float sums, so they are matched with a tolerance; neighbours are a
            // whole unit apart, far beyond it.
            return std::fabs(c.left - x) < 0.01f && std::fabs(c.bottom - y) < 0.01f;
        });
    };
    float d = 1e9f;
    for (const TCellBox& c : cells) {
        const float x0 = v.X(c.left), x1 = v.X(c.left + 1), y0 = v.Y(c.bottom + 1), y1 = v.Y(c.bottom);
        // Half a pixel of slack lets a point on the seam between two cells count for both.
        if (px < x0 - 0.5f || px > x1 + 0.5f || py < y0 - 0.5f || py > y1 + 0.5f)
            continue;
        if (!covered(c.left - 1, c.bottom))
            d = std::min(d, px - x0);
        if (!covered(c.left + 1, c.bottom))
            d = std::min(d, x1 - px);
        if (!covered(c.left, c.bottom + 1))
            d = std::min(d, py - y0);
        if (!covered(c.left, c.bottom - 1))
            d = std::min(d, y1 - py);
    }
    // Stays at 1e9 when the point is in no cell, or in one with neighbours on all four sides.
    // PaintSolid clamps that to 1, which means plain face with no bevel.
    return d;
}

// A solid with bevelled edges lit from the upper left and a grain of stone.
void PaintSolid(Canvas& c, const TView& v, const std::vector<TCellBox>& cells, const Colour& colour, float alpha,
                const std::optional<Colour>& outline)
{
    // Without cells the bounds below would keep their 1e9 starting values, and converting such
    // pixel positions to int is undefined.
    if (cells.empty())
        return;
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const TCellBox& cell : cells) {
        left = std::min(left, cell.left);
        right = std::max(right, cell.left + 1);
        bottom = std::min(bottom, cell.bottom);
        top = std::max(top, cell.bottom + 1);
    }
    // The margin of 3 pixels leaves room for the outline, which reaches 1.6 pixels beyond the
    // cells.
    const int x0 = int(v.X(left)) - 3, x1 = int(v.X(right)) + 3;
    const int y0 = int(v.Y(top)) - 3, y1 = int(v.Y(bottom)) + 3;
    // At least 1.5 pixels, so small stones keep a visible edge: unit 8 would give 1.12, unit 30
    // gives 4.2.
    const float bevel = std::max(1.5f, v.unit * 0.14f);
    if (outline) {
        // The outline is the whole form grown by 1.6 pixels and painted first; the solid then
        // covers all but the rim. A translucent solid would let it show through, and the faint
        // stack in PaintLevelScene passes none.
        c.Shape(
            x0, y0, x1, y1, [&](float px, float py) { return CellsDistance(cells, v, px, py) - 1.6f; },
            [&](float, float) { return WithAlpha(*outline, alpha); });
    }
    c.Shape(
        x0, y0, x1, y1, [&](float px, float py) { return CellsDistance(cells, v, px, py); },
        [&](float px, float py) {
            const float d = EdgeDistance(cells, v, px, py);
            const float edge = Clamp01(d / bevel);
            // Which way the nearest edge faces: toward the light or away.
            const float toward = EdgeDistance(cells, v, px + 1, py + 1) - EdgeDistance(cells, v, px - 1, py - 1);
            const float grain = 0.05f * Fbm(px * 0.21f, py * 0.21f, 5, 3);
            // Runs from 0 at the top to 1 at the bottom, so the face goes from 0.08 lighter to
            // 0.04 darker before the grain.
            const float height = (py - v.Y(top)) / std::max(1.0f, v.Y(bottom) - v.Y(top));
            Colour face = Shade(colour, 0.08f - 0.12f * height + grain);
            // Two pixels in from a left edge, with the other edges far off, the samples are 3 and
            // 1: toward is 2, and the rim is lightened.
            const Colour rim = Shade(colour, toward > 0 ? 0.2f : -0.22f);
            return WithAlpha(Mix(rim, face, edge), alpha);
        });
}

void PaintBase(Canvas& c, const TView& v, const TTheme& t, const TBaseSize& base, const std::optional<Colour>& outline)
{
    const float half = base.width / 2;
    const int x0 = int(v.X(-half)) - 3, x1 = int(v.X(half)) + 3;
    // World y 0 is the top of the base and its body lies below. As PaintLevelScene sets baseTop,
    // its bottom edge falls on the ground line.
    const int y0 = int(v.Y(0)) - 3, y1 = int(v.Y(-base.height)) + 3;
    const float cx = v.X(0), cy = v.Y(-base.height / 2);
    const float hw = half * v.unit, hh = base.height / 2 * v.unit;
    const float bevel = std::max(1.5f, v.unit * 0.12f);
    auto distance = [&](float px, float py) { return RoundedBox(px, py, cx, cy, hw, hh, 1.0f); };
    if (outline)
        c.Shape(
            x0, y0, x1, y1, [&](float px, float py) { return distance(px, py) - 1.6f; },
            [&](float, float) { return *outline; });
    // Its shadow on the ground behind and below.
    c.Shape(
        x0 - int(v.unit), int(v.groundLine) - 4, x1 + int(v.unit), int(v.groundLine) + int(v.unit * 0.6f),
        [&](float px, float py) {
            // An ellipse around the ground line: the normalised radius is 1 on its edge, where the
            // result is 0. It is painted before the body, which hides the part behind the base.
            return std::hypot((px - cx) / (hw + v.unit), (py - v.groundLine) / (v.unit * 0.45f)) * v.unit - v.unit;
        },
        [](float, float) { return Rgb(0x000000, 0.28f); });
    c.Shape(x0, y0, x1, y1, distance, [&](float px, float py) {
        const float d = -distance(px, py);
        const float edge = Clamp01(d / bevel);
        const float toward = distance(px - 1, py - 1) - distance(px + 1, py + 1);
        // Courses of stone.
        const float row = std::fmod((py - v.Y(0)) / (v.unit * 0.5f), 1.0f);
        // Courses are half a unit high and the top 6% of each is a dark joint: with unit 40, a
        // course takes 20 pixels and its joint about 1.2.
        const float joint = row < 0.06f ? -0.08f : 0.0f;
        const float grain = 0.06f * Fbm(px * 0.15f, py * 0.3f, 9, 3);
        const Colour face = Shade(t.base, grain + joint + 0.05f);
        return Mix(Shade(t.base, toward > 0 ? -0.2f : 0.18f), face, edge);
    });
}

// A mark of the level's goals (green) or limits (red): a striped band across
// the tower at a height, upright bands at the sides.
void PaintMarks(Canvas& c, const TView& v, float height, float left, float right, float span, bool limit)
{
    const Colour colour = limit ? Rgb(0xE83A30) : Rgb(0x46D84E);
    auto band = [&](float x0, float y0, float x1, float y1, bool across) {
        // Corners may come in either order; the box and the half sizes are put right with min, max
        // and fabs.
        c.Shape(
            int(std::min(x0, x1)) - 2, int(std::min(y0, y1)) - 2, int(std::max(x0, x1)) + 2, int(std::max(y0, y1)) + 2,
            [&](float px, float py) {
                return RoundedBox(px, py, (x0 + x1) / 2, (y0 + y1) / 2, std::fabs(x1 - x0) / 2, std::fabs(y1 - y0) / 2,
                                  1);
            },
            [&](float px, float py) {
                // The stripes repeat about every 8.3 pixels. Adding 100 keeps the argument of fmod
                // positive for marks that begin left of or above the canvas, down to about -833
                // pixels.
                const float s = std::fmod((across ? px : py) * 0.12f + 100, 1.0f);
                return WithAlpha(Shade(colour, s < 0.5f ? 0.12f : -0.08f), 0.82f);
            });
    };
    const float thick = std::max(2.0f, v.unit * 0.18f);
    // A height mark stands where the game puts it, 0.48 below the height
    // the level asks for.
    const float at = height - 0.48f;
    // A height of 0.5 or less draws no band; the side marks below likewise need to be more than
    // half a unit from the middle.
    if (height > 0.5f)
        band(v.X(-span), v.Y(at) - thick / 2, v.X(span), v.Y(at) + thick / 2, true);
    // Upright bands end 1.5 units above the height mark and no lower than 4.5: height 6 gives
    // 7.02, height 0 gives 4.5.
    const float top = v.Y(std::max(at, 3.0f) + 1.5f);
    if (left < -0.5f)
        band(v.X(left) - thick / 2, top, v.X(left) + thick / 2, v.Y(0), false);
    if (right > 0.5f)
        band(v.X(right) - thick / 2, top, v.X(right) + thick / 2, v.Y(0), false);
}

// The outline a silhouette level asks to fill: its needed cells, pale and
// edged.
void PaintTargetCells(Canvas& c, const TView& v, const TLevelFile& f, const TTargetFile& target)
{
    const TSilhouetteFile& s = target.Silhouette;
    const int rows = s.YHigh - s.YLow + 1;
    auto needed = [&](int x, int y) {
        // The range test must precede the lookup, since neighbours of border cells are asked for
        // too. Outside counts as not needed, which gives the silhouette its rim at the border.
        if (x < s.XLow || x > s.XHigh || y < s.YLow || y > s.YHigh)
            return false;
        // Cells are stored column by column, from the bottom up. With XLow -2 and y from 0 to 3,
        // rows is 4 and cell (0, 1) is at 2 * 4 + 1 = 9.
        return s.Cells[static_cast<size_t>((x - s.XLow) * rows + (y - s.YLow))] != 0;
    };
    // A colour of three zeros counts as not set and becomes white.
    const Colour tint =
        (f.TargetColour[0] | f.TargetColour[1] | f.TargetColour[2])
            ? Rgb((uint32_t(f.TargetColour[0]) << 16) | (uint32_t(f.TargetColour[1]) << 8) | f.TargetColour[2])
            : Rgb(0xFFFFFF);
    for (int x = s.XLow; x <= s.XHigh; ++x)
        for (int y = s.YLow; y <= s.YHigh; ++y) {
            if (!needed(x, y))
                continue;
            const float px0 = v.X(static_cast<float>(x)), px1 = v.X(static_cast<float>(x + 1));
            const float py0 = v.Y(static_cast<float>(y + 1)), py1 = v.Y(static_cast<float>(y));
            // Order: left, right, above, below. Sides shared with another needed cell get no rim,
            // so the target reads as one form.
            const bool open[4] = {!needed(x - 1, y), !needed(x + 1, y), !needed(x, y + 1), !needed(x, y - 1)};
            c.Shape(
                int(px0) - 1, int(py0) - 1, int(px1) + 1, int(py1) + 1,
                [&](float px, float py) {
                    return RoundedBox(px, py, (px0 + px1) / 2, (py0 + py1) / 2, (px1 - px0) / 2, (py1 - py0) / 2, 0);
                },
                [&](float px, float py) {
                    const float edge = 2.0f;
                    const bool rim = (open[0] && px < px0 + edge) || (open[1] && px > px1 - edge)
                                     || (open[2] && py < py0 + edge) || (open[3] && py > py1 - edge);
                    return rim ? WithAlpha(tint, 0.95f) : WithAlpha(tint, 0.32f);
                });
        }
}

// Indexed by the kind number itself, with no range check here. PaintLevelScene calls it after
// ShapeOf has found a shape, which proves the kind is in 1..KindCount.
Colour KindColour(const TLevelFile& f, int k)
{
    return Rgb((uint32_t(f.KindColourR[k]) << 16) | (uint32_t(f.KindColourG[k]) << 8) | f.KindColourB[k]);
}

// Null for a kind outside 1..KindCount or a shape number missing from the list; callers must
// handle both. The pointer leads into scene.shapes and holds only as long as that list is
// unchanged.
const stoneshapes::StoneShape* ShapeOf(const TLevelScene& scene, int kind)
{
    if (kind < 1 || kind > scene.level->KindCount)
        return nullptr;
    for (const stoneshapes::StoneShape& shape : *scene.shapes)
        if (shape.number == scene.level->ShapeNumber[kind])
            return &shape;
    return nullptr;
}

// The kinds of the fixed sequence as the player gets them (kind 1 when there
// is none).
std::vector<int> SequenceKinds(const TLevelFile& f)
{
    std::vector<int> kinds;
    // The sign of an entry is dropped here. A zero stays zero, and ShapeOf answers it with null.
    for (int8_t k : f.Sequence)
        kinds.push_back(std::abs(k));
    // PaintLevelScene takes kinds.front() unchecked, so the list must not be empty.
    if (kinds.empty())
        kinds.push_back(1);
    return kinds;
}

void PaintSwayArcs(Canvas& c, const TView& v, float x, float y, float half)
{
    for (int side : {-1, 1}) {
        const float cx = v.X(x + side * (half + 0.3f)), cy = v.Y(y);
        const float r = v.unit * 1.1f;
        c.Shape(
            int(cx - r) - 2, int(cy - r) - 2, int(cx + r) + 2, int(cy + r) + 2,
            [&](float px, float py) {
                // Multiplying by side mirrors the left arc, so angle 0 points away from the stone
                // on both sides. The wedge then keeps 0.7 radians, about 40 degrees, either way.
                const float a = std::atan2(py - cy, (px - cx) * side);
                const float ring = std::fabs(std::hypot(px - cx, py - cy) - r) - std::max(1.0f, v.unit * 0.07f);
                // Any clearly positive distance would do here: it puts the rest of the ring
                // outside the shape.
                return std::fabs(a) < 0.7f ? ring : 10.0f;
            },
            [](float, float) { return Rgb(0xFFFFFF, 0.8f); });
    }
}

// Heat haze: thin wavering light lines over the ground.
void PaintHaze(Canvas& c, const TView& v)
{
    for (int line = 0; line < 4; ++line) {
        const float y0 = v.horizon + (v.groundLine - v.horizon) * (0.2f + 0.2f * line);
        for (int x = 0; x < c.Width(); ++x) {
            // The phase differs by line, so the four do not waver in step.
            const float y = y0 + 2.5f * std::sin(static_cast<float>(x) * 0.09f + line * 1.7f);
            c.Blend(x, int(y), Rgb(0xFFF0D0), 0.18f);
        }
    }
}

} // namespace

TBaseSizes ReadBaseSizes(const std::vector<std::string>& descriptionFiles)
{
    TBaseSizes sizes;
    // Entered first, so that a box named DEFAULT in the files replaces it. Likewise a later box
    // replaces an earlier one of the same name.
    sizes["DEFAULT"] = TBaseSize{};
    const std::string prefix = "MESHES\\SOCKLE\\";
    for (const std::string& file : descriptionFiles) {
        std::ifstream in(file);
        if (!in)
            throw std::runtime_error(file + ": cannot be read");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind, path;
            float min[3], max[3];
            if (!(words >> kind >> path) || kind != "box")
                continue;
            path = Upper(path);
            // Demands the folder at the start and at least five more characters: one for the name
            // and four for the extension.
            if (path.rfind(prefix, 0) != 0 || path.size() < prefix.size() + 5)
                continue;
            // Checked after the path, so a malformed box of some other mesh is passed over instead
            // of stopping the read.
            if (!(words >> min[0] >> min[1] >> min[2] >> max[0] >> max[1] >> max[2]))
                throw std::runtime_error(file + ": a base box needs its corners: " + line);
            // Cuts the folder and the last four characters, whatever they are:
            // MESHES\SOCKLE\ROUND.MSH has 23 characters, and 23 - 14 - 4 leaves the 5 of ROUND.
            const std::string name = path.substr(prefix.size(), path.size() - prefix.size() - 4);
            // Width and height come from the first two axes; the third is read but not kept.
            sizes[name] = TBaseSize{max[0] - min[0], max[1] - min[1]};
        }
    }
    return sizes;
}

TBaseSize BaseSizeOf(const TBaseSizes& sizes, const std::string& baseName)
{
    const auto own = sizes.find(Upper(baseName));
    if (own != sizes.end())
        return own->second;
    const auto common = sizes.find("DEFAULT");
    // The last fallback serves a table that was not filled by ReadBaseSizes and so may lack
    // DEFAULT.
    return common != sizes.end() ? common->second : TBaseSize{};
}

Canvas PaintLevelScene(const TLevelScene& scene, int width, int height)
{
    const TLevelFile& f = *scene.level;
    const TTheme theme = ThemeOf(f);
    const std::vector<int> kinds = SequenceKinds(f);

    // What must fit: the goals and limits, the target, the stones above.
    float needHigh = std::max({4.0f, f.GoalHeight, f.LimitHeight});
    // Measured from the middle to one side, hence half the base and the negated left values. The
    // floor of 3.5 also keeps the later division by it away from zero.
    float needWide =
        std::max({3.5f, scene.base.width / 2 + 0.5f, -f.GoalLeft, f.GoalRight, -f.LimitLeft, f.LimitRight});
    if (scene.target) {
        const TSilhouetteFile& s = scene.target->Silhouette;
        // YHigh and XHigh are the last cells included, so their far edges lie one unit further.
        needHigh = std::max(needHigh, static_cast<float>(s.YHigh + 1));
        needWide = std::max({needWide, static_cast<float>(-s.XLow), static_cast<float>(s.XHigh + 1)});
    }
    if (f.TowerBuilder) {
        float stack = 0;
        for (int k : kinds)
            if (const stoneshapes::StoneShape* shape = ShapeOf(scene, k))
                stack += static_cast<float>(shape->rows);
        // The stack may raise the view by at most 4 units: from needHigh 4, a stack of 12 gives 8,
        // and a stack of 3 leaves 4.
        needHigh = std::max(needHigh, std::min(stack, needHigh + 4));
    }
    const stoneshapes::StoneShape* hanging = ShapeOf(scene, kinds.front());
    const float hangingRows = hanging ? static_cast<float>(hanging->rows) : 1.0f;
    // Above a target or stack the stone hangs clear of the full height; otherwise it hangs lower,
    // inside the free space. With needHigh 10 and two rows its centre is at 13 or 6.5.
    const float hangY =
        (scene.target || f.TowerBuilder ? needHigh : std::max(needHigh * 0.35f, 1.0f)) + 2.0f + hangingRows / 2;

    // The fields build on each other: groundLine, then unit, then baseTop and horizon.
    TView v;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    v.groundLine = h - std::max(10.0f, h * 0.09f);
    const float top = std::max(hangY + hangingRows / 2, needHigh - 0.48f + 0.8f) + 0.6f;
    // The tightest of three limits wins: a cap of 9% of the height, the vertical fit and the
    // horizontal fit. For 400 by 400 pixels, top 10, base height 2 and needWide 3.5 they are 36,
    // 28.3 and 54.3, so unit is 28.3.
    v.unit = std::min({h * 0.09f, (v.groundLine - h * 0.06f) / (top + scene.base.height), (w / 2 - 10) / needWide});
    v.baseTop = v.groundLine - scene.base.height * v.unit;
    v.cx = w / 2;
    // At least 2.5 units above the ground line and never lower than 62% of the height.
    v.horizon = std::min(v.groundLine - v.unit * 2.5f, h * 0.62f);

    Canvas c(width, height);
    PaintSky(c, theme, v);
    PaintGround(c, theme, f, v);
    PaintDecorations(c, theme, f, v);
    const std::optional<Colour> outline =
        f.OutlineOn ? std::optional<Colour>(
            Rgb((uint32_t(f.OutlineColour[0]) << 16) | (uint32_t(f.OutlineColour[1]) << 8) | f.OutlineColour[2]))
                    : std::nullopt;
    PaintBase(c, v, theme, scene.base, outline);
    if (scene.target)
        PaintTargetCells(c, v, f, *scene.target);
    if (f.TowerBuilder) {
        // The stack to build, faint, in the order the stones come.
        float y = 0;
        for (int k : kinds) {
            const stoneshapes::StoneShape* shape = ShapeOf(scene, k);
            // A kind without a shape ends the stack, as the height of what follows would be
            // unknown. The last stone may rise above needHigh, since the test looks at its bottom.
            if (!shape || y >= needHigh)
                break;
            // y is the bottom of the stone, while CellsOf wants the centre, hence half the rows.
            PaintSolid(c, v, CellsOf(*shape, 0, y + static_cast<float>(shape->rows) / 2), KindColour(f, k), 0.38f,
                       std::nullopt);
            y += static_cast<float>(shape->rows);
        }
    }
    if (!f.TowerBuilder) {
        const float span = needWide - 0.3f;
        // Limits first, so a goal mark at the same place stays visible on top.
        PaintMarks(c, v, f.LimitHeight, f.LimitLeft, f.LimitRight, span, true);
        PaintMarks(c, v, f.GoalHeight, f.GoalLeft, f.GoalRight, span, false);
    }
    if (hanging) {
        PaintSolid(c, v, CellsOf(*hanging, 0, hangY), KindColour(f, kinds.front()), 1.0f, outline);
        const float halfWidth = static_cast<float>(hanging->columns) / 2;
        // The glint sits up and to the left of the middle, on the side the bevels are lit from.
        if (f.EnvMapOn || f.PulseSpeed > 0)
            c.Glow(v.X(-halfWidth * 0.45f), v.Y(hangY + hangingRows * 0.3f), v.unit * 1.2f, Rgb(0xFFFFFF), 0.8f);
        if (f.SwayAmplitude > 0 || scene.showSway)
            PaintSwayArcs(c, v, 0, hangY, halfWidth);
    }
    if (f.DistortionSources[0] || f.DistortionSources[1] || f.DistortionSources[2] || f.DistortionSources[3])
        PaintHaze(c, v);
    c.Vignette(0.45f);
    // Flipping the finished picture spares the painters any knowledge of Mirror.
    return f.Mirror ? c.FlippedVertically() : c;
}
