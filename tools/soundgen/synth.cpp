/*
 * Synthesises notes, drums, sweeps and noise bursts and mixes them into a Track, a buffer of float
 * samples. Each voice turns its start and length into frames, computes one sample per frame and
 * hands it to Track::Add, which sums it onto what is already there, so voices may overlap. Nothing
 * is clipped while mixing; the levelling methods scale the whole buffer, so they belong after the
 * last voice. Noise and oscillator state lives only within one call, so repeated builds give the
 * same sound.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// The noise source: a fixed generator, so every build makes the same files.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    float Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and map to -1 up to just below 1; the dropped low
        // bits of such a generator repeat after short periods.
        return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
    }

private:
    uint32_t state_;
};

size_t FrameAt(double seconds)
{
    return static_cast<size_t>(std::max(0.0, std::round(seconds * Rate)));
}

// Attack, then the held level, then an exponential release after Length.
double HeldEnvelope(double t, double length, double attack, double release)
{
    const double rise = std::min(1.0, t / attack);
    // The release never reaches zero, so callers render about five or more release times past the
    // length: the pad adds 2.5 s for a release of 0.5 s, leaving under 1% at the cut.
    return t < length ? rise : rise * std::exp(-(t - length) / release);
}

double Saw(double phase)
{
    // Phase counts cycles, not radians: 0.25 gives 0.5 and 0.75 gives -0.5.
    return 2.0 * (phase - std::floor(phase + 0.5));
}

double Triangle(double phase)
{
    return 4.0 * std::abs(phase - std::floor(phase + 0.5)) - 1.0;
}

// The amplitude decays from the start of the note, so the length holds nothing; it only moves the
// point where rendering stops. The modulation fades at its own rate, which makes the tone start
// bright and end close to a plain sine.
void PlayFm(Track& track, const Note& note, double ratio, double index, double indexDecay, double decay)
{
    const double f = Frequency(note.pitch);
    const size_t begin = FrameAt(note.start);
    const size_t count = FrameAt(note.length + decay * 5.0);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double mod = index * std::exp(-t / indexDecay) * std::sin(TwoPi * f * ratio * t);
        const double amp = std::min(1.0, t / 0.002) * std::exp(-t / decay);
        track.Add(begin + i, static_cast<float>(note.volume * amp * std::sin(TwoPi * f * t + mod)), note.pan);
    }
}

void PlayPluck(Track& track, const Note& note)
{
    const double f = Frequency(note.pitch);
    // The delay line is one cycle long, so the pitch is rounded to a whole number of frames. At
    // least two entries are needed for the averaging below to have a distinct neighbour.
    const auto period = std::max<size_t>(2, static_cast<size_t>(std::round(Rate / f)));
    std::vector<float> line(period);
    // Seeding from the pitch makes a repeated note sound identical; the pitch must not be negative
    // for this conversion.
    Noise noise(static_cast<uint32_t>(note.pitch * 977.0) + 7u);
    float smooth = 0.0f;
    for (float& v : line) {
        smooth = 0.5f * smooth + 0.5f * noise.Next();
        v = smooth;
    }
    const size_t begin = FrameAt(note.start);
    const size_t count = FrameAt(note.length + 0.6);
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const size_t next = (at + 1) % period;
        const float out = line[at];
        // Averaging neighbours on each pass round the line wears off the high partials first, as
        // on a plucked string, and 0.996 makes the rest die away too.
        line[at] = 0.996f * 0.5f * (line[at] + line[next]);
        at = next;
        track.Add(begin + i, static_cast<float>(note.volume * out * HeldEnvelope(t, note.length, 0.001, 0.12)),
                  note.pan);
    }
}

void PlayPad(Track& track, const Note& note)
{
    const double f = Frequency(note.pitch);
    // Seven cents up and down: the three saws drift slowly against each other, which thickens the
    // sound.
    const double detune[3] = {1.0, std::pow(2.0, 7.0 / 1200.0), std::pow(2.0, -7.0 / 1200.0)};
    const size_t begin = FrameAt(note.start);
    const size_t count = FrameAt(note.length + 2.5);
    const double alpha = 1.0 - std::exp(-TwoPi * 1100.0 / Rate);
    double low = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / Rate;
        double v = 0.0;
        for (double d : detune)
            v += Saw(f * d * t + d);
        // One-pole low pass at about 1100 Hz, taking the edge off the saws; it carries its state
        // from frame to frame.
        low += alpha * (v / 3.0 - low);
        const double amp = HeldEnvelope(t, note.length, 0.45, 0.5);
        track.Add(begin + i, static_cast<float>(note.volume * amp * low), note.pan);
    }
}

void PlayBass(Track& track, const Note& note)
{
    const double f = Frequency(note.pitch);
    const size_t begin = FrameAt(note.start);
    const size_t count = FrameAt(note.length + 0.4);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double body = std::sin(TwoPi * f * t) + 0.35 * std::sin(TwoPi * 2.0 * f * t)
                            + 0.12 * std::tanh(3.0 * std::sin(TwoPi * f * t));
        const double amp = HeldEnvelope(t, note.length, 0.004, 0.06) * (0.55 + 0.45 * std::exp(-t / 0.25));
        track.Add(begin + i, static_cast<float>(note.volume * amp * body * 0.7), note.pan);
    }
}

void PlayLead(Track& track, const Note& note)
{
    const double f = Frequency(note.pitch);
    const size_t begin = FrameAt(note.start);
    const size_t count = FrameAt(note.length + 0.8);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double vibrato = 1.0 + 0.004 * std::sin(TwoPi * 5.5 * t) * std::min(1.0, t / 0.3);
        // The phase is accumulated because the frequency varies; multiplying the momentary
        // frequency by t would make the vibrato deepen as the note goes on.
        phase += f * vibrato / Rate;
        const double v = 0.7 * Triangle(phase) + 0.3 * std::sin(TwoPi * 2.0 * phase);
        track.Add(begin + i, static_cast<float>(note.volume * v * HeldEnvelope(t, note.length, 0.02, 0.15)), note.pan);
    }
}

} // namespace

double Frequency(double pitch)
{
    return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0);
}

Track::Track(double seconds, int channels, bool wraps)
    : frames_(FrameAt(seconds)), channels_(channels), wraps_(wraps),
      samples_(frames_ * static_cast<size_t>(channels), 0.0f)
{
}

void Track::Add(size_t frame, float value, float pan)
{
    if (frames_ == 0)
        return;
    // In a looping track a tail past the end lands at the beginning, which hides the seam: with
    // 100 frames, frame 103 adds to frame 3. Otherwise the tail is dropped.
    if (wraps_)
        frame %= frames_;
    else if (frame >= frames_)
        return;
    if (channels_ == 1) {
        samples_[frame] += value;
        return;
    }
    // Equal-power panning.
    const double angle = (static_cast<double>(pan) + 1.0) * std::numbers::pi / 4.0;
    // The factor of root two keeps a centred sound at its own value in both channels (0.707 *
    // 1.414 = 1); at full left it is 1.414 and 0.
    samples_[frame * 2] += static_cast<float>(value * std::cos(angle) * std::numbers::sqrt2);
    samples_[frame * 2 + 1] += static_cast<float>(value * std::sin(angle) * std::numbers::sqrt2);
}

void Track::Normalize(float peak)
{
    float loudest = 0.0f;
    for (float s : samples_)
        loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0.0f)
        return;
    for (float& s : samples_)
        s *= peak / loudest;
}

double Track::Level(Loudness measure) const
{
    // Running sums of squares over the frames, all channels together.
    const size_t ch = static_cast<size_t>(channels_);
    std::vector<double> sums(frames_ + 1, 0.0);
    for (size_t f = 0; f < frames_; ++f) {
        double square = 0;
        for (size_t c = 0; c < ch; ++c)
            square += static_cast<double>(samples_[f * ch + c]) * samples_[f * ch + c];
        sums[f + 1] = sums[f] + square;
    }
    // The difference of two running sums gives a window's energy without adding it up again; a
    // window past the end is cut short.
    const auto windowSum = [&](size_t from) { return sums[std::min(frames_, from + LoudnessWindow)] - sums[from]; };
    double sum = 0;
    if (measure == Loudness::Loudest) {
        // The first window is measured even when the track is shorter than it. The division below
        // still uses the full window, so a steady sound filling half of it reads 3 dB lower.
        for (size_t from = 0; from == 0 || from + LoudnessWindow <= frames_; ++from)
            sum = std::max(sum, windowSum(from));
    } else {
        std::vector<double> windows;
        for (size_t from = 0; from + LoudnessWindow <= frames_; from += LoudnessWindow)
            windows.push_back(windowSum(from));
        // A track shorter than one window has no median and falls to the floor of -180 dB set
        // below.
        if (!windows.empty()) {
            std::nth_element(windows.begin(), windows.begin() + windows.size() / 2, windows.end());
            sum = windows[windows.size() / 2];
        }
    }
    const double rms = std::sqrt(sum / static_cast<double>(LoudnessWindow * ch));
    return 20 * std::log10(std::max(rms, 1e-9));
}

double Track::NormalizeLoudness(double dbfs, float maxPeak, Loudness measure)
{
    float peak = 0.0f;
    for (float s : samples_)
        peak = std::max(peak, std::abs(s));
    if (peak <= 0.0f)
        return Level(measure);
    // The peak limit wins over the loudness. Going from -26 to -20 dB needs a gain of 2, but a
    // peak of 0.6 with a limit of 0.95 allows only 1.58, so the level returned is about -22.
    const double gain = std::min(std::pow(10.0, (dbfs - Level(measure)) / 20), maxPeak / static_cast<double>(peak));
    for (float& s : samples_)
        s = static_cast<float>(s * gain);
    return Level(measure);
}

void PlayNote(Track& track, Instrument instrument, const Note& note)
{
    switch (instrument) {
    case Instrument::Bell:
        PlayFm(track, note, 3.5, 2.5, 0.5, 0.9);
        break;
    case Instrument::Marimba:
        PlayFm(track, note, 4.0, 1.8, 0.04, 0.3);
        break;
    case Instrument::Pluck:
        PlayPluck(track, note);
        break;
    case Instrument::Pad:
        PlayPad(track, note);
        break;
    case Instrument::Bass:
        PlayBass(track, note);
        break;
    case Instrument::Lead:
        PlayLead(track, note);
        break;
    }
}

void PlayDrum(Track& track, Drum drum, double start, float volume, float pan)
{
    const size_t begin = FrameAt(start);
    // The start frame seeds the noise, so hits at different times differ, while drums struck on
    // the same frame share one sequence.
    Noise noise(static_cast<uint32_t>(begin) * 2654435761u + 1u);
    float previous = 0.0f;
    double phase = 0.0;
    const double length = drum == Drum::Kick ? 0.45 : drum == Drum::Snare ? 0.3 : 0.1;
    const size_t count = FrameAt(length);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const float white = noise.Next();
        const float high = white - previous; // a simple high pass
        previous = white;
        double v = 0.0;
        switch (drum) {
        case Drum::Kick:
            // The pitch falls from 140 Hz towards 45 Hz within a few hundredths of a second,
            // giving the thump.
            phase += (45.0 + 95.0 * std::exp(-t / 0.035)) / Rate;
            v = std::sin(TwoPi * phase) * std::exp(-t / 0.16) + 0.3 * white * std::exp(-t / 0.003);
            break;
        case Drum::Snare:
            v = 0.55 * high * std::exp(-t / 0.07) + 0.5 * std::sin(TwoPi * 185.0 * t) * std::exp(-t / 0.045);
            break;
        case Drum::Hat:
            v = 0.35 * high * std::exp(-t / 0.02);
            break;
        case Drum::Shaker:
            v = 0.25 * high * std::min(1.0, t / 0.012) * std::exp(-t / 0.035);
            break;
        }
        track.Add(begin + i, static_cast<float>(volume * v), pan);
    }
}

void PlaySweep(Track& track, const Sweep& sweep)
{
    const size_t begin = FrameAt(sweep.start);
    const size_t count = FrameAt(sweep.length);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double k = t / sweep.length;
        // Equal times cover equal musical intervals, so both frequencies must be above zero: 880
        // to 1320 Hz passes 1078 Hz halfway, not 1100.
        const double f = sweep.fromHz * std::pow(sweep.toHz / sweep.fromHz, k);
        phase += f / Rate;
        double v = 0.0;
        for (int h = 1; h <= sweep.harmonics; ++h) {
            // Odd partials at 1/n build towards a square wave; three harmonics are partials 1, 3
            // and 5.
            const int n = 2 * h - 1;
            v += std::sin(TwoPi * n * phase) / n;
        }
        // A short fade at the end keeps the cut silent.
        const double tail = std::min(1.0, (sweep.length - t) / 0.004);
        const double amp = std::min(1.0, t / sweep.attack) * std::exp(-t / sweep.decay) * tail;
        track.Add(begin + i, static_cast<float>(sweep.volume * amp * v));
    }
}

void PlayNoise(Track& track, const NoiseBurst& burst)
{
    Noise noise(burst.seed);
    const size_t begin = FrameAt(burst.start);
    const size_t count = FrameAt(burst.length);
    double low = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double k = t / burst.length;
        const double cutoff = burst.fromHz * std::pow(burst.toHz / burst.fromHz, k);
        const double alpha = 1.0 - std::exp(-TwoPi * cutoff / Rate);
        const double white = noise.Next();
        low += alpha * (white - low);
        const double v = burst.highPass ? white - low : low;
        // The half sine already starts and ends at zero and peaks midway, so the burst needs no
        // separate fade; the attack only softens its beginning further.
        const double amp = std::min(1.0, t / burst.attack) * std::sin(std::numbers::pi * std::min(1.0, k));
        track.Add(begin + i, static_cast<float>(burst.volume * amp * v));
    }
}

} // namespace soundgen
