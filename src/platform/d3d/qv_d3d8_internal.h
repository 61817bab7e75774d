#pragma once
// The graphics layer's access to the inner parts of its objects (qv_d3d8.h),
// for its units that are not members of the class they reach into: the draw
// code, the D3DX helpers, and the layer's own tests and benchmarks. Not for
// use outside them.
#include "platform/d3d/qv_d3d8.h"

struct D3DLayer {
    // Fills level 0 of the texture from RGBA bytes (top row first) and
    // derives its other levels.
    static void Upload(IDirect3DTexture8& texture, const uint8_t* rgba) { texture.Upload(rgba); }
    static uint32_t GLTexture(const IDirect3DTexture8& texture) { return texture.GLTexture(); }
    static uint32_t Width(const IDirect3DTexture8& texture) { return texture.Width(); }
    static uint32_t Height(const IDirect3DTexture8& texture) { return texture.Height(); }
    // The sampler parameters last given to the texture's GL object: address
    // u, v, min and mag filter (GL enums).
    static uint32_t* AppliedSampler(IDirect3DTexture8& texture) { return texture.appliedSampler_; }
    // Whether the back buffer is the window's own framebuffer this frame
    // (else it is offscreen and copied to the window when presented).
    static bool BackBufferInWindow(const IDirect3DDevice8& device);
};
