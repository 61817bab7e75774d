// Material groups and contact passes of the rigid-body engine layer. Bullet
// finds the contacts of each touching pair; a near callback of our own wraps
// that in a pass (begin, process per point, end), puts the pair's friction,
// elasticity and softness on every point and drops what the procedures reject.
#include "platform/newton/newton_internal.h"

#include <algorithm>

namespace {

// Every manifold of the pair. The pair's algorithm does not list them all: a
// compound against a compound (a stone of several parts on the base, whose
// one part is placed off its centre) keeps its manifolds in child pairs it
// does not report, so they are found among the dispatcher's own.
void PairManifolds(const btBroadphasePair& pair, btCollisionDispatcher& dispatcher, btManifoldArray& manifolds)
{
    const auto* object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // A manifold may name the two bodies in either order, so both orders count as a match. The
    // scan covers the dispatcher's whole list, manifolds of other pairs included.
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        if ((a == object0 && b == object1) || (a == object1 && b == object0))
            manifolds.push_back(manifold);
    }
}

// Empties the pair's manifolds but keeps its algorithm. Manifolds live on from step to step, so
// without this a rejected pair would still push with the points of an earlier step. A pair without
// an algorithm has nothing to empty.
void ClearContacts(btBroadphasePair& pair, btCollisionDispatcher& dispatcher)
{
    if (!pair.m_algorithm)
        return;
    btManifoldArray manifolds;
    PairManifolds(pair, dispatcher, manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        manifolds[i]->clearManifold();
}

// Velocity of the body's material at a world point: linear velocity plus spin crossed with the arm
// from the centre of mass. A spin of (0,0,2) and an arm of (1,0,0) add (0,2,0).
btVector3 PointVelocity(const NewtonBody* body, const btVector3& point)
{
    const btRigidBody& rigid = *body->rigid;
    return rigid.getLinearVelocity() + rigid.getAngularVelocity().cross(point - rigid.getCenterOfMassPosition());
}

// Midway between the two surface points, which differ when the bodies overlap or are slightly
// apart.
btVector3 ContactPoint(const btManifoldPoint& point)
{
    return (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
}

// The normal from body1 toward body0 of the pass.
btVector3 ContactNormal(const NewtonMaterial& m, const btManifoldPoint& point)
{
    // Bullet's normal points from the manifold's second body to its first. The manifold may hold
    // the pass's bodies swapped, and then the sign is turned.
    bool sameOrder = m.manifold->getBody0() == m.body0->rigid.get();
    return sameOrder ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
}

btVector3 RelativeVelocity(const NewtonMaterial& m, const btManifoldPoint& point)
{
    btVector3 p = ContactPoint(point);
    return PointVelocity(m.body0, p) - PointVelocity(m.body1, p);
}

// Two unit directions in the contact plane, the first along the slip. With n = (0,1,0) and v =
// (3,-1,0) the slip is (3,0,0), so dir0 is (1,0,0) and dir1 is (0,0,-1).
void Tangents(const NewtonMaterial& m, const btManifoldPoint& point, btVector3& dir0, btVector3& dir1)
{
    btVector3 n = ContactNormal(m, point);
    btVector3 v = RelativeVelocity(m, point);
    btVector3 slip = v - n * v.dot(n);
    if (slip.length2() > 1e-8f) {
        dir0 = slip.normalized();
        dir1 = n.cross(dir0);
    } else {
        // Almost no slip (below 1e-4): normalizing it would divide by nearly zero, so some
        // perpendicular pair is taken instead.
        btPlaneSpace1(n, dir0, dir1);
    }
}

// Overwrites Bullet's own combined values on the point. It runs during collision detection, before
// the solver reads them, and again in each later pass, because the slip may have crossed the
// threshold since.
void ApplyMaterial(const NewtonMaterial& m, btManifoldPoint& point)
{
    const MaterialPair& pair = *m.pair;
    btVector3 n = ContactNormal(m, point);
    btVector3 v = RelativeVelocity(m, point);
    float slip = (v - n * v.dot(n)).length();
    point.m_combinedFriction = slip < newton_tuning::StaticSlipSpeed ? pair.staticFriction : pair.kineticFriction;
    point.m_combinedRestitution = pair.elasticity;
    float softness = std::clamp(pair.softness, 0.0f, 1.0f);
    // Without this flag the solver ignores the point's own ERP and uses the world's.
    point.m_contactPointFlags |= BT_CONTACT_FLAG_HAS_CONTACT_ERP;
    // The default softness 0.1 gives 0.04 * 0.9 = 0.036. Softness 1 would give 0 and leave
    // penetrations uncorrected, so the floor of 0.005 holds.
    point.m_contactERP = std::max(newton_tuning::ContactErp * (1.0f - softness), 0.005f);
}

// Runs the pair's procedures over the contacts Bullet finds for the pair.
void RunPass(NewtonMaterial& m, btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    const MaterialPair& mp = *m.pair;
    // A begin procedure that returns 0 rejects the whole pair for this step: no contacts are
    // computed and old ones are emptied. The end procedure still runs, so it pairs up with begin.
    if (mp.begin && !mp.begin(&m, m.body0, m.body1)) {
        ClearContacts(pair, dispatcher);
        if (mp.end)
            mp.end(&m);
        return;
    }
    // Bullet's own callback creates the pair's algorithm when there is none yet and refreshes the
    // manifolds, so they can be looked up only after it.
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    if (pair.m_algorithm) {
        btManifoldArray manifolds;
        PairManifolds(pair, dispatcher, manifolds);
        for (int k = 0; k < manifolds.size(); ++k) {
            btPersistentManifold* manifold = manifolds[k];
            m.manifold = manifold;
            // Backward, because removeContactPoint moves the last point into the freed slot.
            // Removing point 1 of 4 puts point 3 there, which has already been handled.
            for (int i = manifold->getNumContacts() - 1; i >= 0; --i) {
                btManifoldPoint& point = manifold->getContactPoint(i);
                ApplyMaterial(m, point);
                // Points farther apart than the touch distance keep their material values for the
                // solver but are not reported to the procedure.
                if (!mp.process || point.getDistance() > newton_tuning::TouchDistance)
                    continue;
                // Set only while the process procedure runs. In begin and end it is null, and the
                // contact getters then answer with zeros.
                m.point = &point;
                bool keep = mp.process(&m, reinterpret_cast<const NewtonContact*>(&point)) != 0;
                m.point = nullptr;
                if (!keep)
                    manifold->removeContactPoint(i);
            }
        }
    }
    m.manifold = nullptr;
    if (mp.end)
        mp.end(&m);
}

// Bullet calls this for each overlapping broadphase pair in a step. body0 and body1 follow the
// broadphase's order, not the order in which the group ids were given.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    auto* object0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* object1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    NewtonBody* body0 = BodyOf(object0);
    NewtonBody* body1 = BodyOf(object1);
    NewtonWorld* world = body0->world;
    // The reference stays valid even if a procedure adds pairs during the pass, since map entries
    // do not move.
    const MaterialPair& mp = world->Pair(body0->group, body1->group);
    // After a procedure has thrown, the remaining pairs of the step lose their contacts and no
    // further procedures are called.
    if (!mp.collidable || world->pendingError || !dispatcher.needsCollision(object0, object1)) {
        ClearContacts(pair, dispatcher);
        return;
    }
    NewtonMaterial material;
    material.pair = &mp;
    material.body0 = body0;
    material.body1 = body1;
    try {
        RunPass(material, pair, dispatcher, info);
    } catch (...) {
        // Nothing may unwind through Bullet: the step finishes, then it is rethrown.
        world->pendingError = std::current_exception();
        // Drops the contacts of the unfinished pass, so the solver does not act on points the
        // procedures never judged.
        ClearContacts(pair, dispatcher);
    }
}

} // namespace

// The callback reaches its world through the bodies, so the dispatcher needs no further data.
void InstallContactPasses(NewtonWorld* world)
{
    world->dispatcher.setNearCallback(NearCallback);
}

int NewtonMaterialCreateGroupID(NewtonWorld* world)
{
    // Group 0 already exists, so the first call returns 1.
    return world->groupCount++;
}

void NewtonMaterialSetDefaultCollidable(NewtonWorld* world, int id0, int id1, int state)
{
    // EditPair gives a pair its own entry on first use, and the order of the ids does not matter
    // here or in the setters below.
    world->EditPair(id0, id1).collidable = state != 0;
}

void NewtonMaterialSetDefaultFriction(NewtonWorld* world, int id0, int id1, float staticFriction, float kineticFriction)
{
    MaterialPair& pair = world->EditPair(id0, id1);
    pair.staticFriction = staticFriction;
    pair.kineticFriction = kineticFriction;
}

void NewtonMaterialSetDefaultElasticity(NewtonWorld* world, int id0, int id1, float elasticity)
{
    world->EditPair(id0, id1).elasticity = elasticity;
}

void NewtonMaterialSetDefaultSoftness(NewtonWorld* world, int id0, int id1, float softness)
{
    world->EditPair(id0, id1).softness = softness;
}

// Replaces user data and all three procedures together. A null procedure skips just its stage;
// without a process procedure every contact is kept.
void NewtonMaterialSetCollisionCallback(NewtonWorld* world, int id0, int id1, void* userData, NewtonContactBegin begin,
                                        NewtonContactProcess process, NewtonContactEnd end)
{
    MaterialPair& pair = world->EditPair(id0, id1);
    pair.userData = userData;
    pair.begin = begin;
    pair.process = process;
    pair.end = end;
}

void* NewtonMaterialGetMaterialPairUserData(const NewtonMaterial* material)
{
    return material->pair->userData;
}

void NewtonMaterialGetContactPositionAndNormal(const NewtonMaterial* material, float* position, float* normal)
{
    // Outside a process call there is no current point, and position and normal come back as
    // zeros.
    btVector3 p(0, 0, 0), n(0, 0, 0);
    if (material->point) {
        p = ContactPoint(*material->point);
        n = ContactNormal(*material, *material->point);
    }
    for (int i = 0; i < 3; ++i) {
        position[i] = p[i];
        normal[i] = n[i];
    }
}

void NewtonMaterialGetContactTangentDirections(const NewtonMaterial* material, float* dir0, float* dir1)
{
    btVector3 d0(0, 0, 0), d1(0, 0, 0);
    if (material->point)
        Tangents(*material, *material->point, d0, d1);
    for (int i = 0; i < 3; ++i) {
        dir0[i] = d0[i];
        dir1[i] = d1[i];
    }
}

// Speed of body0 relative to body1 along the normal toward body0: negative while they approach,
// positive while they part. A stone as body0 falling at 2 onto a resting base gives -2.
float NewtonMaterialGetContactNormalSpeed(const NewtonMaterial* material, const NewtonContact* contact)
{
    if (!contact || !material->point)
        return 0.0f;
    // The handle is the btManifoldPoint that RunPass passed in, cast back to its real type.
    const auto& point = *reinterpret_cast<const btManifoldPoint*>(contact);
    return RelativeVelocity(*material, point).dot(ContactNormal(*material, point));
}

// Index 0 measures along dir0, which is the full slip speed once there is noticeable slip; any
// other index measures across it, where next to nothing remains.
float NewtonMaterialGetContactTangentSpeed(const NewtonMaterial* material, const NewtonContact* contact, int index)
{
    if (!contact || !material->point)
        return 0.0f;
    const auto& point = *reinterpret_cast<const btManifoldPoint*>(contact);
    btVector3 d0, d1;
    Tangents(*material, point, d0, d1);
    return RelativeVelocity(*material, point).dot(index == 0 ? d0 : d1);
}
