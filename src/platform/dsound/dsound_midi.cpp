#include "platform/dsound/dsound_midi.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace dsound {

namespace {

// Where Debian installs General MIDI sound fonts; the alternative first, then
// the packages' own files from the smallest up.
constexpr const char* SoundFontPaths[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",        "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",        "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf3/MuseScore_General.sf3",
};

// Frames rendered per call into the synthesizer.
constexpr int RenderBlock = 512;
// After the last event the notes ring out; rendering stops once a block is
// below this level and no voice sounds, or after TailSeconds.
constexpr float SilenceLevel = 1.0f / 32768.0f;
constexpr int TailSeconds = 4;

// The tempo of a piece until its first tempo event: 120 quarter notes a
// minute.
constexpr uint32_t DefaultTempo = 500000; // microseconds a quarter note

class TMidiReader {
public:
    TMidiReader(const uint8_t* data, size_t size, std::string& error) : data_(data), size_(size), error_(error) {}

    // The time of the piece's last event in seconds, once Check has passed.
    // Every track starts at 0 and the tempo events of all of them make one
    // tempo map, as the synthesizer's player plays them.
    double Seconds() const
    {
        if (division_ & 0x8000) { // frames a second and ticks a frame
            const int frames = -static_cast<int8_t>(division_ >> 8);
            const double rate = frames == 29 ? 30000.0 / 1001.0 : frames;
            return static_cast<double>(lastTick_) / (rate * (division_ & 0xFF));
        }
        std::vector<TTempo> tempos = tempos_;
        std::stable_sort(tempos.begin(), tempos.end(),
                         [](const TTempo& a, const TTempo& b) { return a.tick < b.tick; });
        double microseconds = 0;
        uint64_t at = 0;
        uint32_t tempo = DefaultTempo;
        for (const TTempo& change : tempos) {
            if (change.tick >= lastTick_)
                break;
            microseconds += static_cast<double>(change.tick - at) * tempo;
            at = change.tick;
            tempo = change.tempo;
        }
        microseconds += static_cast<double>(lastTick_ - at) * tempo;
        return microseconds / 1e6 / division_;
    }

    bool Check()
    {
        if (!Tag("MThd"))
            return Fail("not a standard MIDI file (no MThd header)");
        uint32_t headerLength = 0;
        if (!Be32(headerLength) || headerLength < 6 || headerLength > size_ - pos_)
            return Fail("the MThd header is cut short");
        const size_t headerEnd = pos_ + headerLength;
        uint16_t format = 0, tracks = 0, division = 0;
        Be16(format);
        Be16(tracks);
        Be16(division);
        if (format > 2)
            return Fail("MIDI format " + std::to_string(format) + " is not 0, 1 or 2");
        if (tracks == 0)
            return Fail("the file has no track");
        if (!CheckDivision(division))
            return Fail("the time division " + std::to_string(division) + " is not valid");
        division_ = division;
        pos_ = headerEnd;
        int found = 0;
        while (pos_ < size_) {
            const bool isTrack = size_ - pos_ >= 4 && std::memcmp(data_ + pos_, "MTrk", 4) == 0;
            pos_ += 4;
            uint32_t length = 0;
            if (pos_ > size_ || !Be32(length) || length > size_ - pos_)
                return Fail("chunk " + std::to_string(found + 1) + " runs past the end of the file");
            if (isTrack) {
                ++found;
                if (!CheckTrack(pos_, pos_ + length, found))
                    return false;
            }
            pos_ += length;
        }
        if (found < tracks)
            return Fail("the header names " + std::to_string(tracks) + " tracks, the file holds "
                        + std::to_string(found));
        return true;
    }

private:
    static bool CheckDivision(uint16_t division)
    {
        if ((division & 0x8000) == 0)
            return division != 0;
        const int frames = -static_cast<int8_t>(division >> 8);
        return (frames == 24 || frames == 25 || frames == 29 || frames == 30) && (division & 0xFF) != 0;
    }

    // Checks the events of one track and notes its tempo events and the time
    // of its last event.
    bool CheckTrack(size_t at, size_t end, int track)
    {
        const std::string where = "track " + std::to_string(track) + ": ";
        uint8_t running = 0;
        uint64_t tick = 0;
        while (at < end) {
            uint32_t delta = 0;
            if (!VarLength(at, end, &delta))
                return Fail(where + "a delta time runs past the track");
            tick += delta;
            lastTick_ = std::max(lastTick_, tick);
            if (at >= end)
                return Fail(where + "the track ends after a delta time");
            uint8_t status = data_[at];
            if (status >= 0x80) {
                ++at;
            } else if (running == 0) {
                return Fail(where + "data byte without a status");
            } else {
                status = running;
            }
            if (status == 0xFF) {
                if (at >= end)
                    return Fail(where + "a meta event is cut short");
                const uint8_t type = data_[at++];
                uint32_t length = 0;
                if (!VarLength(at, end, &length) || length > end - at)
                    return Fail(where + "meta event " + std::to_string(type) + " runs past the track");
                if (type == 0x51 && length == 3) // set tempo
                    tempos_.push_back({tick, uint32_t(data_[at]) << 16 | uint32_t(data_[at + 1]) << 8 | data_[at + 2]});
                at += length;
                running = 0;
                if (type == 0x2F)
                    return true;
            } else if (status == 0xF0 || status == 0xF7) {
                uint32_t length = 0;
                if (!VarLength(at, end, &length) || length > end - at)
                    return Fail(where + "a system-exclusive event runs past the track");
                at += length;
                running = 0;
            } else if (status >= 0xF1) {
                return Fail(where + "status byte " + std::to_string(status) + " does not belong in a file");
            } else {
                const int kind = status >> 4;
                const size_t bytes = kind == 0xC || kind == 0xD ? 1 : 2;
                if (bytes > end - at)
                    return Fail(where + "a channel event is cut short");
                for (size_t i = 0; i < bytes; ++i)
                    if (data_[at + i] >= 0x80)
                        return Fail(where + "a channel event has a data byte above 127");
                at += bytes;
                running = status;
            }
        }
        return true;
    }

    // A variable-length number of at most four bytes.
    bool VarLength(size_t& at, size_t end, uint32_t* value = nullptr) const
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            if (at >= end)
                return false;
            const uint8_t b = data_[at++];
            v = (v << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) {
                if (value)
                    *value = v;
                return true;
            }
        }
        return false;
    }

    bool Tag(const char* tag)
    {
        if (size_ - pos_ < 4 || std::memcmp(data_ + pos_, tag, 4) != 0)
            return false;
        pos_ += 4;
        return true;
    }

    bool Be32(uint32_t& v)
    {
        if (size_ - pos_ < 4)
            return false;
        v = uint32_t(data_[pos_]) << 24 | uint32_t(data_[pos_ + 1]) << 16 | uint32_t(data_[pos_ + 2]) << 8
            | data_[pos_ + 3];
        pos_ += 4;
        return true;
    }

    void Be16(uint16_t& v)
    {
        v = static_cast<uint16_t>(data_[pos_] << 8 | data_[pos_ + 1]);
        pos_ += 2;
    }

    bool Fail(const std::string& why)
    {
        error_ = "bad MIDI data: " + why;
        return false;
    }

    struct TTempo {
        uint64_t tick;
        uint32_t tempo; // microseconds a quarter note
    };

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    std::string& error_;
    uint16_t division_ = 0;
    uint64_t lastTick_ = 0;
    std::vector<TTempo> tempos_;
};

// FluidSynth reports through its own log; the loader's error carries what the
// caller needs, so its messages stay off the terminal.
void QuietLog()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

struct SettingsFree {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthFree {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};
struct PlayerFree {
    void operator()(fluid_player_t* p) const { delete_fluid_player(p); }
};

// Lifts the hold and sostenuto pedals on every channel and puts every
// sounding note into its release.
void ReleaseAllNotes(fluid_synth_t* synth)
{
    constexpr int HoldPedal = 64, Sostenuto = 66;
    for (int channel = 0; channel < fluid_synth_count_midi_channels(synth); ++channel) {
        fluid_synth_cc(synth, channel, HoldPedal, 0);
        fluid_synth_cc(synth, channel, Sostenuto, 0);
    }
    fluid_synth_all_notes_off(synth, -1);
}

float Peak(const float* samples, size_t count)
{
    float peak = 0.0f;
    for (size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

} // namespace

bool CheckMidiFile(const uint8_t* data, size_t size, std::string& error)
{
    double seconds = 0;
    return MeasureMidiFile(data, size, seconds, error);
}

bool MeasureMidiFile(const uint8_t* data, size_t size, double& seconds, std::string& error)
{
    TMidiReader reader(data, size, error);
    if (!reader.Check())
        return false;
    seconds = reader.Seconds();
    return true;
}

std::string FindMidiSoundFont()
{
    for (const char* path : SoundFontPaths)
        if (access(path, R_OK) == 0)
            return path;
    return {};
}

HRESULT RenderMidi(const uint8_t* data, size_t size, const std::string& soundFont, Clip& clip, std::string& error)
{
    double seconds = 0;
    if (!MeasureMidiFile(data, size, seconds, error))
        return E_FAIL;
    if (seconds > MidiMaxSeconds) {
        error = "the MIDI piece is longer than " + std::to_string(MidiMaxSeconds) + " seconds";
        return E_FAIL;
    }
    if (soundFont.empty()) {
        error = "no General MIDI sound font is installed (looked in /usr/share/sounds/sf2 and sf3)";
        return E_FAIL;
    }
    QuietLog();
    const std::unique_ptr<fluid_settings_t, SettingsFree> settings(new_fluid_settings());
    if (!settings) {
        error = "the MIDI synthesizer cannot start";
        return E_FAIL;
    }
    fluid_settings_setnum(settings.get(), "synth.sample-rate", MixRate);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.threadsafe-api", 0);
    fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
    // FluidSynth's default gain of 0.2 leaves a single note near -30 dB; 0.6
    // puts General MIDI effects at about the level of the WAV sounds.
    fluid_settings_setnum(settings.get(), "synth.gain", 0.6);
    const std::unique_ptr<fluid_synth_t, SynthFree> synth(new_fluid_synth(settings.get()));
    if (!synth || fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED) {
        error = "the sound font " + soundFont + " cannot be loaded";
        return E_FAIL;
    }
    const std::unique_ptr<fluid_player_t, PlayerFree> player(new_fluid_player(synth.get()));
    if (!player || fluid_player_add_mem(player.get(), data, size) != FLUID_OK
        || fluid_player_play(player.get()) != FLUID_OK) {
        error = "the MIDI player cannot start";
        return E_FAIL;
    }

    std::vector<float> samples;
    float block[RenderBlock * MixChannels];
    auto render = [&] {
        fluid_synth_write_float(synth.get(), RenderBlock, block, 0, MixChannels, block, 1, MixChannels);
        samples.insert(samples.end(), block, block + RenderBlock * MixChannels);
    };
    // The piece plays to its last event (and one block on, so that the player
    // has handed the synthesizer everything up to it). A note still held then
    // ends with the piece: the player stops and every channel lets go.
    const size_t pieceFrames = static_cast<size_t>(std::ceil(seconds * MixRate)) + RenderBlock;
    while (samples.size() / MixChannels < pieceFrames && fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING)
        render();
    fluid_player_stop(player.get());
    ReleaseAllNotes(synth.get());
    for (int i = 0; i < TailSeconds * MixRate / RenderBlock; ++i) {
        render();
        if (fluid_synth_get_active_voice_count(synth.get()) == 0
            && Peak(block, RenderBlock * MixChannels) < SilenceLevel)
            break;
    }
    clip.samples = std::move(samples);
    return S_OK;
}

} // namespace dsound
