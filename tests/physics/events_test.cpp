// The body events: gravity and the spring and damper that steer a body.
#include "physics_scene.h"

#include "physics/u_qvxEvents.h"
#include "platform/newton/newton_internal.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testphysics;

namespace {

// Keeps the force and torque the event put on its body in the first step.
template <typename Base>
class Probe : public Base {
public:
    using Base::Base;
    // The Base event runs first, so the totals read afterwards hold what it applied. The world
    // calls this from inside Update, so a test must read the fields after its first frame.
    void OnForceAndTorque() override
    {
        Base::OnForceAndTorque();
        // Later calls would see a body that has already moved, while the expected numbers hold for
        // the starting pose.
        if (seen)
            return;
        seen = true;
        // Body belongs to a base class that depends on the template argument, so it is found
        // through this->.
        const btRigidBody& rigid = *this->Body->GetNewtonBody()->rigid;
        force = {rigid.getTotalForce().x(), rigid.getTotalForce().y(), rigid.getTotalForce().z()};
        torque = {rigid.getTotalTorque().x(), rigid.getTotalTorque().y(), rigid.getTotalTorque().z()};
    }
    bool seen = false;
    D3DXVECTOR3 force, torque;
};

void ExpectVector(const D3DXVECTOR3& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-3f) << what;
    EXPECT_NEAR(v.y, y, 1e-3f) << what;
    EXPECT_NEAR(v.z, z, 1e-3f) << what;
}

} // namespace

TEST(BodyEvents, GravityPullsByMass)
{
    // The pull is mass times 9.81 downwards: 2 * -9.81 = -19.62. Mass 0 stands for a static body.
    struct Case {
        float mass;
        float fy;
    } cases[] = {{2, -19.62f}, {0, 0}};
    for (const Case& c : cases) {
        TPXWorld world;
        // Declared before the body, whose callbacks reach it through the pointer, so that it
        // outlives the body.
        Probe<TQVXBodyEvent> gravity;
        auto body = BoxBody(world, 1, 1, 1, c.mass, At(0, 0, 0), &gravity);
        world.Update(1.0f / 60.0f);
        if (c.mass > 0)
            ExpectVector(gravity.force, 0, c.fy, 0, "gravity");
        else
            EXPECT_FALSE(gravity.seen) << "a static body gets no force";
    }
}

TEST(BodyEvents, GravityDirectionIsNormalised)
{
    TQVXBodyEvent event;
    ExpectVector(event.GravityDirection, 0, -1, 0, "default");
    EXPECT_EQ(event.Gravity, 9.81f);
    event.SetGravityDirection(0, -2, 0);
    ExpectVector(event.GravityDirection, 0, -1, 0, "(0, -2, 0)");
    // The length is 5, so the result is (3/5, 0, 4/5).
    event.SetGravityDirection(3, 0, 4);
    ExpectVector(event.GravityDirection, 0.6f, 0, 0.8f, "(3, 0, 4)");
    // A zero vector has no direction; dividing by its length would give NaN.
    event.SetGravityDirection(0, 0, 0);
    ExpectVector(event.GravityDirection, 0, 0, 0, "zero stays zero");
}

TEST(BodyEvents, FollowTargetSpringAndDamper)
{
    const float quarter = 3.14159265f / 2;
    // Mass 3 at distance 1 gives 300, so the spring pulls with 100 per unit of mass and distance.
    // The damper takes 10 per unit of speed at mass 1. A positive quarter turn about z gets a
    // negative torque, back towards the target.
    struct Case {
        const char* name;
        float mass;
        D3DXMATRIX pose;
        D3DXVECTOR3 velocity;
        D3DXVECTOR3 force; // besides gravity
        D3DXVECTOR3 torque;
    } cases[] = {
        {"at the target", 1, At(0, 0, 0), {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"one below", 3, At(0, -1, 0), {0, 0, 0}, {0, 300, 0}, {0, 0, 0}},
        {"turned a quarter", 1, TurnedZ(quarter, 0, 0, 0), {0, 0, 0}, {0, 0, 0}, {0, 0, -200}},
        {"moving", 1, At(0, 0, 0), {1, 0, 0}, {-10, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        TPXWorld world;
        Probe<TQVXFollowTarget> follow(D3DXVECTOR3{0, 0, 0});
        follow.SetTarget(At(0, 0, 0));
        auto body = BoxBody(world, 1, 1, 1, c.mass, c.pose, &follow);
        // Set before the first step, the one whose force is recorded.
        body->SetVelocity(c.velocity);
        world.Update(1.0f / 60.0f);
        // Gravity acts as well: "one below" expects 300 - 3 * 9.81 = 270.57 upwards.
        ExpectVector(follow.force, c.force.x, c.force.y - 9.81f * c.mass, c.force.z, c.name);
        ExpectVector(follow.torque, c.torque.x, c.torque.y, c.torque.z, c.name);
    }
}

TEST(BodyEvents, SteeredBodyArrivesAtItsTarget)
{
    TPXWorld world;
    TQVXFollowTarget follow({0, 0, 0});
    D3DXMATRIX target = TurnedZ(3.14159265f / 2, 3, 8, -1);
    follow.SetTarget(target);
    auto body = BoxBody(world, 2, 1, 1, 2, At(0, 5, 0), &follow);
    // A body that may freeze could be put to rest short of the target.
    body->SetAutoFreeze(false);
    Simulate(world, 4.0f);
    D3DXMATRIX pose;
    D3DXVECTOR3 v;
    body->GetMatrix(pose);
    body->GetVelocity(v);
    // The spring balances gravity a little below the target: 9.81 / 100.
    EXPECT_NEAR(pose._41, 3.0f, 0.02f);
    // The mass cancels out: at mass 2 gravity pulls with 19.62 and the spring with 200 per unit,
    // again 0.0981.
    EXPECT_NEAR(pose._42, 8.0f - 0.0981f, 0.02f);
    EXPECT_NEAR(pose._43, -1.0f, 0.02f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(pose.m[0][k], target.m[0][k], 0.02f) << "axis x " << k;
    EXPECT_NEAR(std::hypot(v.x, v.y, v.z), 0.0f, 0.01f);
}
