// Sounds and music the game goes on without: a file that is missing or that
// the engine cannot take leaves its slot silent, is reported on standard
// error, and keeps the slots after it where they are.
#include "audio_test_util.h"

#include <gtest/gtest.h>

#include "game/u_OptionalFiles.h"
#include "support/keep_values.h"
#include "ui/u_Variables.h"

using namespace audiotest;

namespace {

class OptionalSounds : public ::testing::Test, public EngineTest {
protected:
    OptionalSounds() : keep_(DataFileKey) { DataFileKey = static_cast<uint32_t>(KeyBase); }

    // Loads with the game's helper; what it wrote to standard error.
    template <typename Load>
    std::string Reported(Load load)
    {
        testing::internal::CaptureStderr();
        load();
        return testing::internal::GetCapturedStderr();
    }

    KeepValues<uint32_t> keep_;
};

TEST_F(OptionalSounds, ASoundThatCannotBeLoadedLeavesItsSlotSilentAndTheOthersInPlace)
{
    const std::vector<int16_t> pcm = Signal(1000, 1, 1);
    PutScrambled("SOUNDS\\S0.K4V", Wave(pcm, 1));
    PutScrambled("SOUNDS\\S2.K4V", "RIFF, but no wave of any kind");
    const struct {
        const char* file;
        bool loaded;
        const char* report;
    } loads[] = {
        {"SOUNDS\\S0.K4V", true, ""},
        {"SOUNDS\\S1.K4V", false, "\"SOUNDS\\S1.K4V\" is missing; going on without it\n"},
        {"SOUNDS\\S2.K4V", false, "SOUNDS\\S2.K4V: "},
        {"SOUNDS\\S0.K4V", true, ""},
    };
    for (int slot = 1; slot <= 4; ++slot) {
        const auto& l = loads[slot - 1];
        bool loaded = !l.loaded;
        const std::string err = Reported([&] { loaded = LoadSoundOrLeaveOut(engine, l.file, slot); });
        EXPECT_EQ(loaded, l.loaded) << l.file;
        if (l.loaded)
            EXPECT_EQ(err, "") << l.file;
        else
            EXPECT_EQ(err.rfind(l.report, 0), 0u) << err;
        EXPECT_EQ(engine.SoundSlotCount, slot) << "every slot is there, loaded or not";
    }
    EXPECT_EQ(engine.PlaySound(0x4080, 2, nullptr), E_FAIL);
    EXPECT_EQ(engine.PlaySound(0x4080, 3, nullptr), E_FAIL);
    ASSERT_EQ(engine.PlaySound(0x4080, 4, nullptr), S_OK);
    EXPECT_LE(MaxDifference(Render(1200), 0, Expected(pcm, 1, 1.0), 0, 2000), 1);

    // A level's sound that is missing takes the place of the sound there
    // before: that one no longer plays.
    const std::string err = Reported([&] { LoadSoundOrLeaveOut(engine, "SOUNDS\\GONE.K4V", 4); });
    EXPECT_NE(err.find("SOUNDS\\GONE.K4V"), std::string::npos) << err;
    EXPECT_EQ(engine.PlaySound(0x4080, 4, nullptr), E_FAIL);
    EXPECT_EQ(engine.SoundSlotCount, 4);
}

TEST_F(OptionalSounds, MusicThatCannotBeLoadedLeavesTheSlotWithoutMusic)
{
    PutScrambled("MUSIC\\A.OGG", Ogg(Signal(20000, 2, 3), 2));
    PutScrambled("MUSIC\\BROKEN.OGG", std::string(4000, '\x5A'));
    ASSERT_TRUE(LoadMusicOrLeaveOut(engine, "MUSIC\\A.OGG", 0));
    ASSERT_EQ(engine.PlayOgg(1), S_OK);
    for (const char* file : {"MUSIC\\GONE.OGG", "MUSIC\\BROKEN.OGG"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(LoadMusicOrLeaveOut(engine, "MUSIC\\A.OGG", 1));
        bool loaded = true;
        const std::string err = Reported([&] { loaded = LoadMusicOrLeaveOut(engine, file, 1); });
        EXPECT_FALSE(loaded);
        EXPECT_NE(err.find(std::string(file).substr(6)), std::string::npos) << err;
        EXPECT_NE(err.find("going on without it"), std::string::npos) << err;
        // Neither the music before nor any other plays in the slot.
        EXPECT_EQ(engine.StreamCount, 1);
        EXPECT_EQ(engine.PlayOgg(1), E_FAIL);
        EXPECT_FALSE(engine.IsOggPlaying(1));
        EXPECT_EQ(MaxDifference(RenderWithTimer(4410), 0, std::vector<int16_t>(8820, 0), 0, 8820), 0);
    }
}

} // namespace
