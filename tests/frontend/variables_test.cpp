/*
 * Pins the start values of the program's shared variables and checks that the three reset
 * functions restore them. Record defaults are read from freshly constructed objects, while loose
 * globals are read in place, so those checks also depend on what ran earlier in the same process.
 */
#include <gtest/gtest.h>

#include "ui/u_Variables.h"

namespace {

TEST(Variables, KeyBasesAreTheBuildsOneValue)
{
    EXPECT_NE(DataFileKey, 0u);
    EXPECT_EQ(TextFileKey, DataFileKey);
}

TEST(Variables, SharedRecordsStartWithTheirDefaults)
{
    const TPageTransition transition;
    EXPECT_EQ(transition.OutEffect, 3);
    EXPECT_EQ(transition.InEffect, 4);
    EXPECT_EQ(transition.OutMs, 250);
    EXPECT_EQ(transition.InMs, 350);

    const TSceneLight light;
    EXPECT_EQ(light.MainVector, (std::array<float, 3>{2.3f, -14.9f, 6.0f}));
    EXPECT_EQ(light.ColourA, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.0f}));
    EXPECT_EQ(light.ColourB, (std::array<float, 4>{1.0f, 1.0f, 1.0f, 0.0f}));

    const TScreenSetup screen;
    EXPECT_EQ(screen.DesignWidth, 800);
    EXPECT_EQ(screen.DesignHeight, 600);
    EXPECT_EQ(screen.Width, 640);
    EXPECT_EQ(screen.Height, 480);
    EXPECT_EQ(screen.Bpp, 16);
    EXPECT_TRUE(screen.FullScreen);

    // From here on the globals themselves are read with no reset first. A test that changes one
    // and leaves it so would break these checks when it runs earlier in the process.
    EXPECT_EQ(GameState, GameStateFirstFrame);
    EXPECT_EQ(GameTitle, "STACKVALE");
    EXPECT_FLOAT_EQ(SlowFrameTime, 1.0f / 15.0f);
    EXPECT_EQ(MusicVolume, 39);
    EXPECT_TRUE(HintsOn);
    EXPECT_TRUE(FirstMenuMusic);
}

// Each group's reset brings back the values the program starts with,
// the ones that are not zero among them.
TEST(Variables, ResetsBringBackTheStartValues)
{
    // Each value set here has to differ from its start value, or a reset that skipped it would go
    // unnoticed: MusicVolume goes to 3 against 39, LineStyles[1].Hi to 7 against 255.
    GameState = GameStatePlay;
    GameTitle = "OTHER";
    SlowFrameTime = 1.0f;
    MusicVolume = 3;
    HintsOn = false;
    FirstMenuMusic = false;
    ScreenSetup.Width = 1024;
    ResolutionList.Add("9908000600");
    MouseState.LeftDown = true;
    KeyPressed[57] = true;
    SceneLight.MainVector = {0, 0, 0};
    DistortionSources[2] = true;
    ParticleBurst = true;
    BurstTime = 2.0f;
    LineStyles[1].Hi = 7;
    FontScalePercent = 50;
    GlyphRowStarts[2][0] = 300;

    // All three resets run before the first check, so a failure names the variable but not the
    // group that should have restored it.
    ResetProgramVariables();
    ResetLevelVariables();
    ResetTryVariables();

    EXPECT_EQ(GameState, GameStateFirstFrame);
    EXPECT_EQ(GameTitle, "STACKVALE");
    EXPECT_FLOAT_EQ(SlowFrameTime, 1.0f / 15.0f);
    EXPECT_EQ(MusicVolume, 39);
    EXPECT_TRUE(HintsOn);
    EXPECT_TRUE(FirstMenuMusic);
    EXPECT_EQ(ScreenSetup.Width, 640);
    EXPECT_EQ(ResolutionList.Count(), 0);
    EXPECT_FALSE(MouseState.LeftDown);
    EXPECT_FALSE(KeyPressed[57]);
    EXPECT_EQ(SceneLight.MainVector, (std::array<float, 3>{2.3f, -14.9f, 6.0f}));
    EXPECT_FALSE(DistortionSources[2]);
    EXPECT_FALSE(ParticleBurst);
    EXPECT_EQ(BurstTime, 0.0f);
    EXPECT_EQ(LineStyles[1].Hi, 255);
    EXPECT_EQ(FontScalePercent, 100);
    EXPECT_EQ(GlyphRowStarts[2][0], NoRow);
}

} // namespace
