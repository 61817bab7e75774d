// levelart: the pictures the shipped level sets bring beyond the common ones,
// painted for the data build (PNG, whatever the name's extension).
//
//   levelart previews --out DIR --langs FILE --shapes FILE --meshes FILE... SOURCE...
//       the menu's preview of each level source <set>/<n>.level, written as
//       DIR/LEVELS/<set>/<n>.K4G: the level seen from the front with what it
//       asks (theme, base, goal and limit marks, the outline to fill, the
//       stones' colours), without text. --meshes names the mesh descriptions
//       whose base boxes give the bases' sizes.
//   levelart hint --out FILE --langs FILE --shapes FILE --meshes FILE... SOURCE [--label TEXT]
//       the picture of a level's hint page: the level above, calm below for
//       the page's lines, TEXT lettered over the sky.
//   levelart turning --out FILE
//       the picture of the hint page on turning a stone: a domino stood on end.
//   levelart floes --out FILE
//       the translucent ice of the FLOES decorations (RGBA).
//   levelart tint --in FILE --out FILE --colour RRGGBB --amount A [--lightness L]
//       a picture (RGBA, alpha kept) with its colours drawn toward the colour
//       by the amount (0..1), its lightness kept, or times L (a darker or
//       lighter copy).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas.h"
#include "lettering.h"
#include "level_scene.h"
#include "level_source.h"
#include "platform/image/image_decode.h"
#include "platform/rtl/rtl_strings.h"
#include "stone_shapes.h"
#include "target_source.h"
#include "tool_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int PreviewWidth = 256, PreviewHeight = 192;
// A hint page shows its picture 300 x 350 (design units) with the page's
// lines over its lower part.
constexpr int HintWidth = 256, HintHeight = 300, HintSceneHeight = 196;

struct TOptions {
    std::string command, out, in, langs, shapes, label, colour;
    float amount = 0;
    float lightness = 1;
    std::vector<std::string> meshes, sources;
};

TOptions ParseOptions(int argc, char** argv)
{
    TOptions o;
    if (argc < 2)
        throw std::invalid_argument("no command");
    o.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        if (a == "--out")
            o.out = value();
        else if (a == "--in")
            o.in = value();
        else if (a == "--langs")
            o.langs = value();
        else if (a == "--shapes")
            o.shapes = value();
        else if (a == "--meshes")
            o.meshes.push_back(value());
        else if (a == "--label")
            o.label = value();
        else if (a == "--colour")
            o.colour = value();
        else if (a == "--amount")
            o.amount = std::stof(value());
        else if (a == "--lightness")
            o.lightness = std::stof(value());
        else if (a.rfind("--", 0) == 0)
            throw std::invalid_argument("unknown option " + a);
        else
            o.sources.push_back(a);
    }
    if (o.out.empty())
        throw std::invalid_argument("--out is missing");
    return o;
}

void Save(const Canvas& canvas, const std::string& path, bool alpha)
{
    if (fs::path(path).has_parent_path())
        fs::create_directories(fs::path(path).parent_path());
    if (!canvas.Save(path, alpha, false))
        throw std::runtime_error("cannot write " + path);
}

// A level source with what its picture needs from beside it: its target
// tower (<set>/TGR/<n>.target) and its base's size.
struct TSourceLevel {
    std::string set;
    int number = 0;
    TLevelFile level;
    std::optional<TTargetFile> target;
};

struct TInputs {
    std::vector<std::string> languages;
    std::vector<stoneshapes::StoneShape> shapes;
    TBaseSizes bases;
};

TInputs ReadInputs(const TOptions& o)
{
    TInputs in;
    rtl::TStringList langs;
    langs.SetText(toolfiles::ReadWholeFile(o.langs));
    in.languages = langs.Items();
    in.shapes = stoneshapes::LoadShapes(o.shapes);
    in.bases = ReadBaseSizes(o.meshes);
    return in;
}

TSourceLevel ReadSourceLevel(const std::string& source, const TInputs& in)
{
    const fs::path path(source);
    TSourceLevel l;
    l.set = path.parent_path().filename().string();
    const std::string stem = path.stem().string();
    size_t used = 0;
    try {
        l.number = std::stoi(stem, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != stem.size() || l.set.empty())
        throw std::runtime_error(source + ": a level source is named <set>/<number>.level");
    l.level = ReadLevelSource(toolfiles::ReadWholeFile(source), source, in.languages);
    if (l.level.PreviewNumber != 0 && l.level.PreviewNumber != l.number)
        throw std::runtime_error(source
                                 + ": the data build paints the preview of level n as n.K4G; "
                                   "PreviewNumber names another picture");
    const fs::path target = path.parent_path() / "TGR" / (stem + ".target");
    if (fs::exists(target))
        l.target = BuildTarget(toolfiles::ReadWholeFile(target.string()), target.string(), in.shapes);
    return l;
}

TLevelScene SceneOf(const TSourceLevel& l, const TInputs& in)
{
    TLevelScene scene;
    scene.level = &l.level;
    scene.target = l.target ? &*l.target : nullptr;
    scene.shapes = &in.shapes;
    scene.base = BaseSizeOf(in.bases, l.level.BaseName);
    return scene;
}

void Previews(const TOptions& o)
{
    const TInputs in = ReadInputs(o);
    for (const std::string& source : o.sources) {
        const TSourceLevel l = ReadSourceLevel(source, in);
        const Canvas picture = PaintLevelScene(SceneOf(l, in), PreviewWidth, PreviewHeight);
        Save(picture, o.out + "/LEVELS/" + l.set + "/" + std::to_string(l.number) + ".K4G", false);
    }
}

TextStyle LabelStyle()
{
    TextStyle s;
    s.pixelHeight = 30;
    s.top = Rgb(0xFFFFFF);
    s.bottom = Rgb(0xFFE7B0);
    s.outline = Rgb(0x3A2410, 0.9f);
    s.outlineWidth = 2.5f;
    s.shadowOffset = 3;
    s.shadowBlur = 3;
    s.tracking = 2;
    return s;
}

// A hint page's canvas: the picture above, a dark calm band below where the
// page's lines stand.
Canvas HintPage(const Canvas& picture)
{
    Canvas c(HintWidth, HintHeight, Rgb(0x000000));
    c.Fill([](float u, float v) {
        const float n = 0.03f * Fbm(u * 5, v * 7, 11, 3);
        return Mix(Rgb(0x2A2F3A), Rgb(0x12151C), v + n);
    });
    c.Draw(picture, 0, 0);
    // The picture fades into the band.
    for (int y = HintSceneHeight - 24; y < HintSceneHeight; ++y)
        for (int x = 0; x < HintWidth; ++x)
            c.Blend(x, y, Rgb(0x1E222B), static_cast<float>(y - (HintSceneHeight - 24)) / 24.0f);
    c.Vignette(0.35f);
    return c;
}

void Hint(const TOptions& o)
{
    if (o.sources.size() != 1)
        throw std::invalid_argument("hint paints one level");
    const TInputs in = ReadInputs(o);
    const TSourceLevel l = ReadSourceLevel(o.sources[0], in);
    TLevelScene scene = SceneOf(l, in);
    scene.showSway = true;
    Canvas c = HintPage(PaintLevelScene(scene, HintWidth, HintSceneHeight));
    if (!o.label.empty()) {
        Lettering lettering;
        lettering.DrawCentred(c, o.label, HintWidth / 2.0f, 40, LabelStyle());
    }
    Save(c, o.out, false);
}

// A domino lying, an arrow turning it, the domino standing; a mouse with its
// button held.
void Turning(const TOptions& o)
{
    Canvas scene(HintWidth, HintSceneHeight);
    scene.Fill([](float, float v) { return Mix(Rgb(0x6F97C2), Rgb(0xE3ECF4), std::pow(v, 1.4f)); });
    const float ground = HintSceneHeight - 40.0f;
    scene.Shape(
        0, int(ground), HintWidth, HintSceneHeight, [&](float, float y) { return ground - y; },
        [&](float x, float y) {
            return Mix(Rgb(0xDCE7F0), Rgb(0xF3F7FA),
                       Clamp01((y - ground) / 40 + 0.05f * Fbm(x * 0.1f, y * 0.2f, 4, 2)));
        });
    const Colour stone = Rgb(0x9CC0DE);
    auto block = [&](float cx, float cy, float hw, float hh) {
        scene.Shape(
            int(cx - hw) - 3, int(cy - hh) - 3, int(cx + hw) + 3, int(cy + hh) + 3,
            [&](float x, float y) { return RoundedBox(x, y, cx, cy, hw, hh, 3); },
            [&](float x, float y) {
                const float d = -RoundedBox(x, y, cx, cy, hw, hh, 3);
                const float lit = (x - cx) / hw + (y - cy) / hh < 0 ? 0.16f : -0.14f;
                return d < 4 ? Mix(stone, Rgb(0xFFFFFF), lit > 0 ? 0.35f : 0.0f)
                             : Mix(stone, Rgb(0x5E7E9E), Clamp01(-lit));
            });
    };
    block(70, ground - 14, 26, 13);  // lying: two cells wide
    block(190, ground - 26, 13, 26); // on end: two cells high
    // The turning arrow over them.
    const float ax = 130, ay = ground - 40, r = 52;
    scene.Shape(
        int(ax - r) - 6, int(ay - r) - 6, int(ax + r) + 6, int(ay) + 6,
        [&](float x, float y) {
            const float a = std::atan2(ay - y, x - ax);
            const float ring = std::fabs(std::hypot(x - ax, y - ay) - r) - 3.5f;
            return (a > 0.35f && a < 2.8f) ? ring : 10.0f;
        },
        [](float, float) { return Rgb(0xFFFFFF); });
    scene.Shape(
        int(ax + r * 0.94f) - 12, int(ay - r * 0.34f) - 4, int(ax + r * 0.94f) + 12, int(ay - r * 0.34f) + 16,
        [&](float x, float y) {
            const float tx = ax + r * 0.94f, ty = ay - r * 0.34f + 12;
            return std::max(std::fabs(x - tx) - (ty - y) * 0.6f, std::max(y - ty, ty - 14 - y));
        },
        [](float, float) { return Rgb(0xFFFFFF); });
    // The mouse, its left button held.
    const float mx = 128, my = 44;
    scene.Shape(
        int(mx - 20), int(my - 28), int(mx + 20), int(my + 28),
        [&](float x, float y) { return RoundedBox(x, y, mx, my, 17, 25, 14); },
        [&](float x, float y) { return x < mx && y < my - 4 ? Rgb(0xF2B53A) : Rgb(0xF4F4F0); });
    scene.Shape(
        int(mx - 2), int(my - 26), int(mx + 2), int(my),
        [&](float x, float y) { return std::max(std::fabs(x - mx) - 0.8f, std::max(my - 26 - y, y - (my - 4))); },
        [](float, float) { return Rgb(0x555555); });
    scene.Vignette(0.3f);
    Save(HintPage(scene), o.out, false);
}

// Ice: pale blue with milky cracks, more opaque where it is thick.
void Floes(const TOptions& o)
{
    Canvas c(128, 128);
    c.Fill([](float u, float v) {
        const float thick = 0.5f + 0.5f * Fbm(u * 3, v * 3, 21, 4, 3, 3);
        const float crack = std::fabs(Fbm(u * 6, v * 6, 33, 3, 6, 6));
        const float vein = 1 - SmoothStep(0.0f, 0.06f, crack);
        Colour ice = Mix(Rgb(0x7FB2D8), Rgb(0xE8F4FC), thick);
        ice = Mix(ice, Rgb(0xFFFFFF), vein * 0.8f);
        ice.a = Clamp01(0.45f + 0.35f * thick + 0.2f * vein);
        return ice;
    });
    Save(c, o.out, true);
}

void Tint(const TOptions& o)
{
    const std::string bytes = toolfiles::ReadWholeFile(o.in);
    image_decode::TImage image;
    std::string error;
    if (!image_decode::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, error))
        throw std::runtime_error(o.in + ": " + error);
    if (o.colour.size() != 6)
        throw std::invalid_argument("--colour is RRGGBB");
    const Colour toward = Rgb(static_cast<uint32_t>(std::stoul(o.colour, nullptr, 16)));
    const float towardLight = (toward.r + toward.g + toward.b) / 3;
    Canvas c(static_cast<int>(image.Width), static_cast<int>(image.Height));
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const uint8_t* p = &image.Rgba[(static_cast<size_t>(y) * image.Width + static_cast<size_t>(x)) * 4];
            const Colour from{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
            // The colour's hue toward the tint at the pixel's own lightness.
            const float light = (from.r + from.g + from.b) / 3;
            const float k = light / std::max(towardLight, 0.01f);
            const Colour tinted{Clamp01(toward.r * k), Clamp01(toward.g * k), Clamp01(toward.b * k), from.a};
            const Colour mixed = Mix(from, tinted, Clamp01(o.amount));
            const float l = std::max(o.lightness, 0.0f);
            c.At(x, y) = Colour{Clamp01(mixed.r * l), Clamp01(mixed.g * l), Clamp01(mixed.b * l), from.a};
        }
    Save(c, o.out, true);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const TOptions o = ParseOptions(argc, argv);
        if (o.command == "previews")
            Previews(o);
        else if (o.command == "hint")
            Hint(o);
        else if (o.command == "turning")
            Turning(o);
        else if (o.command == "floes")
            Floes(o);
        else if (o.command == "tint")
            Tint(o);
        else
            throw std::invalid_argument("unknown command " + o.command);
        return 0;
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr,
                     "levelart: %s\nusage: levelart previews|hint|turning|floes|tint --out ... (see the tool)\n",
                     e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelart: %s\n", e.what());
        return 1;
    }
}
