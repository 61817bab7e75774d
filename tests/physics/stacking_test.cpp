// Towers of the default stones on the default base, set up as the game sets
// up a level: they must come to rest and stay calm, and topple when they are
// really out of balance.
#include "physics_scene.h"

#include "physics/u_pxMaterial.h"
#include "physics/u_qvxEvents.h"
#include "platform/rtl/rtl_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace testphysics;

namespace {

struct StoneKind {
    int shape;
    float mass;
    float height;
};
constexpr StoneKind Cube{1, 1, 1};
constexpr StoneKind Domino{2, 2, 1};

// The game's level physics with the default materials and gravity.
class Level {
public:
    Level()
    {
        rtl::SetDataFolder(STACKVALE_DATAS_DIR);
        ground = world.CreateMaterial();
        base = world.CreateMaterial();
        stone = world.CreateMaterial();
        world.SetWorldSize({-300, -50, -300}, {300, 300, 300});
        int s = stone->GetGroupID();
        stone->SetFriction(s, 0.9f, 0.7f);
        stone->SetElasticity(s, 0.05f);
        stone->SetSoftness(s, 0.2f);
        ground->SetFriction(s, 0.8f, 0.6f);
        ground->SetElasticity(s, 0.1f);
        ground->SetSoftness(s, 0.2f);
        base->SetFriction(s, 0.9f, 0.7f);
        base->SetElasticity(s, 0.05f);
        base->SetSoftness(s, 0.2f);
        gravity.SetGravity(20);
        groundBody = Fixed("COLS\\G.COL", ground->GetGroupID());
        baseBody = Fixed("COLS\\SOCKLE\\DEFAULT.COL", base->GetGroupID());
    }

    TPXBody& Place(const StoneKind& kind, const D3DXMATRIX& pose)
    {
        auto& collision = collisions[kind.shape];
        if (!collision)
            collision = TPXCollision::CreateFromFile(world.GetNewtonWorld(),
                                                     "COLS\\STONES\\" + std::to_string(kind.shape) + ".COL");
        auto body = std::make_unique<TPXBody>(world.GetNewtonWorld(), collision->GetHandle());
        body->SetEvent(&gravity);
        body->SetMassMatrix(kind.mass, kind.mass, kind.mass, kind.mass);
        body->SetMatrix(pose);
        body->SetAutoFreeze(false);
        body->SetMaterialGroupID(stone->GetGroupID());
        stones.push_back(std::move(body));
        return *stones.back();
    }

    // The largest distance any stone moved and the largest speed seen, over
    // the given time.
    void Watch(float seconds, float& drift, float& speed, float frame)
    {
        std::vector<D3DXMATRIX> start(stones.size());
        for (size_t i = 0; i < stones.size(); ++i)
            stones[i]->GetMatrix(start[i]);
        drift = speed = 0;
        for (int i = 0; i < std::lround(seconds / frame); ++i) {
            world.Update(frame);
            for (size_t i = 0; i < stones.size(); ++i) {
                D3DXMATRIX m;
                D3DXVECTOR3 v;
                stones[i]->GetMatrix(m);
                stones[i]->GetVelocity(v);
                drift = std::max(drift, std::hypot(m._41 - start[i]._41, m._42 - start[i]._42, m._43 - start[i]._43));
                speed = std::max(speed, std::hypot(v.x, v.y, v.z));
            }
        }
    }

    TPXWorld world;
    TQVXBodyEvent gravity;
    std::unique_ptr<TPXMaterial> ground, base, stone;
    std::map<int, std::unique_ptr<TPXCollision>> collisions;
    std::vector<std::unique_ptr<TPXBody>> stones;
    std::unique_ptr<TPXBody> groundBody, baseBody;

private:
    std::unique_ptr<TPXBody> Fixed(const char* file, int group)
    {
        auto collision = TPXCollision::CreateFromFile(world.GetNewtonWorld(), file);
        auto body = std::make_unique<TPXBody>(world.GetNewtonWorld(), collision->GetHandle());
        body->SetEvent(&gravity);
        body->SetMassMatrix(0, 1, 1, 1);
        body->SetAutoFreeze(false);
        body->SetMaterialGroupID(group);
        return body;
    }
};

} // namespace

TEST(Stacking, TowerOfTenStonesStaysCalmForTwentySeconds)
{
    // Placed in contact, or dropped one by one from a little above the top;
    // at the usual frame time, a fast one, and one the world splits in two.
    for (float frame : {1.0f / 60.0f, 0.015f, 0.01f, 1.0f / 45.0f}) {
        for (bool dropped : {false, true}) {
            Level level;
            float top = 0, drift, speed;
            for (int i = 0; i < 10; ++i) {
                const StoneKind& kind = i % 2 ? Domino : Cube;
                float lift = dropped ? 0.3f : 0.0f;
                level.Place(kind, At(i % 3 == 2 ? 0.2f : 0.0f, top + kind.height / 2 + lift, 0));
                top += kind.height;
                if (dropped)
                    level.Watch(1.5f, drift, speed, frame);
            }
            level.Watch(2.0f, drift, speed, frame); // settling
            level.Watch(20.0f, drift, speed, frame);
            const char* how = dropped ? "dropped" : "placed";
            EXPECT_LT(drift, 0.03f) << how << " frame " << frame;
            EXPECT_LT(speed, 0.1f) << how << " frame " << frame; // the game's calm speed
            D3DXMATRIX topStone;
            level.stones.back()->GetMatrix(topStone);
            EXPECT_NEAR(topStone._42, top - 0.5f, 0.05f) << "no stone sank or slid off";
        }
    }
}

TEST(Stacking, OverhangingStoneFallsAndABalancedOneStays)
{
    struct Case {
        float offset; // of a domino's centre beyond the middle of the cube below
        bool falls;
    } cases[] = {{0.3f, false}, {0.45f, false}, {0.7f, true}, {1.2f, true}};
    for (const Case& c : cases) {
        Level level;
        level.Place(Cube, At(0, 0.5f, 0));
        level.Place(Cube, At(0, 1.5f, 0));
        TPXBody& domino = level.Place(Domino, At(c.offset, 2.5f, 0));
        Simulate(level.world, 4.0f);
        D3DXMATRIX m;
        domino.GetMatrix(m);
        bool fell = m._42 < 2.0f || std::fabs(m._12) > 0.2f;
        EXPECT_EQ(fell, c.falls) << c.offset;
        D3DXMATRIX lower;
        level.stones[1]->GetMatrix(lower);
        if (!c.falls) {
            EXPECT_NEAR(lower._42, 1.5f, 0.02f) << c.offset;
        }
    }
}

TEST(Stacking, LeaningTowerTopples)
{
    // Each stone a bit further out: the centre of the upper part leaves the
    // footing and the tower comes down.
    Level level;
    for (int i = 0; i < 8; ++i)
        level.Place(Cube, At(0.3f * i, 0.5f + i, 0));
    Simulate(level.world, 5.0f);
    D3DXMATRIX top;
    level.stones.back()->GetMatrix(top);
    EXPECT_LT(top._42, 5.0f);
}
