/*
 * Draws textures and parts of them as 2D sprites through one D3DX sprite object. Each drawing
 * method turns its size, angle and mirroring into scaling and rotation and hands them to Place,
 * the one point that calls the sprite. Init comes first, the draws belong between BeginDraw and
 * EndDraw, and OnLostDevice and OnResetDevice go around a reset of the device.
 */
#include "framework/u_surface.h"

namespace {

constexpr float RadiansPerDegree = D3DX_PI / 180.0f;

} // namespace

// With absolute set, w and h are the factors themselves; otherwise they are a target size in
// pixels, so 128 over an area 64 wide gives 2. An area without width or height returns false and
// leaves scaling untouched.
bool SpriteScaling(float w, float h, float areaW, float areaH, bool absolute, D3DXVECTOR2& scaling)
{
    if (absolute) {
        scaling = {w, h};
        return true;
    }
    if (areaW == 0 || areaH == 0)
        return false;
    scaling = {w / areaW, h / areaH};
    return true;
}

TQVSpriteEngine::~TQVSpriteEngine()
{
    Release();
}

void TQVSpriteEngine::Init(IDirect3DDevice8* device)
{
    Device = device;
    D3DXCreateSprite(device, Sprite.Put()); // none when it fails
}

void TQVSpriteEngine::Release()
{
    Sprite.Reset();
    Device = nullptr;
}

void TQVSpriteEngine::OnLostDevice()
{
    // The sprite holds device resources that must be let go before a reset.
    if (Sprite)
        Sprite->OnLostDevice();
}

void TQVSpriteEngine::OnResetDevice()
{
    if (Sprite)
        Sprite->OnResetDevice();
}

void TQVSpriteEngine::BeginDraw()
{
    if (Sprite)
        Sprite->Begin();
}

void TQVSpriteEngine::EndDraw()
{
    if (Sprite)
        Sprite->End();
}

void TQVSpriteEngine::Place(const TQVTexture& texture, const RECT* srcRect, const D3DXVECTOR2* scaling,
                            const D3DXVECTOR2* centre, float rotation, uint16_t x, uint16_t y, uint32_t colour)
{
    // Without a sprite object every draw ends here and does nothing.
    if (!Sprite)
        return;
    const D3DXVECTOR2 translation(static_cast<float>(x), static_cast<float>(y));
    Sprite->Draw(texture.Texture.get(), srcRect, scaling, centre, rotation, &translation, colour);
}

void TQVSpriteEngine::Draw(uint16_t x, uint16_t y, const TQVTexture& texture, uint32_t colour)
{
    Place(texture, nullptr, nullptr, nullptr, 0, x, y, colour);
}

void TQVSpriteEngine::DrawScaled(uint16_t x, uint16_t y, float w, float h, const TQVTexture& texture, bool absolute,
                                 uint32_t colour)
{
    // A record that never loaded has no size to scale from.
    if (!texture.Texture)
        return;
    D3DXVECTOR2 scaling;
    if (!SpriteScaling(w, h, static_cast<float>(texture.Width), static_cast<float>(texture.Height), absolute, scaling))
        return;
    Place(texture, nullptr, &scaling, nullptr, 0, x, y, colour);
}

void TQVSpriteEngine::DrawRect(uint16_t x, uint16_t y, const RECT& srcRect, const TQVTexture& texture, uint32_t colour)
{
    Place(texture, &srcRect, nullptr, nullptr, 0, x, y, colour);
}

void TQVSpriteEngine::DrawRectScaled(uint16_t x, uint16_t y, float w, float h, const RECT& srcRect,
                                     const TQVTexture& texture, bool absolute, uint32_t colour)
{
    // The size is measured against the source rectangle, not the whole texture.
    D3DXVECTOR2 scaling;
    if (!SpriteScaling(w, h, float(RectWidth(srcRect)), float(RectHeight(srcRect)), absolute, scaling))
        return;
    Place(texture, &srcRect, &scaling, nullptr, 0, x, y, colour);
}

void TQVSpriteEngine::DrawRectRotated(uint16_t x, uint16_t y, float w, float h, const RECT& srcRect,
                                      const TQVTexture& texture, float angle, uint16_t cx, uint16_t cy, bool absolute,
                                      uint32_t colour)
{
    // Factors of 1 leave both axes unmirrored.
    DrawRectMirrored(x, y, w, h, srcRect, texture, angle, cx, cy, 1, 1, absolute, colour);
}

void TQVSpriteEngine::DrawRectMirrored(uint16_t x, uint16_t y, float w, float h, const RECT& srcRect,
                                       const TQVTexture& texture, float angle, uint16_t cx, uint16_t cy, int8_t factorX,
                                       int8_t factorY, bool absolute, uint32_t colour)
{
    D3DXVECTOR2 scaling;
    if (!SpriteScaling(w, h, float(RectWidth(srcRect)), float(RectHeight(srcRect)), absolute, scaling))
        return;
    // A factor of -1 flips its axis, turning a scaling of 2 into -2.
    scaling.x *= factorX;
    scaling.y *= factorY;
    const D3DXVECTOR2 centre(static_cast<float>(cx), static_cast<float>(cy));
    // The angle comes in degrees and is negated, because the sprite turns the other way: 90
    // becomes about -1.571 radians.
    Place(texture, &srcRect, &scaling, &centre, -angle * RadiansPerDegree, x, y, colour);
}
