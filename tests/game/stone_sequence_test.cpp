// The stone sequence of a try, built from the level as loaded and the class
// library's random numbers (a fixed seed).
#include <gtest/gtest.h>

#include <vector>

#include "game/u_GameState.h"
#include "platform/rtl/rtl_random.h"

namespace {

// One level as a test case gives it. A positive stoneCount is the number of stones, a negative one
// a stock of that size, and 250 stands for as many as needed.
struct Level {
    int kinds;
    int16_t stoneCount;
    std::vector<int8_t> loaded;
    bool noRepeat = false;
};

class StoneSequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLevelState();
        ResetTryState();
        // A fixed start makes the random part repeatable from run to run.
        rtl::RandSeed = 4711;
    }
    static void Load(const Level& level)
    {
        LevelData.KindCount = static_cast<uint8_t>(level.kinds);
        LevelData.StoneCount = level.stoneCount;
        LevelData.NoRepeat = level.noRepeat;
        // Entries count from 1, and SequenceLength tells how many of them form the fixed part.
        LevelData.SequenceLength = static_cast<uint8_t>(level.loaded.size());
        for (size_t i = 0; i < level.loaded.size(); ++i)
            LoadedSequence[i + 1] = level.loaded[i];
    }
    static std::vector<int> Sequence(int from, int to)
    {
        std::vector<int> kinds;
        for (int i = from; i <= to; ++i)
            kinds.push_back(StoneSequence[i]);
        return kinds;
    }
};

TEST_F(StoneSequenceTest, TheFixedPartThenRandomKindsUpToTheCount)
{
    struct Case {
        const char* name;
        Level level;
        int count; // positions with a stone
    } const cases[] = {
        {"seven stones, three fixed", {3, 7, {1, 2, 3}, true}, 7},
        {"a stock of five is five stones", {3, -5, {2}, false}, 5},
        {"as many as needed", {2, 250, {}, false}, 250},
        {"a count below the fixed part shortens it", {3, 2, {1, 2, 3}, false}, 2},
        {"one kind never repeats but has no other", {1, 6, {1}, true}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once per test, not per case, so it is called again to drop the
        // former case's state and restart the seed.
        SetUp();
        Load(c.level);
        BuildStoneSequence();
        // With three kinds loaded and a count of 2 the fixed part becomes 2, and SequenceLength
        // has to be cut to match.
        const size_t fixed = std::min<size_t>(c.level.loaded.size(), static_cast<size_t>(c.count));
        EXPECT_EQ(LevelData.SequenceLength, fixed);
        for (size_t i = 0; i < fixed; ++i)
            EXPECT_EQ(StoneSequence[i + 1], c.level.loaded[i]) << i + 1;
        for (int i = 1; i <= c.count; ++i) {
            EXPECT_GE(StoneSequence[i], 1) << i;
            EXPECT_LE(StoneSequence[i], c.level.kinds) << i;
            // A single kind leaves nothing else to choose, so repeats are accepted there; position
            // 1 has no stone before it.
            if (c.level.noRepeat && c.level.kinds > 1 && i > 1) {
                EXPECT_NE(StoneSequence[i], StoneSequence[i - 1]) << i;
            }
        }
        for (int i = c.count + 1; i <= MaxSequence; ++i)
            EXPECT_EQ(StoneSequence[i], 0) << i;
    }
}

TEST_F(StoneSequenceTest, TheSameSeedGivesTheSameSequenceAndAStockCountsLikeItsSize)
{
    Load({4, 9, {1}, true});
    BuildStoneSequence();
    const std::vector<int> first = Sequence(1, 9);
    // The first build used up random numbers; without setting the seed back the sequences could
    // differ for that reason alone.
    rtl::RandSeed = 4711;
    Load({4, -9, {1}, true});
    BuildStoneSequence();
    EXPECT_EQ(Sequence(1, 9), first);
}

// A fixed part as long as the target, here 6, is kept. A shorter one is replaced from position 1
// on: 2, 2 gives way to 1, 2, 3, 1, 2, 3.
TEST_F(StoneSequenceTest, ATargetTowerGivesItsKindsAsAStockAndCanBeShuffled)
{
    struct Case {
        const char* name;
        std::vector<int8_t> loaded;
        bool swap;
        uint8_t percent;
        std::vector<int> expected;
    } const cases[] = {
        {"the fixed part as long as the target stays", {2, 2, 2, 2, 2, 2}, false, 0, {2, 2, 2, 2, 2, 2}},
        {"a shorter fixed part takes the target's kinds", {2, 2}, false, 0, {1, 2, 3, 1, 2, 3}},
        {"every swap from the top", {2, 2}, true, 100, {1, 2, 3, 3, 1, 2}},
        {"no swap at 0 percent", {2, 2}, true, 0, {1, 2, 3, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Load({3, 250, c.loaded, false});
        LevelData.TargetMode = true;
        LevelData.SwapAllowed = c.swap;
        // The order expected at 100 percent is that of swapping neighbours downwards: 6 with 5
        // gives 1 2 3 1 3 2, 5 with 4 gives 1 2 3 3 1 2, and 4 with 3 exchanges equal kinds.
        TargetData.ShuffleSwaps = c.percent;
        RecordTowerCount = 6;
        const int8_t target[] = {1, 2, 3, 1, 2, 3};
        for (int i = 0; i < 6; ++i)
            TargetSequence[i + 1] = target[i];
        BuildStoneSequence();
        EXPECT_EQ(Sequence(1, 6), c.expected);
        EXPECT_EQ(StoneSequence[7], 0);
        // The loaded 250 gives way to a stock of the target's six stones, and all six are
        // required.
        EXPECT_EQ(LevelData.StoneCount, -6);
        EXPECT_EQ(LevelData.RequiredStones, 6);
    }
}

TEST_F(StoneSequenceTest, ATowerBuilderKeepsTheSequenceOfItsLevelLoad)
{
    Load({2, 250, {2, 1, 2}, false});
    TowerBuilder = true;
    StoneSequence[1] = 2;
    StoneSequence[2] = 1;
    StoneSequence[3] = 1;
    StoneSequence[4] = 2;
    // With TowerBuilder set the build leaves the sequence alone. Copying the loaded 2, 1, 2 would
    // change position 3, and filling up to 250 would put a kind in position 5, so either would
    // show.
    BuildStoneSequence();
    EXPECT_EQ(Sequence(1, 5), (std::vector<int>{2, 1, 1, 2, 0}));
}

} // namespace
