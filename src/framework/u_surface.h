#pragma once
// The sprite engine: textures and parts of textures drawn as screen-space
// sprites through the sprite object.
#include <cstdint>

#include "framework/u_texture.h"
#include "platform/d3d/qv_d3dx8.h"
#include "platform/rtl/com_ptr.h"

class TQVSpriteEngine {
public:
    TQVSpriteEngine() = default;
    ~TQVSpriteEngine();
    TQVSpriteEngine(const TQVSpriteEngine&) = delete;
    TQVSpriteEngine& operator=(const TQVSpriteEngine&) = delete;

    // Keeps the device and makes the sprite object; Sprite stays null on failure.
    void Init(IDirect3DDevice8* device);
    void Release();
    void OnLostDevice();
    void OnResetDevice();
    void BeginDraw();
    void EndDraw();

    // With absolute, w and h are scale factors; otherwise the size in pixels
    // the picture or the rectangle is to cover. Angles are in degrees.
    void Draw(uint16_t x, uint16_t y, const TQVTexture& texture, uint32_t colour);
    void DrawScaled(uint16_t x, uint16_t y, float w, float h, const TQVTexture& texture, bool absolute,
                    uint32_t colour);
    void DrawRect(uint16_t x, uint16_t y, const RECT& srcRect, const TQVTexture& texture, uint32_t colour);
    void DrawRectScaled(uint16_t x, uint16_t y, float w, float h, const RECT& srcRect, const TQVTexture& texture,
                        bool absolute, uint32_t colour);
    void DrawRectRotated(uint16_t x, uint16_t y, float w, float h, const RECT& srcRect, const TQVTexture& texture,
                         float angle, uint16_t cx, uint16_t cy, bool absolute, uint32_t colour);
    void DrawRectMirrored(uint16_t x, uint16_t y, float w, float h, const RECT& srcRect, const TQVTexture& texture,
                          float angle, uint16_t cx, uint16_t cy, int8_t factorX, int8_t factorY, bool absolute,
                          uint32_t colour);

    TComPtr<ID3DXSprite> Sprite;
    IDirect3DDevice8* Device = nullptr;

private:
    void Place(const TQVTexture& texture, const RECT* srcRect, const D3DXVECTOR2* scaling, const D3DXVECTOR2* centre,
               float rotation, uint16_t x, uint16_t y, uint32_t colour);
};

// The scaling that makes a w x h texel area cover w x h pixels (or, with
// absolute, the factors themselves). False when the area is empty: there is
// nothing to scale and the draw is skipped.
bool SpriteScaling(float w, float h, float areaW, float areaH, bool absolute, D3DXVECTOR2& scaling);
