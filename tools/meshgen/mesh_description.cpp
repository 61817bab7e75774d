#include "meshgen/mesh_description.h"

#include "meshgen/mesh_shapes.h"
#include "tool_files.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace meshgen {

namespace {

using toolfiles::Fail;
using write3ds::Vec3;

// Sides of the turned decorations: enough that their outlines look round
// and their shading smooth at play distance, a step of 15 degrees or less
// between neighbouring faces.
constexpr int TreeSides = 28;
constexpr int MillSides = 24;
constexpr int RockSides = 32;

// Reads the numbers and words of one line in order.
class LineReader {
public:
    // Keeps only a reference to the source name, so that string must outlive the reader; the text
    // of the line is copied into the stream.
    LineReader(const std::string& text, const std::string& source, int line) : in_(text), source_(source), line_(line)
    {
    }

    std::string Word(const char* what)
    {
        std::string word;
        if (!(in_ >> word))
            Fail(source_, line_, std::string("missing ") + what);
        return word;
    }

    // Takes the next word and lets std::stof tell how much of it is a number. "1.5x" stops after 3
    // of 4 characters and is refused. A word that is no number or is out of range throws and
    // counts as 0 characters used, which never matches because Word returns no empty word.
    float Number(const char* what)
    {
        const std::string word = Word(what);
        size_t used = 0;
        float value = 0;
        try {
            value = std::stof(word, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // std::stof also accepts "inf" and "nan" in full, so the length test alone would let them
        // into the geometry.
        if (used != word.size() || !std::isfinite(value))
            Fail(source_, line_, std::string("bad ") + what + " \"" + word + "\"");
        return value;
    }

    float Positive(const char* what)
    {
        const float value = Number(what);
        if (value <= 0)
            Fail(source_, line_, std::string(what) + " must be above 0");
        return value;
    }

    // The braces matter: a braced list is evaluated left to right, so the three reads arrive as x,
    // y and z. Arguments in parentheses would have no fixed order.
    Vec3 Point(const char* what) { return {Number(what), Number(what), Number(what)}; }

    // Must come after the last field of a line. A surplus word is an error, and so is a # remark
    // behind the fields.
    void End()
    {
        std::string rest;
        if (in_ >> rest)
            Fail(source_, line_, "unexpected \"" + rest + "\"");
    }

    [[noreturn]] void Error(const std::string& message) { Fail(source_, line_, message); }

private:
    std::istringstream in_;
    const std::string& source_;
    int line_;
};

// The bare name of a program path, the object name of its mesh.
std::string ObjectName(const std::string& path)
{
    // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // kept. "MESHES\STONES\DUMMY1.K4M" becomes "DUMMY1".
    std::string name = path.substr(path.find_last_of('\\') + 1);
    return name.substr(0, name.find('.'));
}

MeshFile Single(const std::string& path, write3ds::Object object)
{
    MeshFile file;
    file.path = path;
    file.model.objects.push_back(std::move(object));
    return file;
}

Prism CheckedBox(LineReader& line)
{
    const Vec3 min = line.Point("corner");
    const Vec3 max = line.Point("corner");
    // Strict comparison on each axis keeps the cell width, cell height and depth of the prism
    // above zero.
    if (!(min.x < max.x && min.y < max.y && min.z < max.z))
        line.Error("the second corner must lie above the first on every axis");
    return BoxPrism(min, max);
}

void AddStones(std::vector<MeshFile>& files, LineReader& line, const std::vector<stoneshapes::StoneShape>& shapes)
{
    const float bevel = line.Number("bevel");
    const float width = line.Positive("outline width");
    const float uvSize = line.Positive("texture size");
    line.End();
    // The bevel is taken off both sides of a unit cell, so below 0.25 more than half of its width
    // stays flat. Zero is allowed and leaves sharp edges.
    if (bevel < 0 || bevel >= 0.25f)
        line.Error("the stone bevel must lie from 0 to below 0.25");
    for (const stoneshapes::StoneShape& shape : shapes) {
        const std::string number = std::to_string(shape.number);
        const Prism prism = StonePrism(shape);
        files.push_back(
            Single("MESHES\\STONES\\DUMMY" + number + ".K4M", BevelledPrism(prism, bevel, uvSize, "Stone" + number)));
        files.push_back(
            Single("MESHES\\STONES\\COMIX" + number + ".K4M", OutlinePrism(prism, width, "Outline" + number)));
    }
}

// A stone style: every shape as MESHES\STONES\<letter><n>.K4M, its cells
// bevelled by its own width (the letter is the first of a level's
// StoneStyle; the game takes the hulls and collision shapes from the plain
// stones whatever the style).
void AddStoneStyle(std::vector<MeshFile>& files, LineReader& line, const std::vector<stoneshapes::StoneShape>& shapes)
{
    const std::string letter = line.Word("style letter");
    const float bevel = line.Number("bevel");
    const float uvSize = line.Positive("texture size");
    line.End();
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z' || letter == "D")
        line.Error("the style letter must be one of A to Z other than D (the plain stones)");
    if (bevel < 0 || bevel >= 0.25f)
        line.Error("the stone bevel must lie from 0 to below 0.25");
    for (const stoneshapes::StoneShape& shape : shapes) {
        const std::string number = std::to_string(shape.number);
        files.push_back(Single("MESHES\\STONES\\" + letter + number + ".K4M",
                               BevelledPrism(StonePrism(shape), bevel, uvSize, "Stone" + letter + number)));
    }
}

// A fir tree standing at `foot`: a trunk under three tiers of needles, one
// object, swaying about its foot by `sway` degrees to either side over
// frames 0 to 100. Bark takes the lowest fifth of the texture.
MeshFile Tree(const std::string& path, LineReader& line)
{
    const Vec3 foot = line.Point("foot");
    const float height = line.Positive("height");
    const float width = line.Positive("width");
    const float sway = line.Number("sway");
    line.End();
    if (sway < 0 || sway > 20)
        line.Error("the sway must lie from 0 to 20 degrees");
    const float h = height, r = width / 2;
    const std::vector<ProfilePoint> profile = {
        {0.10f * r, 0, 1.0f},          {0.09f * r, 0.22f * h, 0.82f},
        {1.00f * r, 0.20f * h, 0.78f}, {0.30f * r, 0.50f * h, 0.50f},
        {0.78f * r, 0.46f * h, 0.48f}, {0.22f * r, 0.74f * h, 0.26f},
        {0.52f * r, 0.70f * h, 0.24f}, {0.0f, h, 0.0f},
    };
    MeshFile file;
    file.path = path;
    file.model.segmentStart = 0;
    file.model.segmentEnd = 100;
    write3ds::Object tree = Lathe(profile, TreeSides, foot, 0, false, ObjectName(path));
    tree.positionKeys = {{0, foot}};
    const float a = sway * static_cast<float>(M_PI) / 180;
    tree.rotationKeys = {
        {0, 0, {0, 0, 1}}, {25, a, {0, 0, 1}}, {50, -a, {0, 0, 1}}, {75, -a, {0, 0, 1}}, {100, a, {0, 0, 1}}};
    file.model.objects.push_back(std::move(tree));
    return file;
}

// A windmill standing at `foot`: an eight-sided tower narrowing to the top
// under a pointed cap, and four sails in a cross on a hub at the front of
// the tower's top, turning about z `turns` times over frames 0 to 100 (the
// sails hang under the tower in the keyframer hierarchy).
MeshFile Windmill(const std::string& path, LineReader& line)
{
    const Vec3 foot = line.Point("foot");
    const float height = line.Positive("height");
    const float sail = line.Positive("sail length");
    const float turns = line.Positive("turns");
    line.End();
    if (turns != std::floor(turns) || turns > 25)
        line.Error("turns must be a whole number up to 25");
    const float r = height * 0.14f;
    const std::vector<ProfilePoint> tower = {
        {r, 0, 1.0f},
        {r * 0.62f, height * 0.82f, 0.18f},
        {r * 0.80f, height * 0.82f, 0.16f},
        {r * 0.80f, height * 0.86f, 0.14f},
        {0.0f, height, 0.0f},
    };
    MeshFile file;
    file.path = path;
    file.model.segmentStart = 0;
    file.model.segmentEnd = 100;
    const std::string name = ObjectName(path);
    // Object names in file order are in alphabetical order too, as plain
    // 3DS readers keep them.
    file.model.objects.push_back(Lathe(tower, MillSides, foot, 0, false, name + "Mill"));

    // The sails: a cross of four arms, each a slim board, around the hub.
    const Vec3 hub{foot.x, foot.y + height * 0.80f, foot.z - r * 0.75f};
    const float width = sail * 0.16f;
    const int arm = std::max(1, static_cast<int>(std::lround(sail / width)));
    Prism cross;
    cross.cellWidth = cross.cellHeight = width;
    cross.originX = hub.x - width / 2;
    cross.originY = hub.y - width / 2;
    cross.zMin = hub.z - 0.12f;
    cross.zMax = hub.z - 0.02f;
    cross.cells.push_back({0, 0});
    for (int i = 1; i <= arm; ++i)
        for (const GridCell cell : {GridCell{i, 0}, GridCell{-i, 0}, GridCell{0, i}, GridCell{0, -i}})
            cross.cells.push_back(cell);
    write3ds::Object sails = BevelledPrism(cross, 0.02f, 1.0f, name + "Sails");
    sails.parent = 0;
    sails.positionKeys = {{0, hub}};
    const int quarters = static_cast<int>(turns) * 4;
    sails.rotationKeys = {{0, 0, {0, 0, 1}}};
    for (int k = 1; k <= quarters; ++k) {
        const auto frame = static_cast<uint16_t>(std::lround(100.0 * k / quarters));
        sails.rotationKeys.push_back({frame, static_cast<float>(M_PI / 2), {0, 0, 1}});
    }
    file.model.objects.push_back(std::move(sails));
    return file;
}

// A boulder lying at `foot`: a rounded lump, wider than high, uneven around.
MeshFile Rock(const std::string& path, LineReader& line)
{
    const Vec3 foot = line.Point("foot");
    const float radius = line.Positive("radius");
    const float height = line.Positive("height");
    line.End();
    std::vector<ProfilePoint> profile;
    const int rings = 12;
    for (int i = 0; i <= rings; ++i) {
        const float t = static_cast<float>(i) / rings; // 0 foot .. 1 top
        const float angle = t * static_cast<float>(M_PI) / 2;
        profile.push_back({radius * (i == rings ? 0.0f : std::cos(angle * 0.95f)), height * std::sin(angle), 1 - t});
    }
    return Single(path, Lathe(profile, RockSides, foot, 0.07f, true, ObjectName(path)));
}

} // namespace

Prism StonePrism(const stoneshapes::StoneShape& shape)
{
    Prism prism;
    for (const stoneshapes::Cell& cell : shape.cells)
        prism.cells.push_back({cell.column, cell.row});
    // Cell (0, 0) serves as the origin of the grid whether or not the shape contains it; the other
    // cells follow from their column and row. The cell size is left at the defaults of Prism.
    const stoneshapes::Box corner = shape.CellBox({0, 0});
    prism.originX = corner.min[0];
    prism.originY = corner.min[1];
    prism.zMin = corner.min[2];
    prism.zMax = corner.max[2];
    return prism;
}

std::vector<MeshFile> BuildMeshes(const std::string& text, const std::string& source,
                                  const std::vector<stoneshapes::StoneShape>& shapes)
{
    std::vector<MeshFile> files;
    std::istringstream lines(text);
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        const size_t first = raw.find_first_not_of(" \t\r");
        if (first == std::string::npos || raw[first] == '#')
            continue;
        LineReader line(raw, source, number);
        const std::string kind = line.Word("kind");
        if (kind == "stones") {
            AddStones(files, line, shapes);
            continue;
        }
        if (kind == "stonestyle") {
            AddStoneStyle(files, line, shapes);
            continue;
        }
        const std::string path = line.Word("path");
        if (kind == "box") {
            const Prism box = CheckedBox(line);
            const float bevel = line.Number("bevel");
            const float uvSize = line.Positive("texture size");
            line.End();
            if (bevel < 0 || 2 * bevel >= std::min({box.cellWidth, box.cellHeight, box.zMax - box.zMin}))
                line.Error("the bevel must be at least 0 and less than half the box");
            files.push_back(Single(path, BevelledPrism(box, bevel, uvSize, ObjectName(path))));
        } else if (kind == "outline") {
            const Prism box = CheckedBox(line);
            const float width = line.Positive("outline width");
            line.End();
            files.push_back(Single(path, OutlinePrism(box, width, ObjectName(path))));
        } else if (kind == "ground") {
            const float size = line.Positive("size");
            const float top = line.Number("top");
            const float thickness = line.Positive("thickness");
            const float tiles = line.Positive("tiles");
            const float uvSize = line.Positive("texture size");
            line.End();
            if (tiles != std::floor(tiles) || tiles > 100)
                line.Error("tiles must be a whole number up to 100");
            files.push_back(
                Single(path, Ground(size, top, thickness, static_cast<int>(tiles), uvSize, ObjectName(path))));
        } else if (kind == "windmill") {
            files.push_back(Windmill(path, line));
        } else if (kind == "tree") {
            files.push_back(Tree(path, line));
        } else if (kind == "rock") {
            files.push_back(Rock(path, line));
        } else {
            line.Error("unknown mesh kind \"" + kind + "\"");
        }
        for (size_t i = 0; i + 1 < files.size(); ++i)
            if (files[i].path == files.back().path)
                line.Error("mesh " + files.back().path + " is described twice");
    }
    return files;
}

} // namespace meshgen
