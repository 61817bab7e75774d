// Levels played headless through the game harness: the real physics, the
// keys and mouse through the input layer, the state handlers by the
// dispatcher.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "frontend/u_Variables.h"
#include "game/u_LevelResourcesSeam.h"
#include "game/u_MainGame.h"
#include "game/u_MainGame_internal.h"
#include "game/u_RecordFile.h"
#include "physics/u_pxBody.h"
#include "physics/u_rkEvent.h"
#include "platform/rtl_files.h"
#include "platform/rtl_random.h"
#include "support/game_harness.h"

namespace {

constexpr int Space = 57, Escape = 1, R = 19, Tab = 15;

class Play : public ::testing::Test {
protected:
    void SetUp() override
    {
        rtl::RandSeed = 12345;
        PlayerName = "TESTER";
    }
    // Enters the level and runs the fades until the try is played.
    void Enter(int level)
    {
        game.StartFromMenu("BASICS", level);
        ASSERT_EQ(GameState, GameStateMenuFadeOut);
        ASSERT_TRUE(game.RunUntil([] { return GameState == GameStatePlay; }, 400)) << int(GameState);
    }
    // Steers each next stone over the top of the tower and drops it there,
    // until the condition holds or the stones run out.
    bool BuildUntil(const std::function<bool()>& done, int stones)
    {
        for (int n = 0; n < stones && !done(); ++n) {
            if (!game.WaitForNextStone())
                return done();
            const float x = TopStone ? StoneMatrices[TopStone]._41 : 0.0f;
            if (!game.SteerTo(x))
                return done();
            if (!game.LowerUntilDropped())
                return done();
            game.RunUntil([] { return StoneHanging || FinishCode != 0 || Solved; }, 600);
        }
        return done();
    }

    GameHarness game;
};

TEST_F(Play, ATowerSolvesTheFirstLevelAndItsRecordIsStored)
{
    Enter(1);
    EXPECT_EQ(LevelData.CurLevel, 1);
    EXPECT_EQ(PlacedCount, 0);
    ASSERT_NE(HangingBody, nullptr);
    // Four stones high: the height goal of 4 is reached when the rounded height is 4.
    ASSERT_TRUE(BuildUntil([] { return GoalMet || FinishCode != 0; }, 10))
        << "height " << TowerHeight << ", stones " << PlacedCount;
    ASSERT_EQ(FinishCode, 0) << "failed with reason " << int(FailReason);
    ASSERT_TRUE(game.RunUntil([] { return Solved || FinishCode != 0; }, 1200));
    ASSERT_TRUE(Solved);
    EXPECT_GE(StableTime, 5.9f);
    EXPECT_TRUE(NewRecord);
    // The points: the rounded height, the start points and each stone's own.
    int dropped = LevelData.StartPoints;
    for (int i = 1; i <= PlacedCount; ++i)
        dropped += LevelData.KindPoints[StoneSequence[i]];
    EXPECT_EQ(DropPoints, dropped);
    const int points = RoundHalfEven(TowerHeight) + DropPoints + TiltBonus;
    EXPECT_EQ(RecordPoints[1], points);
    // A solved tower stands still through the end wait.
    const D3DXMATRIX before = StoneMatrices[1];
    game.Frames(20);
    EXPECT_EQ(std::memcmp(&before, &StoneMatrices[1], sizeof before), 0);
    const int placed = PlacedCount;
    const float height = TowerHeight;
    // The end wait runs out: the record is written and the next level loads.
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateLevelChangeFirst; }, 400));
    EXPECT_FALSE(NewRecord);
    const std::string record = RecordFileName("BASICS", 1);
    ASSERT_TRUE(rtl::FileExists(record));
    game.StartFromMenu("BASICS", 1);
    EXPECT_EQ(RecordPoints[1], points);
    EXPECT_EQ(RecordStones[1], placed);
    EXPECT_FLOAT_EQ(RecordHeight[1], height);
    EXPECT_EQ(RecordName[1], "TESTER");
}

} // namespace
