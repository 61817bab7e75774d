// The engine's render-state operations: fog, lights, lighting, texture
// binding and the screen-projected texture stage.
#include "framework/qv_engine.h"

#include "framework/u_helperfunctions.h"

namespace {

// Zeroing first leaves the linear and quadratic attenuation at 0, so with Attenuation0 at 1 a
// point light keeps full strength up to its range and then stops. The caller adds the direction or
// the position.
D3DLIGHT8 MakeLight(D3DLIGHTTYPE type, const D3DCOLORVALUE& diffuse, const D3DCOLORVALUE& ambient,
                    const D3DCOLORVALUE& specular, float range)
{
    D3DLIGHT8 light = {};
    light.Type = type;
    light.Diffuse = diffuse;
    light.Ambient = ambient;
    light.Specular = specular;
    light.Range = range;
    light.Attenuation0 = 1.0f;
    return light;
}

// SetLight alone leaves a new light off, so it is enabled here; it still has no effect while
// SetLighting is off.
void SetAndEnable(IDirect3DDevice8* device, const D3DLIGHT8& light, int32_t index)
{
    device->SetLight(static_cast<uint32_t>(index), &light);
    device->LightEnable(static_cast<uint32_t>(index), 1);
}

} // namespace

void TQVEngine::FogOn()
{
    Device->SetRenderState(D3DRS_FOGENABLE, 1);
}

void TQVEngine::FogOff()
{
    Device->SetRenderState(D3DRS_FOGENABLE, 0);
}

void TQVEngine::SetFog(uint32_t colour, float fogStart, float fogEnd)
{
    Device->SetRenderState(D3DRS_FOGCOLOR, colour);
    // SetRenderState takes an integer, but Direct3D reads these two states as floats, so the bit
    // pattern is passed: 1.0 goes in as 0x3F800000, not as 1.
    Device->SetRenderState(D3DRS_FOGSTART, FloatBits(fogStart));
    Device->SetRenderState(D3DRS_FOGEND, FloatBits(fogEnd));
    // Each branch makes one mode linear and the other none, so fog is worked out per pixel or per
    // vertex, not both.
    if (TableFogUsable) {
        Device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
        Device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    } else {
        Device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        Device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    }
}

// Direct3D ignores range and attenuation for a directional light, so only the colours and the
// direction matter.
void TQVEngine::SetDirectionalLight(const D3DCOLORVALUE& diffuse, const D3DCOLORVALUE& ambient,
                                    const D3DCOLORVALUE& specular, const D3DXVECTOR3& direction, float range,
                                    int32_t index)
{
    D3DLIGHT8 light = MakeLight(D3DLIGHT_DIRECTIONAL, diffuse, ambient, specular, range);
    light.Direction = direction;
    SetAndEnable(Device, light, index);
}

void TQVEngine::SetPointLight(const D3DCOLORVALUE& diffuse, const D3DCOLORVALUE& ambient, const D3DCOLORVALUE& specular,
                              const D3DXVECTOR3& position, float range, int32_t index)
{
    D3DLIGHT8 light = MakeLight(D3DLIGHT_POINT, diffuse, ambient, specular, range);
    light.Position = position;
    SetAndEnable(Device, light, index);
}

void TQVEngine::SetLighting(bool enable)
{
    Device->SetRenderState(D3DRS_LIGHTING, enable ? 1 : 0);
}

// A TQVTexture that holds no texture binds null, the same as UnbindTexture.
void TQVEngine::BindTexture(int32_t stage, const TQVTexture& texture)
{
    Device->SetTexture(static_cast<uint32_t>(stage), texture.Texture.get());
}

void TQVEngine::UnbindTexture(int32_t stage)
{
    Device->SetTexture(static_cast<uint32_t>(stage), nullptr);
}

// The texture is multiplied by the result of the stages before, so those must be enabled: after
// SetupStages only stage 0 is, and stage 2 would need stage 1 first. Any mode but 1 or 2 gives the
// plain product: inputs 0.5 and 0.4 make 0.2, against 0.4 in mode 1 and 0.8 in mode 2.
void TQVEngine::EnableScreenProjection(int32_t stage, const D3DXMATRIX& projection, uint8_t mode)
{
    const uint32_t s = static_cast<uint32_t>(stage);
    Device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Device->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
    const uint32_t op = mode == 1 ? D3DTOP_MODULATE2X : mode == 2 ? D3DTOP_MODULATE4X : D3DTOP_MODULATE;
    Device->SetTextureStageState(s, D3DTSS_COLOROP, op);
    // Direct3D has eight texture transforms, so any other stage number skips the matrix.
    if (stage >= 0 && stage <= 7) {
        D3DXMATRIX t;
        t(0, 0) = 0.5f * projection(0, 0);
        t(1, 1) = -0.5f * projection(1, 1);
        t(2, 2) = 1.0f;
        t(3, 0) = 0.5f;
        t(3, 1) = 0.5f;
        t(3, 3) = 1.0f;
        Device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage), &t);
    }
    Device->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    Device->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
}

// Disabling a stage also ends the chain for the stages after it.
void TQVEngine::DisableScreenProjection(int32_t stage)
{
    const uint32_t s = static_cast<uint32_t>(stage);
    Device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Device->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    Device->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_DISABLE);
}
