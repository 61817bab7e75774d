/*
 * Provides the forces and contact records for the game's bodies. On each force callback a body
 * gets its gravity, and a follower adds spring and damper terms to it. Contacts are summed point
 * by point between begin and end, then averaged.
 */
#include "physics/u_qvxEvents.h"

namespace {

float MassOf(const TPXBody* body)
{
    float mass, ixx, iyy, izz;
    body->GetMassMatrix(mass, ixx, iyy, izz);
    return mass;
}

// Row r (0..3) of the matrix: an axis, or the translation.
D3DXVECTOR3 RowOf(const D3DXMATRIX& m, int r)
{
    return {m(r, 0), m(r, 1), m(r, 2)};
}

} // namespace

void TQVXBodyEvent::OnLeaveWorld()
{
    Body->MarkLeftWorld();
}

void TQVXBodyEvent::OnTransform(const D3DXMATRIX&) {}

void TQVXBodyEvent::OnForceAndTorque()
{
    // Replaces the step's force, so anything added has to come afterwards. Scaling by mass gives
    // all moving bodies the same acceleration.
    SetForce(GravityDirection * (MassOf(Body) * Gravity));
}

void TQVXBodyEvent::OnDestroy() {}

void TQVXBodyEvent::SetGravityDirection(float x, float y, float z)
{
    GravityDirection = {x, y, z};
    D3DXVec3Normalize(&GravityDirection, &GravityDirection);
}

void TQVXFollowTarget::OnForceAndTorque()
{
    // Has to run first: its SetForce would wipe out the spring force added below.
    TQVXBodyEvent::OnForceAndTorque();
    float m = MassOf(Body);
    D3DXVECTOR3 v, w;
    D3DXMATRIX pose;
    Body->GetVelocity(v);
    Body->GetOmega(w);
    Body->GetMatrix(pose);

    D3DXVECTOR4 p;
    D3DXVec3Transform(&p, &LocalPoint, &pose);
    // With mass 2, at rest and 0.1 from the target, the spring gives 0.1 x 200 = 20. Gravity still
    // acts, so at 9.81 a free body settles about 0.098 off target along the gravity direction.
    AddForce((RowOf(Target, 3) - D3DXVECTOR3(p.x, p.y, p.z)) * (100.0f * m) - v * (10.0f * m));
    for (int k = 0; k < 3; ++k) {
        const D3DXVECTOR3 a = RowOf(pose, k);
        const D3DXVECTOR3 pull = (RowOf(Target, k) - a) * (100.0f * m);
        D3DXVECTOR3 torque;
        // The cross product turns the body's axis toward the target's and vanishes once they
        // coincide.
        D3DXVec3Cross(&torque, &a, &pull);
        // The damper is applied on each of the three passes, so spin is braked by 30 times the
        // mass in total.
        AddTorque(torque - w * (10.0f * m));
    }
}

int TQVXMaterialEvent::OnContactBegin()
{
    // Only the sums restart with a pass; Hit stays set until WatchBody is called.
    ContactVelocity = ContactPosition = D3DXVECTOR3{};
    ContactCount = 0;
    return 1;
}

int TQVXMaterialEvent::OnContactProcess()
{
    float s = GetContactNormalSpeed();
    float s0 = GetContactTangentSpeed(0);
    float s1 = GetContactTangentSpeed(1);
    D3DXVECTOR3 p, n, d0, d1;
    GetContactPositionAndNormal(p, n);
    GetContactTangentDirections(d0, d1);
    ++ContactCount;
    ContactPosition = ContactPosition + p;
    // Rebuilds the velocity vector from its speeds along the normal and both tangents.
    ContactVelocity = ContactVelocity + n * s + d0 * s0 + d1 * s1;
    return 1;
}

void TQVXMaterialEvent::OnContactEnd()
{
    // A pass without points would divide by zero; it leaves Hit and Marker as they were.
    if (ContactCount <= 0)
        return;
    float share = 1.0f / static_cast<float>(ContactCount);
    ContactVelocity = ContactVelocity * share;
    ContactPosition = ContactPosition * share;
    bool watched =
        WatchedBody
        && ((Body0 && Body0->GetNewtonBody() == WatchedBody) || (Body1 && Body1->GetNewtonBody() == WatchedBody));
    if (!Hit && watched)
        Hit = true;
    Marker = 255;
}

void TQVXMaterialEvent::WatchBody(const TPXBody* body)
{
    // A new watch starts without the old result; passing null ends watching.
    Hit = false;
    WatchedBody = body ? body->GetNewtonBody() : nullptr;
}
