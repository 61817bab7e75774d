// The level resources on a real device: every shipped level loads its
// meshes, shadow volumes and textures in full, a second load leaves nothing
// of the first behind, a missing fallback file is named and changes nothing,
// and a loaded level's meshes drawn with their textures.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "framework/u_SkyBox.h"
#include "framework/u_helperfunctions.h"
#include "framework/u_qvmodel.h"
#include "framework/u_shadowvolumes.h"
#include "frontend/u_FrontEndHost.h"
#include "frontend/u_Menu.h"
#include "frontend/u_Startup.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "physics/u_pxWorld.h"
#include "platform/rtl/rtl_files.h"
#include "support/keep_values.h"
#include "support/render_test_device.h"
#include "support/temp_data_folder.h"
#include "ui/u_Variables.h"

namespace {

// The size also gives the projection's aspect ratio (320 / 240, about 1.33) and the places of the
// pixels sampled in the drawing test.
constexpr int FrameWidth = 320, FrameHeight = 240;

// What a load leaves alive on the device and in the physics world.
struct TLive {
    // Plain counts: they show that something was left over or lost, not which object it was.
    uint32_t Textures = 0, VertexBuffers = 0, IndexBuffers = 0;
    int Bodies = 0;
    // Compares all four counts, so a single buffer too many makes two states differ.
    bool operator==(const TLive&) const = default;
};

// Lives in the same namespace as TLive so that gtest finds it and prints the counts when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const TLive& l)
{
    return out << l.Textures << " textures, " << l.VertexBuffers << " vertex and " << l.IndexBuffers
               << " index buffers, " << l.Bodies << " bodies";
}

// The game keeps its level in globals, so SetUp points them at this fixture's objects and TearDown
// clears them again before those objects are destroyed.
class LevelResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp here and the test body isn't run, but TearDown still is, so it
        // must cope with a fixture that has no physics world of its own.
        if (!device.Error().empty())
            GTEST_SKIP() << device.Error();
        device.Attach(engine);
        rtl::SetDataFolder(STACKVALE_DATAS_DIR);
        Encrypt = &encrypt_;
        MainGame = &game_;
        SkyBox = &sky_;
        // The globals outlive a test within one process, so they are reset first. The set name and
        // sound count come after the resets, so that none of these can undo them.
        ResetProgramState();
        ResetLevelSetState();
        ResetLevelState();
        ResetTryState();
        LevelSetNames.Add("BASICS");
        SoundCount = 16;
        // Taken before the physics world and any level resource exist: this is the state that
        // freeing everything has to get back to.
        before_ = Live();
        game_.CreatePhysicsWorld();
    }
    void TearDown() override
    {
        // Comes first, while the globals and the device are still in place; the members themselves
        // are destroyed only after TearDown.
        game_.FreeGameResources();
        SkyBox = nullptr;
        MainGame = nullptr;
        Encrypt = nullptr;
        Engine = nullptr;
        rtl::SetDataFolder("");
    }

    TLive Live() const
    {
        TLive l;
        l.Textures = device.Device->LiveResources(D3DRTYPE_TEXTURE);
        l.VertexBuffers = device.Device->LiveResources(D3DRTYPE_VERTEXBUFFER);
        l.IndexBuffers = device.Device->LiveResources(D3DRTYPE_INDEXBUFFER);
        // Counts as zero bodies without a physics world, so a state can be taken before the world
        // is made and after it is freed.
        l.Bodies = PhysicsWorld ? NewtonWorldGetBodyCount(PhysicsWorld->GetNewtonWorld()) : 0;
        return l;
    }

    // A full load of the level and its resources, as the level change does.
    void Load(int level, bool firstTime = false)
    {
        // LoadLevel takes the level's number from LevelData, not as an argument, so it has to be
        // set before the call.
        LevelData.CurLevel = static_cast<int16_t>(level);
        // The level's data comes first because it names the themes, shapes and decorations whose
        // files the resource load then needs. A failed ASSERT here leaves only this helper; the
        // calling test goes on.
        ASSERT_TRUE(game_.LoadLevel(false)) << LevelError;
        ASSERT_TRUE(game_.LoadLevelResources(true, true, firstTime)) << ResourceError;
    }

    // Every resource the level in LevelData needs is there.
    static void ExpectLoadedInFull()
    {
        for (TQVModel* model : {TargetStoneModel, GoalTModel, GoalLModel, GoalRModel, BaseModel, GroundModel})
            ASSERT_TRUE(model && model->Loaded && model->ObjectCount > 0);
        // Compared for equality in both directions: an outline level must have these models, and a
        // plain one must not have kept them from the level before.
        EXPECT_EQ(BaseOutlineModel != nullptr, OutlineOn);
        EXPECT_EQ(GroundOutlineModel != nullptr, OutlineOn);
        ASSERT_NE(BaseShadow, nullptr);
        // Kinds count from 1. The loop runs up to MaxKinds and not to KindCount, so that a stone
        // left over from a level with more kinds is found. Going from four kinds to two, for
        // instance, entries 3 and 4 must be null.
        for (int k = 1; k <= MaxKinds; ++k) {
            const bool used = k <= LevelData.KindCount;
            EXPECT_EQ(StoneModels[k] != nullptr, used) << k;
            EXPECT_EQ(StoneHullModels[k] != nullptr, used) << k;
            // Unlike the outlines of base and ground, these are there in either look, since the
            // plain look has outline meshes for its stones too.
            EXPECT_EQ(StoneOutlineModels[k] != nullptr, used) << k;
            EXPECT_EQ(StoneShadows[k] != nullptr, used) << k;
            if (used) {
                EXPECT_FALSE(StoneHullModels[k]->Objects.empty());
            }
        }
        for (int d = 1; d <= MaxDecorations; ++d) {
            const bool used = d <= LevelData.DecorationCount;
            EXPECT_EQ(Decorations[d].Model != nullptr, used) << d;
            EXPECT_EQ(Decorations[d].Shadow != nullptr, used) << d;
            EXPECT_EQ(static_cast<bool>(DecorationTextures[d].Texture), used) << d;
            if (used) {
                // Compares addresses: the model must share the very texture held in the table, not
                // a second copy of it.
                EXPECT_EQ(Decorations[d].Model->Objects[0]->Texture.Texture.get(), DecorationTextures[d].Texture.get());
            }
        }
        for (const TQVTexture* t :
             {&BlackTexture, &ParticleTexture, &NextPicture, &TargetTowerTexture, &PreviewTexture, &PreviewFrameTexture,
              &PreviewFrame2Texture, &MinMarkerTexture, &MaxMarkerTexture, &ShineTexture, &PelkTexture})
            EXPECT_TRUE(t->Texture);
        // In a loaded level PreviewTexture holds the base's texture and PreviewFrameTexture the
        // ground's, whatever the names suggest.
        EXPECT_EQ(BaseModel->Objects[0]->Texture.Texture.get(), PreviewTexture.Texture.get());
        EXPECT_EQ(GroundModel->Objects[0]->Texture.Texture.get(), PreviewFrameTexture.Texture.get());
        EXPECT_FALSE(PelkLayoutFile.empty());
        EXPECT_NE(GroundBody, nullptr);
        EXPECT_NE(BaseBody, nullptr);
    }

    // Declared first and so destroyed last, after the engine, the game and the sky box that use
    // it.
    RenderTestDevice device{FrameWidth, FrameHeight};
    TQVEngine engine;
    TEncrypt encrypt_;
    TMainGame game_;
    TSkyBox sky_;
    TLive before_;
    // Covers two globals that get overwritten: SetUp changes SoundCount, and the distortion test
    // turns RenderTargetReady on.
    KeepValues<uint8_t, bool> keep_{SoundCount, RenderTargetReady};
};

TEST_F(LevelResources, EveryShippedLevelLoadsInFullAndASecondLoadLeavesNothingOfTheFirst)
{
    // The load marked as the first is done before any counting, so the counts for level 0 come
    // from a repeated load like all the others.
    Load(0, true);
    std::map<int, TLive> live;
    for (int level = 0; level <= 5; ++level) {
        SCOPED_TRACE(level);
        Load(level);
        ExpectLoadedInFull();
        live[level] = Live();
    }
    // Each level again, after another: exactly what it held the first time.
    for (int level : {3, 0, 5, 1, 4, 2}) {
        // In this order no level follows the one it followed in the first pass: 3 came after 2 and
        // now comes after 5. Equal counts therefore mean that what a level holds doesn't depend on
        // its predecessor.
        SCOPED_TRACE(level);
        Load(level);
        EXPECT_EQ(Live(), live[level]);
    }
    // The plain look loads too, and the end frees everything.
    PlainLook = true;
    Load(4);
    ExpectLoadedInFull();
    // Shows that the plain look really took effect, as it replaces the level's own texture theme.
    EXPECT_EQ(LevelData.TextureTheme, "PLASTIC");
    // TearDown calls this again, so freeing twice in a row has to work.
    game_.FreeGameResources();
    EXPECT_EQ(Live(), before_);
}

// Guards the data more than the code: if the shipped levels no longer used a look, the tests that
// go through all of them would pass without having tried it.
TEST_F(LevelResources, TheShippedLevelsUseThemesAndFallbacksTheOutlineAndTheDistortionLook)
{
    std::set<std::string> themes, sets, sounds;
    bool outline = false, distortion = false, ownSounds = false, decorated = false;
    Load(0, true);
    for (int level = 0; level <= 5; ++level) {
        Load(level);
        themes.insert(LevelData.MeshTheme + "/" + LevelData.TextureTheme);
        sets.insert(LevelData.DecorationSet);
        sounds.insert(LevelData.SoundSet);
        outline = outline || OutlineOn;
        // One source in use among the four is enough for a level to count.
        distortion =
            distortion || DistortionSources[0] || DistortionSources[1] || DistortionSources[2] || DistortionSources[3];
        // AmbientLoop is set when the level's sound set has a sound 12 of its own, so it serves as
        // the sign of own sounds.
        ownSounds = ownSounds || AmbientLoop;
        decorated = decorated || LevelData.DecorationCount > 0;
    }
    // At least two different values, so that loading one level after another really changes the
    // theme.
    EXPECT_GE(themes.size(), 2u);
    EXPECT_GE(sets.size(), 2u);
    EXPECT_GE(sounds.size(), 2u);
    EXPECT_TRUE(outline);
    EXPECT_TRUE(distortion);
    EXPECT_TRUE(ownSounds);
    EXPECT_TRUE(decorated);
}

TEST_F(LevelResources, TheDistortionLookLoadsItsBumpMapOnlyWithTheRenderTarget)
{
    Load(0, true);
    // Without a render target no level may turn the look on, level 3 included, although its data
    // asks for it.
    for (int level = 0; level <= 5; ++level) {
        Load(level);
        EXPECT_FALSE(DistortionOn) << level;
        EXPECT_FALSE(DistortTexture.Texture) << level;
    }
    RenderTargetReady = true;
    Load(3);
    EXPECT_TRUE(DistortionOn);
    EXPECT_TRUE(DistortTexture.Texture);
    // Level 1 has no distortion, so the flag and the texture of level 3 must both be gone while
    // the render target is still ready.
    Load(1);
    EXPECT_FALSE(DistortionOn);
    EXPECT_FALSE(DistortTexture.Texture);
}

TEST_F(LevelResources, AMissingFallbackFileIsNamedAndChangesNothing)
{
    Load(1, true);
    // Counts and addresses are both kept: equal counts alone would not show that a resource had
    // been freed and made anew.
    const TLive loaded = Live();
    TQVModel* base = BaseModel;
    // PreviewFrame2Texture holds the texture of the stones.
    IDirect3DTexture8* stones = PreviewFrame2Texture.Texture.get();

    // The shipped data folder without the common stone texture.
    TempDataFolder folder;
    std::filesystem::copy(STACKVALE_DATAS_DIR, folder.Path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(folder.Path() + "/TEXTURES/STONES/DEFAULT.K4G");
    LevelData.CurLevel = 1;
    // This still succeeds, as the removed texture isn't part of the level's data; only the
    // resource load after it fails. It makes the ground and base bodies anew, but again two of
    // them, so the counts below still agree.
    ASSERT_TRUE(game_.LoadLevel(false)) << LevelError;
    EXPECT_FALSE(game_.LoadLevelResources(true, true, false));
    EXPECT_NE(ResourceError.find("TEXTURES\\STONES\\DEFAULT.K4G"), std::string::npos) << ResourceError;
    // Nothing of the level before is freed: its meshes and textures stay.
    EXPECT_EQ(PreviewFrame2Texture.Texture.get(), stones);
    EXPECT_EQ(BaseModel, base);
    EXPECT_EQ(Live(), loaded);

    // A mesh without a fallback: the outline stone of an outline level.
    const std::string shape = std::to_string(LevelData.ShapeNumber[1]);
    std::filesystem::remove(folder.Path() + "/MESHES/STONES/COMIX" + shape + ".K4M");
    // Set by hand so that the load asks for the Comix meshes, whatever look the level has. The
    // common stone texture is still gone, but with the first argument now false the error has to
    // name the mesh.
    OutlineOn = true;
    EXPECT_FALSE(game_.LoadLevelResources(false, true, false));
    EXPECT_NE(ResourceError.find("MESHES\\STONES\\Comix" + shape + ".K4M"), std::string::npos) << ResourceError;
    EXPECT_EQ(BaseModel, base);
    EXPECT_EQ(Live(), loaded);
}

TEST_F(LevelResources, ALevelWhoseDataCannotLoadEndsTheProgramInOrderNamingTheFile)
{
    Load(0, true);
    TempDataFolder folder;
    std::filesystem::copy(STACKVALE_DATAS_DIR, folder.Path(), std::filesystem::copy_options::recursive);
    // The common base mesh is the last resort for a base without its own file, so nothing can
    // stand in for it.
    std::filesystem::remove(folder.Path() + "/MESHES/SOCKLE/DEFAULT.K4M");
    LevelData.CurLevel = 1;
    ASSERT_TRUE(game_.LoadLevel(false)) << LevelError;
    // The child runs the test again from its start (the renderer runs threads).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // What the level change does with a resource load that fails.
    const auto change = [this] {
        // Menu and host are made inside the lambda, which runs only in the child process, so the
        // parent's globals keep their values.
        TMenu menu;
        Menu = &menu;
        TFrontEndHost host;
        GameHost = &host;
        LoadCounter = 0;
        if (!game_.LoadLevelResources(true, true, false))
            GameHost->EndOnBrokenData(ResourceError);
        // Reached only if the load succeeds or EndOnBrokenData returns. Ending with 0 then makes
        // the check of the exit code fail.
        std::exit(0);
    };
    // The text is a pattern matched against the child's error output; its dots stand for any
    // character and so match the backslashes of the path.
    EXPECT_EXIT(change(), ::testing::ExitedWithCode(ExitDataFileError), "Meshes.Sockle.DEFAULT.K4M");
}

TEST_F(LevelResources, LoadedLevelsDrawTheirMeshesWithTheirTextures)
{
    Load(0, true);
    IDirect3DDevice8* d = device.Device;
    for (int level : {1, 2, 3, 4}) {
        SCOPED_TRACE(level);
        Load(level);
        D3DXMATRIX view, projection, world;
        // The camera stands 18 units in front of the tower and 5 up, looking slightly down, so
        // that sky, base and ground are all in the frame.
        const D3DXVECTOR3 eye(0, 5, -18), at(0, 2, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, static_cast<float>(FrameWidth) / FrameHeight, 0.5f, 400);
        d->SetTransform(D3DTS_VIEW, &view);
        d->SetTransform(D3DTS_PROJECTION, &projection);
        const D3DXVECTOR3 light(SceneLight.MainVector[0], SceneLight.MainVector[1], SceneLight.MainVector[2]);
        engine.SetDirectionalLight({1, 1, 1, 0}, {0.45f, 0.45f, 0.5f, 0}, {0, 0, 0, 0}, light, 0, 0);

        device.BeginFrame(0xFF000000);
        SkyBox->Render(eye, 0, 0, 0, LevelData.SkyAngleX, LevelData.SkyAngleY, LevelData.SkyAngleZ);
        // Switched on after the sky box is drawn and before the meshes, which need the light set
        // above.
        d->SetRenderState(D3DRS_LIGHTING, 1);
        D3DXMatrixIdentity(&world);
        // White leaves the textures' own colours as they are; the stones further down are tinted
        // with the colour of their kind.
        SetMaterialColor(255, 255, 255, 255);
        GroundModel->SetWorldMatrix(world);
        GroundModel->Render(true, false, false);
        BaseModel->SetWorldMatrix(world);
        BaseModel->Render(true, false, false);
        for (int n = 1; n <= LevelData.DecorationCount; ++n) {
            TQVModel& decoration = *Decorations[n].Model;
            decoration.SetAnimFrame(30);
            decoration.SetWorldMatrix(world);
            decoration.Render(true, false, Decorations[n].AlphaBlend);
        }
        // A small tower: the kinds side by side on the base, the first again on top.
        engine.BindTexture(0, PreviewFrame2Texture);
        float x = -2.5f;
        for (int k = 1; k <= LevelData.KindCount; ++k) {
            TQVModel& stone = *StoneModels[k];
            // x is the stone's left edge, so half its width is added to get the centre, and half
            // its height puts its underside on the base's top at y 0. A stone 1 wide and 1 high is
            // centred at -2 and 0.5, and the next left edge is -2.5 + 1 + 0.1 = -1.4.
            D3DXMatrixTranslation(&world, x + stone.Extent.x / 2, stone.Extent.y / 2, 0);
            x += stone.Extent.x + 0.1f;
            SetMaterialColor(LevelData.KindColourR[k], LevelData.KindColourG[k], LevelData.KindColourB[k], 255);
            stone.SetWorldMatrix(world);
            stone.Render(false, false, false);
        }
        // Right above the first stone if that is a cube of side 1: it fills 0 to 1 in height, and
        // the second copy is centred at 1.5.
        D3DXMatrixTranslation(&world, -2, 1.5f, 0);
        StoneModels[1]->SetWorldMatrix(world);
        StoneModels[1]->Render(false, false, false);
        device.EndFrame();
        device.Save("level_" + std::to_string(level), "game");

        // Sky above, the ground below and the base's face: drawn, not black.
        for (const auto& [px, py] : {std::pair{FrameWidth / 2, 8}, std::pair{FrameWidth / 2, FrameHeight - 8},
                                     std::pair{FrameWidth / 2 + 50, FrameHeight / 2 + 35}}) {
            // The points are (160, 8), (160, 232) and (210, 155). The frame was cleared to black,
            // whose sum is 0, so a sum above 60 means that something lit was drawn there.
            const uint32_t p = device.Pixel(px, py);
            EXPECT_GT(Red(p) + Green(p) + Blue(p), 60) << px << "," << py;
        }
    }
}

} // namespace
