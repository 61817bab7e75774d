#pragma once
// Inner records of the rigid-body engine layer (newton.h), shared by its
// world, shape and material units. Not for use outside them.
#include "platform/newton/newton.h"

#include <btBulletDynamicsCommon.h>

#include <exception>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// The values that make stacks of stones come to rest and stay there. A tower
// of ten stones rocks itself apart with Bullet's defaults (10 iterations, a
// contact error correction of 0.8 per step): many iterations and a gentle
// correction (which softness lowers further) keep it calm.
namespace newton_tuning {
constexpr int SolverIterations = 80;
constexpr float ContactErp = 0.04f;    // share of a penetration corrected per step, softness 0
constexpr float HullMargin = 0.005f;   // convex shapes other than boxes
constexpr float LinearDamping = 0.0f;  // free fall stays exact
constexpr float AngularDamping = 0.1f; // calms the rocking of tall towers
constexpr float SleepLinear = 0.05f;   // below these a freezing body sleeps
constexpr float SleepAngular = 0.05f;
constexpr float TouchDistance = 0.01f;   // contact points reported to the process procedure
constexpr float StaticSlipSpeed = 0.05f; // below it static friction applies, above it kinetic
constexpr float WorldHalfSize = 100.0f;  // world box until NewtonSetWorldSize
} // namespace newton_tuning

struct NewtonCollision {
    int references = 1;
    std::unique_ptr<btCollisionShape> shape; // the primitive itself
    btTransform offset = btTransform::getIdentity();
    // What a body or compound holds: the primitive, or a one-child compound
    // placing it at its offset.
    std::unique_ptr<btCompoundShape> placed;
    std::vector<NewtonCollision*> children; // parts of a compound (one reference each)
    std::unique_ptr<btTriangleMesh> mesh;   // the triangles of a tree
    bool isStatic = false;                  // a tree (or compound with one) never moves

    btCollisionShape* BodyShape() const { return placed ? placed.get() : shape.get(); }
};

struct MaterialPair {
    bool collidable = true;
    float staticFriction = 0.9f;
    float kineticFriction = 0.5f;
    float elasticity = 0.4f;
    float softness = 0.1f;
    void* userData = nullptr;
    NewtonContactBegin begin = nullptr;
    NewtonContactProcess process = nullptr;
    NewtonContactEnd end = nullptr;
};

// The context of the contact pass now running.
struct NewtonMaterial {
    const MaterialPair* pair = nullptr;
    NewtonBody* body0 = nullptr;
    NewtonBody* body1 = nullptr;
    const btPersistentManifold* manifold = nullptr;
    const btManifoldPoint* point = nullptr;
};

struct NewtonBody {
    NewtonWorld* world = nullptr;
    NewtonCollision* collision = nullptr;
    std::unique_ptr<btRigidBody> rigid;
    void* userData = nullptr;
    float mass = 0.0f;
    float inertia[3] = {0.0f, 0.0f, 0.0f};
    int group = 0;
    bool autoFreeze = true;
    bool insideWorld = true;
    NewtonSetTransform transform = nullptr;
    NewtonApplyForceAndTorque forceAndTorque = nullptr;
    NewtonBodyDestructor destructor = nullptr;
};

struct NewtonWorld {
    NewtonWorld();
    ~NewtonWorld();

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<NewtonBody*> bodies;
    btVector3 boxMin{-newton_tuning::WorldHalfSize, -newton_tuning::WorldHalfSize, -newton_tuning::WorldHalfSize};
    btVector3 boxMax{newton_tuning::WorldHalfSize, newton_tuning::WorldHalfSize, newton_tuning::WorldHalfSize};
    NewtonBodyLeaveWorld leaveWorld = nullptr;
    int groupCount = 1; // group 0 exists from the start
    MaterialPair defaults;
    std::map<std::pair<int, int>, MaterialPair> pairs;
    std::exception_ptr pendingError; // thrown by a contact procedure during the step

    const MaterialPair& Pair(int id0, int id1) const;
    MaterialPair& EditPair(int id0, int id1);
};

// Installs the contact passes on the world's dispatcher (newton_material.cpp).
void InstallContactPasses(NewtonWorld* world);
// Helpers shared by the units.
btTransform TransformFromMatrix(const float* matrix);
void MatrixFromTransform(const btTransform& transform, float* matrix);
inline NewtonBody* BodyOf(const btCollisionObject* object)
{
    return static_cast<NewtonBody*>(object->getUserPointer());
}
