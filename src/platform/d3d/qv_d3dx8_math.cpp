// The D3DX maths: single precision, row vectors, left-handed.
#include <cmath>

#include "platform/d3d/qv_d3dx8.h"

// Builds and combines matrices, quaternions and vectors for row vectors, so in a product the left
// matrix acts first and translation sits in the fourth row. The functions keep no state; they
// write their result through Out and also return it, so calls can be nested. A result is computed
// in full before Out is written, so an input may also be the output. Larger operations rest on
// smaller ones: the view matrix on cross, dot and normalise, the 2D placement on the scaling,
// translation and rotation matrices. Angles are in radians.
D3DXMATRIX::D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    : D3DMATRIX{}
{
    _11 = m11, _12 = m12, _13 = m13, _14 = m14;
    _21 = m21, _22 = m22, _23 = m23, _24 = m24;
    _31 = m31, _32 = m32, _33 = m33, _34 = m34;
    _41 = m41, _42 = m42, _43 = m43, _44 = m44;
}

// The left factor applies first: v * (A * B) equals (v * A) * B.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& b) const
{
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, this, &b);
    return out;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* Out)
{
    *Out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return Out;
}

// The camera axes form the columns, and the last row moves the eye to the origin. With the eye at
// (0, 0, -5) looking at the origin and up (0, 1, 0), the axes are the world axes and the last row
// is (0, 0, 5), so the origin lands 5 units ahead.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* Out, const D3DXVECTOR3* Eye, const D3DXVECTOR3* At, const D3DXVECTOR3* Up)
{
    D3DXVECTOR3 zaxis = *At - *Eye;
    D3DXVec3Normalize(&zaxis, &zaxis);
    D3DXVECTOR3 xaxis;
    // Up need not be perpendicular to the view direction, but it must not be parallel to it: the
    // cross product would then be zero and leave no x axis.
    D3DXVec3Cross(&xaxis, Up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVECTOR3 yaxis;
    // Needs no normalising, as z and x are already unit length and perpendicular.
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *Out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, //
                      xaxis.y, yaxis.y, zaxis.y, 0, //
                      xaxis.z, yaxis.z, zaxis.z, 0, //
                      -D3DXVec3Dot(&xaxis, Eye), -D3DXVec3Dot(&yaxis, Eye), -D3DXVec3Dot(&zaxis, Eye), 1);
    return Out;
}

// Copies view z into w, so the later division by w maps ZNear to depth 0 and ZFar to 1. With 1 and
// 101, q is 1.01: z 1 gives 1.01 - 1.01 = 0, and z 101 gives 101 / 101 = 1. The two distances must
// differ and Aspect must not be 0.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* Out, float FovY, float Aspect, float ZNear, float ZFar)
{
    // FovY is the full vertical angle, hence the half: 90 degrees gives a yScale of 1, and an
    // Aspect of 2 then gives an xScale of 0.5.
    const float yScale = 1.0f / std::tan(FovY / 2.0f);
    const float xScale = yScale / Aspect;
    const float q = ZFar / (ZFar - ZNear);
    *Out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -ZNear * q, 0);
    return Out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* Out, const D3DXMATRIX* M1, const D3DXMATRIX* M2)
{
    // The local result lets Out be M1 or M2, whose elements are still being read in the loop.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = M1->m[i][0] * M2->m[0][j] + M1->m[i][1] * M2->m[1][j] + M1->m[i][2] * M2->m[2][j]
                        + M1->m[i][3] * M2->m[3][j];
        }
    }
    *Out = r;
    return Out;
}

// The inverse by cofactors, in single precision.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* Out, float* Determinant, const D3DXMATRIX* M)
{
    // Reads the matrix as 16 floats in row order, so a[6] is _23 and a[12] is _41.
    const float* a = &M->m[0][0];
    // Holds the cofactors already transposed, so dividing by the determinant is all that remains.
    // The signs and indices of the terms below belong together; a change to one breaks the inverse
    // without any error.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14]
             + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14]
             - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13]
             + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13]
              - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14]
             - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14]
             + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13]
             - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13]
              + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7]
             - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14]
             - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13]
              + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13]
              - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7]
             + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7]
             - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7]
              + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6]
              - a[8] * a[2] * a[5];
    // Expands along the first row of M, whose cofactors lie in the first column of inv. For a
    // scaling by 2, 4 and 5, inv[0] is 20 and the determinant is 2 * 20 = 40, so the first element
    // of the inverse is 0.5.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Written before the singular test, so the caller gets the value even when no inverse is
    // returned.
    if (Determinant)
        *Determinant = det;
    // A zero, infinite or NaN determinant returns null and leaves Out as it was. The zero test is
    // exact, so a nearly singular matrix still gets an inverse.
    if (det == 0.0f || !std::isfinite(det))
        return nullptr;
    const float f = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        (&Out->m[0][0])[i] = inv[i] * f;
    return Out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* Out, float X, float Y, float Z)
{
    *Out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, X, Y, Z, 1);
    return Out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* Out, float SX, float SY, float SZ)
{
    *Out = D3DXMATRIX(SX, 0, 0, 0, 0, SY, 0, 0, 0, 0, SZ, 0, 0, 0, 0, 1);
    return Out;
}

// A quarter turn takes +y to +z.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* Out, float Angle)
{
    const float c = std::cos(Angle), s = std::sin(Angle);
    *Out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return Out;
}

// A quarter turn takes +z to +x, which is why the minus sign sits in the first row here.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* Out, float Angle)
{
    const float c = std::cos(Angle), s = std::sin(Angle);
    *Out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return Out;
}

// A quarter turn takes +x to +y, which looks clockwise on a screen whose y points down.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* Out, float Angle)
{
    const float c = std::cos(Angle), s = std::sin(Angle);
    *Out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return Out;
}

// Q must have unit length, or the matrix scales as well as turns. With z and w both 0.7071 the
// first row becomes (0, 1, 0, 0), the same as a quarter turn from D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* Out, const D3DXQUATERNION* Q)
{
    const float x = Q->x, y = Q->y, z = Q->z, w = Q->w;
    *Out = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0, //
                      2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0, //
                      2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0, //
                      0, 0, 0, 1);
    return Out;
}

// A null pointer means scale 1, centre 0 or no movement.
D3DXMATRIX* D3DXMatrixTransformation2D(D3DXMATRIX* Out, const D3DXVECTOR2* Scaling, const D3DXVECTOR2* RotationCenter,
                                       float Rotation, const D3DXVECTOR2* Translation)
{
    const D3DXVECTOR2 scale = Scaling ? *Scaling : D3DXVECTOR2(1, 1);
    const D3DXVECTOR2 centre = RotationCenter ? *RotationCenter : D3DXVECTOR2(0, 0);
    const D3DXVECTOR2 move = Translation ? *Translation : D3DXVECTOR2(0, 0);
    D3DXMATRIX s, toCentre, turn, back, t;
    D3DXMatrixScaling(&s, scale.x, scale.y, 1);
    // Scaling comes first, so the centre is measured in scaled units. With scale 2 and centre (10,
    // 10), the point (5, 5) lands on the centre and stays put under any rotation.
    D3DXMatrixTranslation(&toCentre, -centre.x, -centre.y, 0);
    D3DXMatrixRotationZ(&turn, Rotation);
    // Undoing the centre shift and applying the translation are both plain offsets, so one matrix
    // does both.
    D3DXMatrixTranslation(&back, centre.x + move.x, centre.y + move.y, 0);
    *Out = s * toCentre * turn * back;
    return Out;
}

// Axis may have any length except zero. The half angle is used because a quaternion acts twice on
// a vector: a turn of 180 degrees gives a sine of 1 and a w of 0.
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* Out, const D3DXVECTOR3* Axis, float Angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, Axis);
    const float s = std::sin(Angle / 2.0f);
    *Out = D3DXQUATERNION{n.x * s, n.y * s, n.z * s, std::cos(Angle / 2.0f)};
    return Out;
}

// The result turns by Q1 first and then by Q2, the same order as M1 * M2 for matrices.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* Out, const D3DXQUATERNION* Q1, const D3DXQUATERNION* Q2)
{
    const D3DXQUATERNION a = *Q2, b = *Q1;                               // the product Q2 Q1
    *Out = D3DXQUATERNION{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, //
                          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, //
                          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, //
                          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    return Out;
}

// Blends two unit quaternions at an even turning rate; T 0 gives Q1, and T 1 gives the rotation of
// Q2.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* Out, const D3DXQUATERNION* Q1, const D3DXQUATERNION* Q2, float T)
{
    float dot = Q1->x * Q2->x + Q1->y * Q2->y + Q1->z * Q2->z + Q1->w * Q2->w;
    float sign = 1.0f;
    // q and -q are the same rotation, so a negative dot product flips Q2 to take the shorter way
    // round.
    if (dot < 0.0f) {
        dot = -dot;
        sign = -1.0f;
    }
    float w1 = 1.0f - T, w2 = T;
    // For nearly equal inputs the sine nears 0, so the plain linear weights stay. This also keeps
    // a dot product rounded just above 1 away from acos. At 60 degrees and T 0.5 both weights are
    // 0.5 / 0.866 = 0.577.
    if (1.0f - dot > 0.001f) {
        const float theta = std::acos(dot);
        const float s = std::sin(theta);
        w1 = std::sin((1.0f - T) * theta) / s;
        w2 = std::sin(T * theta) / s;
    }
    w2 *= sign;
    *Out = D3DXQUATERNION{w1 * Q1->x + w2 * Q2->x, w1 * Q1->y + w2 * Q2->y, w1 * Q1->z + w2 * Q2->z,
                          w1 * Q1->w + w2 * Q2->w};
    return Out;
}

float D3DXVec3Length(const D3DXVECTOR3* V)
{
    return std::sqrt(V->x * V->x + V->y * V->y + V->z * V->z);
}

float D3DXVec3Dot(const D3DXVECTOR3* V1, const D3DXVECTOR3* V2)
{
    return V1->x * V2->x + V1->y * V2->y + V1->z * V2->z;
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* Out, const D3DXVECTOR3* V1, const D3DXVECTOR3* V2)
{
    *Out = D3DXVECTOR3(V1->y * V2->z - V1->z * V2->y, V1->z * V2->x - V1->x * V2->z, V1->x * V2->y - V1->y * V2->x);
    return Out;
}

// A zero vector gives zero instead of a division by zero.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* Out, const D3DXVECTOR3* V)
{
    const float len = D3DXVec3Length(V);
    *Out = len == 0.0f ? D3DXVECTOR3(0, 0, 0) : D3DXVECTOR3(V->x / len, V->y / len, V->z / len);
    return Out;
}

// Takes V as a point with w 1, so the fourth row is added in full.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* Out, const D3DXVECTOR3* V, const D3DXMATRIX* M)
{
    const D3DXVECTOR3 v = *V;
    *Out = D3DXVECTOR4{
        v.x * M->_11 + v.y * M->_21 + v.z * M->_31 + M->_41, v.x * M->_12 + v.y * M->_22 + v.z * M->_32 + M->_42,
        v.x * M->_13 + v.y * M->_23 + v.z * M->_33 + M->_43, v.x * M->_14 + v.y * M->_24 + v.z * M->_34 + M->_44};
    return Out;
}

// Divides by the resulting w, which matters for projections; for scaling, rotation and translation
// w is 1. M must not take the point to w 0.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* Out, const D3DXVECTOR3* V, const D3DXMATRIX* M)
{
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, V, M);
    *Out = D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w);
    return Out;
}
