// The display mode applied to an opened engine: the start-up call, a change
// of mode, the same mode again, an anti-aliasing change alone, what the
// device's restore brings back after each change, and the menu music as the
// setup page applies a change.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/u_music.h"
#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "framework/u_camera.h"
#include "framework/u_resolution.h"
#include "frontend/u_Callbacks.h"
#include "frontend/u_CheckSystem.h"
#include "frontend/u_Menu.h"
#include "frontend/u_MenuText.h"
#include "platform/rtl/rtl_files.h"
#include "support/keep_values.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

class DisplayModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CheckSystem)
            CheckSystem = new TCheckSystem();
        previous_ = Engine;
        MenuKit = &kit_;
        Engine = new TQVEngine();
        DesktopWidth = 1280;
        DesktopHeight = 1024;
        DesktopBpp = 32;
        ScreenSetup.DesignWidth = 800;
        ScreenSetup.DesignHeight = 600;
        Engine->Caption = "Stackvale display-mode test";
        Engine->Width = 640;
        Engine->Height = 480;
        Engine->WindowX = (DesktopWidth - 640) / 2;
        Engine->WindowY = (DesktopHeight - 480) / 2;
        Engine->BitsPerPixel = 32;
        Engine->FullScreen = 0;
        InstallCallbacks(*Engine);
        if (FAILED(Engine->Initialize()))
            GTEST_SKIP() << "no engine on this display";
        CheckSystem->CheckMultiSampleTypes();
    }
    void TearDown() override
    {
        delete Engine;
        Engine = previous_;
        MenuKit = previousKit_;
    }
    D3DMULTISAMPLE_TYPE DeviceMultiSample() const
    {
        TD3DAdapterInfo& adapter = Engine->GraphicSystem.Adapters[Engine->GraphicSystem.CurrentAdapter];
        return adapter.Devices[adapter.CurrentDevice].MultiSampleType;
    }

    KeepValues<uint16_t, uint16_t, uint16_t, TScreenSetup, TMultiSampleTable, float, float, bool> keep_{
        DesktopWidth, DesktopHeight, DesktopBpp, ScreenSetup, MultiSampleTable, ScaleX, ScaleY, UseDesktopAspect};
    TQVEngine* previous_ = nullptr;
    TMenu menu_;
    // The font scale follows the mode.
    TMenuKit kit_;
    TMenuKit* previousKit_ = MenuKit;
};

TEST_F(DisplayModeTest, MultisampleTypesOfTheOpenedDevice)
{
    // The index is the level. Entry 1 sums up the row: it is 1 as soon as one of the levels 2 to
    // 16 is offered, while entry 0 stays 0.
    for (const auto* row : {&MultiSampleTable.Windowed, &MultiSampleTable.FullScreen}) {
        bool any = false;
        for (int t = 2; t <= 16; ++t)
            any = any || (*row)[static_cast<size_t>(t)] == 1;
        EXPECT_EQ((*row)[1], any ? 1 : 0);
        EXPECT_EQ((*row)[0], 0);
    }
    EXPECT_EQ(MultiSampleTable.Windowed, MultiSampleTable.FullScreen);
}

TEST_F(DisplayModeTest, StartUpAppliesTheLevelInTheRunningMode)
{
    // Falls back to 0 where level 4 is not offered, so the test holds on such devices too.
    MultiSampleTable.Active = MultiSampleTable.Windowed[4] ? 4 : 0;
    menu_.ApplyDisplayMode("", true);
    // Levels 0 and 1 both mean no anti-aliasing and reach the device as 0.
    EXPECT_EQ(DeviceMultiSample(), MultiSampleTable.Active > 1 ? MultiSampleTable.Active : 0);
    EXPECT_EQ(Engine->Width, 640);
    EXPECT_FALSE(UseDesktopAspect);
    EXPECT_FLOAT_EQ(Camera->Aspect, 640.0f / 480.0f);
}

TEST_F(DisplayModeTest, ChangesTheModeOnlyWhenItOrTheLevelChanged)
{
    // The last eight digits are width and height, four each: 0800 and 0600. The window is centred
    // on the desktop: (1280 - 800) / 2 = 240 and (1024 - 600) / 2 = 212.
    menu_.ApplyDisplayMode("9908000600", false);
    EXPECT_EQ(Engine->Width, 800);
    EXPECT_EQ(Engine->Height, 600);
    EXPECT_EQ(Engine->WindowX, 240);
    EXPECT_EQ(Engine->WindowY, 212);
    EXPECT_FLOAT_EQ(ScaleX, 1.0f);
    EXPECT_FLOAT_EQ(ScaleY, 1.0f);
    EXPECT_FLOAT_EQ(Camera->Aspect, 800.0f / 600.0f);

    // The running mode again with the same level: nothing happens.
    Engine->WindowX = -7;
    menu_.ApplyDisplayMode("9908000600", false);
    EXPECT_EQ(Engine->WindowX, -7);

    // Only the level changed: the same mode is applied anew with it.
    MultiSampleTable.Edited = MultiSampleTable.Active == 2 ? 0 : 2;
    menu_.ApplyDisplayMode("9908000600", false);
    EXPECT_EQ(MultiSampleTable.Active, MultiSampleTable.Edited);
    EXPECT_EQ(Engine->WindowX, 240);
    EXPECT_EQ(DeviceMultiSample(), MultiSampleTable.Active > 1 ? MultiSampleTable.Active : 0);

    // The scale follows the design size.
    ScreenSetup.DesignWidth = 400;
    ScreenSetup.DesignHeight = 300;
    // 1024 / 400 and 768 / 300 both give 2.56; the window lands at (1280 - 1024) / 2 = 128 and
    // (1024 - 768) / 2 = 128.
    menu_.ApplyDisplayMode("9910240768", false);
    EXPECT_FLOAT_EQ(ScaleX, 1024.0f / 400.0f);
    EXPECT_FLOAT_EQ(ScaleY, 768.0f / 300.0f);
    EXPECT_EQ(Engine->WindowX, 128);
    EXPECT_EQ(Engine->WindowY, 128);
}

TEST_F(DisplayModeTest, ARefusedModeKeepsTheScaleOfTheEnginesSize)
{
    menu_.ApplyDisplayMode("9908000600", false);
    // No such full-screen mode: the engine stays in its window of 800 x 600.
    menu_.ApplyDisplayMode("3209990750", false);
    EXPECT_EQ(Engine->Width, 800);
    // The scale comes from the engine's real width, 800 / 800; the refused width would have given
    // 999 / 800, about 1.25.
    EXPECT_FLOAT_EQ(ScaleX, 1.0f);
    EXPECT_FALSE(Engine->FullScreen);
}

TEST_F(DisplayModeTest, RestoreAfterAChangeBringsBackLightAndProjection)
{
    // Both values are spoiled first, so the right ones below can only come from the mode change.
    Camera->Aspect = 0.5f;
    RenderTargetReady = false;
    menu_.ApplyDisplayMode("9908000600", false);
    // The device offers bump-environment mapping: the distortion's render target is made again.
    EXPECT_TRUE(RenderTargetReady);
    // Must stop the test on failure, as the texture is used just below.
    ASSERT_NE(RenderTargetTexture, nullptr);
    D3DSURFACE_DESC desc;
    RenderTargetTexture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 512u);
    EXPECT_NE(RenderTargetDepth, nullptr);
    EXPECT_FLOAT_EQ(Camera->Aspect, 800.0f / 600.0f);
    EXPECT_FLOAT_EQ(Camera->NearZ, 5.0f);
    EXPECT_FLOAT_EQ(Camera->FarZ, 400.0f);
    D3DLIGHT8 light{};
    // Asked of the device itself, which shows that the light was set again there after the change.
    ASSERT_EQ(Engine->Device->GetLight(0, &light), S_OK);
    EXPECT_FLOAT_EQ(light.Direction.y, -45.9f);
    EXPECT_FLOAT_EQ(light.Ambient.r, 0.5f);
}

// Leaving the setup page applies its display mode and anti-aliasing level,
// which stops every sound: the menu music that played goes on after it, on
// the real mixer; music that was off stays off.
TEST_F(DisplayModeTest, TheMenuMusicPlaysOnAfterTheSetupPageChangesTheMode)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    KeepValues<TQVMusicEngine*, TMenu*, uint8_t, uint8_t, uint8_t, uint8_t, uint16_t, bool> keep{
        MusicEngine, Menu, MenuPage, MusicMode, CurrentMusic, MusicCount, ResolutionIndex, FirstMenuMusic};
    if (!Encrypt)
        Encrypt = new TEncrypt();
    rtl::SetDataFolder(STACKVALE_DATAS_DIR);
    TQVMusicEngine music;
    ASSERT_EQ(music.Initialize(nullptr, 128, 8), S_OK);
    music.Performance->DetachDevice();
    MusicEngine = &music;
    Menu = &menu_;
    TMenuText texts;
    ResolutionList.Clear();
    ResolutionList.Add("9908000600");
    ResolutionIndex = 0;
    MenuPage = PageSetup;
    MusicCount = 1;
    struct Case {
        const char* name;
        bool musicOn;
        bool newLevel; // a new anti-aliasing level
    };
    for (const Case& c :
         {Case{"a new mode (640 x 480 to 800 x 600)", true, false}, Case{"a new level in the same mode", true, true},
          Case{"nothing new", true, false}, Case{"music off", false, true}}) {
        SCOPED_TRACE(c.name);
        MusicMode = c.musicOn ? 2 : 0;
        CurrentMusic = 0;
        if (c.musicOn) {
            FirstMenuMusic = true;
            menu_.PlayMenuMusic();
            ASSERT_TRUE(music.IsOggPlaying(1));
        }
        if (c.newLevel)
            MultiSampleTable.Edited = MultiSampleTable.Active == 2 ? 0 : 2;
        texts.DoItemAction(SetupLine::Back);
        EXPECT_EQ(Engine->Width, 800);
        EXPECT_EQ(MultiSampleTable.Active, MultiSampleTable.Edited);
        EXPECT_EQ(music.IsOggPlaying(1), c.musicOn);
        music.StopOgg(1);
    }
    MusicEngine = nullptr;
    ResolutionList.Clear();
    rtl::SetDataFolder("");
}

} // namespace
