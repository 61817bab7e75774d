/*
 * Builds the inputs and the expected outputs of the sound tests and drives the engine without an
 * audio device. Generated samples are encoded, scrambled into the temporary folder and loaded into
 * a slot; rendered output is then compared with a separate libvorbis decode or with scaled
 * samples. Time advances only by the frames a test renders.
 */
#include "audio_test_util.h"

#include "audio_files.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace audiotest {

std::vector<int16_t> Signal(size_t frames, int channels, uint32_t seed)
{
    std::vector<int16_t> out(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double t = static_cast<double>(i) / 44100.0;
            // The amplitudes add up to 0.5, so a sample stays within about 16384 and the cast
            // cannot overflow. Channels differ by 110 Hz (260 and 370 Hz for seed 1), so swapped
            // channels show up.
            const double v = 0.3 * std::sin(2 * M_PI * (220.0 + 40 * seed + 110 * c) * t)
                             + 0.15 * std::sin(2 * M_PI * 1375.0 * t + seed) + 0.05 * std::sin(2 * M_PI * 3.0 * t);
            out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::lround(v * 32767.0));
        }
    }
    return out;
}

std::string Wave(const std::vector<int16_t>& samples, int channels, int rate)
{
    return soundgen::WaveFile(samples, channels, rate);
}

std::string Ogg(const std::vector<int16_t>& samples, int channels, int rate)
{
    return soundgen::OggFile(samples, channels, rate, 0.4f);
}

std::vector<int16_t> DecodeOgg(const std::string& bytes, int* channels)
{
    std::string path = (std::filesystem::temp_directory_path() / "stackvale-ogg-XXXXXX").string();
    // mkstemp fills in the X characters of path in place; only the unique name is needed, so the
    // descriptor is closed at once.
    const int fd = mkstemp(path.data());
    if (fd < 0)
        throw std::runtime_error("cannot make a temporary file");
    close(fd);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened for decoding.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0)
        throw std::runtime_error("reference decode failed");
    if (channels)
        *channels = ov_info(&vf, -1)->channels;
    std::vector<int16_t> out;
    char buffer[4096];
    long r;
    // Reads little-endian signed 16-bit samples; r counts bytes, and zero (the end) or a negative
    // error code stops the loop.
    while ((r = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, nullptr)) > 0) {
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(r) / 2);
        std::memcpy(out.data() + at, buffer, static_cast<size_t>(r));
    }
    ov_clear(&vf);
    std::filesystem::remove(path);
    return out;
}

EngineTest::EngineTest()
{
    // The last argument 0 keeps a driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (FAILED(engine.Initialize(nullptr, 128, 8)))
        throw std::runtime_error("the sound engine did not start");
    engine.Performance->DetachDevice();
}

EngineTest::~EngineTest() = default;

void EngineTest::PutScrambled(const std::string& programPath, const std::string& bytes) const
{
    folder.PutScrambled(programPath, bytes, KeyBase);
}

HRESULT EngineTest::LoadSound(const std::string& programPath, int slot)
{
    return engine.LoadSound(programPath, slot, 1, KeyBase, true);
}

HRESULT EngineTest::LoadOgg(const std::string& programPath, int slot)
{
    return engine.LoadOgg(programPath, slot, 1, KeyBase, true);
}

std::vector<int16_t> EngineTest::Render(size_t frames)
{
    std::vector<int16_t> out(frames * 2);
    engine.Performance->Mixer()->Render(out.data(), frames);
    return out;
}

std::vector<int16_t> EngineTest::RenderWithTimer(size_t frames)
{
    constexpr size_t TickFrames = 44100 / 5;
    std::vector<int16_t> out(frames * 2);
    size_t done = 0;
    while (done < frames) {
        // sinceTick stays below TickFrames (8820) and carries over between calls: after 20000
        // frames it is 2360, so the next call's first piece is at most 6460.
        const size_t n = std::min(frames - done, TickFrames - sinceTick);
        engine.Performance->Mixer()->Render(out.data() + done * 2, n);
        done += n;
        sinceTick += n;
        if (sinceTick == TickFrames) {
            sinceTick = 0;
            StreamTimerProc(nullptr, WM_TIMER, 1, 0);
        }
    }
    return out;
}

std::vector<int16_t> Expected(const std::vector<int16_t>& samples, int channels, double gain)
{
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    std::vector<int16_t> out(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < 2; ++c) {
            // Mono feeds both output sides; otherwise the first two channels are taken.
            const int16_t s = samples[i * static_cast<size_t>(channels) + (channels == 1 ? 0 : c)];
            out[i * 2 + c] = static_cast<int16_t>(std::lround(s * gain));
        }
    return out;
}

int MaxDifference(const std::vector<int16_t>& a, size_t aFrom, const std::vector<int16_t>& b, size_t bFrom, size_t n)
{
    if (aFrom + n > a.size() || bFrom + n > b.size())
        return 65536;
    int worst = 0;
    for (size_t i = 0; i < n; ++i)
        worst = std::max(worst, std::abs(a[aFrom + i] - b[bFrom + i]));
    return worst;
}

} // namespace audiotest
