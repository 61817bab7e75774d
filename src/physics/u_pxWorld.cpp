/*
 * Wraps one engine world: the constructor creates it and installs the leave-world procedure, and
 * Update advances it in one or several engine steps.
 */
#include "physics/u_pxWorld.h"

#include "physics/u_pxBody.h"
#include "physics/u_pxMaterial.h"
#include "platform/rtl/rtl_convert.h"

TPXWorld::TPXWorld()
{
    Handle = NewtonCreate(nullptr, nullptr);
    SetLeaveWorldEvent(BodyLeaveWorldCallback);
}

TPXWorld::~TPXWorld()
{
    NewtonDestroy(Handle);
}

void TPXWorld::Update(float timeStep)
{
    if (!SubStepping || static_cast<double>(timeStep) <= 1.0 / 61.0) {
        NewtonUpdate(Handle, timeStep);
        return;
    }
    // Above 1/61 s the product exceeds 1, so steps is at least 1 and the division below is
    // defined. For 0.05 s, 3.05 rounds to 3 steps of about 0.0167 s.
    int steps = rtl::Round(static_cast<double>(timeStep) * 61.0);
    float subStep = timeStep / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i)
        NewtonUpdate(Handle, subStep);
}

void TPXWorld::SetWorldSize(const D3DXVECTOR3& minPoint, const D3DXVECTOR3& maxPoint)
{
    NewtonSetWorldSize(Handle, &minPoint.x, &maxPoint.x);
}

void TPXWorld::SetLeaveWorldEvent(NewtonBodyLeaveWorld proc)
{
    NewtonSetBodyLeaveWorldEvent(Handle, proc);
}

int TPXWorld::CreateGroupID()
{
    return NewtonMaterialCreateGroupID(Handle);
}

std::unique_ptr<TPXMaterial> TPXWorld::CreateMaterial()
{
    return std::make_unique<TPXMaterial>(Handle, CreateGroupID());
}
