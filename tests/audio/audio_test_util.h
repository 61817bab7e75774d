#pragma once
// Shared pieces of the sound tests: signals, scrambled files in a temporary
// data folder, and an initialised engine whose mixer the test renders itself.
#include "audio/u_music.h"
#include "support/temp_data_folder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

inline constexpr int32_t KeyBase = 0x1234567;

// A stereo test signal of some frames: two tones and a ramp, so that every
// frame differs from its neighbours. Scale 1 is about half of full level.
std::vector<int16_t> Signal(size_t frames, int channels, uint32_t seed);

std::string Wave(const std::vector<int16_t>& samples, int channels, int rate = 44100);
std::string Ogg(const std::vector<int16_t>& samples, int channels, int rate = 44100);

// What a full decode of the Ogg bytes gives: interleaved 16-bit samples.
std::vector<int16_t> DecodeOgg(const std::string& bytes, int* channels = nullptr);

class EngineTest {
public:
    EngineTest();
    ~EngineTest();

    // Writes bytes scrambled under the program path (e.g. "SOUNDS\\A.K4V").
    void PutScrambled(const std::string& programPath, const std::string& bytes) const;
    HRESULT LoadSound(const std::string& programPath, int slot);
    HRESULT LoadOgg(const std::string& programPath, int slot);

    // Mixes frames of output (stereo).
    std::vector<int16_t> Render(size_t frames);
    // Mixes frames of output, running the refill timer's procedure every
    // 200 ms of mixed time, as the message loop would while the sound plays.
    std::vector<int16_t> RenderWithTimer(size_t frames);

    TempDataFolder folder;
    TQVMusicEngine engine;
    size_t sinceTick = 0;
};

// The samples of a clip as the mixer plays it at a gain (mono to stereo).
std::vector<int16_t> Expected(const std::vector<int16_t>& samples, int channels, double gain);

// The largest difference between two sample runs over the first n values.
int MaxDifference(const std::vector<int16_t>& a, size_t aFrom, const std::vector<int16_t>& b, size_t bFrom, size_t n);

} // namespace audiotest
