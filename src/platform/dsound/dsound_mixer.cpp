/*
 * Sums playing clips and streamed rings into one block of 16-bit stereo. Play and AddRing put
 * sources on two lists; Render walks both under the same mutex, adding each source into a float
 * accumulator that is rounded and clamped only at the end. Voices leave their list once their
 * passes run out, while rings stay, playing or not, until RemoveRing.
 */
#include "platform/dsound/dsound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dsound {

float GainOfVolume(int32_t volume)
{
    if (volume <= VolumeMin)
        return 0.0f;
    // Hundredths of a decibel become a linear factor: -2000 is -20 dB, so 10^-1 = 0.1. Values
    // above 0 are capped at a gain of 1.
    return static_cast<float>(std::pow(10.0, std::min(volume, VolumeMax) / 2000.0));
}

void Mixer::Play(std::shared_ptr<const Clip> clip, std::shared_ptr<Bus> bus, uint32_t repeats, const void* owner)
{
    Voice voice;
    voice.clip = std::move(clip);
    voice.bus = std::move(bus);
    // repeats counts the extra passes: 0 plays once, 2 plays three times. RepeatForever is kept
    // apart because adding 1 would wrap it to 0, which marks a finished voice.
    voice.passesLeft = repeats == RepeatForever ? RepeatForever : repeats + 1;
    voice.owner = owner;
    std::lock_guard lock(mutex_);
    // New voices go to the back, so the front one is the oldest.
    if (voices_.size() >= MaxVoices)
        voices_.erase(voices_.begin());
    voices_.push_back(std::move(voice));
}

void Mixer::Stop(const void* owner)
{
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [owner](const Voice& v) { return v.owner == owner; });
}

void Mixer::StopAll()
{
    std::lock_guard lock(mutex_);
    voices_.clear();
}

bool Mixer::IsPlaying(const void* owner)
{
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [owner](const Voice& v) { return v.owner == owner; });
}

void Mixer::SetBusGain(Bus& bus, float gain)
{
    std::lock_guard lock(mutex_);
    bus.gain = gain;
}

void Mixer::AddRing(std::shared_ptr<Ring> ring)
{
    std::lock_guard lock(mutex_);
    rings_.push_back(std::move(ring));
}

void Mixer::RemoveRing(const Ring* ring)
{
    std::lock_guard lock(mutex_);
    std::erase_if(rings_, [ring](const std::shared_ptr<Ring>& r) { return r.get() == ring; });
}

void Mixer::MixVoice(Voice& voice, float* acc, size_t frames)
{
    const std::vector<float>& src = voice.clip->samples;
    const size_t length = voice.clip->Frames();
    const float gain = voice.bus ? voice.bus->gain : 1.0f;
    size_t done = 0;
    while (done < frames && voice.passesLeft > 0) {
        // An empty clip would otherwise spin here for ever under RepeatForever, since n would be 0
        // and done would not advance.
        if (length == 0) {
            voice.passesLeft = 0;
            break;
        }
        const size_t n = std::min(frames - done, length - voice.frame);
        const float* s = src.data() + voice.frame * MixChannels;
        float* d = acc + done * MixChannels;
        for (size_t i = 0; i < n * MixChannels; ++i)
            d[i] += s[i] * gain;
        done += n;
        voice.frame += n;
        if (voice.frame == length) {
            voice.frame = 0;
            if (voice.passesLeft != RepeatForever)
                --voice.passesLeft;
        }
    }
}

namespace {

float SampleAt(const Ring& ring, uint32_t offset, int channel)
{
    int16_t value = 0;
    std::memcpy(&value, ring.bytes.data() + offset + static_cast<uint32_t>(channel) * 2, sizeof value);
    return value / 32768.0f;
}

} // namespace

void Mixer::MixRing(Ring& ring, float* acc, size_t frames)
{
    const uint32_t align = ring.BlockAlign();
    const auto size = static_cast<uint32_t>(ring.bytes.size());
    for (size_t i = 0; i < frames && ring.playing; ++i) {
        uint32_t next = ring.cursor + align;
        // The last frame blends towards the first when looping, otherwise with itself, so the read
        // stays inside the ring.
        if (next >= size)
            next = ring.looping ? 0 : ring.cursor;
        const float t = static_cast<float>(ring.phase) / MixRate;
        for (int c = 0; c < MixChannels; ++c) {
            const int from = ring.channels == 1 ? 0 : c;
            const float a = SampleAt(ring, ring.cursor, from);
            const float b = t > 0.0f ? SampleAt(ring, next, from) : a;
            acc[i * MixChannels + c] += (a + (b - a) * t) * ring.gain;
        }
        // Moves on by rate / MixRate source frames. At 22050 Hz phase goes 0, 22050, then 44100
        // wraps to 0 and steps the cursor, so each source frame gives two outputs, the second
        // halfway to the next frame.
        ring.phase += static_cast<uint32_t>(ring.rate);
        while (ring.phase >= MixRate && ring.playing) {
            ring.phase -= MixRate;
            ring.cursor += align;
            if (ring.cursor >= size) {
                ring.cursor = 0;
                if (!ring.looping) {
                    ring.playing = false;
                    ring.phase = 0;
                }
            }
        }
    }
}

void Mixer::Render(int16_t* out, size_t frames)
{
    std::lock_guard lock(mutex_);
    acc_.assign(frames * MixChannels, 0.0f);
    for (Voice& voice : voices_)
        MixVoice(voice, acc_.data(), frames);
    std::erase_if(voices_, [](const Voice& v) { return v.passesLeft == 0; });
    for (const std::shared_ptr<Ring>& ring : rings_)
        MixRing(*ring, acc_.data(), frames);
    for (size_t i = 0; i < frames * MixChannels; ++i) {
        // The clamp comes before the cast because a sum of 1.0 scales to 32768, one more than
        // int16_t holds.
        const float scaled = std::round(acc_[i] * 32768.0f);
        out[i] = static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
    }
}

} // namespace dsound
