#pragma once
// Vectors and matrices handed to and from the physics classes: a vector of
// three floats and a 4 x 4 matrix of 16 floats, row-major with the axes in
// rows 1 to 3 and the translation in row 4 (the layout of the graphics maths).
#include <vector>

struct TPXVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct TPXMatrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Row r (0..3) as a vector of its first three values.
    TPXVector Row(int r) const { return {m[r * 4], m[r * 4 + 1], m[r * 4 + 2]}; }
};

// The points of a convex hull while a collision file is read.
using TPXVectorArray = std::vector<TPXVector>;

inline TPXVector operator+(TPXVector a, TPXVector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline TPXVector operator-(TPXVector a, TPXVector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline TPXVector operator*(TPXVector a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline TPXVector Cross(TPXVector a, TPXVector b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The point transformed by the full matrix (w = 1).
inline TPXVector TransformCoord(TPXVector p, const TPXMatrix& m)
{
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}
