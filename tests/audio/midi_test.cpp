// Standard MIDI files in sound slots: rendered by the General MIDI
// synthesizer, played through the mixer like any sound (volume, stop), and
// malformed files refused with the reason.
#include "audio_test_util.h"

#include "platform/dsound/dsound_midi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace audiotest;

namespace {

// 480 ticks a quarter note at the default tempo of 120 a minute: a tick is
// 1/960 s.
constexpr int TicksPerQuarter = 480;

std::string Be32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A format-0 file: a piano note (middle C) from 0.5 s to 1.0 s, the end of
// the track at 1.5 s. Each event is a delta time byte pair and its bytes.
std::string OneNote()
{
    std::string track;
    auto delta = [&](int ticks) { // two-byte variable-length delta
        track += char(0x80 | (ticks >> 7));
        track += char(ticks & 0x7F);
    };
    delta(0);
    track += std::string("\xC0\x00", 2); // program: acoustic grand piano
    delta(TicksPerQuarter);
    track += "\x90\x3C\x64"; // note on, middle C, velocity 100
    delta(TicksPerQuarter);
    track += "\x80\x3C\x40"; // note off
    delta(TicksPerQuarter);
    track += std::string("\xFF\x2F\x00", 3); // end of track
    return "MThd" + Be32(6) + std::string("\x00\x00\x00\x01", 4) + char(TicksPerQuarter >> 8)
           + char(TicksPerQuarter & 0xFF) + "MTrk" + Be32(static_cast<uint32_t>(track.size())) + track;
}

// A variable-length number as a delta time.
std::string Delta(uint32_t ticks)
{
    std::string bytes(1, char(ticks & 0x7F));
    for (ticks >>= 7; ticks > 0; ticks >>= 7)
        bytes.insert(bytes.begin(), char(0x80 | (ticks & 0x7F)));
    return bytes;
}

std::string Track(const std::string& events)
{
    return "MTrk" + Be32(static_cast<uint32_t>(events.size())) + events;
}

std::string File(int format, int tracks, uint16_t division, const std::string& trackChunks)
{
    return "MThd" + Be32(6) + char(0) + char(format) + char(0) + char(tracks) + char(division >> 8)
           + char(division & 0xFF) + trackChunks;
}

const std::string EndOfTrack("\xFF\x2F\x00", 3);

std::string Tempo(uint32_t microsecondsAQuarter)
{
    return std::string("\xFF\x51\x03", 3) + char(microsecondsAQuarter >> 16) + char(microsecondsAQuarter >> 8)
           + char(microsecondsAQuarter);
}

// An organ note (it sounds for as long as it is held) struck at the start
// and never let go; the track ends `ticks` later.
std::string HeldOrgan(uint32_t ticks)
{
    return File(0, 1, TicksPerQuarter,
                Track(Delta(0) + "\xC0\x13" + Delta(0) + "\x90\x3C\x64" + Delta(ticks) + EndOfTrack));
}

const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The loudest sample of the stereo output between two times in seconds.
int Loudest(const std::vector<int16_t>& out, double from, double to)
{
    int loudest = 0;
    for (size_t i = static_cast<size_t>(from * 44100) * 2; i < static_cast<size_t>(to * 44100) * 2 && i < out.size();
         ++i)
        loudest = std::max(loudest, std::abs(static_cast<int>(out[i])));
    return loudest;
}

class MidiSounds : public ::testing::Test, public EngineTest {};

TEST_F(MidiSounds, ANoteSoundsOnlyWhileItIsHeld)
{
    PutScrambled("SOUNDS\\NOTE.mid", OneNote());
    ASSERT_EQ(LoadSound("SOUNDS\\NOTE.mid", 0), S_OK) << engine.LastError();
    ASSERT_EQ(engine.PlaySound(0x4080, 1, nullptr), S_OK);
    const std::vector<int16_t> out = Render(44100 * 3);
    EXPECT_EQ(Loudest(out, 0.0, 0.45), 0) << "silent before the note";
    EXPECT_GT(Loudest(out, 0.55, 0.95), 1000) << "the note sounds";
    EXPECT_LT(Loudest(out, 2.6, 3.0), 30) << "silent once it has rung out";
}

TEST_F(MidiSounds, VolumeAndStopActOnTheSlot)
{
    PutScrambled("SOUNDS\\NOTE.mid", OneNote());
    ASSERT_EQ(LoadSound("SOUNDS\\NOTE.mid", 0), S_OK) << engine.LastError();
    engine.PlaySound(0x4080, 1, nullptr);
    const int full = Loudest(Render(44100), 0.55, 0.95);

    engine.SetSoundVolume(39, 1); // -20 dB
    engine.PlaySound(0x4080, 1, nullptr);
    const int quiet = Loudest(Render(44100), 0.55, 0.95);
    EXPECT_NEAR(quiet, full / 10, full / 50);

    engine.PlaySound(0x4080, 1, nullptr);
    Render(44100 * 6 / 10);
    EXPECT_TRUE(engine.IsSoundPlaying(1));
    engine.StopSound(1);
    EXPECT_FALSE(engine.IsSoundPlaying(1));
    EXPECT_EQ(Loudest(Render(44100 / 10), 0.0, 0.1), 0);
}

TEST_F(MidiSounds, AnUpperCaseExtensionLoadsTheFileAsAnOrdinarySegment)
{
    PutScrambled("SOUNDS\\NOTE.MID", OneNote());
    ASSERT_EQ(LoadSound("SOUNDS\\NOTE.MID", 0), S_OK) << engine.LastError();
    engine.PlaySound(0x4080, 1, nullptr);
    EXPECT_GT(Loudest(Render(44100), 0.55, 0.95), 1000);
}

TEST_F(MidiSounds, MalformedFilesAreRefusedWithTheReason)
{
    const std::string good = OneNote();
    const size_t track = good.find("MTrk") + 8; // the first event
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string badFormat = good;
    badFormat[9] = 7;
    std::string noTrack = good;
    noTrack[11] = 2; // the header names two tracks
    std::string dataWithoutStatus = good;
    dataWithoutStatus[track + 2] = 0x00; // the program change loses its status
    std::string longTrack = good;
    longTrack[track - 1] = 0x7F; // the track length runs past the file
    std::string highData = good;
    highData[track + 7] = char(0xBC); // a note number above 127
    const Case cases[] = {
        {"cut header", good.substr(0, 10), "MThd header is cut short"},
        {"format 7", badFormat, "format 7"},
        {"a named track missing", noTrack, "names 2 tracks"},
        {"data byte without status", dataWithoutStatus, "data byte without a status"},
        {"track past the end", longTrack, "runs past the end"},
        {"data byte above 127", highData, "above 127"},
        {"cut in the middle of an event", good.substr(0, track + 5), "runs past the end"},
    };
    for (const Case& c : cases) {
        PutScrambled("SOUNDS\\BAD.mid", c.bytes);
        EXPECT_TRUE(FAILED(LoadSound("SOUNDS\\BAD.mid", 0))) << c.what;
        EXPECT_NE(engine.LastError().find("SOUNDS\\BAD.mid: bad MIDI data"), std::string::npos)
            << c.what << ": " << engine.LastError();
        EXPECT_NE(engine.LastError().find(c.reason), std::string::npos) << c.what << ": " << engine.LastError();
    }
    EXPECT_EQ(engine.SoundSlotCount, 0);
}

TEST(MidiRendering, WithoutASoundFontTheLoadFailsClearly)
{
    const std::string bytes = OneNote();
    dsound::Clip clip;
    std::string error;
    EXPECT_EQ(dsound::RenderMidi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "", clip, error),
              E_FAIL);
    EXPECT_NE(error.find("no General MIDI sound font"), std::string::npos) << error;
    EXPECT_TRUE(clip.samples.empty());
}

// The length of a piece is the time of its last event in any track, through
// the tempo the events set: 480 ticks are a quarter note, half a second at
// the starting tempo.
TEST(MidiRendering, APieceLastsUntilItsLastEvent)
{
    const std::string note = Delta(0) + "\x90\x3C\x64" + Delta(960) + "\x80\x3C\x40";
    struct Case {
        const char* what;
        std::string bytes;
        double seconds;
    } const cases[] = {
        {"a note of a second, the end half a second later", OneNote(), 1.5},
        {"a held note: the end of the track is the last event", HeldOrgan(960), 1.0},
        {"no end of the track: the note's end is the last event", File(0, 1, TicksPerQuarter, Track(note)), 1.0},
        {"a quarter note lasts a second from the start",
         File(0, 1, TicksPerQuarter, Track(Delta(0) + Tempo(1000000) + note + Delta(0) + EndOfTrack)), 2.0},
        {"the tempo doubles after a second",
         File(0, 1, TicksPerQuarter, Track(note + Delta(0) + Tempo(250000) + Delta(960) + EndOfTrack)), 1.5},
        {"the tempo of the first track holds for the second",
         File(1, 2, TicksPerQuarter,
              Track(Delta(0) + Tempo(1000000) + Delta(0) + EndOfTrack) + Track(note + Delta(480) + EndOfTrack)),
         3.0},
        {"the longer of two tracks",
         File(1, 2, TicksPerQuarter, Track(note + Delta(0) + EndOfTrack) + Track(Delta(2880) + EndOfTrack)), 3.0},
        // 25 frames a second of 40 ticks each: a tick is a millisecond.
        {"frames of a SMPTE division", File(0, 1, 0xE728, Track(Delta(1500) + EndOfTrack)), 1.5},
        {"nothing but the end", File(0, 1, TicksPerQuarter, Track(Delta(0) + EndOfTrack)), 0.0},
    };
    for (const Case& c : cases) {
        double seconds = -1;
        std::string error;
        EXPECT_TRUE(dsound::MeasureMidiFile(Bytes(c.bytes), c.bytes.size(), seconds, error)) << c.what << ": " << error;
        EXPECT_NEAR(seconds, c.seconds, 1e-9) << c.what;
    }
}

// A note that is never let go sounded until the renderer's cap of 300 s and
// was then refused; it ends with the piece, after a second.
TEST(MidiRendering, AHeldNoteEndsWithThePiece)
{
    const std::string bytes = HeldOrgan(960);
    dsound::Clip clip;
    std::string error;
    ASSERT_EQ(dsound::RenderMidi(Bytes(bytes), bytes.size(), dsound::FindMidiSoundFont(), clip, error), S_OK) << error;
    const size_t frames = clip.samples.size() / 2;
    auto peak = [&](double from, double to) {
        float loudest = 0;
        for (size_t i = static_cast<size_t>(from * 44100) * 2;
             i < static_cast<size_t>(to * 44100) * 2 && i < clip.samples.size(); ++i)
            loudest = std::max(loudest, std::fabs(clip.samples[i]));
        return loudest;
    };
    const float held = peak(0.1, 0.9);
    EXPECT_GT(held, 0.03f) << "the organ sounds while the piece lasts";
    EXPECT_LT(peak(1.2, 1.3), held / 10) << "and is let go when it ends";
    EXPECT_GE(frames, 44100u) << "the whole piece";
    EXPECT_LT(frames, 44100u * 3) << "then only the note's release, not the note held on";
    EXPECT_LT(peak(static_cast<double>(frames) / 44100 - 0.05, 1e9), 1e-3f) << "rung out at the end";
}

// A piece whose last event lies past the cap is refused as it is read, with
// nothing rendered.
TEST(MidiRendering, APieceLongerThanTheCapIsRefused)
{
    const std::string bytes = HeldOrgan(301 * 2 * TicksPerQuarter);
    dsound::Clip clip;
    std::string error;
    EXPECT_EQ(dsound::RenderMidi(Bytes(bytes), bytes.size(), dsound::FindMidiSoundFont(), clip, error), E_FAIL);
    EXPECT_NE(error.find("longer than 300 seconds"), std::string::npos) << error;
    EXPECT_TRUE(clip.samples.empty());
}

} // namespace
