// Shadow volumes built on the processor for one frame of a 30-stone tower:
// every stone of the default data set's shapes placed, its kind's volume
// rebuilt from its pose (as the game's shadow pass does), light above right.
// Needs a display (the models keep their buffers on a device) and the data
// folder DATAS beside the program.
#include "framework/qv_engine.h"
#include "framework/u_shadowvolumes.h"
#include "platform/rtl/rtl_files.h"
#include "support/render_test_device.h"
#include "ui/u_Variables.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Kinds = 9;
constexpr int Stones = 30;

struct Tower {
    Tower()
    {
        if (!rig.Error().empty())
            return;
        rig.Attach(engine);
        char* base = SDL_GetBasePath();
        rtl::SetDataFolder(std::string(base) + "DATAS");
        SDL_free(base);
        for (int kind = 1; kind <= Kinds; ++kind) {
            models.push_back(std::make_unique<TQVModel*>(new TQVModel));
            TQVModel* model = *models.back();
            if (FAILED(model->LoadFromFile("MESHES\\STONES\\DUMMY" + std::to_string(kind) + ".K4M", 1,
                                           static_cast<int32_t>(DataFileKey), true, false)))
                return;
            volumes.push_back(std::make_unique<TShadowVolume>(*models.back(), 1));
        }
        ready = true;
    }
    ~Tower()
    {
        volumes.clear();
        for (auto& model : models)
            delete *model;
        Engine = nullptr;
        engine.Device.Reset();
    }

    RenderTestDevice rig{64, 64};
    TQVEngine engine;
    std::vector<std::unique_ptr<TQVModel*>> models; // the variables the volumes refer to
    std::vector<std::unique_ptr<TShadowVolume>> volumes;
    bool ready = false;
};

void BuildTowerShadows(benchmark::State& state)
{
    Tower tower;
    if (!tower.ready) {
        state.SkipWithError("no device or no data folder");
        return;
    }
    std::vector<D3DXMATRIX> poses(Stones);
    for (int i = 0; i < Stones; ++i) {
        D3DXMATRIX turn, move;
        D3DXMatrixRotationZ(&turn, 0.1f * static_cast<float>(i % 5));
        D3DXMatrixTranslation(&move, static_cast<float>(i % 3) - 1, 0.5f + static_cast<float>(i), 0);
        D3DXMatrixMultiply(&poses[static_cast<size_t>(i)], &turn, &move);
    }
    const D3DXVECTOR3 light(300, 300, -200);
    int64_t vertices = 0;
    for (auto _ : state) {
        for (int i = 0; i < Stones; ++i) {
            const size_t kind = static_cast<size_t>(i % Kinds);
            (*tower.models[kind])->SetWorldMatrix(poses[static_cast<size_t>(i)]);
            tower.volumes[kind]->Build(light);
            vertices += tower.volumes[kind]->VertexCount;
        }
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["volume vertices per frame"] =
        static_cast<double>(vertices) / static_cast<double>(state.iterations());
}

BENCHMARK(BuildTowerShadows)->Unit(benchmark::kMicrosecond);

} // namespace
