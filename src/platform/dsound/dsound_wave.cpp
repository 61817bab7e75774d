#include "platform/dsound/dsound_wave.h"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <vector>

namespace dsound {

namespace {

// What a header may ask for: the sample rates of real recordings, and at most
// ten minutes of sound once converted to the mixer's rate. The conversion is
// sized from the header, so a tiny rate in a crafted file would otherwise ask
// for gigabytes.
constexpr int MinWaveRate = 1000;
constexpr int MaxWaveRate = 384000;
constexpr double MaxWaveSeconds = 600.0;

bool HasTag(const uint8_t* data, size_t size, size_t at, const char* tag)
{
    return size >= at + 4 && std::memcmp(data + at, tag, 4) == 0;
}

uint32_t U32At(const uint8_t* p)
{
    return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// The file with every chunk length cut to the bytes that follow it. SDL's
// reader allocates a chunk as its header declares before it reads: a length
// of gigabytes in a file of a few hundred bytes asks for gigabytes. A file
// cut short (a length written too large) still plays what it holds.
std::vector<uint8_t> WithChunksInside(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const size_t left = bytes.size() - at - 8;
        uint32_t length = U32At(&bytes[at + 4]);
        if (length > left) {
            length = static_cast<uint32_t>(left);
            for (int i = 0; i < 4; ++i)
                bytes[at + 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
        }
        at += 8 + size_t{length} + (length & 1);
    }
    return bytes;
}

struct WavFree {
    void operator()(uint8_t* p) const { SDL_FreeWAV(p); }
};
struct StreamFree {
    void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

} // namespace

SoundKind SniffSound(const uint8_t* data, size_t size)
{
    if (HasTag(data, size, 0, "RIFF") && HasTag(data, size, 8, "WAVE"))
        return SoundKind::Wave;
    if (HasTag(data, size, 0, "MThd"))
        return SoundKind::Midi;
    if (HasTag(data, size, 0, "RIFF") && HasTag(data, size, 8, "DMSG"))
        return SoundKind::MusicSegment;
    return SoundKind::Unknown;
}

HRESULT DecodeWave(const uint8_t* data, size_t size, Clip& clip, std::string& error)
{
    SDL_AudioSpec spec{};
    uint8_t* raw = nullptr;
    uint32_t rawBytes = 0;
    if (SniffSound(data, size) != SoundKind::Wave) {
        error = "bad wave data: no RIFF WAVE header";
        return E_FAIL;
    }
    if (size > 0x7FFFFFFF) {
        error = "bad wave data: larger than 2 GB";
        return E_FAIL;
    }
    const std::vector<uint8_t> file = WithChunksInside(data, size);
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(size)), 1, &spec, &raw, &rawBytes)) {
        error = std::string("bad wave data: ") + SDL_GetError();
        return E_FAIL;
    }
    const std::unique_ptr<uint8_t, WavFree> pcm(raw);
    if (spec.freq < MinWaveRate || spec.freq > MaxWaveRate) {
        error = "malformed wave data: a sample rate of " + std::to_string(spec.freq) + " Hz (allowed "
                + std::to_string(MinWaveRate) + " to " + std::to_string(MaxWaveRate) + ")";
        return E_FAIL;
    }
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    if (frameBytes > 0 && static_cast<double>(rawBytes) / frameBytes / spec.freq > MaxWaveSeconds) {
        error = "malformed wave data: longer than " + std::to_string(static_cast<int>(MaxWaveSeconds)) + " seconds";
        return E_FAIL;
    }
    const std::unique_ptr<SDL_AudioStream, StreamFree> stream(
        SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS, MixChannels, MixRate));
    if (!stream || SDL_AudioStreamPut(stream.get(), pcm.get(), static_cast<int>(rawBytes)) != 0
        || SDL_AudioStreamFlush(stream.get()) != 0) {
        error = std::string("wave format not convertible: ") + SDL_GetError();
        return E_FAIL;
    }
    clip.samples.assign(static_cast<size_t>(SDL_AudioStreamAvailable(stream.get())) / sizeof(float), 0.0f);
    const int bytes = static_cast<int>(clip.samples.size() * sizeof(float));
    if (SDL_AudioStreamGet(stream.get(), clip.samples.data(), bytes) != bytes) {
        error = "wave conversion failed";
        return E_FAIL;
    }
    clip.samples.resize(clip.samples.size() - clip.samples.size() % MixChannels);
    return S_OK;
}

} // namespace dsound
