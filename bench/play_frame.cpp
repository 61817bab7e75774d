// The whole scene of a frame of play on the machine's GL (llvmpipe under
// Xvfb) at 1024 x 768: BASICS level 1 with a tower of 10, 30 or 60 stones,
// one iteration per frame, drawn through to the end. Beside each: the floor,
// the same meshes drawn plainly (no sky, passes, outline, shadows or
// distortion), the ratio of the frame to it, and the frame without shadows
// (drawn after each frame), which shows what the stencil shadows cost, with
// the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "support/scene_rig.h"
#include "ui/u_Variables.h"

namespace {

constexpr int FrameWidth = 1024, FrameHeight = 768;
constexpr int SideFrames = 20;

// Seconds per frame of the drawing, over a number of frames.
double SecondsPerFrame(const std::function<void()>& draw)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < SideFrames; ++i)
        draw();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / SideFrames;
}

void BM_PlayFrame(benchmark::State& state)
{
    TSceneRig rig(FrameWidth, FrameHeight);
    if (!rig.Error().empty() || !rig.Load(1)) {
        state.SkipWithError(rig.Error().c_str());
        return;
    }
    rig.BuildTower(static_cast<int>(state.range(0)));
    rig.PlaceCamera(0, 5, 0, 30.3f, 82);
    rig.DrawFrame("", false); // the first frame makes the GL objects
    const double floor = SecondsPerFrame([&] { rig.DrawFloorFrame(); });

    // Each iteration draws the frame and then the same frame without
    // shadows, so that both meet the machine in the same state.
    double total = 0, noShadows = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        rig.DrawFrame("", false);
        const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(frame);
        total += frame;
        ShadowsOn = false;
        start = std::chrono::steady_clock::now();
        rig.DrawFrame("", false);
        noShadows += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ShadowsOn = true;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floor * 1000.0;
    state.counters["ratio"] = total / frames / floor;
    state.counters["no_shadows_ms"] = noShadows / frames * 1000.0;
    state.counters["shadow_ratio"] = total / noShadows;
}
BENCHMARK(BM_PlayFrame)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
