#pragma once
// The body and contact events the game uses: gravity, steering toward a
// target pose, and the collection of a pair's contacts.
#include "physics/u_pxBody.h"
#include "physics/u_pxMaterial.h"

// Pulls every body it serves along GravityDirection with Gravity x mass.
class TQVXBodyEvent : public TPXBodyEvent {
public:
    void OnLeaveWorld() override;
    void OnTransform(const D3DXMATRIX& matrix) override;
    void OnForceAndTorque() override;
    void OnDestroy() override;

    // Stored normalised; a zero vector stays zero.
    void SetGravityDirection(float x, float y, float z);
    void SetGravity(float gravity) { Gravity = gravity; }

    D3DXVECTOR3 GravityDirection{0.0f, -1.0f, 0.0f};
    float Gravity = 9.81f;
};

// Gravity plus a spring and a damper (per unit of mass) pulling LocalPoint of
// the body to the target position and the body's axes to the target's axes.
class TQVXFollowTarget : public TQVXBodyEvent {
public:
    explicit TQVXFollowTarget(const D3DXVECTOR3& localPoint) : LocalPoint(localPoint) {}
    void OnForceAndTorque() override;
    void SetTarget(const D3DXMATRIX& target) { Target = target; }

    D3DXMATRIX Target{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    D3DXVECTOR3 LocalPoint;
};

// Averages the contact points and velocities of each pass and notes when a
// pass with contacts involved the watched body.
class TQVXMaterialEvent : public TPXMaterialEvent {
public:
    int OnContactBegin() override;
    int OnContactProcess() override;
    void OnContactEnd() override;

    void WatchBody(const TPXBody* body);
    bool GetHit() const { return Hit; }

    D3DXVECTOR3 ContactVelocity;
    D3DXVECTOR3 ContactPosition;
    int ContactCount = 0;
    bool Hit = false;
    const NewtonBody* WatchedBody = nullptr;
    int Marker = 0;
};
