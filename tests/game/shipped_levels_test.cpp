// Every shipped level played through the game harness with the real physics:
// a scripted solve for each level of each set (a table below, checked to
// name every level the data set ships), each level left alone and then
// steered at 15 and at 40 ms a frame, where it must not end by itself, the
// tower builders tried with SPACE alone, and each level's own preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/u_Callbacks.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_LevelFile.h"
#include "game/u_MainGame.h"
#include "game/u_MainGame_internal.h"
#include "physics/u_pxBody.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_random.h"
#include "support/game_harness.h"
#include "ui/u_Variables.h"

namespace {

constexpr int Return = 28, Tab = 15;
constexpr double QuarterTurn = 1.5707963267948966;

// The extents of the hull of kind k at the matrix.
struct TExtent {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};

TExtent ExtentOf(int k, const D3DXMATRIX& m)
{
    TExtent e;
    if (k >= 1 && k <= MaxKinds && StoneHullModels[k])
        ForEachHullVertex(*StoneHullModels[k], m, [&](const D3DXVECTOR3& v) {
            e.left = std::min(e.left, v.x);
            e.right = std::max(e.right, v.x);
            e.bottom = std::min(e.bottom, v.y);
            e.top = std::max(e.top, v.y);
        });
    return e;
}

// A quarter-turned pose about z at the origin.
D3DXMATRIX Quarters(int quarters)
{
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, static_cast<float>(quarters * QuarterTurn));
    return m;
}

float Speed(TPXBody* body)
{
    D3DXVECTOR3 v;
    body->GetVelocity(v);
    return D3DXVec3Length(&v);
}

// A player of the harness: steers the hanging stone to a place, turns it,
// lowers it until it touches and drops, and knows the ways of the modes.
class Player {
public:
    // The level entered from the menu, played up to its first steerable stone.
    bool Enter(const std::string& set, int level)
    {
        game.StartFromMenu(set, level);
        return game.WaitForNextStone(1200);
    }

    // The kind of the hanging stone (0 when none comes).
    static int HangingKind() { return KindAt(PlacedCount + 1); }

    // One frame with the mouse moved so that the steering comes to x (the
    // level's sway is added on top within the frame). The play frame reads
    // the mouse after it steers: a move reaches the steering a frame later,
    // so the move still on its way is counted in.
    void HoldFrame(float x, int dy = 0)
    {
        const float perCount = CameraDistance / 80.0f * 0.03f * static_cast<float>(LevelData.MouseMulX);
        const int dx =
            perCount == 0 ? 0 : static_cast<int>(std::lround((x - ControlMatrix._41 - onTheWay_) / perCount));
        if (dx != 0 || dy != 0)
            game.MouseMove(dx, dy);
        onTheWay_ = static_cast<float>(dx) * perCount;
        game.Frame();
    }

    // Holds a mouse button until the steering is turned by the quarter turns
    // (positive: counter-clockwise seen from the front), keeping it at x.
    void Turn(int quarters, float x)
    {
        if (quarters == 0)
            return;
        const int button = quarters > 0 ? 0 : 1;
        const int frames = static_cast<int>(std::lround(std::abs(quarters) * QuarterTurn / GameHarness::FrameTime));
        game.Button(button, true);
        for (int i = 0; i < frames; ++i)
            HoldFrame(x);
        game.Button(button, false);
        HoldFrame(x);
    }

    // The next stone turned and steered to x, then lowered until it touches
    // the tower and drops; then the wait until the next one hangs (or the
    // try is decided). False when any step does not come about.
    bool Place(float x, int quarters = 0)
    {
        if (!game.WaitForNextStone())
            return Note("no stone came to be placed");
        Turn(quarters, x);
        int still = 0;
        for (int i = 0; i < 900 && still < 8; ++i) {
            HoldFrame(x);
            if (!HangingBody)
                return Note("the stone went away while it was steered");
            const bool there = std::fabs(HangingMatrix._41 - x) < 0.06f && Speed(HangingBody) < 0.2f;
            still = there ? still + 1 : 0;
        }
        if (still < 8)
            return Note("the stone did not come to its place");
        const int placed = PlacedCount;
        const int down = LevelData.MouseMulY < 0 ? -2 : 2;
        for (int i = 0; i < 2000 && PlacedCount == placed; ++i) {
            if (!HangingBody)
                return Note("the stone went away while it was lowered");
            HoldFrame(x, down);
        }
        if (PlacedCount == placed)
            return Note("the stone did not touch the tower");
        game.RunUntil([] { return StoneHanging || FinishCode != 0 || Solved; }, 1500);
        return FinishCode == 0 || Note("the try failed");
    }

    // The next stone placed over the base's middle (x 0), on whatever
    // stands there.
    bool PlaceOnTop(int quarters = 0)
    {
        if (!game.WaitForNextStone())
            return Note("no stone came to be placed");
        return Place(0, quarters);
    }

    // The next stone out to one side: its outer edge a little beyond x, or
    // farther out where the stone would reach across the middle; never so
    // far that its middle leaves the base.
    bool PlaceBeyond(float x, bool left)
    {
        if (!game.WaitForNextStone())
            return Note("no stone came to be placed");
        const TExtent e = ExtentOf(HangingKind(), Quarters(0));
        constexpr float Margin = 0.3f, Farthest = 2.6f;
        const float place = left ? std::max(std::min(x - Margin - e.left, -Margin - e.right), -Farthest)
                                 : std::min(std::max(x + Margin - e.right, Margin - e.left), Farthest);
        return Place(place);
    }

    // Stones over the middle, each turned by the quarter turns, until the
    // goal is met, at most `stones`.
    bool StackUntilGoal(int stones, int quarters = 0)
    {
        for (int n = 0; n < stones && !GoalMet; ++n)
            if (!PlaceOnTop(quarters))
                return false;
        return true;
    }

    // The first stone beyond the left goal, the second beyond the right one,
    // then stones over the middle until the goal is met.
    bool WideThenHigh(int stones)
    {
        return PlaceBeyond(LevelData.GoalLeft, true) && PlaceBeyond(LevelData.GoalRight, false)
               && StackUntilGoal(stones);
    }

    // The silhouette filled: each stone goes to the first free place of its
    // kind in the target tower (the target file's order builds from the
    // bottom); a stone whose places are all still unsupported is swapped
    // for the next one with TAB, where the level allows it.
    bool FillTarget()
    {
        const float sign = LevelData.Mirror ? -1.0f : 1.0f;
        std::vector<bool> used(RecordTowerCount + 1, false);
        for (int n = 0; n < RecordTowerCount; ++n) {
            if (!game.WaitForNextStone())
                return Note("no stone came to be placed");
            int slot = 0;
            for (int swaps = 0; swaps < 2 && slot == 0; ++swaps) {
                slot = FreeSlot(HangingKind(), used);
                if (slot == 0 && LevelData.SwapAllowed) {
                    game.Key(Tab, true);
                    game.Frames(2);
                    game.Key(Tab, false);
                    game.Frames(2);
                }
            }
            if (slot == 0)
                return Note("no place of the target tower for this stone");
            used[slot] = true;
            const D3DXMATRIX& m = RecordStoneMatrices[slot];
            const float x = m._41 - LevelData.RecordOffset[0] * sign;
            const int quarters = static_cast<int>(std::lround(std::atan2(m._12, m._11) / QuarterTurn));
            if (!Place(x, quarters))
                return false;
        }
        return true;
    }

    // The try runs until it is solved (true) or fails.
    bool Solve()
    {
        return game.RunUntil([] { return Solved || FinishCode != 0; }, 2000) && Solved;
    }

    static bool Note(const std::string& why)
    {
        ADD_FAILURE() << why << " (stone " << PlacedCount + 1 << ", height " << TowerHeight << ", failure "
                      << int(FinishCode) << " reason " << int(FailReason) << ")";
        return false;
    }

    GameHarness game;

private:
    float onTheWay_ = 0;

    // The first target place of the kind that is free and whose stones
    // below (the earlier places it stands on) are all placed.
    static int FreeSlot(int kind, const std::vector<bool>& used)
    {
        for (int i = 1; i <= RecordTowerCount; ++i) {
            if (used[i] || TargetSequence[i] != kind)
                continue;
            const TExtent e = ExtentOf(kind, RecordStoneMatrices[i]);
            bool supported = true;
            for (int j = 1; j < i; ++j) {
                const TExtent b = ExtentOf(TargetSequence[j], RecordStoneMatrices[j]);
                const bool below = b.top <= e.bottom + 0.1f && b.right > e.left + 0.1f && b.left < e.right - 0.1f;
                if (below && !used[j])
                    supported = false;
            }
            if (supported)
                return i;
        }
        return 0;
    }
};

using TSolve = std::function<bool(Player&)>;

struct TShippedLevel {
    const char* set;
    int level;
    TSolve solve;
};

// The tutorial: RETURN through its pages (each one also ends with it), then
// the goals its last page leaves: two beyond either side of the tower and
// two higher, with six stones.
bool SolveTutorial(Player& p)
{
    while (Tutorial.Active && FinishCode == 0) {
        p.game.Key(Return, true);
        p.game.Frames(2);
        p.game.Key(Return, false);
        p.game.Frames(2);
    }
    return p.PlaceBeyond(LevelData.GoalLeft, true) && p.PlaceBeyond(LevelData.GoalRight, false) && p.StackUntilGoal(4)
           && p.Solve();
}

const std::vector<TShippedLevel>& ShippedLevels()
{
    static const std::vector<TShippedLevel> levels = {
        {"BASICS", 0, SolveTutorial},
        // Three blocks over the middle.
        {"BASICS", 1, [](Player& p) { return p.StackUntilGoal(8) && p.Solve(); }},
        {"BASICS", 2, [](Player& p) { return p.FillTarget() && p.Solve(); }},
        // Each stone steered back over the middle, eight high.
        {"BASICS", 3, [](Player& p) { return p.StackUntilGoal(8) && p.Solve(); }},
        // Over both edges of the base, then two more in the middle, low.
        {"BASICS", 4, [](Player& p) { return p.WideThenHigh(4) && p.Solve(); }},
        {"BASICS", 5, [](Player& p) { return p.StackUntilGoal(6) && p.Solve(); }},
        {"DUNES", 1, [](Player& p) { return p.StackUntilGoal(8) && p.Solve(); }},
        // A domino out over the right edge, then four over the middle.
        {"DUNES", 2,
         [](Player& p) { return p.PlaceBeyond(LevelData.GoalRight, false) && p.StackUntilGoal(7) && p.Solve(); }},
        {"DUNES", 3, [](Player& p) { return p.FillTarget() && p.Solve(); }},
        {"DUNES", 4, [](Player& p) { return p.StackUntilGoal(7) && p.Solve(); }},
        // Each stone held over the middle against the wind.
        {"DUNES", 5, [](Player& p) { return p.StackUntilGoal(8) && p.Solve(); }},
        {"DUNES", 6, [](Player& p) { return p.FillTarget() && p.Solve(); }},
        // Each domino turned endways (about the vertical) before it goes on top.
        {"DUNES", 7,
         [](Player& p) {
             for (int n = 0; n < 7 && !GoalMet; ++n)
                 if (!p.PlaceOnTop(Player::HangingKind() == 2 ? 1 : 0))
                     return false;
             return p.Solve();
         }},
        {"DUNES", 8, [](Player& p) { return p.WideThenHigh(5) && p.Solve(); }},
        {"WINTER", 1, [](Player& p) { return p.StackUntilGoal(8) && p.Solve(); }},
        {"WINTER", 2, [](Player& p) { return p.StackUntilGoal(4) && p.Solve(); }},
        {"WINTER", 3, [](Player& p) { return p.FillTarget() && p.Solve(); }},
        {"WINTER", 4, [](Player& p) { return p.StackUntilGoal(7) && p.Solve(); }},
        // Dominoes stood on end by a quarter turn.
        {"WINTER", 5, [](Player& p) { return p.StackUntilGoal(3, 1) && p.Solve(); }},
        {"WINTER", 6, [](Player& p) { return p.WideThenHigh(3) && p.Solve(); }},
        {"WINTER", 7, [](Player& p) { return p.StackUntilGoal(5) && p.Solve(); }},
        {"WINTER", 8, [](Player& p) { return p.WideThenHigh(5) && p.Solve(); }},
    };
    return levels;
}

void PrintTo(const TShippedLevel& l, std::ostream* out)
{
    *out << l.set << " " << l.level;
}

std::string NameOf(const ::testing::TestParamInfo<TShippedLevel>& info)
{
    return std::string(info.param.set) + "_" + (info.param.level < 0 ? "m" : "")
           + std::to_string(std::abs(info.param.level));
}

class ShippedLevel : public ::testing::TestWithParam<TShippedLevel> {
protected:
    void SetUp() override
    {
        rtl::RandSeed = 20240611;
        PlayerName = "TESTER";
    }
};

// The scripted solve builds a tower the rules accept.
TEST_P(ShippedLevel, IsSolvedByItsScriptedTower)
{
    const TShippedLevel& l = GetParam();
    Player p;
    ASSERT_TRUE(p.Enter(l.set, l.level)) << "no stone to steer";
    ASSERT_TRUE(l.solve(p)) << "failure " << int(FinishCode) << " reason " << int(FailReason) << ", " << PlacedCount
                            << " stones, height " << TowerHeight;
    // The last level of a set, solved, ends in the set's congratulation page.
    if (l.level == LevelData.HighestLevel) {
        ASSERT_TRUE(p.game.RunUntil([] { return GameState == GameStateReturnLast; }, 600));
        EXPECT_EQ(MenuPage, 90);
    }
}

// Left alone at 15 and at 40 ms a frame, the level neither drops a stone
// nor ends its try: the hanging stone sways where it hangs, clear of the
// tower, and the camera that follows it hardly moves; then steered, it
// follows the mouse at that frame time.
TEST_P(ShippedLevel, DoesNothingByItselfAndSteersAtAnyFrameTime)
{
    const TShippedLevel& l = GetParam();
    for (const float dt : {0.015f, 0.040f}) {
        SCOPED_TRACE(dt);
        Player p;
        p.game.StartFromMenu(l.set, l.level);
        double clock = FrameTick;
        // One frame of the dispatcher at this frame time (the harness's own
        // frames take 1/64 s).
        const auto frame = [&clock, dt] {
            clock += 1000.0 * dt;
            FrameTick = static_cast<uint32_t>(clock);
            Engine->ElapsedTime = dt;
            if (GameState == GameStateBigHint)
                GameState = GameStatePlay;
            if (TNotifyProc handler = HandlerOfState(GameState))
                handler();
        };
        float lowest = 1e9f;
        float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
        const int frames = static_cast<int>(40.0f / dt);
        for (int i = 0; i < frames && FinishCode == 0 && PlacedCount == 0; ++i) {
            frame();
            if (HangingBody && GameState == GameStatePlay)
                lowest = std::min(lowest, HangingMatrix._42);
            if (GameState == GameStatePlay && !IntroPending) {
                lowX = std::min(lowX, CameraTarget[0]);
                highX = std::max(highX, CameraTarget[0]);
                lowY = std::min(lowY, CameraTarget[1]);
                highY = std::max(highY, CameraTarget[1]);
            }
        }
        EXPECT_EQ(GameState, GameStatePlay);
        EXPECT_EQ(FinishCode, 0) << "reason " << int(FailReason);
        EXPECT_EQ(PlacedCount, 0);
        EXPECT_GT(lowest, 1.5f) << "the hanging stone sank toward the base";
        // The camera follows the stone: a gentle sway pans it by less than
        // 2.5 units (about 45 pixels at the distance of play) and bobs it
        // by less than 0.6 (about 10).
        EXPECT_LT(highX - lowX, 2.5f) << "the camera swings with the stone";
        EXPECT_LT(highY - lowY, 0.6f) << "the camera bobs with the stone";

        // Steered two units aside at this frame time, the stone follows its
        // steering there and still hangs.
        ASSERT_NE(HangingBody, nullptr);
        const float from = ControlMatrix._41;
        p.game.MouseMove(static_cast<int>(std::lround(2 / (CameraDistance / 80.0f * 0.03f))), 0);
        for (int i = 0; i < static_cast<int>(3.0f / dt); ++i)
            frame();
        EXPECT_GT(std::fabs(ControlMatrix._41 - from), 1.0f);
        EXPECT_NEAR(HangingMatrix._41, ControlMatrix._41, 0.3f);
        EXPECT_EQ(FinishCode, 0);
        EXPECT_EQ(PlacedCount, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ShippedLevel, ::testing::ValuesIn(ShippedLevels()), NameOf);

// Every shipped level shows a preview of its own in the menus, not the
// "no preview" picture.
TEST(ShippedLevels, EveryLevelHasAPreviewOfItsOwn)
{
    GameHarness game;
    for (const TShippedLevel& l : ShippedLevels()) {
        game.StartFromMenu(l.set, l.level);
        EXPECT_TRUE(rtl::FileExists("LEVELS\\" + std::string(l.set) + "\\" + std::to_string(PreviewNumber) + ".K4G"))
            << l.set << " " << l.level;
    }
}

// The table names every level of every shipped set, and nothing else.
TEST(ShippedLevels, EveryLevelOfTheDataSetHasItsScriptedSolve)
{
    GameHarness game;
    std::vector<std::string> shipped, scripted;
    for (const std::string& set : rtl::ListFolders("LEVELS"))
        for (int n = LowestLevelNumber; n <= HighestLevelNumber; ++n)
            if (rtl::FileExists(LevelFileName(set, n)))
                shipped.push_back(set + " " + std::to_string(n));
    for (const TShippedLevel& l : ShippedLevels())
        scripted.push_back(std::string(l.set) + " " + std::to_string(l.level));
    std::sort(shipped.begin(), shipped.end());
    std::sort(scripted.begin(), scripted.end());
    EXPECT_EQ(shipped, scripted);
}

// A tower builder asks for more than SPACE: a stone dropped where it hangs
// (up to half a unit to the side of the top one) soon leans off the narrow
// tower. Ten tries with other offsets each fail.
TEST(ShippedTowerBuilders, AreNotSolvedByDroppingEachStoneWhereItHangs)
{
    int towerBuilders = 0;
    for (const TShippedLevel& l : ShippedLevels())
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            Player p;
            rtl::RandSeed = seed;
            ASSERT_TRUE(p.Enter(l.set, l.level));
            if (!TowerBuilder)
                break;
            SCOPED_TRACE(std::string(l.set) + " " + std::to_string(l.level) + " seed " + std::to_string(seed));
            towerBuilders += seed == 1;
            // One try: each stone dropped as soon as it hangs, until the try ends.
            const auto hangsOrEnds = [] {
                return FinishCode != 0 || (StoneHanging && AppearAlpha >= 255 && HangingBody);
            };
            while (!Solved && p.game.RunUntil(hangsOrEnds, 600) && FinishCode == 0)
                p.game.Drop();
            p.game.RunUntil([] { return Solved || FinishCode != 0; }, 1500);
            p.game.RunUntil([] { return Solved || FinishCode != 0; }, 1500);
            EXPECT_FALSE(Solved);
            EXPECT_NE(FinishCode, 0);
        }
    EXPECT_GE(towerBuilders, 2);
}

} // namespace
