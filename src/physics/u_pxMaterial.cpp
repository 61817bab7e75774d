/*
 * Sets how pairs of material groups behave and passes their contacts to a TPXMaterialEvent. The
 * event is registered as the pair's user data, and the three engine callbacks fetch it from there.
 * Begin stores the material and both bodies, process adds the current contact, and end clears the
 * contact again. The bodies are set at begin alone, so the later slots rely on begin having run.
 */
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
    // The engine keeps only the pointer, so the event has to live as long as it is registered.
    // Registering null does not restore default contacts: the begin callback then returns 0 and
    // rejects the pass.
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
    // The cast is unchecked: user data on a body must be a TPXBodyData, and only its absence is
    // noticed.
    auto* data0 = static_cast<TPXBodyData*>(NewtonBodyGetUserData(body0));
    if (!data0)
        throw std::runtime_error("Body Data Missing");
    Body0 = data0->Body;
    auto* data1 = static_cast<TPXBodyData*>(NewtonBodyGetUserData(body1));
    if (!data1)
        throw std::runtime_error("Body Data Missing");
    Body1 = data1->Body;
}

void TPXMaterialEvent::GetContactPositionAndNormal(D3DXVECTOR3& position, D3DXVECTOR3& normal) const
{
    // Cleared first, so callers get zero vectors when there is no current contact.
    position = normal = D3DXVECTOR3{};
    if (Contact)
        NewtonMaterialGetContactPositionAndNormal(Material, &position.x, &normal.x);
}

void TPXMaterialEvent::GetContactTangentDirections(D3DXVECTOR3& dir0, D3DXVECTOR3& dir1) const
{
    dir0 = dir1 = D3DXVECTOR3{};
    if (Contact)
        NewtonMaterialGetContactTangentDirections(Material, &dir0.x, &dir1.x);
}

float TPXMaterialEvent::GetContactNormalSpeed() const
{
    return Contact ? NewtonMaterialGetContactNormalSpeed(Material, Contact) : 0.0f;
}

float TPXMaterialEvent::GetContactTangentSpeed(int index) const
{
    // Index 0 or 1 chooses the tangent direction, matching dir0 and dir1 of
    // GetContactTangentDirections.
    return Contact ? NewtonMaterialGetContactTangentSpeed(Material, Contact, index) : 0.0f;
}

namespace {

TPXMaterialEvent* EventOf(const NewtonMaterial* material)
{
    // Matches the TPXMaterialEvent pointer that SetCollisionEvent stores; a pointer of another
    // type put there would be misread.
    return static_cast<TPXMaterialEvent*>(NewtonMaterialGetMaterialPairUserData(material));
}

} // namespace

int ContactBeginCallback(const NewtonMaterial* material, const NewtonBody* body0, const NewtonBody* body1)
{
    TPXMaterialEvent* event = EventOf(material);
    if (!event)
        return 0;
    // With a null contact the contact getters give zeros during OnContactBegin.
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
    // Drops the last contact point, so OnContactEnd has to work from what the process slot
    // gathered.
    event->SetContext(material, nullptr);
    event->OnContactEnd();
}
