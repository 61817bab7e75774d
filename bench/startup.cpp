// The start of the real program on the default data set, from its launch to
// the main menu on the screen (the loading screen included), beside a bare
// SDL and GL program on the same X display: a fresh process (this one again)
// that opens a window of the program's size with a GL context, shows its
// first frame and ends. The two take turns for some rounds; each reports the
// median in milliseconds, and the ratio of the two.
//
// The program's window is read back every few milliseconds until the gold
// of the main menu's first and last lines shows; the menu is the first
// screen after the loading screen.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/x_input.h"

namespace {

constexpr int WindowWidth = 800, WindowHeight = 600; // the default data set's display mode
constexpr const char* BareSwitch = "STACKVALE_BENCH_BARE_WINDOW";

// The bare program: started as this benchmark with BareSwitch set, it opens
// its window, presents one cleared frame and ends before the benchmarks run.
const bool BareWindowRun = [] {
    if (!std::getenv(BareSwitch))
        return false;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        std::_Exit(1);
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WindowWidth,
                                          WindowHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
        std::_Exit(1);
    glClearColor(0.8f, 0.6f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    std::_Exit(0);
}();

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Seconds from the start of the bare program to its end; 0 when it failed.
double BareWindowSeconds()
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv(BareSwitch, "1", 1);
        setenv("DISPLAY", ProgramDisplayName().c_str(), 1);
        execl("/proc/self/exe", "bench_startup", static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Seconds(start) : 0;
}

// Pixels of the menu lines' gold in a rectangle of the window.
int Gold(const testenv::TScreenImage& image, int left, int top, int width, int height)
{
    int gold = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const uint32_t p = image.At(x, y);
            const int red = static_cast<int>((p >> 16) & 0xFF), green = static_cast<int>((p >> 8) & 0xFF);
            const int blue = static_cast<int>(p & 0xFF);
            gold += red > 150 && green > 100 && blue < 90 && red - blue > 100;
        }
    }
    return gold;
}

// Seconds from the program's start to its main menu; 0 when it did not come.
double ProgramStartSeconds(const ProgramFolder& folder)
{
    const auto start = std::chrono::steady_clock::now();
    ProgramRun run(folder, {"-E"}, {"SDL_AUDIODRIVER=dummy"});
    int x = 0, y = 0, width = 0, height = 0;
    double took = 0;
    if (run.WaitForWindow("Stackvale", x, y, width, height) && width == WindowWidth) {
        const testenv::TXInput screen(ProgramDisplayName());
        for (int i = 0; i < 12000 && run.Running(); ++i) { // a minute at most
            const testenv::TScreenImage shot = screen.Grab(x, y, width, height);
            // START GAME on the first line, EXIT on the last.
            if (Gold(shot, 420, 10, 360, 60) > 300 && Gold(shot, 603, 308, 70, 30) > 100) {
                took = Seconds(start);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    run.Terminate();
    run.Wait();
    return took;
}

void BM_StartupToMainMenu(benchmark::State& state)
{
    constexpr int Rounds = 5;
    ProgramFolder folder;
    ProgramFolder::PutDefaultData(folder);
    std::vector<double> program, bare;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            program.push_back(ProgramStartSeconds(folder));
            bare.push_back(BareWindowSeconds());
        }
    }
    if (std::count(program.begin(), program.end(), 0.0) > 0 || std::count(bare.begin(), bare.end(), 0.0) > 0) {
        state.SkipWithError("a start failed");
        return;
    }
    const double programTime = Median(program), bareTime = Median(bare);
    state.counters["program_ms"] = programTime * 1000.0;
    state.counters["bare_window_ms"] = bareTime * 1000.0;
    state.counters["ratio"] = programTime / bareTime;
}
BENCHMARK(BM_StartupToMainMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
