#pragma once
// The bump-environment texture stage (D3DTOP_BUMPENVMAP on stage 0) as a
// small GLSL 1.20 fragment program. The fixed-function vertex processing
// stays: lighting, texture-coordinate generation and texture matrices give
// the program its colour and coordinates; the program does the per-pixel
// part of the stages. It is bound only for draws whose stage 0 asks for it.
#include <cstdint>

struct D3DDeviceState;

// The program and the places of its inputs; Program 0: none could be built.
struct TBumpProgram {
    uint32_t Program = 0;
    int Samplers[4] = {-1, -1, -1, -1};
    int BumpMatrix = -1;
    int StageCount = -1;
    int ColourOps = -1;
    int AlphaOps = -1;
    int Factor = -1;
    int FogMode = -1;
};

// The stages after the bump stage that the program runs: stages 1..3.
constexpr uint32_t BumpFollowingStages = 3;

// Builds the program on the current GL context; false (and Program 0) when
// the context cannot compile or link it.
bool BuildBumpProgram(TBumpProgram& program);
void DeleteBumpProgram(TBumpProgram& program);
// Makes the program current with stage 0 as the bump stage and stages
// 1..stages-1 after it, as the state tables say.
void UseBumpProgram(const TBumpProgram& program, const D3DDeviceState& s, uint32_t stages, bool fog);
