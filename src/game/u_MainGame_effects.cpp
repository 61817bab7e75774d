// Decorations and screen effects of the game scene: the decorations' animation
// clocks, the wobble of the stones, the camera shake after a ground contact,
// the new-record burst and the slow-frame mark.
#include <algorithm>
#include <cmath>

#include "framework/qv_engine.h"
#include "framework/u_helperfunctions.h"
#include "framework/u_qvmodel.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "game/u_MainGame_internal.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_random.h"
#include "ui/u_Variables.h"

namespace {

// A decoration's clock runs over the frames of its model's animation range.
constexpr float FirstAnimFrame = 1;
constexpr float LastAnimFrame = 100;
constexpr float SpeedUnitsPerFrame = 100; // speeds are given in hundredths of a frame per second
constexpr uint32_t PauseUnitMs = 100;     // pauses in tenths of a second
constexpr double WobbleIndexStepMs = 50;  // keeps neighbouring stones out of step

// The burst: its clock's rate, when it shows and ends, its ring of sprites.
constexpr float BurstRate = 190;
constexpr float BurstFirstVisible = 10;
constexpr float BurstEnd = 280;
constexpr int BurstSpriteCount = 30;
constexpr uint32_t BurstColours[3] = {0xFF0000, 0x00FF00, 0x3232FF};
// The slow-frame mark: a square of the font texture near the top of the screen.
constexpr RECT BannerRect = {0, 456, 55, 511};
constexpr float BannerX = 372, BannerY = 10;
constexpr uint32_t BannerColour = 0x96FFFFFF;

float FrameSeconds()
{
    return Engine ? Engine->ElapsedTime : 0.0f;
}

} // namespace

void TMainGame::RollDecorationTimer(uint8_t index, bool force)
{
    TDecoration& d = Decorations.at(index);
    if (force || d.Mode >= 0)
        d.Speed = static_cast<float>(rtl::Random(d.SpeedRange) + d.SpeedBase) / SpeedUnitsPerFrame;
    if (d.Mode == 1)
        d.StartTime = FrameTick + static_cast<uint32_t>(rtl::Random(d.PauseRange) + d.PauseBase) * PauseUnitMs;
}

void TMainGame::AdvanceDecoration(uint8_t index)
{
    TDecoration& d = Decorations.at(index);
    if (d.Mode < 0 || d.StartTime >= FrameTick)
        return;
    d.Clock += FrameSeconds() * d.Speed;
    if (d.Mode == 0 && d.Clock > LastAnimFrame) {
        while (d.Clock > LastAnimFrame)
            d.Clock -= LastAnimFrame;
        if (d.SpeedRange > 0)
            RollDecorationTimer(index, false);
    } else if (d.Mode == 1 && d.Clock > LastAnimFrame) {
        d.Clock = 0;
        RollDecorationTimer(index, false);
    }
    // The clock starts at 0 but the model's range at frame 1: below it the
    // model would wrap round to its last frame, so a one-shot decoration at
    // rest shows its first frame instead.
    if (d.Model)
        d.Model->SetAnimFrame(std::max(d.Clock, FirstAnimFrame));
}

void TMainGame::UpdateWobble()
{
    const int count = std::min(std::max<int>(RecordTowerCount, PlacedCount + 1), MaxTowerStones);
    const auto& p = WobbleParams;
    for (int i = 1; i <= count; ++i) {
        const double t = static_cast<double>(FrameTick) + WobbleIndexStepMs * i;
        const double sx = p[1] + std::sin(t / p[3]) / p[2];
        const double sy = p[1] + std::cos(t / p[4]) / p[2];
        const double az = std::sin(t / (p[5] - 2 * std::sin(i))) / p[6];
        const double ay = std::cos(t / (p[7] - 3 * std::cos(i))) / p[8];
        D3DXMATRIX turnY, turnZ, scale;
        MatrixRotationY(turnY, static_cast<float>(ay));
        MatrixRotationZ(turnZ, static_cast<float>(az));
        MatrixScaling(scale, static_cast<float>(sx), static_cast<float>(sy), 1);
        D3DXMATRIX& w = WobbleMatrices[i];
        MatrixMultiply(turnY, turnZ, w);
        MatrixMultiply(w, scale, w);
    }
}

void TMainGame::UpdateShake()
{
    if (FrameTick < ShakeEnd) {
        const float r = static_cast<float>(ShakeEnd - FrameTick);
        ShakeX = std::sin(r / 5) / 500 * r;
        ShakeY = std::sin(r / 8) / 500 * r;
    } else {
        ShakeX = ShakeY = 0;
    }
}

std::vector<TBurstSprite> BurstSprites(float burstTime)
{
    std::vector<TBurstSprite> sprites;
    if (burstTime < BurstFirstVisible || burstTime >= BurstEnd)
        return sprites;
    const int alpha = 255 - rtl::Round(0.91 * burstTime);
    const int size = 128 - std::abs(128 - alpha);
    // The ring is centred on the middle of the design screen in design units;
    // its sprites' corners are then scaled to the screen.
    const double cx = ScreenSetup.DesignWidth / 2.0 - size / 2.0;
    const double cy = ScreenSetup.DesignHeight / 2.0 - size / 2.0;
    const int pixels = rtl::Round(size * ScaleX);
    for (int i = 0; i < BurstSpriteCount; ++i) {
        const double a = 2 * 3.14159265358979 * i / BurstSpriteCount + burstTime / 100.0;
        const double x = std::max(0.0, std::sin(a) * burstTime + cx);
        const double y = std::max(0.0, std::cos(a) * burstTime + cy);
        const uint32_t colour = BurstColours[i % 3] | (static_cast<uint32_t>(alpha & 0xFF) << 24);
        sprites.push_back({rtl::Round(x * ScaleX), rtl::Round(y * ScaleY), pixels, colour});
    }
    return sprites;
}

void TMainGame::DrawParticleBurst()
{
    BurstTime += FrameSeconds() * BurstRate;
    if (BurstTime >= BurstEnd) {
        ParticleBurst = false;
        BurstTime = 0;
        return;
    }
    const std::vector<TBurstSprite> sprites = BurstSprites(BurstTime);
    if (sprites.empty() || !Engine || !Engine->Sprites || !Engine->Device)
        return;
    Engine->Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    for (const TBurstSprite& s : sprites)
        Engine->Sprites->DrawScaled(Pixel(s.X), Pixel(s.Y), static_cast<float>(s.Size), static_cast<float>(s.Size),
                                    ParticleTexture, false, s.Colour);
    Engine->Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Engine->Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void TMainGame::DrawBanner()
{
    if (!Engine || !Engine->Sprites)
        return;
    Engine->Sprites->DrawRectRotated(Pixel(BannerX * ScaleX), Pixel(BannerY * ScaleY), ScaleX, ScaleY, BannerRect,
                                     FontTexture, 0, 0, 0, true, BannerColour);
}
