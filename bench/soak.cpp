// A long game: the game controller plays 200 tries in a row on the default
// data set with a real device (so every level loads its meshes and textures)
// and the real physics: solved towers, failures, restarts, level changes and
// round trips through the menu. After every 20 tries it reports the resident
// memory and the live textures, vertex and index buffers and bodies; after
// the first level set is loaded none of them should grow.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "physics/u_pxWorld.h"
#include "platform/newton/newton.h"
#include "platform/rtl/rtl_random.h"
#include "support/game_harness.h"
#include "support/render_test_device.h"
#include "ui/u_Variables.h"

namespace {

constexpr int Tries = 200, ReportEvery = 20;
constexpr int Space = 57, Escape = 1, R = 19;

double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class TSoak {
public:
    explicit TSoak(RenderTestDevice& device) : device_(device)
    {
        game_.DrawOn(device);
        PlayerName = "SOAK";
    }

    // Enters level n from the menu and runs the fades until the try is played.
    bool Enter(int level)
    {
        game_.StartFromMenu("BASICS", level);
        return game_.RunUntil([] { return GameState == GameStatePlay; }, 600);
    }

    // Each next stone over the top of the tower, lowered until it drops,
    // until the try is solved or ends.
    void BuildTower()
    {
        for (int n = 0; n < 12 && FinishCode == 0 && !Solved; ++n) {
            if (!game_.WaitForNextStone())
                break;
            const float x = PlacedCount > 0 && TopStone ? StoneMatrices[TopStone]._41 : 0.0f;
            if (!game_.SteerTo(x) || !game_.LowerUntilDropped())
                break;
        }
        game_.RunUntil([] { return Solved || FinishCode != 0; }, 1200);
    }

    // One try of the kind its number gives.
    void PlayTry(int number)
    {
        switch (number % 5) {
        case 0: // a tower built until it is solved or fails
            BuildTower();
            game_.RunUntil([] { return GameState != GameStatePlay; }, 1200);
            break;
        case 1: // a stone dropped beside the base
            if (game_.WaitForNextStone() && game_.SteerTo(12.0f))
                game_.Drop();
            game_.RunUntil([] { return GameState != GameStatePlay; }, 1200);
            break;
        case 2: // a restart with R
            game_.Key(R, true);
            game_.Frame();
            game_.Key(R, false);
            break;
        case 3: // the next level of the set
            level_ = level_ % 5 + 1;
            break;
        case 4: // back to the menu with ESC
            game_.Key(Escape, true);
            game_.Frame();
            game_.Key(Escape, false);
            game_.RunUntil([] { return GameState == GameStateMenu; }, 600);
            break;
        }
        Enter(level_);
    }

    void Report(benchmark::State& state, int tries)
    {
        const double mib = ResidentMiB();
        const uint32_t textures = device_.Device->LiveResources(D3DRTYPE_TEXTURE);
        const uint32_t vertexBuffers = device_.Device->LiveResources(D3DRTYPE_VERTEXBUFFER);
        const uint32_t indexBuffers = device_.Device->LiveResources(D3DRTYPE_INDEXBUFFER);
        const int bodies = PhysicsWorld ? NewtonWorldGetBodyCount(PhysicsWorld->GetNewtonWorld()) : 0;
        std::printf("after %3d tries: resident %.1f MiB, textures %u, vertex buffers %u, index buffers %u, bodies %d\n",
                    tries, mib, textures, vertexBuffers, indexBuffers, bodies);
        const std::string at = "_" + std::to_string(tries);
        state.counters["rss_mib" + at] = mib;
        state.counters["textures" + at] = textures;
        state.counters["vertex_buffers" + at] = vertexBuffers;
        state.counters["index_buffers" + at] = indexBuffers;
        state.counters["bodies" + at] = bodies;
    }

    int level_ = 1;

private:
    RenderTestDevice& device_;
    GameHarness game_;
};

void BM_Soak(benchmark::State& state)
{
    RenderTestDevice device(320, 240);
    if (!device.Error().empty()) {
        state.SkipWithError(device.Error().c_str());
        return;
    }
    for (auto _ : state) {
        rtl::RandSeed = 2024;
        TSoak soak(device);
        if (!soak.Enter(1)) {
            state.SkipWithError("the first level does not start");
            return;
        }
        for (int n = 1; n <= Tries; ++n) {
            soak.PlayTry(n);
            if (n % ReportEvery == 0)
                soak.Report(state, n);
        }
    }
}
BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
