// The Direct3D state tables put into GL at draw time: raster states,
// transforms, lights and material, fog, texture stages, vertex arrays.
//
// Every render target is stored top row first: the projection flips y, so
// the winding seen by GL is the reverse of the one on screen, and z goes
// from Direct3D's 0..1 to GL's -1..1. The window's own framebuffer, which
// the back buffer is while it fits the window, keeps its rows bottom up:
// there GL's clip control puts the origin at the top (which also keeps
// Direct3D's top-left fill rule), and the viewport and scissor rectangles,
// which clip control leaves bottom up, are flipped.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/d3d/gl_api.h"
#include "platform/d3d/qv_d3d8_device_state.h"
#include "platform/d3d/qv_d3d8_internal.h"

namespace {

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// The product applies a first and then b to a row vector, so Multiply(World, View) takes a point
// to world space and then to camera space. Swapping the arguments changes the result.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
        }
    }
    return r;
}

// Row-major Direct3D matrices loaded as GL's column-major ones act on row
// vectors, as Direct3D's do.
void LoadMatrix(const D3DMATRIX& m)
{
    glLoadMatrixf(&m.m[0][0]);
}

// The index is Direct3D's comparison value, which counts from 1: D3DCMP_LESSEQUAL is 4 and finds
// GL_LEQUAL. Index 0, which a zeroed state gives, and values past the table both mean that the
// test lets everything through.
GLenum CompareOf(uint32_t func)
{
    static const GLenum table[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return func < 9 ? table[func] : GL_ALWAYS;
}

// Indexed by Direct3D's blend value, counting from 1: D3DBLEND_SRCALPHA is 5 and finds
// GL_SRC_ALPHA. Slot 0 and values from 12 up give GL_ONE, so the lookup stays inside the table.
GLenum BlendOf(uint32_t blend)
{
    static const GLenum table[] = {GL_ONE,
                                   GL_ZERO,
                                   GL_ONE,
                                   GL_SRC_COLOR,
                                   GL_ONE_MINUS_SRC_COLOR,
                                   GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_ALPHA,
                                   GL_ONE_MINUS_DST_ALPHA,
                                   GL_DST_COLOR,
                                   GL_ONE_MINUS_DST_COLOR,
                                   GL_SRC_ALPHA_SATURATE};
    return blend < 12 ? table[blend] : GL_ONE;
}

// Slot 0 is no Direct3D operation and keeps the stencil value, as do values past the table.
GLenum StencilOpOf(uint32_t op)
{
    // Direct3D's INCR and DECR wrap; INCRSAT and DECRSAT clamp.
    static const GLenum table[] = {GL_KEEP, GL_KEEP,   GL_ZERO,      GL_REPLACE,  GL_INCR,
                                   GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op < 9 ? table[op] : GL_KEEP;
}

void Enable(GLenum cap, bool on)
{
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

// Fog: table fog wins over vertex fog; screen vertices are never fogged.
bool FogApplies(const D3DDeviceState& s, bool screenSpace)
{
    const uint32_t* rs = s.RenderStates;
    const uint32_t mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    return rs[D3DRS_FOGENABLE] && mode != D3DFOG_NONE && !screenSpace;
}

// Writes each of its GL states outright on every draw instead of tracking changes, so nothing is
// carried over from the draw before. A state that is set only under a condition needs its opposite
// set as well.
void ApplyRasterStates(const D3DDeviceState& s, bool screenSpace)
{
    const uint32_t* rs = s.RenderStates;
    // Without a bound depth surface the test goes off whatever ZENABLE says. In GL that also stops
    // depth writes, even with the depth mask on.
    const bool depthTest = rs[D3DRS_ZENABLE] != D3DZB_FALSE && s.DepthStencil;
    Enable(GL_DEPTH_TEST, depthTest);
    glDepthFunc(CompareOf(rs[D3DRS_ZFUNC]));
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);

    // With y flipped, a triangle that is clockwise on screen is counter-clockwise to GL, and so a
    // front face under GL_CCW. Culling D3DCULL_CW therefore drops GL's front faces, and
    // D3DCULL_CCW its back faces.
    const uint32_t cull = rs[D3DRS_CULLMODE];
    Enable(GL_CULL_FACE, cull != D3DCULL_NONE);
    glFrontFace(GL_CCW);
    glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);

    glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                                     : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                               : GL_FILL);
    glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    Enable(GL_DITHER, rs[D3DRS_DITHERENABLE] != 0);

    Enable(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != 0);
    glBlendFunc(BlendOf(rs[D3DRS_SRCBLEND]), BlendOf(rs[D3DRS_DESTBLEND]));

    Enable(GL_ALPHA_TEST, rs[D3DRS_ALPHATESTENABLE] != 0);
    // The reference is compared as an 8-bit value, as the texels are.
    glAlphaFunc(CompareOf(rs[D3DRS_ALPHAFUNC]), static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);

    Enable(GL_STENCIL_TEST, rs[D3DRS_STENCILENABLE] != 0 && s.DepthStencil);
    glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    // Direct3D's clockwise triangles are GL's front faces here (see CULLMODE).
    const auto ref = static_cast<GLint>(rs[D3DRS_STENCILREF]);
    glStencilFuncSeparate(GL_FRONT, CompareOf(rs[D3DRS_STENCILFUNC]), ref, rs[D3DRS_STENCILMASK]);
    glStencilOpSeparate(GL_FRONT, StencilOpOf(rs[D3DRS_STENCILFAIL]), StencilOpOf(rs[D3DRS_STENCILZFAIL]),
                        StencilOpOf(rs[D3DRS_STENCILPASS]));
    // Without two-sided stencil both faces use the same function and operations, so the back face
    // reads the plain states again. With it, only the function and the operations differ;
    // reference and masks stay shared.
    const bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
    const D3DRENDERSTATETYPE backFunc = twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC;
    const D3DRENDERSTATETYPE backFail = twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL;
    const D3DRENDERSTATETYPE backZFail = twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL;
    const D3DRENDERSTATETYPE backPass = twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS;
    glStencilFuncSeparate(GL_BACK, CompareOf(rs[backFunc]), ref, rs[D3DRS_STENCILMASK]);
    glStencilOpSeparate(GL_BACK, StencilOpOf(rs[backFail]), StencilOpOf(rs[backZFail]), StencilOpOf(rs[backPass]));

    const uint32_t mask = rs[D3DRS_COLORWRITEENABLE];
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0); // red, green, blue, alpha
    Enable(GL_NORMALIZE, rs[D3DRS_NORMALIZENORMALS] != 0);
    Enable(GL_MULTISAMPLE, rs[D3DRS_MULTISAMPLEANTIALIAS] != 0);

    // This choice between table and vertex fog must stay the same as the one in FogApplies, or fog
    // could be enabled with the mode of the wrong state.
    const uint32_t mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    const bool fog = FogApplies(s, screenSpace);
    Enable(GL_FOG, fog);
    if (fog) {
        glFogi(GL_FOG_MODE, mode == D3DFOG_EXP ? GL_EXP : mode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
        // Render states are 32-bit words, and these three hold the bits of a float: 0x3F800000 is
        // 1.0. A numeric conversion would yield about a thousand million instead.
        glFogf(GL_FOG_START, std::bit_cast<float>(rs[D3DRS_FOGSTART]));
        glFogf(GL_FOG_END, std::bit_cast<float>(rs[D3DRS_FOGEND]));
        glFogf(GL_FOG_DENSITY, std::bit_cast<float>(rs[D3DRS_FOGDENSITY]));
        float colour[4];
        ColourOf(rs[D3DRS_FOGCOLOR], colour);
        glFogfv(GL_FOG_COLOR, colour);
    }
}

// Y flipped for the top-down storage, z from 0..1 to -1..1.
const D3DMATRIX DepthAndFlip = [] {
    D3DMATRIX m{};
    m._11 = 1;
    m._22 = -1;
    m._33 = 2;
    m._43 = -1;
    m._44 = 1;
    return m;
}();

// Rows of a texture or an own framebuffer run top down, so the Direct3D top is passed as it is. In
// the window it is counted from the other end: in a back buffer 600 high, Y 100 and height 200
// give 600 - 100 - 200 = 300.
void ApplyViewport(const D3DDeviceState& s)
{
    const D3DVIEWPORT8& v = s.Viewport;
    const auto top = static_cast<GLint>(v.Y), height = static_cast<GLsizei>(v.Height);
    const GLint bottom = s.DrawingToWindow ? static_cast<GLint>(s.Present.BackBufferHeight) - top - height : top;
    glViewport(static_cast<GLint>(v.X), bottom, static_cast<GLsizei>(v.Width), height);
    glDepthRange(v.MinZ, v.MaxZ);
}

// Screen vertices: pixel x and y (down) of the viewport and z 0..1 straight
// to normalised coordinates.
void ApplyScreenTransform(const D3DDeviceState& s)
{
    const float w = static_cast<float>(s.Viewport.Width), h = static_cast<float>(s.Viewport.Height);
    const float x0 = static_cast<float>(s.Viewport.X), y0 = static_cast<float>(s.Viewport.Y);
    D3DMATRIX m{};
    m._11 = 2.0f / w;
    m._22 = 2.0f / h;
    m._33 = 2.0f;
    // The viewport's origin is taken off because glViewport adds it again. With X 100 and width
    // 200, x = 100 gives 1 - 1 - 1 = -1 and x = 300 gives 3 - 1 - 1 = 1. The y row needs no minus
    // sign: y already grows downward, as the stored rows do.
    m._41 = -1.0f - 2.0f * x0 / w;
    m._42 = -1.0f - 2.0f * y0 / h;
    m._43 = -1.0f;
    m._44 = 1.0f;
    glMatrixMode(GL_PROJECTION);
    LoadMatrix(m);
    // The whole mapping sits in the projection, so the modelview must be cleared of the world and
    // view matrices that an earlier draw left there.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void SetMaterialColour(GLenum which, const D3DCOLORVALUE& c)
{
    const float v[4] = {c.r, c.g, c.b, c.a};
    glMaterialfv(GL_FRONT_AND_BACK, which, v);
}

// Sets the material and then decides which parts follow the vertex colour. That needs COLORVERTEX,
// a diffuse colour in the vertex format and D3DMCS_COLOR1 as the source; otherwise the material's
// own colour holds.
void ApplyMaterial(const D3DDeviceState& s, bool vertexDiffuse)
{
    const uint32_t* rs = s.RenderStates;
    const D3DMATERIAL8& m = s.Material;
    // Must come before the colours are set: while colour material is on, GL keeps the tracked
    // properties at the current colour and the values given below would not take hold.
    glDisable(GL_COLOR_MATERIAL);
    SetMaterialColour(GL_DIFFUSE, m.Diffuse);
    SetMaterialColour(GL_AMBIENT, m.Ambient);
    SetMaterialColour(GL_EMISSION, m.Emissive);
    const bool specular = rs[D3DRS_SPECULARENABLE] != 0;
    // GL has no switch for specular light alone, so a black specular material turns it off.
    SetMaterialColour(GL_SPECULAR, specular ? m.Specular : D3DCOLORVALUE{0, 0, 0, 0});
    // GL accepts a shininess from 0 to 128 only and would refuse others, leaving the previous
    // material's value; a power of 200 is set as 128.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.Power < 0 ? 0 : (m.Power > 128 ? 128 : m.Power));
    const bool fromVertex = rs[D3DRS_COLORVERTEX] && vertexDiffuse;
    const bool diffuse = fromVertex && rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
    const bool ambient = fromVertex && rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
    if (!diffuse && !ambient)
        return;
    // The tracked property is chosen before enabling. Enabled first, GL would at once overwrite
    // whichever property was tracked before with the current colour.
    glColorMaterial(GL_FRONT_AND_BACK, diffuse && ambient ? GL_AMBIENT_AND_DIFFUSE : diffuse ? GL_DIFFUSE : GL_AMBIENT);
    glEnable(GL_COLOR_MATERIAL);
}

// Lights live in world space: their positions are given to GL while the
// modelview matrix is the view matrix.
void ApplyLights(const D3DDeviceState& s)
{
    float ambient[4];
    ColourOf(s.RenderStates[D3DRS_AMBIENT], ambient);
    ambient[3] = 1.0f;
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, s.RenderStates[D3DRS_LOCALVIEWER] ? GL_TRUE : GL_FALSE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glMatrixMode(GL_MODELVIEW);
    LoadMatrix(s.View);
    // Lights that are on are packed into GL's units in order: with lights 0, 3 and 5 on, units 0,
    // 1 and 2 are used. GL units hold no fixed Direct3D index, and lights that are on beyond the
    // eighth are left out.
    GLenum unit = GL_LIGHT0;
    for (size_t i = 0; i < s.Lights.size() && unit <= GL_LIGHT7; ++i) {
        // Both vectors share one index, so LightsOn has to be at least as long as Lights.
        if (!s.LightsOn[i])
            continue;
        const D3DLIGHT8& l = s.Lights[i];
        const float diffuse[4] = {l.Diffuse.r, l.Diffuse.g, l.Diffuse.b, l.Diffuse.a};
        const float specular[4] = {l.Specular.r, l.Specular.g, l.Specular.b, l.Specular.a};
        const float lightAmbient[4] = {l.Ambient.r, l.Ambient.g, l.Ambient.b, l.Ambient.a};
        glLightfv(unit, GL_DIFFUSE, diffuse);
        glLightfv(unit, GL_SPECULAR, specular);
        glLightfv(unit, GL_AMBIENT, lightAmbient);
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            // Direct3D gives the direction the light travels; GL the direction toward it.
            const float toward[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
            glLightfv(unit, GL_POSITION, toward);
            // The unit may have served a spot or an attenuated point light in the last draw, and
            // GL keeps those values. 180 degrees means no cone, and the factors 1, 0, 0 mean no
            // falloff.
            glLightf(unit, GL_SPOT_CUTOFF, 180.0f);
            glLightf(unit, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(unit, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(unit, GL_QUADRATIC_ATTENUATION, 0.0f);
        } else {
            const float position[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
            // GL transforms the position by the current modelview as it is given. With w = 1 the
            // view's translation applies; the directional case passes w = 0, so only the rotation
            // does.
            glLightfv(unit, GL_POSITION, position);
            glLightf(unit, GL_CONSTANT_ATTENUATION, l.Attenuation0);
            glLightf(unit, GL_LINEAR_ATTENUATION, l.Attenuation1);
            glLightf(unit, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
            if (l.Type == D3DLIGHT_SPOT) {
                const float direction[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
                glLightfv(unit, GL_SPOT_DIRECTION, direction);
                // Phi is the full cone angle in radians, GL's cutoff the half angle in degrees:
                // 1.0472 gives 0.5236 * 57.29578, about 30 degrees.
                glLightf(unit, GL_SPOT_CUTOFF, l.Phi * 0.5f * 57.29578f);
                glLightf(unit, GL_SPOT_EXPONENT, l.Falloff);
            } else {
                glLightf(unit, GL_SPOT_CUTOFF, 180.0f);
            }
        }
        glEnable(unit);
        ++unit;
    }
    // Units left over from a draw with more lights would otherwise go on shining.
    for (; unit <= GL_LIGHT7; ++unit)
        glDisable(unit);
}

// Loads the modelview that ApplyLights had left as the bare view matrix, so it must run after it.
// GL's eye space is then Direct3D's camera space, which the generated texture coordinates rely on.
void ApplyWorldTransform(const D3DDeviceState& s)
{
    glMatrixMode(GL_PROJECTION);
    LoadMatrix(Multiply(s.Projection, DepthAndFlip));
    glMatrixMode(GL_MODELVIEW);
    LoadMatrix(Multiply(s.World, s.View));
}

// --- Texture stages ---

bool ReadsTexture(uint32_t arg)
{
    return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
}

// A stage takes part while its colour operation is on and, when it reads
// the texture, a texture is bound; the first one that does not ends the chain.
bool StageActive(const D3DDeviceState& s, uint32_t stage)
{
    const uint32_t* ts = s.StageStates[stage];
    const uint32_t op = ts[D3DTSS_COLOROP];
    // The bump operations have no counterpart in the combiners, so they end the chain here. When
    // the bump program is offered, ApplyTextureStages sets up its stages before it asks this
    // function.
    if (op == D3DTOP_DISABLE || op == D3DTOP_BUMPENVMAP || op == D3DTOP_BUMPENVMAPLUMINANCE)
        return false;
    // An argument the operation ignores must not count: SELECTARG2 with DIFFUSE as the second
    // argument stays active without a texture, even if the first argument still says TEXTURE.
    const bool usesArg1 = op != D3DTOP_SELECTARG2, usesArg2 = op != D3DTOP_SELECTARG1;
    const bool reads =
        (usesArg1 && ReadsTexture(ts[D3DTSS_COLORARG1])) || (usesArg2 && ReadsTexture(ts[D3DTSS_COLORARG2]));
    return s.Textures[stage] || !reads;
}

// What is not listed, D3DTA_CURRENT included, reads the previous stage. On unit 0 GL_PREVIOUS is
// the primary colour, which matches Direct3D, where CURRENT is the diffuse colour in stage 0.
GLenum SourceOf(uint32_t arg)
{
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        return GL_PRIMARY_COLOR;
    case D3DTA_TEXTURE:
        return GL_TEXTURE;
    case D3DTA_TFACTOR:
        return GL_CONSTANT;
    default:
        return GL_PREVIOUS;
    }
}

GLenum OperandOf(uint32_t arg, bool alpha)
{
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    // The alpha combiner accepts only alpha operands in GL, and ALPHAREPLICATE asks the colour
    // combiner for the same thing: alpha spread over red, green and blue.
    if (alpha || (arg & D3DTA_ALPHAREPLICATE))
        return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// One combiner (colour or alpha) of a GL unit from a Direct3D operation.
void ApplyCombiner(uint32_t op, uint32_t arg1, uint32_t arg2, bool alpha)
{
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum src0 = alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB, src1 = alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB;
    const GLenum src2 = alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB;
    const GLenum opd0 = alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB, opd1 = alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB;
    const GLenum opd2 = alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB;
    const GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
    GLenum mode = GL_MODULATE;
    float factor = 1.0f;
    GLenum blendSource = 0;
    switch (op) {
    case D3DTOP_DISABLE: // alpha only: pass the previous alpha on
        mode = GL_REPLACE;
        arg1 = D3DTA_CURRENT;
        break;
    case D3DTOP_SELECTARG1:
        mode = GL_REPLACE;
        break;
    case D3DTOP_SELECTARG2:
        mode = GL_REPLACE;
        // GL_REPLACE reads source 0 only, so the second argument is moved there.
        arg1 = arg2;
        break;
    case D3DTOP_MODULATE2X:
        factor = 2.0f;
        break;
    case D3DTOP_MODULATE4X:
        factor = 4.0f;
        break;
    case D3DTOP_ADD:
        mode = GL_ADD;
        break;
    case D3DTOP_ADDSIGNED:
        mode = GL_ADD_SIGNED;
        break;
    case D3DTOP_ADDSIGNED2X:
        mode = GL_ADD_SIGNED;
        factor = 2.0f;
        break;
    case D3DTOP_SUBTRACT:
        mode = GL_SUBTRACT;
        break;
    case D3DTOP_BLENDDIFFUSEALPHA:
        blendSource = GL_PRIMARY_COLOR;
        break;
    case D3DTOP_BLENDTEXTUREALPHA:
        blendSource = GL_TEXTURE;
        break;
    case D3DTOP_BLENDFACTORALPHA:
        blendSource = GL_CONSTANT;
        break;
    case D3DTOP_BLENDCURRENTALPHA:
        blendSource = GL_PREVIOUS;
        break;
    default:
        break;
    }
    // The blends are arg1 * a + arg2 * (1 - a), which is GL_INTERPOLATE with a as source 2. They
    // differ only in where a comes from, so the cases above only name that source.
    if (blendSource)
        mode = GL_INTERPOLATE;
    glTexEnvi(GL_TEXTURE_ENV, combine, static_cast<GLint>(mode));
    glTexEnvi(GL_TEXTURE_ENV, src0, static_cast<GLint>(SourceOf(arg1)));
    glTexEnvi(GL_TEXTURE_ENV, opd0, static_cast<GLint>(OperandOf(arg1, alpha)));
    glTexEnvi(GL_TEXTURE_ENV, src1, static_cast<GLint>(SourceOf(arg2)));
    glTexEnvi(GL_TEXTURE_ENV, opd1, static_cast<GLint>(OperandOf(arg2, alpha)));
    if (blendSource) {
        glTexEnvi(GL_TEXTURE_ENV, src2, static_cast<GLint>(blendSource));
        glTexEnvi(GL_TEXTURE_ENV, opd2, GL_SRC_ALPHA);
    }
    // The unit keeps its scale between draws, so it is written also when it is 1; a MODULATE4X
    // would otherwise brighten the next operation.
    glTexEnvf(GL_TEXTURE_ENV, scale, factor);
}

GLint AddressOf(uint32_t mode)
{
    switch (mode) {
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

// Sampler states belong to the stage in Direct3D and to the texture in GL:
// they are given to the texture when they differ from its last ones.
void ApplySampler(const uint32_t* ts, IDirect3DTexture8& texture)
{
    const bool linearMin = ts[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
    // A texture with a single level takes no mipmap filter, whatever the stage asks: a mipmapped
    // filter in GL needs the further levels, and a texture lacking them counts as incomplete.
    const uint32_t mip = texture.GetLevelCount() > 1 ? ts[D3DTSS_MIPFILTER] : D3DTEXF_NONE;
    GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    // The two filters combine into GL's single one: a LINEAR minification filter with a POINT
    // mipmap filter gives GL_LINEAR_MIPMAP_NEAREST. Filter values above LINEAR are treated as
    // linear.
    if (mip == D3DTEXF_POINT)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip >= D3DTEXF_LINEAR)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    const uint32_t wanted[4] = {static_cast<uint32_t>(AddressOf(ts[D3DTSS_ADDRESSU])),
                                static_cast<uint32_t>(AddressOf(ts[D3DTSS_ADDRESSV])), static_cast<uint32_t>(minFilter),
                                static_cast<uint32_t>(ts[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST)};
    // The remembered four words are in the order of wanted: wrap S, wrap T, minification,
    // magnification. Code that changes these parameters on a texture by another way must update
    // them too, or this comparison skips a needed change.
    if (std::memcmp(wanted, D3DLayer::AppliedSampler(texture), sizeof wanted) == 0)
        return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wanted[0]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wanted[1]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(wanted[2]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(wanted[3]));
    std::memcpy(D3DLayer::AppliedSampler(texture), wanted, sizeof wanted);
}

// Generated coordinates: camera-space position, normal or reflection.
void ApplyTexGen(uint32_t source)
{
    const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    const GLenum enables[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    if (source == D3DTSS_TCI_PASSTHRU) {
        for (GLenum e : enables)
            glDisable(e);
        return;
    }
    if (source == D3DTSS_TCI_CAMERASPACEPOSITION) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        // GL multiplies an eye plane by the inverse of the modelview at the moment it is given.
        // Under the identity the unit planes stay as they are, and S, T, R and Q become the
        // camera-space x, y, z and w.
        glLoadIdentity();
        for (int i = 0; i < 4; ++i) {
            float plane[4] = {0, 0, 0, 0};
            plane[i] = 1.0f;
            glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
            glTexGenfv(coords[i], GL_EYE_PLANE, plane);
            glEnable(enables[i]);
        }
        glPopMatrix();
        return;
    }
    const GLint mode = source == D3DTSS_TCI_CAMERASPACENORMAL ? GL_NORMAL_MAP : GL_REFLECTION_MAP;
    for (int i = 0; i < 3; ++i) {
        glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, mode);
        glEnable(enables[i]);
    }
    // These two modes do not exist for Q, and an earlier camera-space position may have left its
    // generation on. With it off, q comes from the vertex and is 1.
    glDisable(GL_TEXTURE_GEN_Q);
}

// Direct3D feeds two vertex coordinates as (u, v, 1, 0), so a 2-D shift sits
// in the third row; GL feeds (s, t, 0, 1). Without a projected divide the
// fourth column is ignored, while GL always divides by q.
D3DMATRIX TextureMatrixForGL(const D3DMATRIX& m, uint32_t flags, bool generated)
{
    D3DMATRIX r = m;
    const uint32_t count = flags & 0xFF;
    if (count == D3DTTFF_COUNT2 && !generated) {
        for (int c = 0; c < 4; ++c) {
            // With a shift of 0.25 in m[2][0], Direct3D computes u * m00 + v * m10 + 1 * 0.25.
            // Moved to r.m[3][0] it is multiplied by GL's fourth coordinate, which is 1, and gives
            // the same sum.
            r.m[3][c] = m.m[2][c];
            r.m[2][c] = 0.0f;
        }
    }
    if (!(flags & D3DTTFF_PROJECTED)) {
        // A fourth column of 0, 0, 0, 1 makes q come out as 1 for an incoming q of 1, so GL's
        // divide changes nothing.
        r.m[0][3] = r.m[1][3] = r.m[2][3] = 0.0f;
        r.m[3][3] = 1.0f;
    }
    return r;
}

// Sets up one unit completely: texture, sampler, both combiners, coordinate generation and texture
// matrix. It leaves this unit active and the modelview matrix selected.
void ApplyTextureStage(const D3DDeviceState& s, uint32_t stage, float factor[4])
{
    const uint32_t* ts = s.StageStates[stage];
    glActiveTexture(GL_TEXTURE0 + stage);
    glEnable(GL_TEXTURE_2D);
    IDirect3DTexture8* texture = s.Textures[stage];
    // A GL unit runs its combiner only while texturing is enabled with a complete texture. A stage
    // that merely mixes colours therefore still needs one bound, which is what the white texture
    // is for.
    glBindTexture(GL_TEXTURE_2D, texture ? D3DLayer::GLTexture(*texture) : s.WhiteTexture);
    if (texture)
        ApplySampler(ts, *texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
    ApplyCombiner(ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2], false);
    ApplyCombiner(ts[D3DTSS_ALPHAOP], ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2], true);
    // TEXCOORDINDEX holds two things: the upper half says how coordinates are generated, the lower
    // half, read in BindArrays, which vertex set is used. 0x00020001 is camera-space position with
    // set 1.
    const uint32_t source = ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u;
    ApplyTexGen(source);
    glMatrixMode(GL_TEXTURE);
    const uint32_t flags = ts[D3DTSS_TEXTURETRANSFORMFLAGS];
    if (flags == D3DTTFF_DISABLE) {
        glLoadIdentity();
    } else {
        LoadMatrix(TextureMatrixForGL(s.TextureTransforms[stage], flags, source != D3DTSS_TCI_PASSTHRU));
    }
    glMatrixMode(GL_MODELVIEW);
}

// Whether the draw runs the bump-environment program: stage 0 asks for the
// bump stage and the device offers it.
bool BumpStageWanted(const D3DDeviceState& s)
{
    return s.Bump.Program != 0 && s.StageStates[0][D3DTSS_COLOROP] == D3DTOP_BUMPENVMAP;
}

// The stages the bump program runs: the bump stage and those after it up to
// the first disabled one.
uint32_t BumpStageCount(const D3DDeviceState& s)
{
    // Stage 0 is the bump stage and always counts, so the search starts at 1. The result is at
    // most BumpFollowingStages + 1; that constant has to be below D3DSTAGE_COUNT for the index to
    // stay in the table.
    uint32_t stages = 1;
    while (stages <= BumpFollowingStages && s.StageStates[stages][D3DTSS_COLOROP] != D3DTOP_DISABLE)
        ++stages;
    return stages;
}

// Returns the number of stages that take part.
uint32_t ApplyTextureStages(const D3DDeviceState& s)
{
    float factor[4];
    ColourOf(s.RenderStates[D3DRS_TEXTUREFACTOR], factor);
    uint32_t active = 0;
    if (BumpStageWanted(s)) {
        // The units give the program its textures and coordinates; their
        // combiners take no part.
        active = BumpStageCount(s);
        for (uint32_t stage = 0; stage < active; ++stage)
            ApplyTextureStage(s, stage, factor);
    }
    // Without the bump program this starts at stage 0 and stops at the first inactive stage, even
    // if later ones are set. After a bump count that ended on a disabled stage it stops at once.
    while (active < D3DSTAGE_COUNT && StageActive(s, active)) {
        ApplyTextureStage(s, active, factor);
        ++active;
    }
    // Units used by an earlier draw keep their texture and generation until told otherwise, and
    // would still join in. Unit 0 is made active again afterwards, for code that expects it.
    for (uint32_t stage = active; stage < D3DSTAGE_COUNT; ++stage) {
        glActiveTexture(GL_TEXTURE0 + stage);
        glDisable(GL_TEXTURE_2D);
        ApplyTexGen(D3DTSS_TCI_PASSTHRU);
    }
    glActiveTexture(GL_TEXTURE0);
    return active;
}

// --- Vertex arrays ---

struct TVertexLayout {
    bool screen = false;
    uint32_t normal = 0, diffuse = 0, texCoords = 0; // byte offsets (0: none for normal/diffuse)
    bool hasNormal = false, hasDiffuse = false;
    uint32_t texSets = 0;
};

// Adds up offsets in the fixed order of the vertex format: position, normal, point size, diffuse,
// specular, texture sets. Position with normal, diffuse and two sets gives normal 12, diffuse 24
// and texCoords 28. Point size and specular are only stepped over.
TVertexLayout LayoutOf(uint32_t fvf)
{
    TVertexLayout l;
    uint32_t offset = 0;
    const uint32_t position = fvf & D3DFVF_POSITION_MASK;
    l.screen = position == D3DFVF_XYZRHW;
    offset += l.screen ? 16 : 12;
    if (fvf & D3DFVF_NORMAL) {
        l.hasNormal = true;
        l.normal = offset;
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE)
        offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        l.hasDiffuse = true;
        l.diffuse = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR)
        offset += 4;
    l.texCoords = offset;
    l.texSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    return l;
}

// Points GL at the vertices without copying them, so the memory at v must stay valid until the
// draw call has been made. activeStages is the count from ApplyTextureStages, which has to run
// first.
void BindArrays(const D3DDeviceState& s, const TVertexLayout& l, const uint8_t* v, GLsizei stride,
                uint32_t activeStages)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    // Three floats are read for screen vertices too; their fourth, 1/w, is skipped, and GL takes w
    // as 1.
    glVertexPointer(3, GL_FLOAT, stride, v);
    if (l.hasNormal) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, v + l.normal);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        // A current value has to be set on each draw without the array, because GL leaves it
        // undefined after drawing with that array enabled. The same goes for the colour and the
        // coordinates below.
        glNormal3f(0, 0, 0);
    }
    if (l.hasDiffuse) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, v + l.diffuse); // ARGB words are BGRA bytes
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
    }
    for (uint32_t stage = 0; stage < D3DSTAGE_COUNT; ++stage) {
        glClientActiveTexture(GL_TEXTURE0 + stage);
        const uint32_t set = s.StageStates[stage][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        if (stage < activeStages && set < l.texSets) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // Each set is taken as two floats, 8 bytes: with texCoords at 28, set 1 begins at 36.
            // The set comes from the stage's index, so several stages can read the same one.
            glTexCoordPointer(2, GL_FLOAT, stride, v + l.texCoords + set * 8);
        } else {
            // Without coordinates a stage samples at (0, 0).
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glMultiTexCoord4f(GL_TEXTURE0 + stage, 0, 0, 0, 1);
        }
    }
    glClientActiveTexture(GL_TEXTURE0);
}

GLenum ModeOf(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

} // namespace

// The colour is a word with alpha in the top byte, then red, green and blue: 0x80FF0000 gives red
// 1, green 0, blue 0 and alpha 128 / 255, about 0.5.
void ColourOf(D3DCOLOR c, float out[4])
{
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>(c >> 24) / 255.0f;
}

void PositionsBox(const uint8_t* vertices, uint32_t count, uint32_t stride, D3DVECTOR box[2])
{
    constexpr float Huge = std::numeric_limits<float>::max();
    // Starting from the reversed extremes lets the first vertex set both ends, and leaves minimum
    // above maximum when count is 0, which NoteDepthWrites takes as no vertices.
    box[0] = {Huge, Huge, Huge};
    box[1] = {-Huge, -Huge, -Huge};
    for (uint32_t i = 0; i < count; ++i) {
        float p[3];
        // Copied out bytewise because the vertex memory need not be aligned for floats. The offset
        // is computed in size_t so that a large index times the stride does not wrap at 32 bits
        // where size_t is wider.
        std::memcpy(p, vertices + size_t{i} * stride, sizeof p);
        box[0] = {std::min(box[0].x, p[0]), std::min(box[0].y, p[1]), std::min(box[0].z, p[2])};
        box[1] = {std::max(box[1].x, p[0]), std::max(box[1].y, p[1]), std::max(box[1].z, p[2])};
    }
}

// Grows the world-space box by the draw's corners. It reads the current world matrix, so it has to
// be called before that changes. DrawWithState does not call it. Unknown is final here: no draw
// leads back from it.
void NoteDepthWrites(D3DDeviceState& s, bool screenVertices, const D3DVECTOR box[2])
{
    const uint32_t* rs = s.RenderStates;
    if (!s.DepthStencil || rs[D3DRS_ZENABLE] == D3DZB_FALSE || !rs[D3DRS_ZWRITEENABLE]
        || s.DepthContent == D3DDeviceState::TDepthContent::Unknown)
        return;
    if (screenVertices) {
        // Screen vertices never pass through the world matrix, so they have no world position to
        // add to the box.
        s.DepthContent = D3DDeviceState::TDepthContent::Unknown;
        return;
    }
    if (box[0].x > box[1].x)
        return; // no vertices
    // The box's corners carried into world space.
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner choose minimum or maximum for x, y and z: corner 5, binary 101, takes
        // the maximum x, minimum y and maximum z. All eight are needed since a rotation can make
        // any of them the new extreme.
        const float p[3] = {(corner & 1) ? box[1].x : box[0].x, (corner & 2) ? box[1].y : box[0].y,
                            (corner & 4) ? box[1].z : box[0].z};
        float w[4];
        for (int c = 0; c < 4; ++c)
            w[c] = p[0] * s.World.m[0][c] + p[1] * s.World.m[1][c] + p[2] * s.World.m[2][c] + s.World.m[3][c];
        // Such a corner has no finite place in world space, so the box could no longer be said to
        // enclose the draw.
        if (w[3] == 0 || !std::isfinite(w[3])) {
            s.DepthContent = D3DDeviceState::TDepthContent::Unknown;
            return;
        }
        const D3DVECTOR at{w[0] / w[3], w[1] / w[3], w[2] / w[3]};
        // After a clear DepthBox still holds old values, so the first corner replaces it and the
        // remaining seven extend it. If a box already exists, all eight extend it.
        if (s.DepthContent == D3DDeviceState::TDepthContent::Cleared) {
            s.DepthBox[0] = s.DepthBox[1] = at;
            s.DepthContent = D3DDeviceState::TDepthContent::Box;
            continue;
        }
        D3DVECTOR& lo = s.DepthBox[0];
        D3DVECTOR& hi = s.DepthBox[1];
        lo = {std::min(lo.x, at.x), std::min(lo.y, at.y), std::min(lo.z, at.z)};
        hi = {std::max(hi.x, at.x), std::max(hi.y, at.y), std::max(hi.z, at.z)};
    }
}

uint32_t VertexCountOf(D3DPRIMITIVETYPE type, uint32_t primitiveCount)
{
    // Strips and fans need their extra vertices only once there is something to draw: without this
    // test, no triangles in a strip would come out as 2 vertices. Ten triangles take 12 vertices
    // as a strip or fan, 30 as a list.
    if (primitiveCount == 0)
        return 0;
    switch (type) {
    case D3DPT_POINTLIST:
        return primitiveCount;
    case D3DPT_LINELIST:
        return primitiveCount * 2;
    case D3DPT_LINESTRIP:
        return primitiveCount + 1;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitiveCount + 2;
    default:
        return primitiveCount * 3;
    }
}

// Covers the state tables, bindings, matrices, material and lights. Render target, depth surface,
// viewport and what is noted of the depth content are left alone, so the caller has to set those.
void ResetDeviceStateTables(D3DDeviceState& s)
{
    uint32_t* rs = s.RenderStates;
    // Zeroing first gives every state not named below its default of 0, fog, blending and the
    // alpha test being off among them. It also makes FOGSTART 0.0, whose bits are all zero.
    std::memset(rs, 0, sizeof s.RenderStates);
    rs[D3DRS_ZENABLE] = D3DZB_TRUE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_LASTPIXEL] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGEND] = std::bit_cast<uint32_t>(1.0f);
    rs[D3DRS_FOGDENSITY] = std::bit_cast<uint32_t>(1.0f);
    rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_CCW_STENCILFAIL] = rs[D3DRS_CCW_STENCILZFAIL] = rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORVERTEX] = 1;
    rs[D3DRS_LOCALVIEWER] = 1;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_MULTISAMPLEANTIALIAS] = 1;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    for (uint32_t stage = 0; stage < D3DSTAGE_COUNT; ++stage) {
        uint32_t* ts = s.StageStates[stage];
        std::memset(ts, 0, sizeof s.StageStates[stage]);
        // Only stage 0 starts on, multiplying the texture by the diffuse colour. With no texture
        // bound StageActive turns it down, so a fresh device draws plain vertex or material
        // colours.
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the vertex set of its own number; the zero upper half means that
        // coordinates are not generated.
        ts[D3DTSS_TEXCOORDINDEX] = stage;
        ts[D3DTSS_ADDRESSU] = ts[D3DTSS_ADDRESSV] = ts[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        ts[D3DTSS_MAGFILTER] = ts[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        ts[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        ts[D3DTSS_MAXANISOTROPY] = 1;
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        ts[D3DTSS_COLORARG0] = ts[D3DTSS_ALPHAARG0] = ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        // The pointer is only cleared; nothing is released here. The same holds for the stream and
        // the indices below.
        s.Textures[stage] = nullptr;
        s.TextureTransforms[stage] = Identity();
    }
    s.World = s.View = s.Projection = Identity();
    s.Material = D3DMATERIAL8{};
    // The two lists are emptied together, since ApplyLights walks them with one index.
    s.Lights.clear();
    s.LightsOn.clear();
    s.FVF = 0;
    s.Stream = nullptr;
    s.StreamStride = 0;
    s.Indices = nullptr;
    s.BaseVertex = 0;
}

// Takes the state tables to GL from scratch and then draws. With indices, vertexCount is the
// number of indices, and they count from vertices: neither Stream nor BaseVertex is read here, so
// the caller must have worked them into that pointer.
void DrawWithState(D3DDeviceState& s, D3DPRIMITIVETYPE type, uint32_t vertexCount, const uint8_t* vertices,
                   uint32_t stride, const void* indices, uint32_t indexSize)
{
    if (vertexCount == 0)
        return;
    const TVertexLayout layout = LayoutOf(s.FVF);
    ApplyViewport(s);
    ApplyRasterStates(s, layout.screen);
    // Screen vertices bring their final colours, so they stay unlit even when LIGHTING is on, as
    // it is after a reset.
    const bool lit = !layout.screen && s.RenderStates[D3DRS_LIGHTING] != 0;
    Enable(GL_LIGHTING, lit);
    if (lit) {
        ApplyMaterial(s, layout.hasDiffuse);
        // Comes before the world transform: the lights need the modelview to be the view alone,
        // and ApplyWorldTransform then replaces it with world times view.
        ApplyLights(s);
    } else {
        glDisable(GL_COLOR_MATERIAL);
    }
    if (layout.screen) {
        ApplyScreenTransform(s);
    } else {
        ApplyWorldTransform(s);
    }
    // The count decides which coordinate arrays BindArrays turns on and what the bump program is
    // told, so the stages are set up before both.
    const uint32_t active = ApplyTextureStages(s);
    const bool bump = BumpStageWanted(s);
    if (bump)
        UseBumpProgram(s.Bump, s, active, FogApplies(s, layout.screen));
    BindArrays(s, layout, vertices, static_cast<GLsizei>(stride), active);
    const auto count = static_cast<GLsizei>(vertexCount);
    // A null pointer selects the plain draw. Index sizes other than 4 are read as 16-bit.
    if (indices) {
        glDrawElements(ModeOf(type), count, indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, indices);
    } else {
        glDrawArrays(ModeOf(type), 0, count);
    }
    // Back to fixed function: the program would stay in use for the next draw and override the
    // combiners and lighting set for it.
    if (bump)
        glUseProgram(0);
}
