// The run loop's own cost per frame: the engine drawing frames with an empty
// render callback, against two bare SDL and GL loops of the same window size:
// one that clears the window and swaps, and one that presents the way the
// device does with an offscreen back buffer (clears it, colour and depth-stencil,
// copies it upside down to the window with one blit, swaps). Reported as
// milliseconds per frame (the median of some rounds) and the engine's ratio
// to each.
//
// The engine draws straight into the window while its back buffer fits it (a
// windowed 640 x 480 here), so its frame is measured against the bare swap;
// the offscreen loop shows what the copy of an offscreen back buffer would
// add, which with Mesa's software rasteriser is most of an empty frame.
#include "framework/qv_engine.h"
#include "platform/d3d/gl_api.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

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
    // The loop's own cost: presented at once, not paced to the display.
    engine.PresentParams.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (FAILED(engine.ResetDevice()))
        return 0;
    g_frames = 0;
    const auto start = std::chrono::steady_clock::now();
    engine.Run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    Engine = nullptr;
    return took.count() / Frames;
}

// An offscreen back buffer like the device's: colour and depth-stencil.
struct TOffscreen {
    GLuint Colour = 0, Depth = 0, Framebuffer = 0;

    TOffscreen()
    {
        glGenRenderbuffers(1, &Colour);
        glBindRenderbuffer(GL_RENDERBUFFER, Colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, WindowWidth, WindowHeight);
        glGenRenderbuffers(1, &Depth);
        glBindRenderbuffer(GL_RENDERBUFFER, Depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, WindowWidth, WindowHeight);
        glGenFramebuffers(1, &Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, Depth);
    }
    ~TOffscreen()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &Framebuffer);
        glDeleteRenderbuffers(1, &Depth);
        glDeleteRenderbuffers(1, &Colour);
    }
    TOffscreen(const TOffscreen&) = delete;
    TOffscreen& operator=(const TOffscreen&) = delete;

    void ClearAndPresent() const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, WindowWidth, WindowHeight, 0, WindowHeight, WindowWidth, 0, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
};

double BareSecondsPerFrame(bool offscreen)
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bare loop bench", 100, 100, WindowWidth, WindowHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr)
        return 0;
    SDL_GL_SetSwapInterval(0);
    std::chrono::duration<double> took{};
    {
        const TOffscreen backBuffer;
        glClearColor(0, 0, 0, 1);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Frames; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {}
            if (offscreen) {
                backBuffer.ClearAndPresent();
            } else {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            }
            SDL_GL_SwapWindow(window);
        }
        glFinish();
        took = std::chrono::steady_clock::now() - start;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return took.count() / Frames;
}

// Wall times of a software rasteriser and an X server swing from run to run:
// the three loops take turns for some rounds, and each reports its median.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_RunLoopAgainstBareSwap(benchmark::State& state)
{
    constexpr int Rounds = 7;
    std::vector<double> engineTimes, bareTimes, offscreenTimes;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            engineTimes.push_back(EngineSecondsPerFrame());
            bareTimes.push_back(BareSecondsPerFrame(false));
            offscreenTimes.push_back(BareSecondsPerFrame(true));
        }
    }
    const double engineTime = Median(engineTimes), bareTime = Median(bareTimes);
    const double offscreenTime = Median(offscreenTimes);
    state.counters["engine_ms_per_frame"] = engineTime * 1000.0;
    state.counters["bare_ms_per_frame"] = bareTime * 1000.0;
    state.counters["offscreen_ms_per_frame"] = offscreenTime * 1000.0;
    state.counters["ratio"] = bareTime > 0 ? engineTime / bareTime : 0;
    state.counters["ratio_to_offscreen"] = offscreenTime > 0 ? engineTime / offscreenTime : 0;
}
BENCHMARK(BM_RunLoopAgainstBareSwap)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
