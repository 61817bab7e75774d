// The mixer's cost: one second of output with the music stream and 16 sound
// voices playing, the refill running every 200 ms as the timer would. The
// counter cpu_per_audio_second is the fraction of real time spent mixing.
#include "audio/u_music.h"
#include "audio_files.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Samples are interleaved and i / channels is the frame, so both channels carry the same wave: in
// stereo, samples 6 and 7 both come from frame 3.
std::vector<int16_t> Tone(size_t frames, int channels, double hz)
{
    std::vector<int16_t> out(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * static_cast<double>(i / channels) / 44100));
    return out;
}

// The stream is rewound after writing so that the engine reads from the first byte. A failed load
// aborts, since missing voices would make the mixing look cheaper.
void Load(TQVMusicEngine& engine, const std::string& bytes, bool music)
{
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    stream.SetPosition(0);
    const int size = static_cast<int>(bytes.size());
    if (FAILED(music ? engine.LoadOggSlot(stream, size, 0) : engine.LoadSoundSlot(stream, size, 0, false)))
        std::abort();
}

void MixWithStreamAnd16Voices(benchmark::State& state)
{
    // The final 0 keeps a driver already chosen in the environment; it has to be set before the
    // engine initialises.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TQVMusicEngine engine;
    if (FAILED(engine.Initialize(nullptr, 128, 8)))
        std::abort();
    engine.Performance->DetachDevice();
    Load(engine, soundgen::OggFile(Tone(44100 * 4, 2, 330), 2, 44100, 0.3f), true);
    engine.SetOggLoops(0xFFFFFFFFu, 1);
    engine.PlayOgg(1);
    // Voices are addressed from 1, in the order they were loaded.
    for (int v = 0; v < 16; ++v) {
        Load(engine, soundgen::WaveFile(Tone(22050, 1, 200 + 50 * v), 1, 22050), false);
        engine.SetSoundRepeats(0xFFFFFFFFu, v + 1);
        engine.SetSoundVolume(60, v + 1);
        engine.PlaySound(0x4080, v + 1, nullptr);
    }
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        // 44 blocks of 1024 make 45056 frames, slightly over a second. A refill is due each 8820
        // frames (200 ms): the tenth block finds 9216, and the remaining 396 carries over so the
        // average interval holds.
        for (size_t done = 0, sinceTick = 0; done < 44100; done += 1024, sinceTick += 1024) {
            engine.Performance->Mixer()->Render(out.data(), 1024);
            if (sinceTick >= 8820) {
                sinceTick -= 8820;
                StreamTimerProc(nullptr, WM_TIMER, 1, 0);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    // The inverted rate is CPU seconds per iteration: 0.02 would mean about 2 percent of real
    // time.
    state.counters["cpu_per_audio_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(MixWithStreamAnd16Voices)->Unit(benchmark::kMillisecond);
