// The physics of a full level load on the shipped data: the world, the ground
// and base bodies, the stones' shapes, the material pairs and the contact
// events, through the real engine.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "framework/u_Encrypt.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "physics/u_pxBody.h"
#include "physics/u_pxMaterial.h"
#include "physics/u_pxWorld.h"
#include "physics/u_qvxEvents.h"
#include "physics/u_rkEvent.h"
#include "platform/rtl/rtl_files.h"
#include "support/keep_values.h"
#include "support/level_fixture.h"
#include "support/temp_data_folder.h"
#include "ui/u_Variables.h"

namespace {

class LevelPhysics : public ::testing::Test {
protected:
    void SetUp() override
    {
        rtl::SetDataFolder(STACKVALE_DATAS_DIR);
        Encrypt = &encrypt_;
        MainGame = &game_;
        LevelSetNames.Clear();
        LevelSetNames.Add("BASICS");
        CurLevelSet = 0;
        SoundCount = 16;
        PlainLook = false;
        LevelData = TLevelData();
        game_.CreatePhysicsWorld();
    }
    void TearDown() override
    {
        for (TPXBody*& body : stones_)
            delete body;
        game_.FreeGameResources();
        MainGame = nullptr;
        Encrypt = nullptr;
        rtl::SetDataFolder("");
    }

    bool Load(int level)
    {
        LevelData.CurLevel = static_cast<int16_t>(level);
        return game_.LoadLevel(false);
    }

    int Bodies() const { return NewtonWorldGetBodyCount(PhysicsWorld->GetNewtonWorld()); }

    // A stone of kind k dropped the way the game drops one.
    TPXBody* Drop(int kind, float x, float y)
    {
        auto* body = new TPXBody(PhysicsWorld->GetNewtonWorld(), StoneCollisions[kind]->GetHandle());
        body->SetEvent(GravityEvent.get());
        body->SetMassMatrix(1, 1, 1, 1);
        D3DXMATRIX pose;
        D3DXMatrixTranslation(&pose, x, y, 0);
        body->SetMatrix(pose);
        body->SetMaterialGroupID(StoneMaterial->GetGroupID());
        stones_.push_back(body);
        return body;
    }

    static float Height(const TPXBody& body)
    {
        D3DXMATRIX m;
        body.GetMatrix(m);
        return m._42;
    }

    // The highest point of the stone after it first fell below `below`.
    float Rebound(TPXBody& stone, float below, float seconds)
    {
        float peak = -1e9f;
        bool fell = false;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            PhysicsWorld->Update(1.0f / 60);
            const float y = Height(stone);
            fell = fell || y < below;
            if (fell)
                peak = std::max(peak, y);
        }
        return peak;
    }

    TEncrypt encrypt_;
    TMainGame game_;
    std::vector<TPXBody*> stones_;
    KeepValues<uint8_t> keepSoundCount_{SoundCount};
};

TEST_F(LevelPhysics, EveryShippedLevelMakesItsBodiesAndShapesAndASecondLoadLeavesNoneOfTheFirst)
{
    for (int level = 0; level <= 5; ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(Load(level)) << LevelError;
        EXPECT_EQ(Bodies(), 2); // the ground and the base; nothing of the level before
        ASSERT_NE(GroundBody, nullptr);
        ASSERT_NE(BaseBody, nullptr);
        float mass = -1, ix = 0, iy = 0, iz = 0;
        GroundBody->GetMassMatrix(mass, ix, iy, iz);
        EXPECT_EQ(mass, 0);
        BaseBody->GetMassMatrix(mass, ix, iy, iz);
        EXPECT_EQ(mass, BaseMass);
        for (int k = 1; k <= MaxKinds; ++k)
            EXPECT_EQ(StoneCollisions[k] != nullptr, k <= LevelData.KindCount) << k;
        EXPECT_FLOAT_EQ(GravityEvent->Gravity, LevelData.LevelGravity);
    }
    // Stone bodies of a try go with the next load.
    StoneBodies[1] = Drop(1, 0, 3);
    stones_.clear();
    ASSERT_TRUE(Load(1));
    EXPECT_EQ(StoneBodies[1], nullptr);
    EXPECT_EQ(Bodies(), 2);
}

TEST_F(LevelPhysics, EveryShapeOnTheBaseTouchesTheWatchedBody)
{
    // The base's box lies off its body's centre (a compound of one part);
    // stones of several parts are compounds too.
    ASSERT_TRUE(Load(1)) << LevelError;
    for (int kind = 1; kind <= LevelData.KindCount; ++kind) {
        SCOPED_TRACE(kind);
        TPXBody* stone = Drop(kind, 0, 1.5f);
        StoneContactEvent->WatchBody(stone);
        bool hit = false;
        for (int i = 0; i < 60 && !hit; ++i) {
            PhysicsWorld->Update(1.0f / 60);
            hit = StoneContactEvent->GetHit();
        }
        EXPECT_TRUE(hit);
        StoneContactEvent->WatchBody(nullptr);
        delete stone;
        stones_.pop_back();
    }
}

TEST_F(LevelPhysics, AStoneOnTheBaseReportsToTheStoneEventAndOnTheGroundToTheGroundEvent)
{
    ASSERT_TRUE(Load(0)) << LevelError;
    ASSERT_EQ(LevelData.ShapeNumber[1], 1) << "kind 1 is a cube";
    Drop(1, 0, 2);  // above the base (x -3..3)
    Drop(1, 12, 2); // beside it, over the ground
    for (int i = 0; i < 90; ++i)
        PhysicsWorld->Update(1.0f / 60);
    EXPECT_EQ(StoneContactEvent->SecondMarker, 255);
    EXPECT_EQ(GroundContactEvent->SecondMarker, 255);
    // Both stones came to rest: on the base's top (y 0) and on the ground's (y -1.5).
    EXPECT_NEAR(Height(*stones_[0]), 0.5f, 0.05f);
    EXPECT_NEAR(Height(*stones_[1]), -1.0f, 0.05f);
}

// Levels of a set "T" in a folder of their own, beside the shipped
// collision files of the ground, the base and shapes 1 and 2.
class OwnLevelPhysics : public LevelPhysics {
protected:
    void SetUp() override
    {
        LevelPhysics::SetUp();
        rtl::SetDataFolder(folder_.Path());
        for (const char* file : {"COLS/G.COL", "COLS/SOCKLE/DEFAULT.COL", "COLS/STONES/1.COL", "COLS/STONES/2.COL"}) {
            std::ifstream in(std::string(STACKVALE_DATAS_DIR) + "/" + file, std::ios::binary);
            folder_.Put(file, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        LevelSetNames.Clear();
        LevelSetNames.Add("T");
        SoundCount = 0;
    }
    bool LoadOwn(const TLevelFile& level)
    {
        PutLevel(LevelFileName("T", 1), level);
        return Load(1);
    }
    TempDataFolder folder_;
};

TEST_F(OwnLevelPhysics, MaterialParamsReachTheirPairs)
{
    // Values 5 to 8 are the ground's pair with the stones, 9 to 12 the base's:
    // a springy ground and a dead base, then the other way round.
    TLevelFile level = SmallLevel();
    level.MaterialParams = {0.9f, 0.7f, 0.0f, 0.0f, 0.9f, 0.7f, 0.9f, 0.0f, 0.9f, 0.7f, 0.0f, 0.0f};
    ASSERT_TRUE(LoadOwn(level)) << LevelError;
    TPXBody* onGround = Drop(1, 12, 4);
    TPXBody* onBase = Drop(1, 0, 5.5f);
    const float groundBounce = Rebound(*onGround, -0.9f, 1.5f);
    for (TPXBody*& body : stones_)
        delete body;
    stones_.clear();

    level.MaterialParams = {0.9f, 0.7f, 0.0f, 0.0f, 0.9f, 0.7f, 0.0f, 0.0f, 0.9f, 0.7f, 0.9f, 0.0f};
    ASSERT_TRUE(LoadOwn(level)) << LevelError;
    onGround = Drop(1, 12, 4);
    onBase = Drop(1, 0, 5.5f);
    const float baseBounce = Rebound(*onBase, 0.6f, 1.5f);
    const float deadGround = Rebound(*onGround, -0.9f, 1.5f);
    EXPECT_GT(groundBounce, 0.5f); // well above resting at -1
    EXPECT_GT(baseBounce, 2.0f);   // well above resting at 0.5
    EXPECT_LT(deadGround, -0.8f);  // stays where it landed
    (void)onBase;
}

TEST_F(OwnLevelPhysics, AMissingStoneShapeIsNamedAndChangesNothing)
{
    ASSERT_TRUE(LoadOwn(SmallLevel())) << LevelError;
    TPXBody* ground = GroundBody;
    TPXCollision* stone = StoneCollisions[2].get();
    TLevelFile level = SmallLevel();
    level.ShapeNumber[2] = 3;
    level.Titles[0] = "OTHER";
    EXPECT_FALSE(LoadOwn(level));
    EXPECT_NE(LevelError.find("COLS\\STONES\\3.COL"), std::string::npos) << LevelError;
    EXPECT_EQ(LevelData.LevelTitle, "SMALL");
    EXPECT_EQ(LevelData.ShapeNumber[2], 2);
    EXPECT_EQ(GroundBody, ground);
    EXPECT_EQ(StoneCollisions[2].get(), stone);
    EXPECT_EQ(Bodies(), 2);
}

TEST_F(OwnLevelPhysics, ALevelSoundSetReplacesItsOwnSoundsAndSetsTheAmbientLoopBySound12)
{
    SoundCount = 16;
    folder_.Put("SOUNDS/SND/S12.K4V", "x");
    for (int n = 0; n < 16; ++n)
        folder_.Put("SOUNDS/S" + std::to_string(n) + ".K4V", "x");
    // Without a sound engine the files are chosen and checked, not played.
    ASSERT_TRUE(LoadOwn(SmallLevel())) << LevelError;
    EXPECT_TRUE(AmbientLoop);
    TLevelFile level = SmallLevel();
    level.SoundSet = "OTHER";
    ASSERT_TRUE(LoadOwn(level)) << LevelError;
    EXPECT_FALSE(AmbientLoop);
    // A sound that is missing is left out when the sounds are loaded: the
    // level loads without it.
    rtl::DeleteFile("SOUNDS\\S15.K4V");
    EXPECT_TRUE(LoadOwn(level)) << LevelError;
}

TEST_F(LevelPhysics, ABaseWithMassFallsFreeAndAMasslessOneStays)
{
    ASSERT_TRUE(Load(1)) << LevelError;
    D3DXMATRIX lifted;
    D3DXMatrixTranslation(&lifted, 0, 5, 0);
    BaseBody->SetMatrix(lifted);
    for (int i = 0; i < 30; ++i)
        PhysicsWorld->Update(1.0f / 60);
    EXPECT_FLOAT_EQ(Height(*BaseBody), 5.0f);

    ASSERT_TRUE(Load(1));
    BaseBody->SetMassMatrix(2, 1, 1, 1);
    BaseBody->SetMatrix(lifted);
    for (int i = 0; i < 30; ++i)
        PhysicsWorld->Update(1.0f / 60);
    EXPECT_LT(Height(*BaseBody), 4.0f);
}

} // namespace
