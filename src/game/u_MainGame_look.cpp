// The plain look: one fixed, neutral look in place of every level's own.
#include "game/u_GameState.h"
#include "game/u_LevelPaths.h"
#include "game/u_MainGame.h"
#include "ui/u_Variables.h"

namespace {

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

constexpr std::array<TColour, 4> PlainHudColours{{{128, 128, 255}, {255, 255, 0}, {0, 255, 0}, {255, 0, 0}}};

constexpr uint8_t PlainShadowAlpha = 60;

} // namespace

void TMainGame::ApplyPlainLook()
{
    ShadowAlpha = PlainShadowAlpha;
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
    LevelData.EnvColour = {0, 255, 255, 255};

    for (int k = 1; k <= LevelData.KindCount && k <= MaxKinds; ++k) {
        const int shape = LevelData.ShapeNumber[k];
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
    if (LevelServices)
        LevelServices->FogOff();

    SceneLight.SecondVector = {0, -40, -52};
    SceneLight.MainVector = {38, -25, 15};
    SceneLight.ColourB = {1, 1, 1, SceneLight.ColourB[3]};
    SceneLight.ColourA = {0.5f, 0.5f, 0.5f, SceneLight.ColourA[3]};
    if (LevelServices)
        LevelServices->SetDirectionalLight({1, 1, 1, 0}, {0.5f, 0.5f, 0.5f, 0}, {0, 0, 0, 0}, {0, -40, -52}, 0, 0);

    OutlineOn = false;
    for (size_t i = 0; i < PlainHudColours.size(); ++i) {
        const TColour& c = PlainHudColours[i];
        HudColours[i + 1] = static_cast<uint32_t>(c.R) * 65536 + static_cast<uint32_t>(c.G) * 256 + c.B;
    }

    TargetData.TargetColour = {0, 0, 0, 0};
    TargetData.TargetTinted = false;
    TargetData.TargetTextured = false;
    TargetData.SilhouetteOwnLight = false;
    TargetData.FlatTargetHulls = false;
    TargetData.TargetHullShapes = false;
    TargetData.TargetOwnLight = false;
    TargetData.TargetAlpha = 150;
    TargetData.SilhouetteZ = 1.01f;
}
