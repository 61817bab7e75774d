// The look of a level beyond its files: the engine's clear colour, fog and
// light, the camera and the sky box as a level load sets them; and the plain
// look, one fixed, neutral look in place of every level's own.
#include "framework/qv_engine.h"
#include "framework/u_SkyBox.h"
#include "framework/u_camera.h"
#include "game/u_GameState.h"
#include "game/u_LevelPaths.h"
#include "game/u_MainGame.h"
#include "ui/u_Variables.h"

namespace {

// Passes a level's look on to the engine, the camera and the sky box, and can replace that look
// with a fixed one. The TEngineLevelServices methods are thin forwards that do nothing when their
// target is absent, so level loading also works headless. ApplyPlainLook overwrites the shared
// level, light and target settings that the drawing code reads later, and sends fog and light to
// the device through LevelServices.
struct TColour {
    uint8_t R, G, B;
};

// The colour of each stone shape 1..12 in the plain look.
constexpr std::array<TColour, 12> PlainShapeColours{{
    {90, 90, 255},
    {255, 255, 0},
    {255, 0, 0},
    {0, 255, 0},
    {255, 0, 255},
    {0, 255, 255},
    {255, 150, 0},
    {128, 0, 255},
    {255, 0, 128},
    {0, 255, 150},
    {176, 225, 30},
    {0, 168, 255},
}};

// In the order of HudColours, whose entries 1 to 4 they fill.
constexpr std::array<TColour, 4> PlainHudColours{{{128, 128, 255}, {255, 255, 0}, {0, 255, 0}, {255, 0, 0}}};

constexpr uint8_t PlainShadowAlpha = 60;

bool DeviceThere()
{
    return Engine && Engine->Device;
}

D3DCOLORVALUE ColourValue(const std::array<float, 4>& c)
{
    return D3DCOLORVALUE{c[0], c[1], c[2], c[3]};
}

} // namespace

void TEngineLevelServices::ResetSkyRotation()
{
    if (SkyBox)
        SkyBox->ResetRotation();
}

// The top byte is forced to opaque: 0x102030 becomes 0xFF102030. Only a value is stored, so the
// engine is enough and no device is needed.
void TEngineLevelServices::SetClearColour(uint32_t colour)
{
    if (Engine)
        Engine->ClearColor = 0xFF000000 | colour;
}

void TEngineLevelServices::SetFog(uint32_t colour, float start, float end)
{
    if (DeviceThere())
        Engine->SetFog(0xFF000000 | colour, start, end);
}

void TEngineLevelServices::FogOn()
{
    if (DeviceThere())
        Engine->FogOn();
}

void TEngineLevelServices::FogOff()
{
    if (DeviceThere())
        Engine->FogOff();
}

void TEngineLevelServices::SetDirectionalLight(const std::array<float, 4>& diffuse, const std::array<float, 4>& ambient,
                                               const std::array<float, 4>& specular,
                                               const std::array<float, 3>& direction, float range, int index)
{
    if (DeviceThere())
        Engine->SetDirectionalLight(ColourValue(diffuse), ColourValue(ambient), ColourValue(specular),
                                    D3DXVECTOR3(direction[0], direction[1], direction[2]), range, index);
}

void TEngineLevelServices::SetCameraUp(float x, float y, float z)
{
    if (Camera)
        Camera->Up = D3DXVECTOR3(x, y, z);
}

// Must run after the level's own look has been read, since it writes over the same fields; reading
// the level again brings its look back.
void TMainGame::ApplyPlainLook()
{
    ShadowAlpha = PlainShadowAlpha;
    // Scales a fading stone's alpha to its shadow's: 60 / 255 is about 0.235, so at an alpha of
    // 255 the shadow reaches the full 60.
    ShadowFactor = static_cast<float>(PlainShadowAlpha) / 255.0f;
    SkyBoxOn = false;
    BackPictureOn = true;

    LevelData.MeshTheme = NoTheme;
    LevelData.DecorationSet = NoTheme;
    LevelData.SoundSet = NoTheme;
    LevelData.TextureTheme = "PLASTIC";
    LevelData.BackPicture = "PLASTIC";
    LevelData.StoneTexture = "NEUTRAL";
    LevelData.TargetTexture = "NEUTRAL";
    LevelData.StoneStyle = "DY";
    // The drawing reads entries 1 to 3 as red, green and blue, which makes this white.
    LevelData.EnvColour = {0, 255, 255, 255};

    for (int k = 1; k <= LevelData.KindCount && k <= MaxKinds; ++k) {
        const int shape = LevelData.ShapeNumber[k];
        // A shape outside the table keeps the colour the level gave it. Shape 3 takes entry 2,
        // red.
        if (shape < 1 || shape > static_cast<int>(PlainShapeColours.size()))
            continue;
        const TColour& c = PlainShapeColours[static_cast<size_t>(shape - 1)];
        LevelData.KindColourR[k] = c.R;
        LevelData.KindColourG[k] = c.G;
        LevelData.KindColourB[k] = c.B;
    }

    LevelData.LightPos = {300, 300, -200};
    LevelData.LightSpin = 0;

    EnvMapOn = false;
    DistortionSources.fill(false);
    DistortionOn = false;
    LevelFogOn = false;
    // Clearing LevelFogOn alone would leave fog already switched on in the device.
    if (LevelServices)
        LevelServices->FogOff();

    SceneLight.SecondVector = {0, -40, -52};
    SceneLight.MainVector = {38, -25, 15};
    // Only the three colour channels change; the fourth value is carried over.
    SceneLight.ColourB = {1, 1, 1, SceneLight.ColourB[3]};
    SceneLight.ColourA = {0.5f, 0.5f, 0.5f, SceneLight.ColourA[3]};
    // Setting SceneLight does not reach the device, so the light is sent as well, along
    // SecondVector; MainVector serves later scene drawing.
    if (LevelServices)
        LevelServices->SetDirectionalLight({1, 1, 1, 0}, {0.5f, 0.5f, 0.5f, 0}, {0, 0, 0, 0}, {0, -40, -52}, 0, 0);

    OutlineOn = false;
    for (size_t i = 0; i < PlainHudColours.size(); ++i) {
        const TColour& c = PlainHudColours[i];
        // Packed as 0x00RRGGBB: 128, 128, 255 gives 0x008080FF.
        HudColours[i + 1] = static_cast<uint32_t>(c.R) * 65536 + static_cast<uint32_t>(c.G) * 256 + c.B;
    }

    TargetData.TargetColour = {0, 0, 0, 0};
    // Untinted, a target tower is drawn in its stones' own colours; the black TargetColour still
    // serves the silhouette, at an alpha of 150.
    TargetData.TargetTinted = false;
    TargetData.TargetTextured = false;
    TargetData.SilhouetteOwnLight = false;
    TargetData.FlatTargetHulls = false;
    TargetData.TargetHullShapes = false;
    TargetData.TargetOwnLight = false;
    TargetData.TargetAlpha = 150;
    TargetData.SilhouetteZ = 1.01f;
}
