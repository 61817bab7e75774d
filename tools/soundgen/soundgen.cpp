// soundgen: makes the default sounds and music of the data set.
//   soundgen OUTDIR    writes X.WAV, S0.WAV ... S15.WAV, WIN.WAV (effects,
//                      16-bit mono WAV), the sound sets' own effects
//                      (ICE/S7.WAV, ICE/S12.WAV, DESERT/S5.WAV) and
//                      MENU.OGG, DEFAULT.OGG (music,
//                      stereo Ogg Vorbis that loops without a seam)
#include "audio_files.h"
#include "synth.h"
#include "tool_files.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace soundgen;

namespace {

// ---------------------------------------------------------------------------
// Effects

void Tick(Track& t, double at, double hz, float volume)
{
    // The tone falls to 80% of its pitch, from 2200 to 1760 Hz for the menu tick, while a shorter
    // high-passed burst at half the volume gives the attack.
    PlaySweep(t, {at, 0.05, hz, hz * 0.8, volume, 0.001, 0.012, 2});
    PlayNoise(t, {at, 0.02, 6000, 3000, volume * 0.5f, 0.001, true, 3});
}

void MenuTick(Track& t)
{
    Tick(t, 0.0, 2200, 0.6f);
}

// A rise from 880 to 1320 Hz is a fifth. It lasts 0.12 s and so ends inside the 0.15 s that main
// gives this effect.
void MenuEnter(Track& t)
{
    PlaySweep(t, {0.0, 0.12, 880, 1320, 0.4f, 0.004, 0.05, 2});
}

void MenuClick(Track& t)
{
    // A marimba note rings for 1.5 s past its length, so the 0.35 s track decides where this sound
    // ends: Track::Add drops the later frames.
    PlayNote(t, Instrument::Marimba, {0.0, 0.05, 84, 0.6f, 0});
    Tick(t, 0.0, 2600, 0.3f);
}

// The second note comes 0.07 s after the first and seven semitones higher, while the first still
// rings.
void OptionClick(Track& t)
{
    PlayNote(t, Instrument::Marimba, {0.0, 0.05, 79, 0.5f, 0});
    PlayNote(t, Instrument::Marimba, {0.07, 0.05, 86, 0.5f, 0});
}

void Arpeggio(Track& t, Instrument instrument, const std::vector<double>& pitches, double step, float volume)
{
    // Each note lasts one and a half steps and so overlaps the next. With a step of 0.11 the
    // starts are 0, 0.11, 0.22 and 0.33.
    for (size_t i = 0; i < pitches.size(); ++i)
        PlayNote(t, instrument, {static_cast<double>(i) * step, step * 1.5, pitches[i], volume, 0});
}

void Solved(Track& t)
{
    Arpeggio(t, Instrument::Bell, {72, 76, 79, 84}, 0.11, 0.45f);
    // The pads swell slowly, so starting them at 0.3 s brings them in under the ringing bells
    // instead of on the first strike.
    PlayNote(t, Instrument::Pad, {0.3, 0.5, 60, 0.25f, 0});
    PlayNote(t, Instrument::Pad, {0.3, 0.5, 67, 0.2f, 0});
}

void DropSpace(Track& t)
{
    // The falling cutoff makes the rush of air duller as it goes, and the sweep below drops in
    // pitch with it.
    PlayNoise(t, {0.0, 0.35, 3500, 250, 0.9f, 0.02, false, 11});
    PlaySweep(t, {0.0, 0.3, 320, 110, 0.35f, 0.02, 0.12, 1});
}

void GroundFail(Track& t)
{
    // The kick and the noise mark the impact. The falling tone starts 0.05 s later so that it
    // doesn't blur the hit.
    PlayDrum(t, Drum::Kick, 0.0, 0.9f);
    PlaySweep(t, {0.05, 0.7, 220, 70, 0.45f, 0.01, 0.3, 3});
    PlayNoise(t, {0.0, 0.4, 900, 120, 0.6f, 0.003, false, 5});
}

void CountdownTick(Track& t)
{
    // Half a second, looped by the game while the tower holds.
    Tick(t, 0.0, 3000, 0.5f);
    // The note rings far longer than the half-second loop, so its tail wraps round and lies under
    // the next ticks.
    PlayNote(t, Instrument::Marimba, {0.0, 0.03, 96, 0.2f, 0});
}

void StoneClack(Track& t)
{
    PlaySweep(t, {0.0, 0.1, 900, 560, 0.6f, 0.001, 0.025, 3});
    PlayNoise(t, {0.0, 0.06, 2600, 700, 0.7f, 0.001, false, 9});
    PlayDrum(t, Drum::Kick, 0.0, 0.25f);
}

void NewRecord(Track& t)
{
    Arpeggio(t, Instrument::Bell, {72, 76, 79, 84, 88, 91, 96}, 0.09, 0.4f);
    for (double p : {60.0, 64.0, 67.0, 72.0})
        PlayNote(t, Instrument::Pad, {0.2, 1.0, p, 0.16f, 0});
    // Six bursts start 0.12 s apart from 0.5 s on. Each has its own seed, 20 to 25, so that they
    // don't repeat the same noise.
    for (int i = 0; i < 6; ++i)
        PlayNoise(t, {0.5 + i * 0.12, 0.15, 9000, 7000, 0.12f, 0.005, true, 20u + static_cast<uint32_t>(i)});
}

void LevelStart(Track& t)
{
    Arpeggio(t, Instrument::Marimba, {67, 72, 76, 79}, 0.08, 0.5f);
    // The bell falls on the fifth step of the arpeggio, 4 * 0.08 = 0.32 s, and finishes it on the
    // higher C.
    PlayNote(t, Instrument::Bell, {0.32, 0.4, 84, 0.35f, 0});
}

void StoneAppears(Track& t)
{
    // The long attack of 0.08 s lets the sound fade in without a strike.
    PlaySweep(t, {0.0, 0.3, 600, 1200, 0.22f, 0.08, 0.2, 2});
    PlayNoise(t, {0.0, 0.3, 8000, 9000, 0.05f, 0.08, true, 4});
}

void LimitWarning(Track& t)
{
    // Equal start and end frequencies hold the pitch steady. The beeps alternate 880 and 660 Hz,
    // with 0.03 s of silence between them.
    for (int i = 0; i < 4; ++i)
        PlaySweep(t, {i * 0.16, 0.13, i % 2 ? 660.0 : 880.0, i % 2 ? 660.0 : 880.0, 0.35f, 0.005, 0.5, 3});
}

// Bursts of 2 s start every 0.5 s, so four overlap at a time. The last three run past the 4 s
// track and wrap to its start, which hides the loop point; this needs the looping flag in main's
// table.
void Ambience(Track& t)
{
    // Wind: overlapping bands of noise that wrap round the loop.
    for (int i = 0; i < 8; ++i)
        PlayNoise(t, {i * 0.5, 2.0, 300.0 + 90 * (i % 3), 700.0 - 60 * (i % 4), 0.35f, 0.5, false,
                      40u + static_cast<uint32_t>(i)});
    // Each pad holds for half the loop, and its release fades under the other one, also across the
    // loop point.
    PlayNote(t, Instrument::Pad, {0.0, 2.0, 45, 0.1f, 0});
    PlayNote(t, Instrument::Pad, {2.0, 2.0, 52, 0.08f, 0});
}

// The winter set: a colder, whistling wind and stones that ring like ice.
void WinterWind(Track& t)
{
    for (int i = 0; i < 10; ++i)
        PlayNoise(t, {i * 0.4, 1.8, 900.0 + 150 * (i % 4), 1800.0 - 120 * (i % 3), 0.3f, 0.6, false,
                      60u + static_cast<uint32_t>(i)});
    // The second sweep goes back down to 1320 Hz, where the first began, so the whistle has no
    // jump in pitch when the loop restarts.
    PlaySweep(t, {0.0, 2.0, 1320, 1480, 0.05f, 0.8, 0.8, 1});
    PlaySweep(t, {2.0, 2.0, 1480, 1320, 0.05f, 0.8, 0.8, 1});
    PlayNote(t, Instrument::Pad, {0.0, 4.0, 57, 0.06f, 0});
}

void IceClack(Track& t)
{
    // Compared with StoneClack the sweep is higher and falls less, and a bell note takes the place
    // of the kick.
    PlaySweep(t, {0.0, 0.08, 1800, 1500, 0.5f, 0.001, 0.02, 3});
    PlayNote(t, Instrument::Bell, {0.0, 0.25, 96, 0.25f, 0});
    PlayNoise(t, {0.0, 0.05, 7000, 3000, 0.5f, 0.001, true, 70});
}

// The desert set: a stone that reaches the sand lands with a dull thud and a
// hiss of sand.
void SandFail(Track& t)
{
    // The kick is softer than in GroundFail and the noise lasts twice as long, so the hiss
    // outweighs the hit.
    PlayDrum(t, Drum::Kick, 0.0, 0.7f);
    PlayNoise(t, {0.0, 0.8, 2500, 300, 0.6f, 0.02, false, 80});
    PlaySweep(t, {0.05, 0.6, 180, 60, 0.35f, 0.01, 0.3, 3});
}

void Swap(Track& t)
{
    // The two sweeps meet at 900 Hz after 0.1 s and form one rise and fall, with the pluck in the
    // middle of the rise.
    PlaySweep(t, {0.0, 0.1, 500, 900, 0.3f, 0.01, 0.1, 2});
    PlaySweep(t, {0.1, 0.1, 900, 500, 0.3f, 0.01, 0.1, 2});
    PlayNote(t, Instrument::Pluck, {0.05, 0.1, 79, 0.4f, 0});
}

void Refused(Track& t)
{
    // Seven odd harmonics reach up to the 13th, about 1950 Hz, and turn the low tone into a buzz.
    PlaySweep(t, {0.0, 0.28, 150, 135, 0.4f, 0.005, 0.3, 7});
}

void OtherFail(Track& t)
{
    const double pitches[] = {67, 66, 65, 64};
    // Four falling semitones start 0.3 s apart. The last is held from 0.9 to 1.7 s, which leaves
    // 0.3 s of the 2 s track for its release.
    for (int i = 0; i < 4; ++i)
        PlayNote(t, Instrument::Lead, {i * 0.3, i == 3 ? 0.8 : 0.22, pitches[i], 0.45f, 0});
}

void SetWon(Track& t)
{
    // Each pair is a pitch and a duration in seconds. The durations add up to 2.4, the length of
    // the pads and the drum loop below, so a change here has to be carried over to them.
    const double melody[][2] = {{72, 0.15}, {72, 0.15}, {72, 0.15}, {76, 0.45}, {74, 0.15}, {76, 0.15}, {79, 1.2}};
    double at = 0.0;
    for (const auto& n : melody) {
        // Sounding for 90% of the step leaves a small dip, so that the three repeated notes are
        // heard apart.
        PlayNote(t, Instrument::Lead, {at, n[1] * 0.9, n[0], 0.4f, 0});
        PlayNote(t, Instrument::Bell, {at, n[1], n[0] + 12, 0.12f, 0});
        at += n[1];
    }
    for (double p : {48.0, 55.0, 60.0, 64.0})
        PlayNote(t, Instrument::Pad, {0.0, 2.4, p, 0.14f, 0});
    // Steps before one second, at 0, 0.3, 0.6 and 0.9, are snares; the later ones are hats.
    for (double beat = 0.0; beat < 2.4; beat += 0.3)
        PlayDrum(t, beat < 1.0 ? Drum::Snare : Drum::Hat, beat, 0.25f);
    // The kick falls with the sixth note, just before the long last note at 1.2 s.
    PlayDrum(t, Drum::Kick, 1.05, 0.6f);
}

// ---------------------------------------------------------------------------
// Music

struct Chord {
    double root; // MIDI note of the bass
    bool minor;
};

// Gives root, third and fifth, the third being 3 semitones up in minor and 4 in major: root 45 in
// minor gives 45, 48, 52. Melody and Compose index the result modulo 3, so it must keep three
// tones.
std::vector<double> ChordTones(const Chord& c)
{
    return {c.root, c.root + (c.minor ? 3 : 4), c.root + 7};
}

struct Song {
    double bpm;
    // One chord for each bar of four beats; their number sets the length of the track.
    std::vector<Chord> bars;
    // Also chooses the busier bass line and delays the melody by four bars.
    bool drums;
    // Starts the melody's number sequence; another seed gives another tune over the same chords.
    uint32_t seed;
};

// Chord-tone melody: each bar picks a rhythm and walks the tones of its
// chord, so the tune follows the harmony.
void Melody(Track& t, const Song& song, Instrument instrument, double octaveUp, float volume, size_t fromBar)
{
    // Note starts in beats within a bar. They must rise and stay below 4, because each note's
    // length is measured to the next start or to the end of the bar.
    static const std::vector<std::vector<double>> rhythms = {
        {0, 1, 1.5, 2, 3}, {0, 1.5, 2, 2.5}, {0, 0.5, 1, 2, 3.5}, {0, 2, 3}};
    const double beat = 60.0 / song.bpm;
    uint32_t state = song.seed;
    for (size_t bar = fromBar; bar < song.bars.size(); ++bar) {
        // The unsigned product wraps by definition, so a seed gives the same tune on every
        // platform. The choices use the bits from 16 up, since the lowest bits of such a generator
        // repeat quickly.
        state = state * 1103515245u + 12345u;
        const std::vector<double>& rhythm = rhythms[(state >> 16) % rhythms.size()];
        const std::vector<double> tones = ChordTones(song.bars[bar]);
        for (size_t i = 0; i < rhythm.size(); ++i) {
            state = state * 1103515245u + 12345u;
            // With the rhythm 0, 2, 3 the notes span 2, 1 and 1 beats.
            const double next = i + 1 < rhythm.size() ? rhythm[i + 1] : 4.0;
            // About one note in four is raised by an octave.
            const double pitch = tones[(state >> 16) % 3] + octaveUp + ((state >> 20) % 4 == 0 ? 12 : 0);
            const double start = (static_cast<double>(bar) * 4 + rhythm[i]) * beat;
            PlayNote(t, instrument, {start, (next - rhythm[i]) * beat * 0.85, pitch, volume, 0.25f});
        }
    }
}

Track Compose(const Song& song, Instrument arp, Instrument lead)
{
    const double beat = 60.0 / song.bpm;
    const double bar = 4 * beat;
    Track t(bar * static_cast<double>(song.bars.size()), 2, true);
    for (size_t b = 0; b < song.bars.size(); ++b) {
        const Chord& chord = song.bars[b];
        const double at = static_cast<double>(b) * bar;
        for (double p : ChordTones(chord))
            PlayNote(t, Instrument::Pad,
                     {at, bar * 0.95, p + 12, 0.09f, static_cast<float>((p - chord.root) / 10.0 - 0.3)});
        const std::vector<double> tones = ChordTones(chord);
        for (int e = 0; e < 8; ++e) {
            const double pitch = tones[static_cast<size_t>(e) % 3] + 24 + (e >= 6 ? 12 : 0);
            PlayNote(t, arp, {at + e * beat / 2, beat * 0.4, pitch, 0.16f, e % 2 ? 0.5f : -0.5f});
        }
        for (int q = 0; q < (song.drums ? 8 : 2); ++q) {
            const double step = song.drums ? beat / 2 : bar / 2;
            const double pitch = chord.root - 12 + (song.drums && q % 4 == 3 ? 12 : 0);
            PlayNote(t, Instrument::Bass, {at + q * step, step * 0.8, pitch, 0.45f, 0});
        }
        for (int q = 0; q < 8; ++q) {
            const double when = at + q * beat / 2;
            if (song.drums) {
                if (q % 4 == 0)
                    PlayDrum(t, Drum::Kick, when, 0.8f);
                if (q % 4 == 2)
                    PlayDrum(t, Drum::Snare, when, 0.45f);
                PlayDrum(t, Drum::Hat, when, q % 2 ? 0.35f : 0.2f, 0.3f);
            } else if (q % 2 == 1) {
                PlayDrum(t, Drum::Shaker, when, 0.25f, -0.3f);
            }
        }
    }
    Melody(t, song, lead, 24, 0.3f, song.drums ? 4 : 0);
    return t;
}

// Twelve bars at 88 beats a minute last about 32.7 s. The closing E major chord leads back to the
// A minor of the first bar.
Track MenuTune()
{
    const Song song{88,
                    {{45, true},
                     {41, false},
                     {48, false},
                     {43, false},
                     {45, true},
                     {41, false},
                     {48, false},
                     {43, false},
                     {38, true},
                     {45, true},
                     {41, false},
                     {40, false}},
                    false,
                    0x4D454E55u};
    return Compose(song, Instrument::Marimba, Instrument::Bell);
}

// Sixteen bars at 112 beats a minute last about 34.3 s, and the lead joins after about 8.6 s.
Track PlayTune()
{
    const Song song{112,
                    {{48, false},
                     {43, false},
                     {45, true},
                     {41, false},
                     {48, false},
                     {43, false},
                     {41, false},
                     {43, false},
                     {45, true},
                     {41, false},
                     {48, false},
                     {43, false},
                     {41, false},
                     {43, false},
                     {48, false},
                     {48, false}},
                    true,
                    0x504C4159u};
    return Compose(song, Instrument::Pluck, Instrument::Lead);
}

// ---------------------------------------------------------------------------

// Loudness is the RMS level of 200 ms of sound, in dB below full scale, as
// the mixer plays it at full slot volume: the loudest 200 ms of an effect,
// the median of the music's. The music is made at MusicLevel; the default
// music setting (stream volume 80) plays it 5 dB lower, at -21 dBFS, and the
// effects lie around that level: the short signals of the menus and the
// game at it, the fanfares of a solve or a failure a little above, the ticks
// a little below, and the background sounds (a stone appearing, the level's
// wind) well under the music.
constexpr double MusicLevel = -16.0;
constexpr float MaxPeak = 0.95f;

struct Effect {
    const char* name;
    double seconds;
    bool loops;
    std::function<void(Track&)> make;
    double level;
};

// Scales the track to its loudness; a track whose peaks keep it more than
// 1 dB short of it is refused (the sound needs a smoother shape).
void SetLoudness(Track& t, double level, Track::Loudness measure, const std::string& name)
{
    const double reached = t.NormalizeLoudness(level, MaxPeak, measure);
    if (reached < level - 1.0)
        throw std::runtime_error(name + " reaches only " + std::to_string(reached) + " dBFS of "
                                 + std::to_string(level));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const std::vector<Effect> effects = {
        {"X", 0.08, false, MenuTick, -21},
        {"S0", 0.15, false, MenuEnter, -21},
        {"S1", 0.35, false, MenuClick, -20},
        {"S2", 0.4, false, OptionClick, -20},
        {"S3", 1.6, false, Solved, -18},
        {"S4", 0.4, false, DropSpace, -20},
        {"S5", 0.9, false, GroundFail, -18},
        {"S6", 0.5, true, CountdownTick, -22},
        {"S7", 0.3, false, StoneClack, -20},
        {"S8", 2.2, false, NewRecord, -18},
        {"S9", 1.4, false, LevelStart, -19},
        {"S10", 0.5, false, StoneAppears, -26},
        {"S11", 0.7, false, LimitWarning, -19},
        {"S12", 4.0, true, Ambience, -27},
        {"S13", 0.4, false, Swap, -21},
        {"S14", 0.35, false, Refused, -21},
        {"S15", 2.0, false, OtherFail, -18},
        {"WIN", 3.4, false, SetWon, -18},
        // The sounds of the level sound sets (a folder each).
        {"ICE/S7", 0.3, false, IceClack, -20},
        {"ICE/S12", 4.0, true, WinterWind, -27},
        {"DESERT/S5", 0.9, false, SandFail, -18},
    };
    try {
        for (const Effect& e : effects) {
            Track t(e.seconds, 1, e.loops);
            e.make(t);
            SetLoudness(t, e.level, Track::Loudness::Loudest, e.name);
            const std::string bytes = WaveFile(ToPcm16(t.Samples()), 1, Rate);
            const std::filesystem::path file = dir / (std::string(e.name) + ".WAV");
            std::filesystem::create_directories(file.parent_path());
            toolfiles::WriteWholeFile(file.string(), bytes);
        }
        const std::pair<const char*, std::function<Track()>> tunes[] = {{"MENU", MenuTune}, {"DEFAULT", PlayTune}};
        for (const auto& [name, make] : tunes) {
            Track t = make();
            SetLoudness(t, MusicLevel, Track::Loudness::Median, name);
            const std::string bytes = OggFile(ToPcm16(t.Samples()), 2, Rate, 0.3f);
            toolfiles::WriteWholeFile((dir / (std::string(name) + ".OGG")).string(), bytes);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
