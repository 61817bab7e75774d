#pragma once
// A small synthesizer for the default sounds and music: a few instruments
// (bell, pluck, pad, bass, drums, noise) played into a track of float
// samples. A looping track wraps every tail round to its start, so the music
// loops without a seam.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr int Rate = 44100;
// 200 ms: the window over which the loudness of a sound is taken.
inline constexpr size_t LoudnessWindow = Rate / 5;

class Track {
public:
    Track(double seconds, int channels, bool wraps);
    size_t Frames() const { return frames_; }
    int Channels() const { return channels_; }
    // Adds a mono sample at a frame, panned from -1 (left) to 1 (right).
    void Add(size_t frame, float value, float pan = 0.0f);
    // Scales the track so that its loudest sample is Peak.
    void Normalize(float peak);
    // How loud a track is: the RMS level, in dB below full scale, of its
    // loudest window of LoudnessWindow frames (silence counted beyond its
    // ends), or the median level of its windows laid end to end (for music,
    // whose loudest bars stand out).
    enum class Loudness { Loudest, Median };
    double Level(Loudness measure) const;
    // Scales the track to the level `dbfs` by the measure, but no sample
    // beyond `maxPeak`; returns the level reached.
    double NormalizeLoudness(double dbfs, float maxPeak, Loudness measure);
    const std::vector<float>& Samples() const { return samples_; }

private:
    size_t frames_;
    int channels_;
    bool wraps_;
    std::vector<float> samples_;
};

enum class Instrument { Bell, Marimba, Pluck, Pad, Bass, Lead };

struct Note {
    double start;  // seconds
    double length; // seconds the key is held
    double pitch;  // MIDI note number (69 = 440 Hz)
    float volume;
    float pan;
};

void PlayNote(Track& track, Instrument instrument, const Note& note);

enum class Drum { Kick, Snare, Hat, Shaker };
void PlayDrum(Track& track, Drum drum, double start, float volume, float pan = 0.0f);

// A pitch glide from one frequency to another with an exponential decay:
// the building block of the effects.
struct Sweep {
    double start;
    double length;
    double fromHz;
    double toHz;
    float volume;
    double attack = 0.003;
    double decay = 0.1; // time constant of the fall, seconds
    int harmonics = 1;  // 1 sine; more add odd harmonics (a hollow tone)
};
void PlaySweep(Track& track, const Sweep& sweep);

// Filtered noise: cutoff from fromHz to toHz (a one-pole low pass); with
// highPass the low part is taken away instead.
struct NoiseBurst {
    double start;
    double length;
    double fromHz;
    double toHz;
    float volume;
    double attack = 0.002;
    bool highPass = false;
    uint32_t seed = 1;
};
void PlayNoise(Track& track, const NoiseBurst& burst);

double Frequency(double pitch);

} // namespace soundgen
