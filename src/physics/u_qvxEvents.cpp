#include "physics/u_qvxEvents.h"

#include <cmath>

namespace {

float MassOf(const TPXBody* body)
{
    float mass, ixx, iyy, izz;
    body->GetMassMatrix(mass, ixx, iyy, izz);
    return mass;
}

} // namespace

void TQVXBodyEvent::OnLeaveWorld()
{
    Body->MarkLeftWorld();
}

void TQVXBodyEvent::OnTransform(const TPXMatrix&) {}

void TQVXBodyEvent::OnForceAndTorque()
{
    SetForce(GravityDirection * (MassOf(Body) * Gravity));
}

void TQVXBodyEvent::OnDestroy() {}

void TQVXBodyEvent::SetGravityDirection(float x, float y, float z)
{
    GravityDirection = {x, y, z};
    float length = std::sqrt(x * x + y * y + z * z);
    if (length > 0.0f)
        GravityDirection = GravityDirection * (1.0f / length);
}

void TQVXFollowTarget::OnForceAndTorque()
{
    TQVXBodyEvent::OnForceAndTorque();
    float m = MassOf(Body);
    TPXVector v, w;
    TPXMatrix pose;
    Body->GetVelocity(v);
    Body->GetOmega(w);
    Body->GetMatrix(pose);

    TPXVector p = TransformCoord(LocalPoint, pose);
    AddForce((Target.Row(3) - p) * (100.0f * m) - v * (10.0f * m));
    for (int k = 0; k < 3; ++k) {
        TPXVector a = pose.Row(k);
        TPXVector t = Target.Row(k);
        AddTorque(Cross(a, (t - a) * (100.0f * m)) - w * (10.0f * m));
    }
}

int TQVXMaterialEvent::OnContactBegin()
{
    ContactVelocity = ContactPosition = TPXVector{};
    ContactCount = 0;
    return 1;
}

int TQVXMaterialEvent::OnContactProcess()
{
    float s = GetContactNormalSpeed();
    float s0 = GetContactTangentSpeed(0);
    float s1 = GetContactTangentSpeed(1);
    TPXVector p, n, d0, d1;
    GetContactPositionAndNormal(p, n);
    GetContactTangentDirections(d0, d1);
    ++ContactCount;
    ContactPosition = ContactPosition + p;
    ContactVelocity = ContactVelocity + n * s + d0 * s0 + d1 * s1;
    return 1;
}

void TQVXMaterialEvent::OnContactEnd()
{
    if (ContactCount <= 0)
        return;
    float share = 1.0f / static_cast<float>(ContactCount);
    ContactVelocity = ContactVelocity * share;
    ContactPosition = ContactPosition * share;
    bool watched = WatchedBody && ((Body0 && Body0->GetNewtonBody() == WatchedBody) ||
                                   (Body1 && Body1->GetNewtonBody() == WatchedBody));
    if (!Hit && watched)
        Hit = true;
    Marker = 255;
}

void TQVXMaterialEvent::WatchBody(const TPXBody* body)
{
    Hit = false;
    WatchedBody = body ? body->GetNewtonBody() : nullptr;
}
