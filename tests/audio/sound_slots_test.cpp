// Sound slots: loading by the slot rule, playing into the mix at the slot's
// volume, repeats, stopping, and what empty or failed slots do.
#include "audio_test_util.h"

#include "platform/rtl/rtl_files.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace audiotest;

namespace {

// Checks the sound half of the engine from the outside: a test writes scrambled wave clips into a
// data folder, loads them into slots, plays them and compares the rendered mix with samples
// computed from the original PCM. The mix is interleaved stereo, so a mono clip of n frames covers
// 2n output samples, and the offsets in the comparisons count samples, not frames. Slot numbers in
// the calls start at 1, while the engine's SoundSlots array starts at 0. The last two tests need
// no clip playing: one checks the volume table, the other an engine whose start-up failed.
class SoundSlots : public ::testing::Test, public EngineTest {
protected:
    // A mono clip of the given length under SOUNDS\<name>.
    std::vector<int16_t> PutClip(const std::string& name, size_t frames, uint32_t seed)
    {
        // The returned samples are the unscaled mono source; a test passes them through Expected
        // with a gain before comparing them with the mix.
        std::vector<int16_t> pcm = Signal(frames, 1, seed);
        PutScrambled("SOUNDS\\" + name, Wave(pcm, 1));
        return pcm;
    }
};

TEST_F(SoundSlots, SlotRuleAppendsReplacesAndRefuses)
{
    PutClip("A.K4V", 100, 1);
    PutClip("B.K4V", 100, 2);
    struct Case {
        int slot;
        HRESULT result;
        int countAfter;
    };
    // The order matters, because each case starts from the count the previous one left. Slot 0
    // appends, and so does count + 1: slot 2 at count 1, slot 3 at count 2. Slot 1 at count 2
    // replaces and keeps the count, while 5 and -1 are refused.
    const Case cases[] = {{0, S_OK, 1}, {2, S_OK, 2}, {5, E_FAIL, 2}, {-1, E_FAIL, 2}, {1, S_OK, 2}, {3, S_OK, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(LoadSound("SOUNDS\\A.K4V", c.slot), c.result) << "slot " << c.slot;
        EXPECT_EQ(engine.SoundSlotCount, c.countAfter) << "slot " << c.slot;
    }
}

TEST_F(SoundSlots, PlayedSlotSoundsAtItsVolume)
{
    const std::vector<int16_t> pcm = PutClip("A.K4V", 2000, 1);
    ASSERT_EQ(LoadSound("SOUNDS\\A.K4V", 0), S_OK);
    struct Case {
        int volume;
        double gain;
    };
    // Volume 39 becomes -2000 hundredths of a decibel, which is -20 dB or a gain of 0.1. Volume 0
    // becomes -100 dB, a gain of 0.00001, so even a full-scale sample stays within the tolerance
    // of 1 around silence.
    for (const Case& c : {Case{100, 1.0}, Case{39, 0.1}, Case{0, 0.0}}) {
        engine.SetSoundVolume(c.volume, 1);
        ASSERT_EQ(engine.PlaySound(0x4080, 1, nullptr), S_OK);
        EXPECT_TRUE(engine.IsSoundPlaying(1));
        // 2500 frames give 5000 samples: the clip's 2000 frames fill the first 4000, and the last
        // 1000 must be exactly zero.
        const std::vector<int16_t> out = Render(2500);
        EXPECT_LE(MaxDifference(out, 0, Expected(pcm, 1, c.gain), 0, 4000), 1) << "volume " << c.volume;
        EXPECT_EQ(MaxDifference(out, 4000, std::vector<int16_t>(1000, 0), 0, 1000), 0) << "silence after the clip";
        EXPECT_FALSE(engine.IsSoundPlaying(1));
    }
}

TEST_F(SoundSlots, SlotVolumesAreIndependentAndRefusedValuesKeepTheOld)
{
    PutClip("A.K4V", 100, 1);
    ASSERT_EQ(LoadSound("SOUNDS\\A.K4V", 0), S_OK);
    ASSERT_EQ(LoadSound("SOUNDS\\A.K4V", 0), S_OK);
    engine.SetSoundVolume(50, 1);
    engine.SetSoundVolume(103, 1); // +100 is refused by the buffer
    // Both start at 1, which neither check accepts, so a GetVolume that wrote nothing would be
    // noticed.
    int32_t v1 = 1;
    int32_t v2 = 1;
    engine.SoundSlots[0]->Buffer->GetVolume(&v1);
    engine.SoundSlots[1]->Buffer->GetVolume(&v2);
    EXPECT_EQ(v1, -1500);
    EXPECT_EQ(v2, 0);
}

TEST_F(SoundSlots, TwoSlotsOverlapAndOneSlotTwice)
{
    const std::vector<int16_t> a = PutClip("A.K4V", 1000, 1);
    const std::vector<int16_t> b = PutClip("B.K4V", 1000, 2);
    ASSERT_EQ(LoadSound("SOUNDS\\A.K4V", 0), S_OK);
    ASSERT_EQ(LoadSound("SOUNDS\\B.K4V", 0), S_OK);
    // At a gain of 0.1 the three overlapping plays add up to at most 0.3 of full scale, so the sum
    // cannot clip and can be compared sample by sample.
    engine.SetSoundVolume(39, 1);
    engine.SetSoundVolume(39, 2);
    engine.PlaySound(0x4080, 1, nullptr);
    engine.PlaySound(0x4080, 2, nullptr);
    engine.PlaySound(0x4080, 2, nullptr);
    const std::vector<int16_t> out = Render(1000);
    const std::vector<int16_t> ea = Expected(a, 1, 0.1);
    const std::vector<int16_t> eb = Expected(b, 1, 0.1);
    int worst = 0;
    for (size_t i = 0; i < out.size(); ++i)
        worst = std::max(worst, std::abs(out[i] - (ea[i] + 2 * eb[i])));
    // The limit is wider than for a single play because the rounding of several scaled plays can
    // add up.
    EXPECT_LE(worst, 2);
    // One stop silences both plays of slot 2.
    engine.PlaySound(0x4080, 2, nullptr);
    engine.PlaySound(0x4080, 2, nullptr);
    engine.StopSound(2);
    EXPECT_FALSE(engine.IsSoundPlaying(2));
    // Slot 1's clip ended with the 1000 frames rendered above, so this silence depends on slot 2
    // alone.
    EXPECT_EQ(MaxDifference(Render(500), 0, std::vector<int16_t>(1000, 0), 0, 1000), 0);
}

TEST_F(SoundSlots, RepeatsApplyFromTheNextPlay)
{
    const std::vector<int16_t> pcm = PutClip("A.K4V", 300, 3);
    ASSERT_EQ(LoadSound("SOUNDS\\A.K4V", 0), S_OK);
    const std::vector<int16_t> once = Expected(pcm, 1, 1.0);

    // Repeats are counted on top of the first pass: 2 gives three passes of 300 frames, which is
    // 1800 samples, and the remaining 200 of the 2000 rendered are silent.
    engine.SetSoundRepeats(2, 1);
    engine.PlaySound(0x4080, 1, nullptr);
    engine.SetSoundRepeats(0, 1); // changes the next play only
    const std::vector<int16_t> out = Render(1000);
    for (size_t pass = 0; pass < 3; ++pass)
        EXPECT_LE(MaxDifference(out, pass * 600, once, 0, 600), 1) << "pass " << pass;
    EXPECT_EQ(MaxDifference(out, 1800, std::vector<int16_t>(200, 0), 0, 200), 0);
    EXPECT_FALSE(engine.IsSoundPlaying(1));

    engine.SetSoundRepeats(0xFFFFFFFFu, 1);
    engine.PlaySound(0x4080, 1, nullptr);
    // 88200 frames are 294 passes of the 300-frame clip, so a sound still playing here really is
    // repeating.
    Render(44100 * 2);
    EXPECT_TRUE(engine.IsSoundPlaying(1));
    // Index 0 names no single slot, yet it ends the play of slot 1.
    EXPECT_EQ(engine.StopSound(0), S_OK);
    EXPECT_FALSE(engine.IsSoundPlaying(1));
}

TEST_F(SoundSlots, ReloadingAPlayingSlotStopsItFirst)
{
    PutClip("A.K4V", 44100, 1);
    const std::vector<int16_t> b = PutClip("B.K4V", 500, 2);
    ASSERT_EQ(LoadSound("SOUNDS\\A.K4V", 0), S_OK);
    engine.PlaySound(0x4080, 1, nullptr);
    // Only 100 of the 44100 frames are used up, so the old clip is still sounding when its slot is
    // reloaded.
    Render(100);
    ASSERT_EQ(LoadSound("SOUNDS\\B.K4V", 1), S_OK);
    EXPECT_FALSE(engine.IsSoundPlaying(1));
    engine.PlaySound(0x4080, 1, nullptr);
    EXPECT_LE(MaxDifference(Render(500), 0, Expected(b, 1, 1.0), 0, 1000), 1);
}

TEST_F(SoundSlots, FailedLoadsLeaveNoHalfMadeSlot)
{
    PutClip("A.K4V", 100, 1);
    const std::string wave = Wave(Signal(1000, 1, 1), 1);
    PutScrambled("SOUNDS\\BAD.K4V", "this is not a sound");
    // A plain PCM wave header takes 44 bytes, so 30 bytes end before any sample.
    PutScrambled("SOUNDS\\CUT.K4V", wave.substr(0, 30));
    PutScrambled("SOUNDS\\SONG.K4V", "MThd\0\0\0\6\0\0\0\1\0\x60");
    // A header's sample rate sizes the conversion: one of 1 Hz would ask for gigabytes.
    PutScrambled("SOUNDS\\SLOW.K4V", Wave(Signal(100000, 1, 1), 1, 1));
    PutScrambled("SOUNDS\\FAST.K4V", Wave(Signal(1000, 1, 1), 1, 1000000));
    for (const char* bad :
         {"SOUNDS\\BAD.K4V", "SOUNDS\\CUT.K4V", "SOUNDS\\SONG.K4V", "SOUNDS\\SLOW.K4V", "SOUNDS\\FAST.K4V"}) {
        // A failed append keeps the count; the next append takes the entry.
        EXPECT_TRUE(FAILED(LoadSound(bad, 0))) << bad;
        EXPECT_EQ(engine.SoundSlotCount, 0);
        // The file names differ, so a message left over from the previous file would not pass.
        EXPECT_NE(engine.LastError().find(bad), std::string::npos) << engine.LastError();
    }
    ASSERT_EQ(LoadSound("SOUNDS\\A.K4V", 0), S_OK);
    ASSERT_EQ(engine.SoundSlotCount, 1);

    // A failed replacement empties the slot; using it is harmless.
    EXPECT_TRUE(FAILED(LoadSound("SOUNDS\\BAD.K4V", 1)));
    // The old sound is not kept when its replacement fails: the entry stays as a null pointer,
    // which the calls below have to cope with.
    EXPECT_EQ(engine.SoundSlots[0], nullptr);
    EXPECT_EQ(engine.PlaySound(0x4080, 1, nullptr), E_FAIL);
    EXPECT_FALSE(engine.IsSoundPlaying(1));
    EXPECT_EQ(engine.StopSound(1), S_OK);
    engine.SetSoundVolume(50, 1);
    engine.SetSoundRepeats(3, 1);
    EXPECT_EQ(engine.StopSound(0), S_OK);
}

TEST_F(SoundSlots, OnlyALowerCaseMidExtensionIsMidi)
{
    // Wave data: an ordinary segment under ".MID"; under ".mid" the standard
    // MIDI parameter finds no MIDI data and the load is refused.
    const std::string wave = Wave(Signal(100, 1, 1), 1);
    // Both files hold the same bytes, so only the case of the name can make the results differ.
    PutScrambled("SOUNDS\\X.MID", wave);
    PutScrambled("SOUNDS\\x.mid", wave);
    EXPECT_EQ(LoadSound("SOUNDS\\X.MID", 0), S_OK);
    EXPECT_TRUE(FAILED(LoadSound("SOUNDS\\x.mid", 0)));
    EXPECT_NE(engine.LastError().find("x.mid: named as a MIDI file"), std::string::npos) << engine.LastError();
    EXPECT_EQ(engine.SoundSlotCount, 1);
}

TEST_F(SoundSlots, IndicesOutsideTheSlots)
{
    // Nothing is loaded in this test. Stopping an absent slot counts as success, while playing one
    // is an error.
    EXPECT_EQ(engine.StopSound(0), S_OK);
    EXPECT_EQ(engine.StopSound(7), S_OK);
    EXPECT_EQ(engine.PlaySound(0x4080, 0, nullptr), E_FAIL);
    EXPECT_EQ(engine.PlaySound(0x4080, 1, nullptr), E_FAIL);
    EXPECT_FALSE(engine.IsSoundPlaying(99));
    engine.SetSoundVolume(50, 1);
    engine.SetSoundRepeats(1, -1);
}

TEST_F(SoundSlots, AMissingFileRaisesTheFileOpenError)
{
    // A missing file is reported by an exception, unlike unusable contents, which give a failed
    // HRESULT.
    try {
        LoadSound("SOUNDS\\GONE.K4V", 0);
        FAIL() << "no error";
    } catch (const rtl::EFOpenError& e) {
        EXPECT_NE(std::string(e.what()).find("GONE.K4V"), std::string::npos) << e.what();
    }
}

TEST(SoundVolume, LevelsMapToBufferVolumes)
{
    struct Case {
        int volume;
        int32_t value;
    };
    // The values fit 5000 * log10(volume / 100) rounded to the nearest 100: 50 gives -1505 and so
    // -1500, 102 gives 43 and so 0, 103 gives 64 and so 100. Zero and negative volumes take the
    // floor of -10000.
    const Case cases[] = {{-3, -10000}, {0, -10000}, {1, -10000}, {2, -8500}, {10, -5000}, {20, -3500}, {39, -2000},
                          {50, -1500},  {80, -500},  {90, -200},  {100, 0},   {101, 0},    {102, 0},    {103, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(VolumeToBuffer(c.volume), c.value) << "volume " << c.volume;
}

TEST(SoundEngineWithoutAudio, LoadsFailWithoutCrashing)
{
    // No output device: start-up fails, and every later call still answers.
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    TempDataFolder folder;
    const std::string wave = Wave(Signal(100, 1, 1), 1);
    const std::string ogg = Ogg(Signal(4410, 2, 1), 2);
    {
        // The inner scope destroys the engine before the driver variable is put back. The checks
        // are EXPECT and not ASSERT, since an ASSERT would return early and leave the false driver
        // set for later tests.
        TQVMusicEngine engine;
        EXPECT_TRUE(FAILED(engine.Initialize(nullptr, 128, 8)));
        rtl::TMemoryStream stream;
        stream.Write(wave.data(), wave.size());
        EXPECT_TRUE(FAILED(engine.LoadSoundSlot(stream, static_cast<int>(wave.size()), 0, false)));
        stream.Clear();
        stream.Write(ogg.data(), ogg.size());
        EXPECT_EQ(engine.LoadOggSlot(stream, static_cast<int>(ogg.size()), 0), E_FAIL);
        EXPECT_EQ(engine.SoundSlotCount, 0);
        EXPECT_EQ(engine.StreamCount, 0);
        EXPECT_EQ(engine.PlaySound(0x4080, 1, nullptr), E_FAIL);
        EXPECT_EQ(engine.PlayOgg(1), E_FAIL);
        EXPECT_EQ(engine.StopSound(0), S_OK);
        EXPECT_EQ(engine.StopOgg(0), S_OK);
    }
    // The pointer is only tested for null, which tells an unset variable from an empty one; saved
    // is empty in both cases.
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

} // namespace
