// One world step of a stone tower: through the physics layer and, in the same
// run, the same scene in Bullet alone; the counter "ratio" is what the layer
// costs against Bullet. Towers of 10, 30 and 60 stones show how the step cost
// grows with the stone count.
#include "physics/u_pxBody.h"
#include "physics/u_pxMaterial.h"
#include "physics/u_pxWorld.h"
#include "physics/u_qvxEvents.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr float TimeStep = 1.0f / 60.0f;
// A positive magnitude; the Bullet scene negates it to point down.
constexpr float Gravity = 20.0f;

// Stones in columns of ten, unit cubes on a wide base whose top is y = 0.
float StoneX(int i)
{
    // Integer division picks the column and the remainder in StoneY the height: stone 23 stands at
    // x = 3, y = 3.5. A spacing of 1.5 leaves a gap of 0.5 between columns, so they stand apart.
    return static_cast<float>(i / 10) * 1.5f;
}
float StoneY(int i)
{
    return 0.5f + static_cast<float>(i % 10);
}

struct LayerScene {
    explicit LayerScene(int count)
    {
        gravity.SetGravity(Gravity);
        baseGroup = world.CreateMaterial();
        stoneGroup = world.CreateMaterial();
        // Friction belongs to a pair of groups, so stone on stone and base on stone are each set.
        stoneGroup->SetFriction(stoneGroup->GetGroupID(), 0.9f, 0.7f);
        baseGroup->SetFriction(stoneGroup->GetGroupID(), 0.9f, 0.7f);
        D3DXMATRIX below;
        // The base is 1.5 high, so a centre at -0.75 puts its top at y = 0, where the lowest
        // stones rest.
        D3DXMatrixTranslation(&below, 0, -0.75f, 0);
        NewtonCollision* baseShape = NewtonCreateBox(world.GetNewtonWorld(), 40, 1.5f, 4, &below._11);
        base = std::make_unique<TPXBody>(world.GetNewtonWorld(), baseShape);
        base->SetMaterialGroupID(baseGroup->GetGroupID());
        NewtonReleaseCollision(world.GetNewtonWorld(), baseShape);
        // One shape serves all the stones, so it is released only after the loop has made the last
        // body.
        NewtonCollision* stoneShape = NewtonCreateBox(world.GetNewtonWorld(), 1, 1, 1, nullptr);
        for (int i = 0; i < count; ++i) {
            auto stone = std::make_unique<TPXBody>(world.GetNewtonWorld(), stoneShape);
            // All stones share this one event object, a member so that it lasts as long as they
            // do.
            stone->SetEvent(&gravity);
            stone->SetMassMatrix(1, 1, 1, 1);
            D3DXMATRIX pose;
            D3DXMatrixTranslation(&pose, StoneX(i), StoneY(i), 0);
            stone->SetMatrix(pose);
            // A resting tower that froze would cost almost nothing to step; the Bullet stones have
            // deactivation disabled for the same reason.
            stone->SetAutoFreeze(false);
            stone->SetMaterialGroupID(stoneGroup->GetGroupID());
            stones.push_back(std::move(stone));
        }
        NewtonReleaseCollision(world.GetNewtonWorld(), stoneShape);
    }
    ~LayerScene()
    {
        // The bodies go first, while the world they were made in and their gravity event still
        // exist.
        stones.clear();
        base.reset();
    }
    void Step() { world.Update(TimeStep); }

    TPXWorld world;
    TQVXBodyEvent gravity;
    std::unique_ptr<TPXMaterial> baseGroup, stoneGroup;
    std::unique_ptr<TPXBody> base;
    std::vector<std::unique_ptr<TPXBody>> stones;
};

// The same scene with Bullet's own gravity, friction and the same solver.
struct BulletScene {
    explicit BulletScene(int count)
    {
        world.setGravity(btVector3(0, -Gravity, 0));
        // These settings and the layer's must change together, or the ratio no longer compares
        // equal work.
        world.getSolverInfo().m_numIterations = 80;
        world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
        // Bullet takes half extents, so this is the layer's 40 x 1.5 x 4 box. The child is added
        // before the body enters the world, so that the bounds computed there include it.
        baseShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.75f, 0)), &baseBox);
        base.setFriction(0.9f);
        world.addRigidBody(&base);
        for (int i = 0; i < count; ++i) {
            // With no motion state the body takes its pose from m_startWorldTransform. Mass and
            // inertia are all 1, as in the layer.
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &stoneBox, btVector3(1, 1, 1));
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(btVector3(StoneX(i), StoneY(i), 0));
            info.m_friction = 0.9f;
            auto stone = std::make_unique<btRigidBody>(info);
            stone->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(stone.get());
            stones.push_back(std::move(stone));
        }
    }
    ~BulletScene()
    {
        // The world keeps plain pointers and is destroyed after the bodies, so they must be taken
        // out first.
        for (auto& stone : stones)
            world.removeRigidBody(stone.get());
        world.removeRigidBody(&base);
    }
    // Zero substeps makes Bullet advance by exactly the time given, one step per call, with no
    // accumulated remainder.
    void Step() { world.stepSimulation(TimeStep, 0, TimeStep); }

    // Order matters: the world takes pointers to the four members above it, and each body to a
    // shape declared before it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape baseBox{btVector3(20, 0.75f, 2)};
    btCompoundShape baseShape;
    btRigidBody base{0, nullptr, &baseShape};
    btBoxShape stoneBox{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> stones;
};

// Works for either scene through its Step and returns microseconds.
template <typename Scene>
double Timed(Scene& scene)
{
    auto start = std::chrono::steady_clock::now();
    scene.Step();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void TowerStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    LayerScene layer(count);
    BulletScene bullet(count);
    // Sixty steps are one simulated second.
    for (int i = 0; i < 60; ++i) { // let both settle
        layer.Step();
        bullet.Step();
    }
    double layerTime = 0, bulletTime = 0;
    for (auto _ : state) {
        // Timing both in every iteration exposes them to the same machine noise, which steadies
        // the ratio. The benchmark's own time therefore covers both steps together; the split is
        // only in the counters.
        layerTime += Timed(layer);
        bulletTime += Timed(bullet);
    }
    double steps = static_cast<double>(state.iterations());
    state.counters["layer_us"] = layerTime / steps;
    state.counters["bullet_us"] = bulletTime / steps;
    state.counters["ratio"] = bulletTime > 0 ? layerTime / bulletTime : 0;
    // Gives the stone count as N for the growth fit that Complexity makes over 10, 30 and 60; the
    // fitted time is that of both scenes together.
    state.SetComplexityN(count);
}

} // namespace

BENCHMARK(TowerStep)->Arg(10)->Arg(30)->Arg(60)->Complexity();
