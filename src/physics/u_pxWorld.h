#pragma once
// The physics world: owns one engine world and steps it in fixed sub-steps.
#include "physics/u_pxMath.h"
#include "platform/newton/newton.h"

#include <memory>

class TPXMaterial;

class TPXWorld {
public:
    // A new world whose leave-world procedure reaches the bodies' events.
    TPXWorld();
    // Bodies go before their world.
    ~TPXWorld();
    TPXWorld(const TPXWorld&) = delete;
    TPXWorld& operator=(const TPXWorld&) = delete;

    // Advances by TimeStep seconds: one engine step, or with SubStepping and a
    // step above 1/61 s, Round(TimeStep x 61) equal steps.
    void Update(float timeStep);
    void SetWorldSize(const D3DXVECTOR3& minPoint, const D3DXVECTOR3& maxPoint);
    void SetLeaveWorldEvent(NewtonBodyLeaveWorld proc);
    int CreateGroupID();
    // A new material group of this world, owned by the caller.
    std::unique_ptr<TPXMaterial> CreateMaterial();
    NewtonWorld* GetNewtonWorld() const { return Handle; }

    NewtonWorld* Handle = nullptr;
    bool SubStepping = true;
};
