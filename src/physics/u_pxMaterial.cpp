#include "physics/u_pxMaterial.h"

#include "physics/u_pxBody.h"

#include <stdexcept>

void TPXMaterial::SetCollidable(int otherGroupId, bool collidable)
{
    NewtonMaterialSetDefaultCollidable(World, GroupID, otherGroupId, collidable ? 1 : 0);
}

void TPXMaterial::SetFriction(int otherGroupId, float staticFriction, float kineticFriction)
{
    NewtonMaterialSetDefaultFriction(World, GroupID, otherGroupId, staticFriction, kineticFriction);
}

void TPXMaterial::SetElasticity(int otherGroupId, float elasticity)
{
    NewtonMaterialSetDefaultElasticity(World, GroupID, otherGroupId, elasticity);
}

void TPXMaterial::SetSoftness(int otherGroupId, float softness)
{
    NewtonMaterialSetDefaultSoftness(World, GroupID, otherGroupId, softness);
}

void TPXMaterial::SetCollisionEvent(int otherGroupId, TPXMaterialEvent* event)
{
    NewtonMaterialSetCollisionCallback(World, GroupID, otherGroupId, event, ContactBeginCallback,
                                       ContactProcessCallback, ContactEndCallback);
}

void TPXMaterialEvent::SetContext(const NewtonMaterial* material, const NewtonContact* contact)
{
    Material = material;
    Contact = contact;
}

void TPXMaterialEvent::SetBodies(const NewtonBody* body0, const NewtonBody* body1)
{
    auto* data0 = static_cast<TPXBodyData*>(NewtonBodyGetUserData(body0));
    if (!data0)
        throw std::runtime_error("Body Data Missing");
    Body0 = data0->Body;
    auto* data1 = static_cast<TPXBodyData*>(NewtonBodyGetUserData(body1));
    if (!data1)
        throw std::runtime_error("Body Data Missing");
    Body1 = data1->Body;
}

void TPXMaterialEvent::GetContactPositionAndNormal(TPXVector& position, TPXVector& normal) const
{
    position = normal = TPXVector{};
    if (!Contact)
        return;
    float p[3], n[3];
    NewtonMaterialGetContactPositionAndNormal(Material, p, n);
    position = {p[0], p[1], p[2]};
    normal = {n[0], n[1], n[2]};
}

void TPXMaterialEvent::GetContactTangentDirections(TPXVector& dir0, TPXVector& dir1) const
{
    dir0 = dir1 = TPXVector{};
    if (!Contact)
        return;
    float d0[3], d1[3];
    NewtonMaterialGetContactTangentDirections(Material, d0, d1);
    dir0 = {d0[0], d0[1], d0[2]};
    dir1 = {d1[0], d1[1], d1[2]};
}

float TPXMaterialEvent::GetContactNormalSpeed() const
{
    return Contact ? NewtonMaterialGetContactNormalSpeed(Material, Contact) : 0.0f;
}

float TPXMaterialEvent::GetContactTangentSpeed(int index) const
{
    return Contact ? NewtonMaterialGetContactTangentSpeed(Material, Contact, index) : 0.0f;
}

namespace {

TPXMaterialEvent* EventOf(const NewtonMaterial* material)
{
    return static_cast<TPXMaterialEvent*>(NewtonMaterialGetMaterialPairUserData(material));
}

} // namespace

int ContactBeginCallback(const NewtonMaterial* material, const NewtonBody* body0, const NewtonBody* body1)
{
    TPXMaterialEvent* event = EventOf(material);
    if (!event)
        return 0;
    event->SetContext(material, nullptr);
    event->SetBodies(body0, body1);
    return event->OnContactBegin();
}

int ContactProcessCallback(const NewtonMaterial* material, const NewtonContact* contact)
{
    TPXMaterialEvent* event = EventOf(material);
    if (!event)
        return 0;
    event->SetContext(material, contact);
    return event->OnContactProcess();
}

void ContactEndCallback(const NewtonMaterial* material)
{
    TPXMaterialEvent* event = EventOf(material);
    if (!event)
        return;
    event->SetContext(material, nullptr);
    event->OnContactEnd();
}
