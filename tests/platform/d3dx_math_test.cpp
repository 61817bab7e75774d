// The D3DX maths against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3d/qv_d3dx8.h"

namespace {

constexpr float Eps = 1e-5f;

void ExpectMatrix(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float eps = Eps)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], eps) << "element " << r << c;
    }
}

void ExpectVector(const D3DXVECTOR3& actual, float x, float y, float z, float eps = Eps)
{
    EXPECT_NEAR(actual.x, x, eps);
    EXPECT_NEAR(actual.y, y, eps);
    EXPECT_NEAR(actual.z, z, eps);
}

D3DXVECTOR3 Apply(const D3DXMATRIX& m, D3DXVECTOR3 v)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

TEST(D3DXMath, ElementaryMatricesMovePointsAsRowVectors)
{
    const float h = D3DX_PI / 2;
    D3DXMATRIX m;
    struct Case {
        const char* name;
        D3DXMATRIX matrix;
        D3DXVECTOR3 in, out;
    } cases[] = {
        {"translation", *D3DXMatrixTranslation(&m, 1, 2, 3), {1, 1, 1}, {2, 3, 4}},
        {"scaling", *D3DXMatrixScaling(&m, 2, 3, 4), {1, 1, 1}, {2, 3, 4}},
        // Left-handed: a quarter turn about x takes +y to +z, about y +z to +x, about z +x to +y.
        {"rotation x", *D3DXMatrixRotationX(&m, h), {0, 1, 0}, {0, 0, 1}},
        {"rotation y", *D3DXMatrixRotationY(&m, h), {0, 0, 1}, {1, 0, 0}},
        {"rotation z", *D3DXMatrixRotationZ(&m, h), {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectVector(Apply(c.matrix, c.in), c.out.x, c.out.y, c.out.z);
    }
}

TEST(D3DXMath, MultiplyAppliesTheLeftMatrixFirstAndAllowsAliasing)
{
    D3DXMATRIX s, t, st;
    D3DXMatrixScaling(&s, 2, 2, 2);
    D3DXMatrixTranslation(&t, 10, 0, 0);
    D3DXMatrixMultiply(&st, &s, &t);
    ExpectVector(Apply(st, {1, 1, 1}), 12, 2, 2);
    D3DXMatrixMultiply(&s, &s, &t); // output is the first input
    ExpectMatrix(s, st);
    D3DXMatrixScaling(&s, 2, 2, 2);
    D3DXMatrixMultiply(&t, &s, &t); // output is the second input
    ExpectMatrix(t, st);
}

TEST(D3DXMath, InverseUndoesAndRefusesSingularMatrices)
{
    D3DXMATRIX a, b, m, inv, id, product;
    D3DXMatrixRotationY(&a, 0.7f);
    D3DXMatrixTranslation(&b, 3, -4, 5);
    D3DXMatrixMultiply(&m, &a, &b);
    float det = 0;
    ASSERT_EQ(D3DXMatrixInverse(&inv, &det, &m), &inv);
    EXPECT_NEAR(det, 1.0f, Eps);
    D3DXMatrixMultiply(&product, &m, &inv);
    ExpectMatrix(product, *D3DXMatrixIdentity(&id));

    D3DXMATRIX singular;
    D3DXMatrixScaling(&singular, 1, 0, 1);
    D3DXMATRIX untouched(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const D3DXMATRIX before = untouched;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, nullptr, &singular), nullptr);
    ExpectMatrix(untouched, before, 0);
}

TEST(D3DXMath, LookAtAndPerspectiveMatchTheLeftHandedFormulas)
{
    D3DXMATRIX view;
    const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    ExpectMatrix(view, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1));

    // Looking along +x from the origin: the world +x becomes eye +z, world -z eye +x.
    const D3DXVECTOR3 origin(0, 0, 0), east(5, 0, 0);
    D3DXMatrixLookAtLH(&view, &origin, &east, &up);
    ExpectVector(Apply(view, {3, 0, 0}), 0, 0, 3);
    ExpectVector(Apply(view, {0, 0, -2}), 2, 0, 0);

    D3DXMATRIX proj;
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 2.0f, 1.0f, 101.0f);
    // cot(45 deg) = 1; q = 101 / 100.
    ExpectMatrix(proj, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0));
    ExpectVector(Apply(proj, {0, 0, 1}), 0, 0, 0);   // near plane: depth 0
    ExpectVector(Apply(proj, {0, 0, 101}), 0, 0, 1); // far plane: depth 1
    ExpectVector(Apply(proj, {2, 1, 1}), 1, 1, 0);   // corner of the near plane
}

TEST(D3DXMath, QuaternionsRotateLikeTheirMatrices)
{
    D3DXQUATERNION qx, qy, both;
    const D3DXVECTOR3 xAxis(2, 0, 0), yAxis(0, 3, 0); // axes are normalised
    D3DXQuaternionRotationAxis(&qx, &xAxis, D3DX_PI / 2);
    D3DXQuaternionRotationAxis(&qy, &yAxis, D3DX_PI / 2);
    EXPECT_NEAR(qx.x, std::sqrt(0.5f), Eps);
    EXPECT_NEAR(qx.w, std::sqrt(0.5f), Eps);

    D3DXMATRIX rx, ry, rxy, fromQuat;
    D3DXMatrixRotationQuaternion(&fromQuat, &qx);
    ExpectMatrix(fromQuat, *D3DXMatrixRotationX(&rx, D3DX_PI / 2));

    // Multiply(a, b) is the rotation a followed by b.
    D3DXQuaternionMultiply(&both, &qx, &qy);
    D3DXMatrixRotationQuaternion(&fromQuat, &both);
    D3DXMatrixRotationY(&ry, D3DX_PI / 2);
    ExpectMatrix(fromQuat, *D3DXMatrixMultiply(&rxy, &rx, &ry));
}

TEST(D3DXMath, SlerpKeepsEndpointsAndTakesTheShortArc)
{
    D3DXQUATERNION a, b, out;
    const D3DXVECTOR3 z(0, 0, 1);
    D3DXQuaternionRotationAxis(&a, &z, 0.0f);
    D3DXQuaternionRotationAxis(&b, &z, D3DX_PI / 2);
    D3DXQuaternionSlerp(&out, &a, &b, 0.0f);
    EXPECT_NEAR(out.w, 1.0f, Eps);
    D3DXQuaternionSlerp(&out, &a, &b, 1.0f);
    EXPECT_NEAR(out.z, b.z, Eps);
    EXPECT_NEAR(out.w, b.w, Eps);
    D3DXQuaternionSlerp(&out, &a, &b, 0.5f);
    EXPECT_NEAR(out.z, std::sin(D3DX_PI / 8), Eps);
    EXPECT_NEAR(out.w, std::cos(D3DX_PI / 8), Eps);

    // -b is the same rotation: the halfway point is the same turn of 45 degrees.
    const D3DXQUATERNION negB{-b.x, -b.y, -b.z, -b.w};
    D3DXQuaternionSlerp(&out, &a, &negB, 0.5f);
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &out);
    ExpectVector(Apply(m, {1, 0, 0}), std::sqrt(0.5f), std::sqrt(0.5f), 0);

    // Nearly equal rotations interpolate linearly without dividing by ~0.
    D3DXQuaternionSlerp(&out, &a, &a, 0.3f);
    EXPECT_NEAR(out.w, 1.0f, Eps);
}

TEST(D3DXMath, VectorHelpers)
{
    D3DXVECTOR3 v(3, 0, 4), n;
    D3DXVec3Normalize(&n, &v);
    ExpectVector(n, 0.6f, 0, 0.8f);
    const D3DXVECTOR3 zero(0, 0, 0);
    D3DXVec3Normalize(&n, &zero);
    ExpectVector(n, 0, 0, 0);

    D3DXMATRIX m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0); // w := z
    const D3DXVECTOR3 p(2, 4, 2);
    D3DXVECTOR4 w;
    D3DXVec3Transform(&w, &p, &m);
    EXPECT_FLOAT_EQ(w.w, 2.0f);
    ExpectVector(Apply(m, p), 1, 2, 1); // divided by w
}

TEST(D3DXMath, Transformation2DScalesThenTurnsAboutTheCentreThenMoves)
{
    D3DXMATRIX m;
    const D3DXVECTOR2 scale(2, 2), centre(2, 0), move(10, 20);
    D3DXMatrixTransformation2D(&m, &scale, &centre, D3DX_PI / 2, &move);
    // (1, 0) scaled is (2, 0), the centre itself: only moved.
    ExpectVector(Apply(m, {1, 0, 0}), 12, 20, 0);
    // (2, 0) scaled is (4, 0): 2 right of the centre, turned to 2 below it (y down is +y).
    ExpectVector(Apply(m, {2, 0, 0}), 12, 22, 0);
}

} // namespace
