// Vertex records and the matrix helpers against hand-computed transforms.
#include "framework/u_helperfunctions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/u_typedefs.h"

namespace {

// Checks vertex layouts, bit conversions and matrix builders by their results. The matrix tests
// mostly send a point through a finished matrix and compare where it lands, which shows the order
// of scaling, turning and moving. Points are row vectors, so in a product the left matrix acts
// first.
constexpr float HalfPi = 1.5707964f;

// The point is taken with w = 1, so the matrix's translation applies to it as well as its turn and
// scale.
D3DXVECTOR3 Transform(const D3DXVECTOR3& p, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

void ExpectNear(const D3DXVECTOR3& got, const D3DXVECTOR3& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(VertexRecords, FieldsInTheirOrder)
{
    const TLitVertex lit = MakeLitVertex(1, 2, 3, 0xFF102030u, 0.25f, 0.75f);
    EXPECT_EQ(offsetof(TLitVertex, Colour), 12u);
    EXPECT_EQ(lit.Colour, 0xFF102030u);
    EXPECT_EQ(lit.tv, 0.75f);
    const TScreenVertex screen = MakeScreenVertex(10, 20, 0.5f, 0.5f, 0x80FFFFFFu, 1, 0);
    EXPECT_EQ(offsetof(TScreenVertex, rhw), 12u);
    EXPECT_EQ(offsetof(TScreenVertex, Colour), 16u);
    EXPECT_EQ(screen.rhw, 0.5f);
    // Position 0x002, diffuse 0x040 and one texture set 0x100 make 0x142; a transformed position
    // with rhw, 0x004, makes 0x144.
    EXPECT_EQ(D3DFVF_LITVERTEX, 0x142u);
    EXPECT_EQ(D3DFVF_SCREENVERTEX, 0x144u);
}

TEST(HelperFunctions, FloatBitsAndColourValue)
{
    EXPECT_EQ(FloatBits(1.0f), 0x3F800000u);
    // -2.5 is -1.25 * 2^1: sign bit 1, stored exponent 128, fraction 0.25.
    EXPECT_EQ(FloatBits(-2.5f), 0xC0200000u);
    const D3DCOLORVALUE c = MakeColorValue(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(c.g, 0.2f);
    EXPECT_EQ(c.a, 0.4f);
}

TEST(MatrixFunctions, MultiplyIntoOneOfItsInputs)
{
    D3DXMATRIX a, b, expected;
    MatrixRotationZ(a, 0.3f);
    MatrixTranslation(b, 4, 5, 6);
    D3DXMatrixMultiply(&expected, &a, &b);
    D3DXMATRIX c = a;
    // The result goes to the last argument, here the left input and below the right one. Writing
    // elements before all inputs are read would spoil later sums. A turn and a move do not
    // commute, so swapped operands would fail too.
    MatrixMultiply(c, b, c);
    D3DXMATRIX d = b;
    D3DXMATRIX e = a;
    MatrixMultiply(e, d, d);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(c(r, k), expected(r, k), 1e-6f);
            EXPECT_NEAR(d(r, k), expected(r, k), 1e-6f);
        }
}

TEST(MatrixFunctions, EulerPositionTurnsAboutXThenYThenZThenMoves)
{
    struct Case {
        float angleX, angleY, angleZ;
        D3DXVECTOR3 point, expected;
    } const cases[] = {
        {0, 0, 0, {1, 2, 3}, {6, 2, 3}},           // angles 0: the translation alone
        {0, 0, HalfPi, {1, 0, 0}, {5, 1, 0}},      // x axis turned onto y
        {HalfPi, 0, 0, {0, 1, 0}, {5, 0, 1}},      // y onto z
        {HalfPi, HalfPi, 0, {0, 1, 0}, {6, 0, 0}}, // y onto z, then z onto x
        {0, HalfPi, HalfPi, {0, 0, 1}, {5, 1, 0}}, // z onto x, then x onto y
    };
    // The two-angle cases fix the order. In the fourth, turning about y first would leave (0, 1,
    // 0) in place and end at (5, 0, 1), not (6, 0, 0).
    for (const Case& c : cases) {
        D3DXMATRIX m;
        MatrixEulerPosition(m, 5, 0, 0, c.angleX, c.angleY, c.angleZ);
        ExpectNear(Transform(c.point, m), c.expected);
    }
}

TEST(MatrixFunctions, PoseScalesThenTurnsThenMoves)
{
    D3DXQUATERNION q;
    const D3DXVECTOR3 axisY(0, 1, 0);
    D3DXQuaternionRotationAxis(&q, &axisY, HalfPi);
    D3DXMATRIX m;
    // Turning before scaling would give (10, 0, -1), since the x scale would no longer touch the
    // point.
    MatrixFromPose(D3DXVECTOR3(10, 0, 0), q, D3DXVECTOR3(2, 1, 1), m);
    // (1, 0, 0) scaled to (2, 0, 0), turned about y onto (0, 0, -2), moved.
    ExpectNear(Transform(D3DXVECTOR3(1, 0, 0), m), D3DXVECTOR3(10, 0, -2));
    ExpectNear(Transform(D3DXVECTOR3(0, 3, 0), m), D3DXVECTOR3(10, 3, 0));
}

TEST(MatrixFunctions, ScalingAndSingleTurns)
{
    D3DXMATRIX m;
    MatrixScaling(m, 2, 3, 4);
    ExpectNear(Transform(D3DXVECTOR3(1, 1, 1), m), D3DXVECTOR3(2, 3, 4));
    // The same matrix is reused, so each builder must overwrite it: a leftover scale of 4 on z
    // would give (4, 0, 0).
    MatrixRotationY(m, HalfPi);
    ExpectNear(Transform(D3DXVECTOR3(0, 0, 1), m), D3DXVECTOR3(1, 0, 0));
    MatrixRotationZ(m, HalfPi);
    ExpectNear(Transform(D3DXVECTOR3(0, 1, 0), m), D3DXVECTOR3(-1, 0, 0));
}

} // namespace
