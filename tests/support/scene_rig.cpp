/*
 * Sets up a game level without the program's main loop and draws single frames of it. The
 * constructor points the game's globals at the rig's own members and the destructor clears them,
 * so only one rig can live at a time. Load must succeed before anything is built or drawn;
 * BuildTower and PlaceCamera then write the same globals that the draw methods and OnScreen read.
 * DrawFrame keeps its picture for the pixel methods, while DrawFloorFrame only waits for the
 * drawing to finish.
 */
#include "support/scene_rig.h"

#include <cmath>

#include "framework/u_camera.h"
#include "framework/u_helperfunctions.h"
#include "framework/u_qvmodel.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "platform/d3d/gl_api.h"
#include "platform/rtl/rtl_files.h"
#include "ui/u_Variables.h"

namespace {

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

constexpr int StonesPerColumn = 10;

} // namespace

int Lightness(uint32_t argb)
{
    return Red(argb) + Green(argb) + Blue(argb);
}

// Without a device this stops early with Error set, before a physics world is made; worldMade_
// tells the destructor which of the two happened.
TSceneRig::TSceneRig(int width, int height) : Width(width), Height(height), device_(width, height)
{
    error_ = device_.Error();
    if (!error_.empty())
        return;
    device_.Attach(engine_);
    engine_.CreateDeviceObjects();
    engine_.SetupDeviceState();
    D3DCAPS8 caps;
    device_.Device->GetDeviceCaps(&caps);
    engine_.CanBumpEnvMap = (caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP) ? 1 : 0;
    // A fixed time step instead of a measured one, so frames do not depend on how fast the test
    // runs.
    engine_.ElapsedTime = 0.02f;
    rtl::SetDataFolder(STACKVALE_DATAS_DIR);
    Encrypt = &encrypt_;
    MainGame = &game_;
    SkyBox = &sky_;
    CheckSystem = &checks_;
    LevelSetNames.Clear();
    LevelSetNames.Add("BASICS");
    CurLevelSet = 0;
    SoundCount = 16;
    PlainLook = false;
    ShadowsOn = true;
    GameState = GameStatePlay;
    checks_.CreateRenderTarget(512);
    Camera->Aspect = static_cast<float>(width) / static_cast<float>(height);
    // The field of view is 0.7854 radians, 45 degrees; the near and far planes are at 5 and 400.
    Camera->SetProjection(0.7854f, Camera->Aspect, 5.0f, 400.0f);
    LevelData = TLevelData();
    game_.CreatePhysicsWorld();
    worldMade_ = true;
}

TSceneRig::~TSceneRig()
{
    // Goes first, while the globals and the data folder are still as they were during loading.
    if (worldMade_)
        game_.FreeGameResources();
    for (TComPtr<IDirect3DSurface8>* s :
         {&SavedRenderTarget, &SavedDepthStencil, &RenderTargetSurface, &RenderTargetDepth})
        s->Reset();
    RenderTargetTexture.Reset();
    RenderTargetReady = false;
    CheckSystem = nullptr;
    SkyBox = nullptr;
    MainGame = nullptr;
    Encrypt = nullptr;
    // Another engine may have been made the current one since; that one is left alone.
    if (Engine == &engine_)
        Engine = nullptr;
    rtl::SetDataFolder("");
}

// Stops at the first step that fails and puts the level number and the game's own message in
// Error. firstLoad_ stays true until a load has gone through completely, so a retry after a
// failure still counts as the first.
bool TSceneRig::Load(int level)
{
    LevelData.CurLevel = static_cast<int16_t>(level);
    if (!game_.LoadLevel(false)) {
        error_ = "level " + std::to_string(level) + ": " + LevelError;
        return false;
    }
    if (!game_.LoadLevelResources(true, true, firstLoad_)) {
        error_ = "level " + std::to_string(level) + ": " + ResourceError;
        return false;
    }
    firstLoad_ = false;
    game_.LoadRecordTower();
    LevelData.SkySpinX = LevelData.SkySpinY = LevelData.SkySpinZ = 0;
    ResetTry();
    return true;
}

// Reads level data and tower only, no meshes or textures, and leaves LevelData at the level it
// stopped on. Call Load with the result before drawing. Levels that do not load are passed over,
// and wanted judges by the game's globals, as it gets no arguments.
int TSceneRig::FindLevel(const std::function<bool()>& wanted)
{
    for (int level = 0; level <= 5; ++level) {
        LevelData.CurLevel = static_cast<int16_t>(level);
        if (!game_.LoadLevel(true))
            continue;
        game_.LoadRecordTower();
        if (wanted())
            return level;
    }
    return -1;
}

// As the level start leaves a try: the level's kinds in turn, nothing
// placed, the first stone fully faded in above the base.
void TSceneRig::ResetTry()
{
    PlacedCount = 0;
    TowerHeight = 0;
    // Kinds count from 1: with three kinds the sequence runs 1, 2, 3, 1, 2 and so on. Entry 0 is
    // not written.
    for (int i = 1; i <= 255; ++i)
        StoneSequence[static_cast<size_t>(i)] = static_cast<int8_t>((i - 1) % LevelData.KindCount + 1);
    Hang(6.0f);
    // Above the 254.5 limit in DrawStones, so the hanging stone is drawn without fading.
    AppearAlpha = 255.3f;
    StoneHanging = true;
    TowerCalm = false;
    FinishCode = 0;
    Solved = false;
    StableTime = 0;
    for (auto& m : WobbleMatrices)
        D3DXMatrixIdentity(&m);
    game_.StartLevelScene();
    // Row 3 of the matrix holds the translation, so this is the y given to Hang, here 6.
    MarkerY = HangingMatrix(3, 1);
}

void TSceneRig::Hang(float y)
{
    D3DXMatrixTranslation(&HangingMatrix, 0.3f, y, 0);
}

// Needs a loaded level, as stone sizes come from the hull models. Count must leave a sequence
// entry for the next stone, which DrawStones looks up at PlacedCount + 1; ResetTry fills entries 1
// to 255.
void TSceneRig::BuildTower(int count)
{
    // Rounded up: 25 stones give (25 + 9) / 10 = 3 columns, the last with five stones. They stand
    // at x = -2.4, 0 and 2.4; a single column stands at 0, which also avoids dividing by zero.
    const int columns = (count + StonesPerColumn - 1) / StonesPerColumn;
    float top = 0;
    for (int c = 0; c < columns; ++c) {
        float y = 0;
        const float x = columns > 1 ? -2.4f + 4.8f * static_cast<float>(c) / static_cast<float>(columns - 1) : 0.0f;
        for (int j = 1; j <= StonesPerColumn; ++j) {
            const int i = c * StonesPerColumn + j;
            if (i > count)
                break;
            const int kind = StoneSequence[static_cast<size_t>(i)];
            const TQVModel& hull = *StoneHullModels[static_cast<size_t>(kind)];
            const bool upright = (i % 2) != 0;
            // A stone on its side is turned a quarter about z, so its width becomes its height.
            const float h = upright ? hull.Extent.y : hull.Extent.x;
            D3DXMATRIX turn, place;
            D3DXMatrixRotationZ(&turn, upright ? 0.0f : 1.5707964f);
            D3DXMatrixTranslation(&place, x + 0.35f * std::sin(static_cast<float>(i)), y + h / 2, 0);
            // Turned about its own middle first, then moved; the other order would swing the stone
            // around the world's origin. The middle lies h / 2 above y, which puts the underside
            // on the stone below.
            StoneMatrices[static_cast<size_t>(i)] = turn * place;
            y += h;
        }
        // The tallest column counts as the tower's height, and the next stone hangs 4 above it.
        top = std::max(top, y);
    }
    PlacedCount = count;
    TowerHeight = top;
    Hang(top + 4.0f);
    MarkerY = HangingMatrix(3, 1);
}

void TSceneRig::PlaceCamera(float atX, float atY, float atZ, float distance, float pitch)
{
    CameraTarget = {atX, atY, atZ};
    CameraDistance = distance;
    CameraYaw = 180; // looking along +z
    CameraPitch = pitch;
    Camera->Up = D3DXVECTOR3(0, LevelData.Mirror ? -1.0f : 1.0f, 0);
    game_.PlaceCamera();
}

// The stones as the play frame draws them: the hanging one, then the placed
// ones, each in its kind's colour with the shine when the level has it.
void TSceneRig::DrawStones() const
{
    auto draw = [](int kind, const D3DXMATRIX& pose, bool fading) {
        if (EnvMapOn) {
            Engine->BindTexture(1, ShineTexture);
            Engine->EnableScreenProjection(1, Identity(), 1);
        }
        SetMaterialColor(LevelData.KindColourR[kind], LevelData.KindColourG[kind], LevelData.KindColourB[kind], 255);
        TQVModel* model = StoneModels[static_cast<size_t>(kind)];
        model->SetWorldMatrix(pose);
        // Only the hanging stone can ask for fading; placed ones pass false.
        model->Render(false, false, fading);
        // Switched off after each stone, so that the projection on stage 1 does not carry over
        // into what is drawn next.
        if (EnvMapOn)
            Engine->DisableScreenProjection(1);
    };
    const int next = StoneSequence[static_cast<size_t>(PlacedCount + 1)];
    if (next > 0 && StoneHanging)
        draw(next, HangingMatrix, AppearAlpha <= 254.5f);
    for (int i = 1; i <= PlacedCount; ++i)
        draw(StoneSequence[static_cast<size_t>(i)], StoneMatrices[static_cast<size_t>(i)], false);
}

void TSceneRig::DrawFrame(const std::string& name, bool readBack)
{
    device_.BeginFrame(Engine->ClearColor);
    // BeginFrame clears colour and depth only; without this, stencil values of the previous frame
    // would remain.
    device_.Device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
    game_.RenderSceneBackground(true);
    game_.PlaceCamera(); // the game camera of this frame (it does not move here)
    game_.RenderSceneBeforeStones();
    DrawStones();
    game_.RenderSceneAfterStones(true);
    // For timing: glFinish returns once the drawing is really done, without the cost of a read
    // back. Pixels keeps the earlier picture and the name is ignored.
    if (!readBack) {
        device_.Device->EndScene();
        glFinish();
        return;
    }
    device_.EndFrame();
    if (!name.empty())
        device_.Save(name, "game");
}

void TSceneRig::DrawFloorFrame()
{
    device_.BeginFrame(Engine->ClearColor);
    Engine->SetLighting(true);
    SetMaterialColor(255, 255, 255, 255);
    for (TQVModel* model : {GroundModel, BaseModel}) {
        model->SetWorldMatrix(Identity());
        model->Render(true, false, false);
    }
    for (int i = 1; i <= LevelData.DecorationCount; ++i) {
        Decorations[static_cast<size_t>(i)].Model->SetWorldMatrix(Identity());
        Decorations[static_cast<size_t>(i)].Model->Render(true, false, false);
    }
    Engine->BindTexture(0, PreviewFrame2Texture);
    DrawStones();
    device_.Device->EndScene();
    glFinish();
}

TPixelPoint TSceneRig::OnScreen(float x, float y, float z) const
{
    const D3DXMATRIX m = Camera->View * Camera->Projection;
    const float cx = x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0);
    const float cy = x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1);
    const float w = x * m(0, 3) + y * m(1, 3) + z * m(2, 3) + m(3, 3);
    return {static_cast<int>((cx / w + 1) * 0.5f * static_cast<float>(Width)),
            static_cast<int>((1 - cy / w) * 0.5f * static_cast<float>(Height))};
}

// The right and bottom edges are exclusive and the rectangle is cut to the frame; both pictures
// must have the rig's size. Lightness sums three channels, so a grey that changes by 10 in each
// differs by 30 and does not count, while 11 gives 33 and does.
int TSceneRig::Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x1, int y1, int x2,
                         int y2) const
{
    int n = 0;
    for (int y = std::max(y1, 0); y < std::min(y2, Height); ++y) {
        for (int x = std::max(x1, 0); x < std::min(x2, Width); ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x);
            n += std::abs(Lightness(a[i]) - Lightness(b[i])) > 30;
        }
    }
    return n;
}
