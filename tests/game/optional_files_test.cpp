// A level whose optional files are missing or broken is played without them
// (each reported on standard error), where one whose needed files are ends
// the program in order, naming the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/u_music.h"
#include "frontend/u_CheckSystem.h"
#include "frontend/u_FrontEndHost.h"
#include "frontend/u_Menu.h"
#include "frontend/u_Startup.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "support/game_harness.h"
#include "support/keep_values.h"
#include "ui/u_Variables.h"

namespace {

class OptionalFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_TRUE(SUCCEEDED(music_.Initialize(nullptr, 128, 8)));
        previousMusic_ = MusicEngine;
        MusicEngine = &music_;
        SoundAvailable = SoundOn = true;
        MusicMode = 1;
        MusicVolume = 39;
    }
    void TearDown() override { MusicEngine = previousMusic_; }
    void Corrupt(const std::string& path) const
    {
        std::ofstream(game_.Folder().Path() + "/" + path, std::ios::binary | std::ios::trunc) << "no data at all";
    }
    // The menu's sounds, then the level entered and its fades run until it is played.
    std::string PlayLevelOne()
    {
        testing::internal::CaptureStderr();
        TMenu().LoadSounds();
        game_.StartFromMenu("BASICS", 1);
        game_.RunUntil([] { return GameState == GameStatePlay || GameState == GameStateBigHint; }, 400);
        return testing::internal::GetCapturedStderr();
    }

    GameHarness game_;
    TQVMusicEngine music_;
    TQVMusicEngine* previousMusic_ = nullptr;
    KeepValues<bool, bool, uint8_t, uint8_t, uint8_t> keep_{SoundAvailable, SoundOn, MusicMode, MusicVolume,
                                                            SoundCount};
};

// Without the music it names (and the common music) and with a sound gone
// and one broken, the level plays: silent there, the music mode as it was.
TEST_F(OptionalFiles, TheLevelPlaysWithoutItsMusicAndSounds)
{
    std::filesystem::remove(game_.Folder().Path() + "/MUSIC/DEFAULT.OGG");
    std::filesystem::remove(game_.Folder().Path() + "/SOUNDS/S9.K4V");
    Corrupt("SOUNDS/S10.K4V");
    const std::string err = PlayLevelOne();
    EXPECT_TRUE(GameState == GameStatePlay || GameState == GameStateBigHint) << int(GameState) << "\n" << err;
    EXPECT_NE(err.find("\"MUSIC\\DEFAULT.OGG\" is missing; going on without it"), std::string::npos) << err;
    EXPECT_NE(err.find("\"SOUNDS\\S9.K4V\" is missing; going on without it"), std::string::npos) << err;
    EXPECT_NE(err.find("SOUNDS\\S10.K4V: "), std::string::npos) << err;
    // The music was not waited for and switched off: the next level's plays.
    EXPECT_EQ(MusicMode, 1);
    EXPECT_FALSE(music_.IsOggPlaying(1));
    // Sound n is in slot n + 2: 9 and 10 are silent, 11 sounds.
    EXPECT_EQ(music_.PlaySound(0x4080, 11, nullptr), E_FAIL);
    EXPECT_EQ(music_.PlaySound(0x4080, 12, nullptr), E_FAIL);
    EXPECT_EQ(music_.PlaySound(0x4080, 13, nullptr), S_OK);
}

// A needed file of the level (the collision file of shape 5, its first kind) ends
// the program in order when it is missing or broken alike.
TEST_F(OptionalFiles, ANeededFileEndsTheProgramWhenMissingOrBroken)
{
    TGameHost* previousHost = GameHost;
    TFrontEndHost host;
    GameHost = &host;
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "broken");
        const std::string collision = game_.Folder().Path() + "/COLS/STONES/5.COL";
        if (missing)
            std::filesystem::remove(collision);
        else
            std::ofstream(collision, std::ios::binary | std::ios::trunc) << std::string(3, '\x01');
        // (The shutdown of that end frees the sound engine, which is the test's.)
        const auto start = [this] {
            MusicEngine = nullptr;
            game_.StartFromMenu("BASICS", 1);
        };
        EXPECT_EXIT(start(), ::testing::ExitedWithCode(ExitDataFileError), "COLS.STONES.5\\.COL");
    }
    GameHost = previousHost;
}

} // namespace
