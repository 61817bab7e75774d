#pragma once
// The geometry of the default meshes, in the program's frame (x right, y up,
// z away from the viewer; triangles clockwise seen from outside).
//
// Every solid here is a prism: a set of grid cells in the x-y plane pushed
// out along z. Stones are prisms of unit cells; boxes are prisms of one cell.
#include "write3ds/write3ds.h"

#include <string>
#include <vector>

namespace meshgen {

struct GridCell {
    int column = 0;
    int row = 0;
};

struct Prism {
    std::vector<GridCell> cells;    // joined by their sides, no two touching at a corner only
    float originX = 0, originY = 0; // lower-left corner of cell (0, 0)
    float cellWidth = 1, cellHeight = 1;
    float zMin = -0.5f, zMax = 0.5f;
};

// The prism with every edge bevelled by `bevel` (0: sharp), flat shaded (a
// vertex is shared only within one flat face), one texture repeat per
// `uvSize` units from the corner of its cells, projected along each face's
// main axis.
write3ds::Object BevelledPrism(const Prism& prism, float bevel, float uvSize, const std::string& name);

// The prism grown by `width` on every side and turned inside out: drawn
// behind the solid it leaves a rim of that width (the outline look).
write3ds::Object OutlinePrism(const Prism& prism, float width, const std::string& name);

// A slab whose top (at `top`, facing up) is split into tiles x tiles
// squares, `size` wide and deep, centred on x = z = 0, `thickness` thick.
write3ds::Object Ground(float size, float top, float thickness, int tiles, float uvSize, const std::string& name);

// A point of a lathe profile: the distance from the axis at a height, and
// the texture row (0 the top of the picture, 1 its foot) there.
struct ProfilePoint {
    float radius = 0;
    float height = 0;
    float v = 0;
};

// A solid turned about the vertical axis through `base`: each step of the
// profile (bottom to top) a band of `sides` quads, smooth around the axis
// and sharp where the profile turns (or, with `smoothProfile`, smooth there
// too: the bands share their rims); a radius of 0 closes an end to a point,
// any other radius at the foot or the top gets a flat cap. Texture u goes
// once around, from the back (+z), where its seam is out of sight. `wobble`
// moves each point of the rim in or out by up to that share of its radius,
// the same way on every band (for rocks).
write3ds::Object Lathe(const std::vector<ProfilePoint>& profile, int sides, write3ds::Vec3 base, float wobble,
                       bool smoothProfile, const std::string& name);

// The box from min to max as a one-cell prism.
Prism BoxPrism(const write3ds::Vec3& min, const write3ds::Vec3& max);

} // namespace meshgen
