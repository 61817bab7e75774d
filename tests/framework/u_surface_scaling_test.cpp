// The sprite engine's scaling rule: target size over source size, or the
// factors themselves; nothing to draw for an empty source.
#include "framework/u_surface.h"

#include <gtest/gtest.h>

namespace {

TEST(SpriteScaling, TargetSizeOverSourceSize)
{
    struct Case {
        float w, h, areaW, areaH;
        bool absolute;
        bool draws;
        float sx, sy;
    } const cases[] = {
        {64, 64, 32, 16, false, true, 2, 4},    // a 32 x 16 rectangle drawn at 64 x 64
        {1, 1, 32, 16, true, true, 1, 1},       // absolute: texel for pixel
        {0.5f, 3, 32, 16, true, true, 0.5f, 3}, // absolute factors pass unchanged
        {64, 64, 0, 16, false, false, 0, 0},    // an empty rectangle or a record that never loaded
        {64, 64, 32, 0, false, false, 0, 0},    {64, 64, 0, 0, true, true, 64, 64}, // absolute needs no division
    };
    for (const Case& c : cases) {
        D3DXVECTOR2 scaling;
        ASSERT_EQ(SpriteScaling(c.w, c.h, c.areaW, c.areaH, c.absolute, scaling), c.draws);
        if (!c.draws)
            continue;
        EXPECT_FLOAT_EQ(scaling.x, c.sx);
        EXPECT_FLOAT_EQ(scaling.y, c.sy);
    }
}

TEST(SpriteEngine, WithoutASpriteObjectEveryOperationDoesNothing)
{
    TQVSpriteEngine sprites;
    TQVTexture none;
    const RECT rect{0, 0, 8, 8};
    sprites.BeginDraw();
    sprites.Draw(1, 1, none, 0xFFFFFFFFu);
    sprites.DrawScaled(1, 1, 10, 10, none, false, 0xFFFFFFFFu);
    sprites.DrawRectMirrored(1, 1, 10, 10, rect, none, 90, 4, 4, -1, 1, false, 0xFFFFFFFFu);
    sprites.EndDraw();
    sprites.OnLostDevice();
    sprites.OnResetDevice();
    EXPECT_EQ(sprites.Sprite, nullptr);
}

} // namespace
