// Material pairs and contact passes: values that change the outcome,
// rejections, and the contact data handed to the events.
#include "physics_scene.h"

#include "col_writer.h"
#include "physics/u_pxMaterial.h"
#include "physics/u_qvxEvents.h"
#include "physics/u_rkEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

using namespace testphysics;

namespace {

// Two groups, a floor of the first and bodies of the second.
struct Scene {
    Scene()
    {
        floorGroup = world.CreateMaterial();
        bodyGroup = world.CreateMaterial();
    }
    int Other() const { return bodyGroup->GetGroupID(); }
    // The pose is that of the centre and the slab is 1 thick, so At(0, -0.5f, 0) puts the top at y
    // = 0. Mass 0 keeps it static.
    std::unique_ptr<TPXBody> FloorAt(const D3DXMATRIX& pose)
    {
        auto floor = BoxBody(world, 40, 1, 40, 0, pose, &gravity);
        floor->SetMaterialGroupID(floorGroup->GetGroupID());
        return floor;
    }
    std::unique_ptr<TPXBody> Box(const D3DXMATRIX& pose, float mass = 1)
    {
        auto box = BoxBody(world, 1, 1, 1, mass, pose, &gravity);
        box->SetMaterialGroupID(bodyGroup->GetGroupID());
        // Keeps the box from falling asleep, so contacts go on being worked out while it rests.
        box->SetAutoFreeze(false);
        return box;
    }
    std::unique_ptr<TPXBody> Ball(const D3DXMATRIX& pose)
    {
        colwriter::ColWriter w;
        w.Sphere(0.5f, 0.5f, 0.5f);
        auto collision = CollisionOf(world, w.Bytes());
        auto ball = std::make_unique<TPXBody>(world.GetNewtonWorld(), collision->GetHandle());
        ball->SetEvent(&gravity);
        // The inertia is that of a solid sphere, 2/5 of mass times radius squared: 0.4 * 1 * 0.25
        // = 0.1.
        ball->SetMassMatrix(1, 0.1f, 0.1f, 0.1f);
        ball->SetMatrix(pose);
        ball->SetMaterialGroupID(bodyGroup->GetGroupID());
        ball->SetAutoFreeze(false);
        return ball;
    }

    // Members are destroyed in reverse order, so the world outlives the materials and the event.
    // The tests declare their bodies after the Scene, so those go first, while their event and
    // world still exist.
    TPXWorld world;
    TQVXBodyEvent gravity;
    std::unique_ptr<TPXMaterial> floorGroup, bodyGroup;
};

float Height(const TPXBody& body)
{
    D3DXMATRIX m;
    body.GetMatrix(m);
    return m._42;
}

// Counts the slots and checks the context each one sees.
class CountingEvent : public TQVXMaterialEvent {
public:
    // Returns acceptBegin whatever the base class answers; 0 rejects the pair for this pass. Body0
    // is kept so that OnContactEnd can check that the pass still has the same body.
    int OnContactBegin() override
    {
        ++begins;
        // Contact speeds are expected to read 0 outside OnContactProcess. Keeping the largest
        // magnitude means that one wrong read in any pass stays visible to the test.
        speedOutsideProcess = std::max(speedOutsideProcess, std::fabs(GetContactNormalSpeed()));
        TQVXMaterialEvent::OnContactBegin();
        passBody0 = Body0;
        return acceptBegin;
    }
    // Runs once for each contact processed and overwrites the last position and normal, so a test
    // sees those of the latest one. Returning 0 rejects the contact.
    int OnContactProcess() override
    {
        ++processes;
        TQVXMaterialEvent::OnContactProcess();
        D3DXVECTOR3 p, n;
        GetContactPositionAndNormal(p, n);
        lastNormal = n;
        lastPosition = p;
        return acceptProcess;
    }
    void OnContactEnd() override
    {
        ++ends;
        speedOutsideProcess = std::max(speedOutsideProcess, std::fabs(GetContactTangentSpeed(0)));
        // Once false this stays false, so a single pass that ends with another Body0 is enough to
        // fail the test.
        endKeepsBodies = endKeepsBodies && Body0 == passBody0;
        TQVXMaterialEvent::OnContactEnd();
    }

    int acceptBegin = 1, acceptProcess = 1;
    int begins = 0, processes = 0, ends = 0;
    float speedOutsideProcess = 0;
    bool endKeepsBodies = true;
    TPXBody* passBody0 = nullptr;
    D3DXVECTOR3 lastNormal, lastPosition;
};

} // namespace

TEST(Materials, FrictionDecidesWhetherABoxSlidesDownASlope)
{
    // A box holds while the static friction is above tan(20 degrees), about 0.36: 0.9 holds and
    // 0.05 does not. With 0.05 it speeds up by about 2.9 per second squared, some 5.8 units in 2
    // s, well past the limit of 1.
    const float angle = 20.0f * 3.14159265f / 180.0f;
    struct Case {
        float staticFriction, kineticFriction;
        bool slides;
    } cases[] = {{0.9f, 0.7f, false}, {0.05f, 0.05f, true}};
    for (const Case& c : cases) {
        Scene s;
        s.floorGroup->SetFriction(s.Other(), c.staticFriction, c.kineticFriction);
        auto floor = s.FloorAt(TurnedZ(angle, 0, 0, 0));
        // On the slope: one unit along its normal (half the floor and half the box).
        auto box = s.Box(TurnedZ(angle, -std::sin(angle), std::cos(angle), 0));
        Simulate(s.world, 2.0f);
        D3DXMATRIX m;
        box->GetMatrix(m);
        // The distance from the starting point (-sin, cos), which is why the sine is added and the
        // cosine subtracted.
        float moved = std::hypot(m._41 + std::sin(angle), m._42 - std::cos(angle));
        if (c.slides) {
            EXPECT_GT(moved, 1.0f) << c.staticFriction;
        } else {
            EXPECT_LT(moved, 0.05f) << c.staticFriction;
        }
    }
}

TEST(Materials, ElasticityDecidesTheBounce)
{
    // The rebound height goes with the square of the elasticity: a fall of 3 at 0.8 gives about
    // 0.64 * 3 = 1.92, inside 0.6 to 2.5.
    struct Case {
        float elasticity;
        float minBounce, maxBounce;
    } cases[] = {{0.0f, 0.0f, 0.05f}, {0.8f, 0.6f, 2.5f}};
    for (const Case& c : cases) {
        Scene s;
        s.floorGroup->SetElasticity(s.Other(), c.elasticity);
        auto floor = s.FloorAt(At(0, -0.5f, 0));
        auto ball = s.Ball(At(0, 3.5f, 0)); // falls 3 before it touches
        float lowest = 10, bounce = 0;
        for (int frame = 0; frame < 180; ++frame) {
            s.world.Update(1.0f / 60.0f);
            float y = Height(*ball) - 0.5f;
            lowest = std::min(lowest, y);
            // Heights count as a bounce only after the ball has been near the floor. Without this
            // the starting height of 3 would be taken for the bounce.
            if (lowest < 0.05f)
                bounce = std::max(bounce, y);
        }
        EXPECT_GE(bounce, c.minBounce) << c.elasticity;
        EXPECT_LE(bounce, c.maxBounce) << c.elasticity;
    }
}

TEST(Materials, SofterContactsGiveWay)
{
    // A box started inside the floor is pushed out; a soft pair does it slower.
    float raised[2];
    float softness[2] = {0.1f, 0.9f};
    for (int i = 0; i < 2; ++i) {
        Scene s;
        s.floorGroup->SetSoftness(s.Other(), softness[i]);
        // Without gravity only the contact moves the box, so the height gained measures the push
        // alone.
        s.gravity.SetGravity(0);
        auto floor = s.FloorAt(At(0, -0.5f, 0));
        // The bottom starts at 0.3 - 0.5 = -0.2, so the box overlaps the floor by 0.2.
        auto box = s.Box(At(0, 0.3f, 0));
        Simulate(s.world, 3.0f / 60.0f);
        raised[i] = Height(*box) - 0.3f;
    }
    EXPECT_GT(raised[0], raised[1]);
}

TEST(Materials, PairsThatDoNotCollideOrAreRejectedLetBodiesPass)
{
    enum Way { Collide, NotCollidable, RejectBegin, RejectProcess };
    struct Case {
        Way way;
        bool fallsThrough;
    } cases[] = {{Collide, false}, {NotCollidable, true}, {RejectBegin, true}, {RejectProcess, true}};
    for (const Case& c : cases) {
        Scene s;
        CountingEvent event;
        event.acceptBegin = c.way == RejectBegin ? 0 : 1;
        event.acceptProcess = c.way == RejectProcess ? 0 : 1;
        s.floorGroup->SetCollidable(s.Other(), c.way != NotCollidable);
        s.floorGroup->SetCollisionEvent(s.Other(), &event);
        auto floor = s.FloorAt(At(0, -0.5f, 0));
        auto box = s.Box(At(0, 1, 0));
        Simulate(s.world, 2.0f);
        // A box that is held rests at 0.5, while one that falls freely for 2 s drops about 19.6,
        // so -2 separates the two clearly.
        EXPECT_EQ(Height(*box) < -2.0f, c.fallsThrough) << c.way;
        // Each begin must be matched by an end, also when the pass is rejected.
        EXPECT_EQ(event.begins, event.ends) << c.way;
        // RejectProcess is left out because there the process slot has to run in order to reject.
        if (c.way == NotCollidable || c.way == RejectBegin) {
            EXPECT_EQ(event.processes, 0) << c.way;
        }
    }
}

TEST(Materials, ContactDataDescribesTheImpact)
{
    Scene s;
    CountingEvent event;
    s.floorGroup->SetCollisionEvent(s.Other(), &event);
    auto floor = s.FloorAt(At(0, -0.5f, 0));
    auto box = s.Box(At(2, 3, 1));
    box->SetVelocity({1, 0, 0});
    float speedBefore = 0;
    // Steps one frame at a time until the event has seen a contact, so speedBefore is the speed
    // just before the step of the impact. The height limit ends the loop if the box falls through
    // without a contact.
    while (event.Marker == 0 && Height(*box) > -1) {
        D3DXVECTOR3 v;
        box->GetVelocity(v);
        speedBefore = v.y;
        s.world.Update(1.0f / 60.0f);
    }
    ASSERT_EQ(event.Marker, 255);
    EXPECT_EQ(event.speedOutsideProcess, 0.0f);
    EXPECT_TRUE(event.endKeepsBodies);
    EXPECT_NEAR(event.lastPosition.y, 0.0f, 0.05f);
    EXPECT_NEAR(std::fabs(event.lastNormal.y), 1.0f, 1e-3f);
    // The averaged contact velocity is the box's velocity against the floor
    // (the sign follows which body is body0 of the pass).
    float sign = event.Body0 == box.get() ? 1.0f : -1.0f;
    // The contact sees the velocity after the step's gravity has been added, hence one more 9.81 /
    // 60, about 0.16, on top of the speed read before the step.
    EXPECT_NEAR(event.ContactVelocity.y * sign, speedBefore - 9.81f / 60.0f, 0.2f);
    EXPECT_NEAR(event.ContactVelocity.x * sign, 1.0f, 0.1f);
    EXPECT_NEAR(event.ContactVelocity.z, 0.0f, 0.05f);
    D3DXMATRIX pose;
    box->GetMatrix(pose);
    // The box drifts along x at speed 1 while it falls, so x is compared with its present pose,
    // while z keeps its starting value of 1.
    EXPECT_NEAR(event.ContactPosition.x, pose._41, 0.05f); // under the box's centre
    EXPECT_NEAR(event.ContactPosition.z, 1.0f, 0.05f);
}

TEST(Materials, RestingBoxAveragesItsCorners)
{
    Scene s;
    TRKEvent event;
    s.floorGroup->SetCollisionEvent(s.Other(), &event);
    auto floor = s.FloorAt(At(0, -0.5f, 0));
    auto box = s.Box(At(1, 0.5f, -2));
    Simulate(s.world, 1.0f);
    // One contact for each bottom corner. They lie evenly around the centre, so their average is
    // the middle of the bottom face: (1, 0, -2).
    EXPECT_EQ(event.ContactCount, 4);
    EXPECT_NEAR(event.ContactPosition.x, 1.0f, 0.01f);
    EXPECT_NEAR(event.ContactPosition.y, 0.0f, 0.02f);
    EXPECT_NEAR(event.ContactPosition.z, -2.0f, 0.01f);
    EXPECT_NEAR(event.ContactVelocity.y, 0.0f, 0.05f);
    EXPECT_EQ(event.SecondMarker, 255);
}

TEST(Materials, WatchedBodyIsHitOnlyByItsOwnContacts)
{
    Scene s;
    TRKEvent event;
    s.floorGroup->SetCollisionEvent(s.Other(), &event);
    // The same event serves floor against box and box against box, so it also hears of the
    // lander's contacts, which must not count as a hit on the watched body.
    s.bodyGroup->SetCollisionEvent(s.Other(), &event);
    TQVXFollowTarget hold({0, 0, 0}); // events outlive their bodies
    hold.SetTarget(At(5, 4, 0));
    auto floor = s.FloorAt(At(0, -0.5f, 0));
    auto lander = s.Box(At(0, 0.6f, 0));
    auto hanging = s.Box(At(5, 4, 0));
    // Replaces the gravity event given by Box, so that the spring holds this box in the air, clear
    // of the floor and the lander.
    hanging->SetEvent(&hold);
    event.WatchBody(hanging.get());
    Simulate(s.world, 1.0f);
    EXPECT_FALSE(event.GetHit());
    // The event did see a contact, the lander's, so the missing hit above is not just for want of
    // contacts.
    EXPECT_EQ(event.Marker, 255);
    EXPECT_EQ(event.SecondMarker, 255);

    // Steered down onto the other box, it is hit.
    hold.SetTarget(At(0, 1.2f, 0));
    // The lander's top is at 1, so a box on it would rest at 1.5. A target at 1.2 therefore
    // presses the two together.
    Simulate(s.world, 2.0f);
    EXPECT_TRUE(event.GetHit());
    // Choosing another body clears the hit; no step runs in between.
    event.WatchBody(lander.get());
    EXPECT_FALSE(event.GetHit());
}

TEST(Materials, BodyWithoutUserDataStopsTheStepWithAnError)
{
    Scene s;
    CountingEvent event;
    s.floorGroup->SetCollisionEvent(s.Other(), &event);
    auto floor = s.FloorAt(At(0, -0.5f, 0));
    colwriter::ColWriter w;
    w.Box(1, 1, 1);
    auto collision = CollisionOf(s.world, w.Bytes());
    NewtonWorld* world = s.world.GetNewtonWorld();
    // Created through the Newton interface directly, so no TPXBody is attached as its user data.
    NewtonBody* stranger = NewtonCreateBody(world, collision->GetHandle());
    NewtonBodySetMassMatrix(stranger, 1, 1, 1, 1);
    NewtonBodySetMaterialGroupID(stranger, s.Other());
    // The last row holds the position. At y = 0.4 the box reaches 0.1 into the floor, so the first
    // step already has a contact.
    float pose[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.4f, 0, 1};
    NewtonBodySetMatrix(stranger, pose);
    try {
        s.world.Update(1.0f / 60.0f);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Body Data Missing");
    }
    // No wrapper owns this body, so it is destroyed by hand. Left in place it would touch the
    // floor again and stop the next step too.
    NewtonDestroyBody(world, stranger);
    auto box = s.Box(At(0, 0.5f, 0));
    Simulate(s.world, 0.5f); // the world goes on
    EXPECT_NEAR(Height(*box), 0.5f, 0.02f);
}
