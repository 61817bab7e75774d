// The world's stepping and the life of bodies, through the physics classes.
#include "physics_scene.h"

#include "physics/u_qvxEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace testphysics;

namespace {

// Records what the engine tells a body event.
class RecordingEvent : public TQVXBodyEvent {
public:
    // Counts steps: the engine asks for forces once in each step that moves the body.
    void OnForceAndTorque() override
    {
        ++forceCalls;
        TQVXBodyEvent::OnForceAndTorque();
    }
    void OnTransform(const D3DXMATRIX& m) override
    {
        ++transformCalls;
        lastPose = m;
    }
    void OnLeaveWorld() override
    {
        ++leaveCalls;
        TQVXBodyEvent::OnLeaveWorld();
    }
    // Reads through Body, so the body must still be intact when this is called. The copies let the
    // test look at them after the body is gone.
    void OnDestroy() override
    {
        destroyedBody = Body;
        inWorldAtDestroy = Body->InWorld;
    }

    int forceCalls = 0;
    int transformCalls = 0;
    int leaveCalls = 0;
    D3DXMATRIX lastPose;
    TPXBody* destroyedBody = nullptr;
    bool inWorldAtDestroy = false;
};

} // namespace

TEST(PhysicsWorld, UpdateSplitsLongFramesIntoEqualSteps)
{
    // The counts match the frame time times 61, rounded to the nearest whole number with ties to
    // even: 0.05 gives 3.05, so 3 steps, and 0.5 gives 30.5, so 30. A frame of 0 makes no step,
    // and without SubStepping the whole frame is one step.
    struct Case {
        float timeStep;
        bool subStepping;
        int steps;
    } cases[] = {
        {0.05f, true, 3},        {0.1f, true, 6}, {0.02f, true, 1}, {1.0f / 61.0f, true, 1},
        {0.5f, false, 1},        {0.0f, true, 0}, {0.5f, true, 30}, {1.5f / 61.0f, true, 2}, // 1.5 ties to 2
        {2.5f / 61.0f, true, 2},                                                             // 2.5 ties to 2
    };
    for (const Case& c : cases) {
        TPXWorld world;
        world.SubStepping = c.subStepping;
        RecordingEvent event;
        auto body = BoxBody(world, 1, 1, 1, 2, At(0, 0, 0), &event);
        world.Update(c.timeStep);
        EXPECT_EQ(event.forceCalls, c.steps) << c.timeStep;
        // Equal steps add up to the whole frame: v = -g t.
        D3DXVECTOR3 v;
        body->GetVelocity(v);
        // A frame of 0.05 must end at -0.4905 however it is split. With no step the body keeps its
        // speed of 0.
        float expected = c.steps > 0 ? -9.81f * c.timeStep : 0.0f;
        EXPECT_NEAR(v.y, expected, 1e-5f) << c.timeStep;
    }
}

TEST(PhysicsWorld, FreeFallFollowsTheStepwiseIntegration)
{
    TPXWorld world;
    TQVXBodyEvent gravity;
    gravity.SetGravity(20.0f);
    auto body = BoxBody(world, 1, 1, 1, 3, At(0, 50, 0), &gravity);
    const float dt = 1.0f / 60.0f;
    // The reference runs in double so that its own rounding does not blur the comparison. After 60
    // steps it stands at about 39.83, while the exact parabola would give 40, so the tolerance of
    // 1e-3 tells the two apart.
    double v = 0.0, y = 50.0;
    for (int step = 0; step < 60; ++step) {
        world.Update(dt);
        v -= 20.0 * dt; // velocity first, then position with the new velocity
        y += v * dt;
    }
    D3DXVECTOR3 velocity;
    D3DXMATRIX pose;
    body->GetVelocity(velocity);
    body->GetMatrix(pose);
    EXPECT_NEAR(velocity.y, v, 1e-3);
    EXPECT_NEAR(pose._42, y, 1e-3);
    EXPECT_NEAR(pose._41, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(pose._11, 1.0f); // no spin
}

TEST(PhysicsWorld, BodyKeepsWhatWasSet)
{
    TPXWorld world;
    // No event and no step in this test: what is read back is what was set. The three inertias
    // differ so that swapped axes would show.
    auto body = BoxBody(world, 1, 1, 1, 3, At(0, 0, 0), nullptr);
    float mass, ixx, iyy, izz;
    body->SetMassMatrix(3, 1.5f, 2.5f, 3.5f);
    body->GetMassMatrix(mass, ixx, iyy, izz);
    EXPECT_EQ(mass, 3.0f);
    EXPECT_EQ(ixx, 1.5f);
    EXPECT_EQ(iyy, 2.5f);
    EXPECT_EQ(izz, 3.5f);

    D3DXMATRIX pose = TurnedZ(0.7f, 1, 2, 3), back;
    body->SetMatrix(pose);
    body->GetMatrix(back);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(back.m[i / 4][i % 4], pose.m[i / 4][i % 4], 1e-6f) << i;

    body->SetVelocity({1, 2, 3});
    body->SetOmega({-1, 0.5f, 0});
    D3DXVECTOR3 v, w;
    body->GetVelocity(v);
    body->GetOmega(w);
    EXPECT_EQ(v.z, 3.0f);
    EXPECT_EQ(w.x, -1.0f);
}

TEST(PhysicsWorld, StaticBodyStaysAndBecomesDynamicWithMass)
{
    TPXWorld world;
    TQVXBodyEvent gravity;
    auto body = BoxBody(world, 1, 1, 1, 0, At(0, 5, 0), &gravity);
    Simulate(world, 0.5f);
    D3DXMATRIX pose;
    body->GetMatrix(pose);
    // Compared exactly, because a static body is not moved at all, not even by rounding.
    EXPECT_EQ(pose._42, 5.0f);
    body->SetMassMatrix(2, 2, 2, 2);
    Simulate(world, 0.5f);
    body->GetMatrix(pose);
    // Half a second of fall is about 1.27 in these steps, which takes the body from 5 to about
    // 3.73.
    EXPECT_LT(pose._42, 4.0f);
}

TEST(PhysicsWorld, DestroyingABodyTellsItsEventFirst)
{
    TPXWorld world;
    RecordingEvent event;
    auto body = BoxBody(world, 1, 1, 1, 1, At(0, 0, 0), &event);
    // Kept for comparing addresses only; it must not be followed after the reset.
    TPXBody* raw = body.get();
    body.reset();
    EXPECT_EQ(event.destroyedBody, raw);
    EXPECT_TRUE(event.inWorldAtDestroy);
}

TEST(PhysicsWorld, LeavingTheWorldBoxIsReportedOnce)
{
    TPXWorld world;
    world.SetWorldSize({-10, -10, -10}, {10, 10, 10});
    RecordingEvent leaving, staying;
    auto shot = BoxBody(world, 1, 1, 1, 1, At(0, 0, 0), &leaving);
    auto resting = BoxBody(world, 1, 1, 1, 1, At(5, 0, 0), &staying);
    // The events are changed after the bodies were made but before the first step, so neither body
    // ever feels gravity.
    leaving.SetGravity(0);
    staying.SetGravity(0);
    shot->SetVelocity({0, 30, 0});
    Simulate(world, 2.0f);
    // At speed 30 the body is out after about a third of a second. The many frames that follow
    // must not report it again.
    EXPECT_EQ(leaving.leaveCalls, 1);
    EXPECT_FALSE(shot->InWorld);
    EXPECT_EQ(staying.leaveCalls, 0);
    EXPECT_TRUE(resting->InWorld);
    // The body that left is held, and can still be read and destroyed.
    D3DXMATRIX pose;
    shot->GetMatrix(pose);
    // Left to fly, it would be near 60 after 2 s; staying below 11 shows that it was stopped at
    // the border.
    EXPECT_LT(pose._42, 11.0f);
}

TEST(PhysicsWorld, RestingBodyFallsAsleepAndWakesWhenHit)
{
    TPXWorld world;
    TQVXBodyEvent gravity;
    RecordingEvent sleeper;
    auto floor = Floor(world, 0, &gravity);
    auto box = BoxBody(world, 1, 1, 1, 1, At(0, 0.5f, 0), &sleeper);
    box->SetAutoFreeze(true);
    Simulate(world, 4.0f);
    // Transform calls stand for movement here: if the count is unchanged after another 60 frames,
    // the body is asleep.
    int moves = sleeper.transformCalls;
    Simulate(world, 1.0f);
    EXPECT_EQ(sleeper.transformCalls, moves) << "a resting body with auto-freeze sleeps";

    auto hammer = BoxBody(world, 1, 1, 1, 1, At(0, 3, 0), &gravity);
    // The hammer's bottom starts at 2.5 and the sleeper's top is at 1, so it lands after about
    // 0.55 s, within this second.
    Simulate(world, 1.0f);
    EXPECT_GT(sleeper.transformCalls, moves) << "the hit wakes it";

    // Without auto-freeze a body never sleeps.
    RecordingEvent awake;
    // Placed 5 to the side, so the first box and the hammer do not touch it.
    auto other = BoxBody(world, 1, 1, 1, 1, At(5, 0.5f, 0), &awake);
    other->SetAutoFreeze(false);
    Simulate(world, 5.0f);
    int before = awake.transformCalls;
    Simulate(world, 1.0f);
    // One transform call for each of the 60 frames, although the body has been lying still.
    EXPECT_EQ(awake.transformCalls - before, 60);
}
