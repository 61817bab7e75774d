// The bump-environment stage as a fragment program over the fixed-function
// vertex processing.
//
// Stage 0 reads the bump map at its coordinates and turns its red and green
// into a shift (du, dv) through the stage's 2 x 2 bump matrix; stage 1 reads
// its texture at its own coordinates plus that shift; the stages after it
// read theirs plainly. Stage 0 gives no colour of its own: the stage after
// it sees the diffuse colour as the current one. Each stage after the bump
// stage combines its arguments as the fixed-function combiners do.
//
// The bump map is an ordinary unsigned texture: a red or green of 128 is no
// shift, 255 is +1 and 1 is -1 ((byte - 128) / 127).
#include "platform/d3d/qv_d3d8_bump.h"

#include <bit>
#include <cstdio>

#include "platform/d3d/gl_api.h"
#include "platform/d3d/qv_d3d8_device_state.h"

namespace {

const char* const FragmentSource = R"(#version 120
uniform sampler2D Bump;
uniform sampler2D Stage1;
uniform sampler2D Stage2;
uniform sampler2D Stage3;
uniform mat2 BumpMatrix;
uniform int StageCount;     // stages after the bump stage, 0..3
uniform ivec3 ColourOps[4]; // per stage: operation, argument 1, argument 2
uniform ivec3 AlphaOps[4];
uniform vec4 Factor;
uniform int FogMode;        // 0 none, 1 linear, 2 exp, 3 exp2

// An argument code: the source in the low four bits, 16 the complement,
// 32 the alpha replicated.
vec4 Argument(int code, vec4 texel, vec4 current)
{
    int flags = code / 16;
    int source = code - flags * 16;
    vec4 v = current;
    if (source == 0)
        v = gl_Color;
    else if (source == 2)
        v = texel;
    else if (source == 3)
        v = Factor;
    else if (source == 4)
        v = gl_SecondaryColor;
    if (flags >= 2)
        v = vec4(v.a);
    if (flags == 1 || flags == 3)
        v = vec4(1.0) - v;
    return v;
}

vec4 Combine(ivec3 op, vec4 texel, vec4 current)
{
    vec4 a1 = Argument(op.y, texel, current);
    vec4 a2 = Argument(op.z, texel, current);
    int o = op.x;
    if (o == 2) return a1;
    if (o == 3) return a2;
    if (o == 4) return a1 * a2;
    if (o == 5) return 2.0 * a1 * a2;
    if (o == 6) return 4.0 * a1 * a2;
    if (o == 7) return a1 + a2;
    if (o == 8) return a1 + a2 - 0.5;
    if (o == 9) return 2.0 * (a1 + a2 - 0.5);
    if (o == 10) return a1 - a2;
    if (o == 11) return a1 + a2 - a1 * a2;
    if (o == 12) return mix(a2, a1, gl_Color.a);
    if (o == 13) return mix(a2, a1, texel.a);
    if (o == 14) return mix(a2, a1, Factor.a);
    if (o == 16) return mix(a2, a1, current.a);
    return current;
}

void main()
{
    vec4 bump = texture2D(Bump, gl_TexCoord[0].xy);
    vec2 shift = BumpMatrix * ((bump.rg * 255.0 - 128.0) / 127.0);
    vec4 current = vec4(gl_Color.rgb, clamp(Combine(AlphaOps[0], bump, gl_Color).a, 0.0, 1.0));
    vec4 texel[3];
    texel[0] = texture2D(Stage1, gl_TexCoord[1].xy + shift);
    texel[1] = texture2D(Stage2, gl_TexCoord[2].xy);
    texel[2] = texture2D(Stage3, gl_TexCoord[3].xy);
    for (int i = 0; i < 3; ++i) {
        if (i >= StageCount)
            break;
        vec3 rgb = Combine(ColourOps[i + 1], texel[i], current).rgb;
        float alpha = Combine(AlphaOps[i + 1], texel[i], current).a;
        current = clamp(vec4(rgb, alpha), 0.0, 1.0);
    }
    if (FogMode != 0) {
        float z = gl_FogFragCoord;
        float f = FogMode == 1   ? (gl_Fog.end - z) * gl_Fog.scale
                  : FogMode == 2 ? exp(-gl_Fog.density * z)
                                 : exp(-(gl_Fog.density * z) * (gl_Fog.density * z));
        current.rgb = mix(gl_Fog.color.rgb, current.rgb, clamp(f, 0.0, 1.0));
    }
    gl_FragColor = current;
}
)";

bool Compiled(GLuint shader)
{
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok == GL_TRUE;
}

bool Linked(GLuint program)
{
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok == GL_TRUE;
}

// Whether the context's shading language is 1.20 or later.
bool HasGLSL120()
{
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    if (!text)
        return false;
    int major = 0, minor = 0;
    if (std::sscanf(text, "%d.%d", &major, &minor) != 2)
        return false;
    return major > 1 || (major == 1 && minor >= 20);
}

} // namespace

bool BuildBumpProgram(TBumpProgram& p)
{
    p = TBumpProgram{};
    if (!HasGLSL120())
        return false;
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &FragmentSource, nullptr);
    glCompileShader(shader);
    if (!Compiled(shader)) {
        glDeleteShader(shader);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDeleteShader(shader); // the program keeps it while attached
    if (!Linked(program)) {
        glDeleteProgram(program);
        return false;
    }
    p.Program = program;
    const char* const samplers[4] = {"Bump", "Stage1", "Stage2", "Stage3"};
    glUseProgram(program);
    for (int i = 0; i < 4; ++i) {
        p.Samplers[i] = glGetUniformLocation(program, samplers[i]);
        glUniform1i(p.Samplers[i], i);
    }
    glUseProgram(0);
    p.BumpMatrix = glGetUniformLocation(program, "BumpMatrix");
    p.StageCount = glGetUniformLocation(program, "StageCount");
    p.ColourOps = glGetUniformLocation(program, "ColourOps");
    p.AlphaOps = glGetUniformLocation(program, "AlphaOps");
    p.Factor = glGetUniformLocation(program, "Factor");
    p.FogMode = glGetUniformLocation(program, "FogMode");
    return true;
}

void DeleteBumpProgram(TBumpProgram& p)
{
    if (p.Program)
        glDeleteProgram(p.Program);
    p = TBumpProgram{};
}

void UseBumpProgram(const TBumpProgram& p, const D3DDeviceState& s, uint32_t stages, bool fog)
{
    glUseProgram(p.Program);
    const uint32_t* bump = s.StageStates[0];
    // Column by column: the shift is (M00 du + M10 dv, M01 du + M11 dv).
    const float matrix[4] = {
        std::bit_cast<float>(bump[D3DTSS_BUMPENVMAT00]), std::bit_cast<float>(bump[D3DTSS_BUMPENVMAT01]),
        std::bit_cast<float>(bump[D3DTSS_BUMPENVMAT10]), std::bit_cast<float>(bump[D3DTSS_BUMPENVMAT11])};
    glUniformMatrix2fv(p.BumpMatrix, 1, GL_FALSE, matrix);
    glUniform1i(p.StageCount, static_cast<GLint>(stages > 0 ? stages - 1 : 0));
    GLint colour[12], alpha[12];
    for (uint32_t stage = 0; stage < 4; ++stage) {
        const uint32_t* ts = s.StageStates[stage];
        const bool on = stage < stages;
        colour[stage * 3] = static_cast<GLint>(on ? ts[D3DTSS_COLOROP] : D3DTOP_DISABLE);
        colour[stage * 3 + 1] = static_cast<GLint>(ts[D3DTSS_COLORARG1]);
        colour[stage * 3 + 2] = static_cast<GLint>(ts[D3DTSS_COLORARG2]);
        alpha[stage * 3] = static_cast<GLint>(on ? ts[D3DTSS_ALPHAOP] : D3DTOP_DISABLE);
        alpha[stage * 3 + 1] = static_cast<GLint>(ts[D3DTSS_ALPHAARG1]);
        alpha[stage * 3 + 2] = static_cast<GLint>(ts[D3DTSS_ALPHAARG2]);
    }
    glUniform3iv(p.ColourOps, 4, colour);
    glUniform3iv(p.AlphaOps, 4, alpha);
    float factor[4];
    ColourOf(s.RenderStates[D3DRS_TEXTUREFACTOR], factor);
    glUniform4fv(p.Factor, 1, factor);
    GLint fogMode = 0;
    if (fog) {
        const uint32_t* rs = s.RenderStates;
        const uint32_t mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
        fogMode = mode == D3DFOG_EXP ? 2 : mode == D3DFOG_EXP2 ? 3 : 1;
    }
    glUniform1i(p.FogMode, fogMode);
}
