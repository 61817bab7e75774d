// The run loop's own cost per frame: the engine drawing frames with an empty
// render callback, against a bare SDL and GL loop that clears and swaps the
// same window size. Reported as milliseconds per frame and their ratio.
#include "framework/qv_engine.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int Frames = 300;
constexpr int WindowWidth = 640, WindowHeight = 480;

int g_frames = 0;

void CountFrame()
{
    if (++g_frames == Frames)
        Engine->RequestQuit();
}

double EngineSecondsPerFrame()
{
    TQVEngine engine;
    Engine = &engine;
    engine.Caption = "run loop bench";
    engine.Width = WindowWidth;
    engine.Height = WindowHeight;
    engine.OnRender = CountFrame;
    if (FAILED(engine.Initialize()))
        return 0;
    g_frames = 0;
    const auto start = std::chrono::steady_clock::now();
    engine.Run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    Engine = nullptr;
    return took.count() / Frames;
}

double BareSecondsPerFrame()
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bare loop bench", 100, 100, WindowWidth, WindowHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr)
        return 0;
    SDL_GL_SetSwapInterval(0);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }
    glFinish();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return took.count() / Frames;
}

void BM_RunLoopAgainstBareSwap(benchmark::State& state)
{
    double engineTime = 0, bareTime = 0;
    for (auto _ : state) {
        engineTime = EngineSecondsPerFrame();
        bareTime = BareSecondsPerFrame();
    }
    state.counters["engine_ms_per_frame"] = engineTime * 1000.0;
    state.counters["bare_ms_per_frame"] = bareTime * 1000.0;
    state.counters["ratio"] = bareTime > 0 ? engineTime / bareTime : 0;
}
BENCHMARK(BM_RunLoopAgainstBareSwap)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
