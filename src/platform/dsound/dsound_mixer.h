#pragma once
// The software mixer under the sound layer: sound voices on volume buses and
// streamed ring buffers with a play cursor, summed in float into 44.1 kHz
// stereo 16-bit output. The audio device's thread calls Render; every other
// call comes from the main thread. One mutex guards the shared state, held
// only for copies and list edits.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace dsound {

inline constexpr int MixRate = 44100;
inline constexpr int MixChannels = 2;

// Volumes are in hundredths of a decibel, -10000 (silence) to 0 (unchanged).
inline constexpr int32_t VolumeMin = -10000;
inline constexpr int32_t VolumeMax = 0;
float GainOfVolume(int32_t volume);

// A decoded sound in the mixer's own format: interleaved stereo float.
struct Clip {
    std::vector<float> samples;
    size_t Frames() const { return samples.size() / MixChannels; }
};

// The gain a group of voices shares (one per audio path).
struct Bus {
    float gain = 1.0f;
};

// A streamed ring buffer of 16-bit PCM that plays from its cursor.
struct Ring {
    std::vector<uint8_t> bytes;
    int channels = 2;
    int rate = MixRate;
    uint32_t cursor = 0; // byte offset of the next frame to play
    uint32_t phase = 0;  // resampling phase, in units of 1 / MixRate frame
    bool playing = false;
    bool looping = false;
    float gain = 1.0f;
    uint32_t BlockAlign() const { return static_cast<uint32_t>(channels) * 2; }
};

// Repeats value meaning "for ever".
inline constexpr uint32_t RepeatForever = 0xFFFFFFFFu;

class Mixer {
public:
    // Starts a clip on a bus; it plays repeats + 1 times (for ever with
    // RepeatForever). Owner tells voices apart for Stop and IsPlaying. At most
    // MaxVoices sound at once; a new one then replaces the oldest.
    void Play(std::shared_ptr<const Clip> clip, std::shared_ptr<Bus> bus, uint32_t repeats, const void* owner);
    void Stop(const void* owner);
    void StopAll();
    bool IsPlaying(const void* owner);
    void SetBusGain(Bus& bus, float gain);

    void AddRing(std::shared_ptr<Ring> ring);
    void RemoveRing(const Ring* ring);

    // Runs f with the shared state locked (ring edits from the main thread).
    template <typename F>
    auto Locked(F&& f)
    {
        std::lock_guard lock(mutex_);
        return f();
    }

    // Mixes frames of stereo output into out (2 x frames values).
    void Render(int16_t* out, size_t frames);

    static constexpr size_t MaxVoices = 64;

private:
    struct Voice {
        std::shared_ptr<const Clip> clip;
        std::shared_ptr<Bus> bus;
        size_t frame = 0;
        uint32_t passesLeft = 1; // RepeatForever: for ever
        const void* owner = nullptr;
    };

    void MixVoice(Voice& voice, float* acc, size_t frames);
    static void MixRing(Ring& ring, float* acc, size_t frames);

    std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<std::shared_ptr<Ring>> rings_;
    std::vector<float> acc_;
};

} // namespace dsound
