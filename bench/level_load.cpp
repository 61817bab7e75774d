// A level change as the game makes it: the full load of a shipped level (its
// file, bodies, shapes and sounds' checks) and then its meshes, shadow
// volumes and textures, alternating between two levels of other themes so
// that every load replaces everything. Needs a display and the data folder
// DATAS beside the program.
#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "framework/u_SkyBox.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_files.h"
#include "support/render_test_device.h"
#include "ui/u_Variables.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

struct Game {
    Game()
    {
        if (!rig.Error().empty())
            return;
        rig.Attach(engine);
        char* base = SDL_GetBasePath();
        rtl::SetDataFolder(std::string(base) + "DATAS");
        SDL_free(base);
        Encrypt = &encrypt;
        MainGame = &game;
        SkyBox = &sky;
        LevelSetNames.Clear();
        LevelSetNames.Add("BASICS");
        CurLevelSet = 0;
        SoundCount = 16;
        game.CreatePhysicsWorld();
        ready = Load(0, true);
    }
    ~Game()
    {
        game.FreeGameResources();
        SkyBox = nullptr;
        MainGame = nullptr;
        Encrypt = nullptr;
        Engine = nullptr;
        engine.Device.Reset();
    }
    bool Load(int level, bool firstTime)
    {
        LevelData.CurLevel = static_cast<int16_t>(level);
        return game.LoadLevel(false) && game.LoadLevelResources(true, true, firstTime);
    }

    RenderTestDevice rig{64, 64};
    TQVEngine engine;
    TEncrypt encrypt;
    TMainGame game;
    TSkyBox sky;
    bool ready = false;
};

void ChangeLevel(benchmark::State& state)
{
    Game g;
    if (!g.ready) {
        state.SkipWithError("no device or no data folder");
        return;
    }
    int level = 2;
    for (auto _ : state) {
        if (!g.Load(level, false)) {
            state.SkipWithError(ResourceError.c_str());
            return;
        }
        level = level == 2 ? 3 : 2; // the ICE level, then the DESERT one
    }
}

BENCHMARK(ChangeLevel)->Unit(benchmark::kMillisecond);

} // namespace
