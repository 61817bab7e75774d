// The whole scene of a frame of play on the machine's GL (llvmpipe under
// Xvfb) at 1024 x 768: BASICS level 1 with a tower of 10, 30 or 60 stones,
// one iteration per frame, drawn through to the end. Beside each, the floor:
// the same meshes drawn plainly (no sky, passes, outline, shadows or
// distortion), and the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>

#include "support/keep_values.h"
#include "support/scene_rig.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kFloorFrames = 20;

void BM_PlayFrame(benchmark::State& state)
{
    TSceneRig rig(kWidth, kHeight);
    if (!rig.Error().empty() || !rig.Load(1)) {
        state.SkipWithError(rig.Error().c_str());
        return;
    }
    rig.BuildTower(static_cast<int>(state.range(0)));
    rig.PlaceCamera(0, 5, 0, 30.3f, 82);
    rig.DrawFrame("", false); // the first frame makes the GL objects
    rig.DrawFloorFrame();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFloorFrames; ++i)
        rig.DrawFloorFrame();
    const double floor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFloorFrames;

    double total = 0;
    for (auto _ : state) {
        const auto frameStart = std::chrono::steady_clock::now();
        rig.DrawFrame("", false);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
    }
    const double frame = total / static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floor * 1000.0;
    state.counters["ratio"] = frame / floor;
}
BENCHMARK(BM_PlayFrame)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
