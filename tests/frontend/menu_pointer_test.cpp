// The pointer on the menu pages of the shipped data set, with the line sounds
// on the real mixer: the screen's top-left pixel (where a full-screen pointer
// pushed into the corner rests) is on no line of any page, the setup page's
// overlapping lines count one at a time, and the hint under the pointer
// follows a change of language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/u_music.h"
#include "support/menu_fixture.h"

namespace {

class MenuPointerTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(music_.Initialize(nullptr, 128, 8), S_OK);
        // Without a device the mixer stands still: a sound once played stays
        // playing until it is stopped.
        music_.Performance->DetachDevice();
        MusicEngine = &music_;
        SoundAvailable = true;
        menu.LoadSounds();
        ASSERT_GT(SoundCount, 3);
    }
    void TearDown() override
    {
        MusicEngine = nullptr;
        MenuFixture::TearDown();
    }

    void Frame(float seconds = 0.1f)
    {
        engine.ElapsedTime = seconds;
        kit.UpdateLineHover();
        kit.HandleLineClick();
    }
    // Sound v of the lines plays slot v + 1.
    bool Played(int sound) { return music_.IsSoundPlaying(sound + 1); }
    void Silence()
    {
        for (int slot = 1; slot <= SoundCount + 1; ++slot)
            music_.StopSound(slot);
    }
    static void PointAt(int x, int y)
    {
        MouseState.X = x;
        MouseState.Y = y;
    }
    static int HoveredLines()
    {
        int n = 0;
        for (int i = 1; i <= MaxLines; ++i)
            n += Lines[i].Hovered;
        return n;
    }

    TQVMusicEngine music_;
    KeepValues<TQVMusicEngine*> keepMusic_{MusicEngine};
};

// Every page in both languages: with the pointer on pixel (0, 0) no line
// lights up or plays its sound, and a click there does nothing (lines
// without a hit rectangle of their own used to take it: a click switched
// ONLY DEFAULT GRAPHICS on, or started the name editing on the level page).
TEST_F(MenuPointerTest, TheTopLeftPixelIsOnNoLineOfAnyPage)
{
    LevelSetNames.Add("EXTRA");
    struct Page {
        uint8_t page, infoId;
    };
    const std::vector<Page> pages = {{PageMain, 0},
                                     {PageSetup, 0},
                                     {PageInfoMenu, 0},
                                     {PageLevel, 0},
                                     {PageProgramInfo, PageProgramInfo},
                                     {PageManual, PageManual},
                                     {PageCredits, PageCredits},
                                     {PageHiScores, PageHiScores},
                                     {PageSetSolved, 0},
                                     {PageLanguage, 0},
                                     {PageQuit, 0}};
    for (uint8_t language : {0, 1})
        for (const Page& p : pages) {
            SCOPED_TRACE("page " + std::to_string(p.page) + " language " + std::to_string(language));
            Language = language;
            InfoPageId = p.infoId;
            InfoPageNumber = 0;
            PreviousMenuPage = p.page;
            for (TLine& line : Lines)
                line.Hovered = false;
            Build(p.page);
            PointAt(0, 0);
            Silence();
            for (int frame = 0; frame < 3; ++frame)
                Frame();
            EXPECT_EQ(HoveredLines(), 0);
            EXPECT_EQ(HoveredLine, 0);
            EXPECT_EQ(Hint.OwnerLine, 0);
            EXPECT_FALSE(Played(1)); // the enter sound
            MouseState.LeftClick = true;
            Frame();
            EXPECT_FALSE(Played(2)); // the click sound
            EXPECT_EQ(MenuPage, p.page);
            EXPECT_FALSE(PlainLook);
            EXPECT_FALSE(NameEditing);
            EXPECT_FALSE(QuitRequested);
            EXPECT_EQ(Language, language);
        }
}

// On the setup page the caption-less line 5 reaches into SOUND (line 6) with
// the shipped font's height. Where both hold the pointer, SOUND alone is
// under it: entered once, with one sound, its hint written once and fading
// in; until the pointer leaves it nothing is entered again.
TEST_F(MenuPointerTest, OverlappingLinesOfTheSetupPageCountOneAtATime)
{
    Build(PageSetup);
    const TLine& spare = Lines[SetupLine::Spare];
    const TLine& sound = Lines[SetupLine::Sound];
    ASSERT_EQ(spare.State, 1);
    ASSERT_TRUE(spare.HasHint);
    ASSERT_GE(spare.Y + spare.Height, sound.Y + 2) << "line 5 reaches into line 6";
    ASSERT_LE(sound.X, spare.X);
    PointAt(spare.X, sound.Y + 1);
    Silence();
    Frame();
    EXPECT_TRUE(sound.Hovered);
    EXPECT_FALSE(spare.Hovered);
    EXPECT_EQ(HoveredLine, SetupLine::Sound);
    EXPECT_EQ(Hint.OwnerLine, SetupLine::Sound);
    EXPECT_EQ(Hint.Text[3], "TURN SOUNDEFFECTS ON / OFF");
    EXPECT_TRUE(Played(1));
    Silence();
    const TLineStyle& hintStyle = LineStyles[Hint.Style];
    ASSERT_TRUE(hintStyle.Flag); // the box fades in
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    EXPECT_FALSE(Played(1)) << "entered again";
    EXPECT_TRUE(sound.Hovered);
    EXPECT_FALSE(spare.Hovered);
    EXPECT_FLOAT_EQ(Hint.Fade, hintStyle.Hi);
    EXPECT_FLOAT_EQ(sound.Anim, LineStyles[sound.Style].Hi);
    // Onto line 5 alone, between ONLY DEFAULT GRAPHICS above and SOUND: it is
    // entered, SOUND is left.
    PointAt(spare.X, sound.Y - 4);
    Frame();
    EXPECT_TRUE(spare.Hovered);
    EXPECT_FALSE(sound.Hovered);
    EXPECT_TRUE(Played(1));
}

// The language changed on the setup page under the pointer: the hint of the
// LANGUAGE line is in the new language at once, in the box as it was shown.
TEST_F(MenuPointerTest, TheHintUnderThePointerFollowsAChangeOfLanguage)
{
    Build(PageSetup);
    const TLine& language = Lines[SetupLine::Language];
    PointAt(language.X + language.Width / 2, language.Y + language.Height / 2);
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    ASSERT_TRUE(language.Hovered);
    EXPECT_EQ(Hint.Text[3], "CHANGE LANGUAGE");
    const float shown = Hint.Fade;
    ASSERT_GT(shown, 0.0f);
    MouseState.RightClick = true;
    Frame(0.0f);
    EXPECT_EQ(Language, 1);
    EXPECT_EQ(language.Caption, "SPRACHE: DEUTSCH");
    EXPECT_EQ(Hint.Text[3], W("SPRACHE ÄNDERN"));
    EXPECT_EQ(Hint.Length[3], Hint.Text[3].size());
    EXPECT_EQ(Hint.Fade, shown);
    Frame();
    EXPECT_TRUE(language.Hovered);
    EXPECT_EQ(Hint.Text[3], W("SPRACHE ÄNDERN"));
    MouseState.LeftClick = true;
    Frame();
    EXPECT_EQ(Language, 0);
    EXPECT_EQ(Hint.Text[3], "CHANGE LANGUAGE");
}

} // namespace
