// World, stepping and bodies of the rigid-body engine layer.
#include "platform/newton/newton_internal.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Before each internal step: every dynamic body gets its forces for the step.
void PreTick(btDynamicsWorld* dynamics, btScalar)
{
    auto* world = static_cast<NewtonWorld*>(dynamics->getWorldUserInfo());
    // Walks a copy of the list, so a callback that creates a body does not upset the loop; the new
    // body gets its forces from the next step on. Sleeping bodies and those held outside the world
    // box are not active and get none.
    for (NewtonBody* body : std::vector<NewtonBody*>(world->bodies))
        if (body->mass > 0.0f && body->forceAndTorque && body->rigid->isActive())
            body->forceAndTorque(body);
}

// The body's whole bounding box must fit, so one that only pokes through a face counts as outside.
// Touching the limit is still inside: with a limit of 100, a high of 100 passes.
bool InsideBox(const NewtonWorld* world, const NewtonBody* body)
{
    btVector3 low, high;
    body->rigid->getAabb(low, high);
    for (int i = 0; i < 3; ++i)
        if (low[i] < world->boxMin[i] || high[i] > world->boxMax[i])
            return false;
    return true;
}

// A body that left the box is reported once and then held where it is.
void LeaveWorld(NewtonWorld* world, NewtonBody* body)
{
    // Cleared first: PostTick then skips the body and Activate refuses to wake it, which is what
    // makes the report happen once.
    body->insideWorld = false;
    body->rigid->setLinearVelocity(btVector3(0, 0, 0));
    body->rigid->setAngularVelocity(btVector3(0, 0, 0));
    // Forced, because the plain setter does not change a body whose state is DISABLE_DEACTIVATION,
    // as it is with auto freeze off.
    body->rigid->forceActivationState(DISABLE_SIMULATION);
    if (world->leaveWorld)
        world->leaveWorld(body);
}

// After each internal step: moved bodies report their pose; the world box.
void PostTick(btDynamicsWorld* dynamics, btScalar)
{
    auto* world = static_cast<NewtonWorld*>(dynamics->getWorldUserInfo());
    for (NewtonBody* body : std::vector<NewtonBody*>(world->bodies)) {
        // Bodies without mass do not move by themselves, and bodies already reported as gone are
        // left alone.
        if (body->mass <= 0.0f || !body->insideWorld)
            continue;
        // The pose goes out before the box test, so the owner has a leaving body's last pose
        // before it hears of the leaving.
        if (body->transform && body->rigid->isActive()) {
            float matrix[16];
            MatrixFromTransform(body->rigid->getWorldTransform(), matrix);
            body->transform(body, matrix);
        }
        if (!InsideBox(world, body))
            LeaveWorld(world, body);
    }
}

// Wakes a body after a change from outside. Massless bodies and those that left the box stay as
// they are.
void Activate(NewtonBody* body)
{
    if (body->insideWorld && body->mass > 0.0f)
        body->rigid->activate(true);
}

// Bullet fixes a body's static or dynamic standing when it is added, so a
// change of mass takes the body out of the world and back in.
void ApplyMass(NewtonBody* body)
{
    btRigidBody& rigid = *body->rigid;
    btDiscreteDynamicsWorld& dynamics = body->world->dynamics;
    dynamics.removeRigidBody(&rigid);
    // A triangle tree keeps the body static whatever its mass: mass 5 on a tree still ends in the
    // static branch, while body->mass stays 5.
    bool dynamic = body->mass > 0.0f && !body->collision->isStatic;
    if (dynamic) {
        rigid.setMassProps(body->mass, btVector3(body->inertia[0], body->inertia[1], body->inertia[2]));
        rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    } else {
        rigid.setMassProps(0, btVector3(0, 0, 0));
        rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
    }
    // The world-space inertia is derived from the local values and the present orientation, so it
    // has to follow the new mass properties.
    rigid.updateInertiaTensor();
    dynamics.addRigidBody(&rigid);
    // Bullet puts static bodies to sleep when they are added, and each new body starts static. One
    // that gains mass must therefore be set active here, or it would hang still.
    if (dynamic && body->insideWorld)
        rigid.forceActivationState(body->autoFreeze ? ACTIVE_TAG : DISABLE_DEACTIVATION);
}

} // namespace

// Expects 16 floats in OpenGL's column order, with the translation in elements 12 to 14.
btTransform TransformFromMatrix(const float* matrix)
{
    btTransform t;
    t.setFromOpenGLMatrix(matrix);
    return t;
}

void MatrixFromTransform(const btTransform& transform, float* matrix)
{
    transform.getOpenGLMatrix(matrix);
}

NewtonWorld::NewtonWorld()
{
    // No built-in gravity: weight has to come from the force callbacks run in PreTick.
    dynamics.setGravity(btVector3(0, 0, 0));
    btContactSolverInfo& info = dynamics.getSolverInfo();
    info.m_numIterations = newton_tuning::SolverIterations;
    info.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    // The last argument picks the slot: true runs before an internal step, false after it. Bullet
    // keeps the world's address, so the object must not move.
    dynamics.setInternalTickCallback(PreTick, this, true);
    dynamics.setInternalTickCallback(PostTick, this, false);
    // setInternalTickCallback keeps one user pointer for both; set it last.
    dynamics.setWorldUserInfo(this);
}

NewtonWorld::~NewtonWorld() = default;

// Looks a pair up without regard to order: (3,1) and (1,3) share the key (1,3). A pair that was
// never edited reads the defaults, and no entry is made for it.
const MaterialPair& NewtonWorld::Pair(int id0, int id1) const
{
    auto found = pairs.find({std::min(id0, id1), std::max(id0, id1)});
    return found == pairs.end() ? defaults : found->second;
}

// The first edit copies the defaults into a new entry, so setting one value leaves the pair's
// others at their defaults.
MaterialPair& NewtonWorld::EditPair(int id0, int id1)
{
    auto key = std::make_pair(std::min(id0, id1), std::max(id0, id1));
    auto found = pairs.find(key);
    if (found == pairs.end())
        found = pairs.emplace(key, defaults).first;
    return found->second;
}

NewtonWorld* NewtonCreate(void*, void*)
{
    auto* world = new NewtonWorld();
    InstallContactPasses(world);
    return world;
}

void NewtonDestroy(NewtonWorld* world)
{
    if (!world)
        return;
    // Bodies go first, while the world still exists: their destructor callbacks may use it, and
    // each must be taken out of the Bullet world. NewtonDestroyBody shortens the list, which ends
    // the loop.
    while (!world->bodies.empty())
        NewtonDestroyBody(world, world->bodies.back());
    delete world;
}

void NewtonUpdate(NewtonWorld* world, float timestep)
{
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(timestep > 0.0f))
        return;
    // With 0 as the maximum of substeps Bullet makes one internal step of the whole timestep and
    // carries no remainder over to the next call.
    world->dynamics.stepSimulation(timestep, 0, timestep);
    if (world->pendingError) {
        std::exception_ptr error = world->pendingError;
        // Cleared before the rethrow, or NearCallback would go on dropping every contact in later
        // updates. The step itself is complete by now, so bodies have moved even when this throws.
        world->pendingError = nullptr;
        std::rethrow_exception(error);
    }
}

void NewtonSetWorldSize(NewtonWorld* world, const float* minPoint, const float* maxPoint)
{
    // Only stores the limits: they are tested after the next step, and a body already held outside
    // is not released by a larger box.
    world->boxMin = btVector3(minPoint[0], minPoint[1], minPoint[2]);
    world->boxMax = btVector3(maxPoint[0], maxPoint[1], maxPoint[2]);
}

void NewtonSetBodyLeaveWorldEvent(NewtonWorld* world, NewtonBodyLeaveWorld callback)
{
    world->leaveWorld = callback;
}

int NewtonWorldGetBodyCount(const NewtonWorld* world)
{
    return static_cast<int>(world->bodies.size());
}

NewtonBody* NewtonCreateBody(NewtonWorld* world, NewtonCollision* collision)
{
    if (!collision)
        throw std::invalid_argument("a body cannot be made without a collision shape");
    auto* body = new NewtonBody();
    body->world = world;
    body->collision = collision;
    // The body holds its own reference, given back in NewtonDestroyBody, so the caller still has
    // to release the one it owns.
    ++collision->references;
    // Mass 0 and no motion state: the body's own world transform is the only pose kept.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, collision->BodyShape());
    info.m_linearDamping = newton_tuning::LinearDamping;
    info.m_angularDamping = newton_tuning::AngularDamping;
    info.m_linearSleepingThreshold = newton_tuning::SleepLinear;
    info.m_angularSleepingThreshold = newton_tuning::SleepAngular;
    body->rigid = std::make_unique<btRigidBody>(info);
    // BodyOf reads this pointer in the contact pass, so it has to be set before a step can meet
    // the body.
    body->rigid->setUserPointer(body);
    // Static until NewtonBodySetMassMatrix gives it a mass.
    body->rigid->setCollisionFlags(body->rigid->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    world->bodies.push_back(body);
    world->dynamics.addRigidBody(body->rigid.get());
    return body;
}

void NewtonDestroyBody(NewtonWorld* world, NewtonBody* body)
{
    // Called while the body is still whole and in the world, so the callback can read its user
    // data and pose.
    if (body->destructor)
        body->destructor(body);
    // Out of the Bullet world before its collision is released, since Bullet reads the shape of
    // the bodies it holds.
    world->dynamics.removeRigidBody(body->rigid.get());
    world->bodies.erase(std::remove(world->bodies.begin(), world->bodies.end(), body), world->bodies.end());
    NewtonReleaseCollision(world, body->collision);
    delete body;
}

NewtonWorld* NewtonBodyGetWorld(const NewtonBody* body)
{
    return body->world;
}
void NewtonBodySetUserData(NewtonBody* body, void* userData)
{
    body->userData = userData;
}
void* NewtonBodyGetUserData(const NewtonBody* body)
{
    return body->userData;
}

void NewtonBodySetMassMatrix(NewtonBody* body, float mass, float ixx, float iyy, float izz)
{
    // Negative masses and NaN become 0, which makes the body static. The inertia is stored as
    // given and can be read back even then.
    body->mass = mass > 0.0f ? mass : 0.0f;
    body->inertia[0] = ixx;
    body->inertia[1] = iyy;
    body->inertia[2] = izz;
    ApplyMass(body);
}

void NewtonBodyGetMassMatrix(const NewtonBody* body, float* mass, float* ixx, float* iyy, float* izz)
{
    *mass = body->mass;
    *ixx = body->inertia[0];
    *iyy = body->inertia[1];
    *izz = body->inertia[2];
}

// Teleports the body: its velocity is kept and its contacts are dropped.
void NewtonBodySetMatrix(NewtonBody* body, const float* matrix)
{
    btRigidBody& rigid = *body->rigid;
    btTransform t = TransformFromMatrix(matrix);
    rigid.setWorldTransform(t);
    rigid.setInterpolationWorldTransform(t);
    // Refreshes the bounding box at once, so the broadphase works from the new place.
    body->world->dynamics.updateSingleAabb(&rigid);
    // A moved body keeps no contact points from where it was.
    if (rigid.getBroadphaseHandle())
        body->world->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(rigid.getBroadphaseHandle(),
                                                                               &body->world->dispatcher);
    Activate(body);
}

void NewtonBodyGetMatrix(const NewtonBody* body, float* matrix)
{
    MatrixFromTransform(body->rigid->getWorldTransform(), matrix);
}

void NewtonBodySetVelocity(NewtonBody* body, const float* velocity)
{
    body->rigid->setLinearVelocity(btVector3(velocity[0], velocity[1], velocity[2]));
    Activate(body);
}

void NewtonBodyGetVelocity(const NewtonBody* body, float* velocity)
{
    const btVector3& v = body->rigid->getLinearVelocity();
    velocity[0] = v.x();
    velocity[1] = v.y();
    velocity[2] = v.z();
}

void NewtonBodySetOmega(NewtonBody* body, const float* omega)
{
    body->rigid->setAngularVelocity(btVector3(omega[0], omega[1], omega[2]));
    Activate(body);
}

void NewtonBodyGetOmega(const NewtonBody* body, float* omega)
{
    const btVector3& w = body->rigid->getAngularVelocity();
    omega[0] = w.x();
    omega[1] = w.y();
    omega[2] = w.z();
}

// Replaces the force gathered so far by adding the difference: with (0,-10,0) present, asking for
// (0,5,0) adds (0,15,0). Torque stays. Unlike the velocity setters, the force calls do not wake a
// sleeping body.
void NewtonBodySetForce(NewtonBody* body, const float* force)
{
    btVector3 f(force[0], force[1], force[2]);
    body->rigid->applyCentralForce(f - body->rigid->getTotalForce());
}

void NewtonBodyAddForce(NewtonBody* body, const float* force)
{
    body->rigid->applyCentralForce(btVector3(force[0], force[1], force[2]));
}

void NewtonBodyAddTorque(NewtonBody* body, const float* torque)
{
    body->rigid->applyTorque(btVector3(torque[0], torque[1], torque[2]));
}

void NewtonBodySetMaterialGroupID(NewtonBody* body, int groupId)
{
    body->group = groupId;
    btRigidBody& rigid = *body->rigid;
    // Drops the cached contacts, so the next pass builds them anew under the new group's pair.
    if (rigid.getBroadphaseHandle())
        body->world->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(rigid.getBroadphaseHandle(),
                                                                               &body->world->dispatcher);
}

void NewtonBodySetAutoFreeze(NewtonBody* body, int state)
{
    body->autoFreeze = state != 0;
    // A body outside the box keeps DISABLE_SIMULATION; only the wish is stored. For others, either
    // choice also wakes a sleeping body.
    if (!body->insideWorld)
        return;
    if (body->autoFreeze)
        body->rigid->forceActivationState(ACTIVE_TAG);
    else
        body->rigid->forceActivationState(DISABLE_DEACTIVATION);
}

void NewtonBodySetTransformCallback(NewtonBody* body, NewtonSetTransform callback)
{
    body->transform = callback;
}

void NewtonBodySetForceAndTorqueCallback(NewtonBody* body, NewtonApplyForceAndTorque callback)
{
    body->forceAndTorque = callback;
}

void NewtonBodySetDestructorCallback(NewtonBody* body, NewtonBodyDestructor callback)
{
    // Runs at the start of NewtonDestroyBody, also for bodies still present when the world is
    // destroyed.
    body->destructor = callback;
}
