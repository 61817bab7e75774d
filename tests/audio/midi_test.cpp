// Standard MIDI files in sound slots: rendered by the General MIDI
// synthesizer, played through the mixer like any sound (volume, stop), and
// malformed files refused with the reason.
#include "audio_test_util.h"

#include "platform/dsound/dsound_midi.h"

#include <gtest/gtest.h>

#include <algorithm>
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

} // namespace
