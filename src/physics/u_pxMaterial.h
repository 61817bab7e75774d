#pragma once
// Material groups of a world and the receivers of a pair's contacts.
#include "physics/u_pxMath.h"
#include "platform/newton/newton.h"

class TPXBody;
class TPXMaterialEvent;

// One group of one world; sets the defaults of the pairs it forms.
class TPXMaterial {
public:
    TPXMaterial(NewtonWorld* world, int groupId) : GroupID(groupId), World(world) {}

    int GetGroupID() const { return GroupID; }
    void SetCollidable(int otherGroupId, bool collidable);
    void SetFriction(int otherGroupId, float staticFriction, float kineticFriction);
    void SetElasticity(int otherGroupId, float elasticity);
    void SetSoftness(int otherGroupId, float softness);
    // The event receives the pair's contact passes; it is not owned.
    void SetCollisionEvent(int otherGroupId, TPXMaterialEvent* event);

    int GroupID = 0;
    NewtonWorld* World = nullptr;
};

// Receives the contact passes of a pair: begin, process per contact point,
// end. The context (Material, Contact, Body0, Body1) is set before each slot.
class TPXMaterialEvent {
public:
    virtual ~TPXMaterialEvent() = default;
    // 0 rejects the pass.
    virtual int OnContactBegin() = 0;
    // 0 rejects the contact point.
    virtual int OnContactProcess() = 0;
    virtual void OnContactEnd() = 0;

    void SetContext(const NewtonMaterial* material, const NewtonContact* contact);
    // Throws "Body Data Missing" for a body not made by TPXBody.
    void SetBodies(const NewtonBody* body0, const NewtonBody* body1);
    // The current contact; zero vectors outside the process slot.
    void GetContactPositionAndNormal(D3DXVECTOR3& position, D3DXVECTOR3& normal) const;
    void GetContactTangentDirections(D3DXVECTOR3& dir0, D3DXVECTOR3& dir1) const;
    // 0 outside the process slot.
    float GetContactNormalSpeed() const;
    float GetContactTangentSpeed(int index) const;

    const NewtonMaterial* Material = nullptr;
    const NewtonContact* Contact = nullptr;
    TPXBody* Body0 = nullptr;
    TPXBody* Body1 = nullptr;
};

// The engine's contact procedures; each finds the event as the pair's user data.
int ContactBeginCallback(const NewtonMaterial* material, const NewtonBody* body0, const NewtonBody* body1);
int ContactProcessCallback(const NewtonMaterial* material, const NewtonContact* contact);
void ContactEndCallback(const NewtonMaterial* material);
