// The sprite: textured screen quads drawn at once, with the states a sprite
// batch needs set by Begin and given back by End.
#include <vector>

#include "platform/d3d/qv_d3d8_internal.h"
#include "platform/d3d/qv_d3dx8.h"

namespace {

// Draws textured rectangles straight to the screen as strips of two triangles, with the device
// states switched around each batch. Begin stores the old value of each state in two tables and
// sets the sprite's own; End writes them back by the same index, along with the texture of stage
// 0. Draw places the corners with D3DXMatrixTransformation2D and submits them at once, opening a
// batch of its own when none is open. The vertex fields must stay in the order that the vertex
// format prescribes.
struct TSpriteVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
// Positions with rhw are already in screen space, so the device does not transform or light them.
constexpr uint32_t SpriteFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct TStateValue {
    D3DRENDERSTATETYPE state;
    uint32_t value;
};

// Pixels with alpha 0 fail the alpha test, and with depth testing off later quads cover earlier
// ones.
const TStateValue SpriteRenderStates[] = {
    {D3DRS_ALPHABLENDENABLE, 1},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_ALPHATESTENABLE, 1},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_GREATER},
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_LIGHTING, 0},
    {D3DRS_FOGENABLE, 0},
    {D3DRS_STENCILENABLE, 0},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_COLORWRITEENABLE, 0xF},
};

struct TStageValue {
    uint32_t stage;
    D3DTEXTURESTAGESTATETYPE type;
    uint32_t value;
};

// Texture times vertex colour: a white texel takes on the colour passed to Draw, and its alpha
// scales that colour's alpha. Disabling stage 1 ends the chain after stage 0.
const TStageValue SpriteStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP},
    {0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP},
    {0, D3DTSS_MINFILTER, D3DTEXF_LINEAR},
    {0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR},
    {0, D3DTSS_MIPFILTER, D3DTEXF_NONE},
    {0, D3DTSS_TEXCOORDINDEX, 0},
    {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

} // namespace

// Entry i of each list belongs to row i of its table, so the tables must be walked in the same
// order by Begin and End.
struct ID3DXSprite::SavedStates {
    std::vector<uint32_t> renderStates;
    std::vector<uint32_t> stageStates;
    TComPtr<IDirect3DTexture8> texture; // bound before Begin, bound again by End
};

ID3DXSprite::ID3DXSprite(IDirect3DDevice8* device) : device_(device), saved_(std::make_unique<SavedStates>())
{
    device_->AddRef();
}

ID3DXSprite::~ID3DXSprite()
{
    // Restoring the states needs the device, so an open batch is closed before the reference is
    // given up.
    if (inBatch_)
        End();
    device_->Release();
}

HRESULT ID3DXSprite::Begin()
{
    // A nested Begin would save the sprite's own states over the caller's, and End could no longer
    // restore them.
    if (inBatch_)
        return D3DERR_INVALIDCALL;
    SavedStates& saved = *saved_;
    saved.renderStates.clear();
    saved.stageStates.clear();
    for (const TStateValue& s : SpriteRenderStates) {
        uint32_t old = 0;
        device_->GetRenderState(s.state, &old);
        saved.renderStates.push_back(old);
        device_->SetRenderState(s.state, s.value);
    }
    for (const TStageValue& s : SpriteStageStates) {
        uint32_t old = 0;
        device_->GetTextureStageState(s.stage, s.type, &old);
        saved.stageStates.push_back(old);
        device_->SetTextureStageState(s.stage, s.type, s.value);
    }
    device_->GetTexture(0, saved.texture.Put());
    inBatch_ = true;
    return S_OK;
}

HRESULT ID3DXSprite::End()
{
    if (!inBatch_)
        return D3DERR_INVALIDCALL;
    SavedStates& saved = *saved_;
    for (size_t i = 0; i < saved.renderStates.size(); ++i) {
        device_->SetRenderState(SpriteRenderStates[i].state, saved.renderStates[i]);
    }
    for (size_t i = 0; i < saved.stageStates.size(); ++i) {
        device_->SetTextureStageState(SpriteStageStates[i].stage, SpriteStageStates[i].type, saved.stageStates[i]);
    }
    device_->SetTexture(0, saved.texture);
    // Lets go of the texture so that the sprite does not hold it between batches.
    saved.texture.Reset();
    inBatch_ = false;
    return S_OK;
}

// Scaling, RotationCenter and Translation may be null, and a null SrcRect takes the whole texture.
// The result is that of the draw call.
HRESULT ID3DXSprite::Draw(IDirect3DTexture8* SrcTexture, const RECT* SrcRect, const D3DXVECTOR2* Scaling,
                          const D3DXVECTOR2* RotationCenter, float Rotation, const D3DXVECTOR2* Translation,
                          D3DCOLOR Color)
{
    if (!SrcTexture)
        return D3DERR_INVALIDCALL;
    const bool ownBatch = !inBatch_;
    if (ownBatch)
        Begin();
    const auto texW = static_cast<float>(D3DLayer::Width(*SrcTexture)),
               texH = static_cast<float>(D3DLayer::Height(*SrcTexture));
    const RECT whole{0, 0, static_cast<int32_t>(D3DLayer::Width(*SrcTexture)),
                     static_cast<int32_t>(D3DLayer::Height(*SrcTexture))};
    const RECT src = SrcRect ? *SrcRect : whole;
    const auto w = static_cast<float>(RectWidth(src)), h = static_cast<float>(RectHeight(src));
    D3DXMATRIX place;
    D3DXMatrixTransformation2D(&place, Scaling, RotationCenter, Rotation, Translation);
    // Corners run from the quad's own top left in strip order; the second and third are the edge
    // both triangles share.
    const float corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    TSpriteVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        const D3DXVECTOR3 corner(corners[i][0], corners[i][1], 0);
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &corner, &place);
        // Texture coordinates are fractions of the texture size and ignore scaling: a source from
        // 16 to 48 in a texture 128 wide gives 0.125 to 0.375.
        quad[i] = {p.x,
                   p.y,
                   0.0f,
                   1.0f,
                   Color,
                   (static_cast<float>(src.left) + corners[i][0]) / texW,
                   (static_cast<float>(src.top) + corners[i][1]) / texH};
    }
    device_->SetTexture(0, SrcTexture);
    device_->SetVertexShader(SpriteFVF);
    // The device takes the vertices during the call, so a local array is enough.
    const HRESULT hr = device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TSpriteVertex));
    if (ownBatch)
        End();
    return hr;
}

// The sprite owns no device memory, so closing an open batch is all a lost device asks for.
HRESULT ID3DXSprite::OnLostDevice()
{
    if (inBatch_)
        End();
    return S_OK;
}

HRESULT ID3DXSprite::OnResetDevice()
{
    return S_OK;
}

// The caller owns the one reference to the new sprite.
HRESULT D3DXCreateSprite(IDirect3DDevice8* Device, ID3DXSprite** Sprite)
{
    if (!Device || !Sprite)
        return D3DERR_INVALIDCALL;
    *Sprite = new ID3DXSprite(Device);
    return S_OK;
}
