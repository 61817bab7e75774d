// Ogg music streams: decoding into the ring sample-exact, seamless loops
// (also for music shorter than one chunk), the end of the last pass, volume,
// the refill on the timer and bad input.
#include "audio_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace audiotest;

namespace {

constexpr uint32_t Endless = 0xFFFFFFFFu;

class OggStreams : public ::testing::Test, public EngineTest {
protected:
    // Stereo music of some frames under MUSIC\<name>; returns what it
    // decodes to.
    std::vector<int16_t> PutMusic(const std::string& name, size_t frames, uint32_t seed = 1)
    {
        const std::string ogg = Ogg(Signal(frames, 2, seed), 2);
        PutScrambled("MUSIC\\" + name, ogg);
        return DecodeOgg(ogg);
    }

    // The music repeated to fill n samples.
    static std::vector<int16_t> Repeated(const std::vector<int16_t>& music, size_t n)
    {
        std::vector<int16_t> out(n);
        for (size_t i = 0; i < n; ++i)
            out[i] = music[i % music.size()];
        return out;
    }
};

TEST_F(OggStreams, EndlessLoopIsSampleExactAcrossTheSeams)
{
    struct Case {
        const char* name;
        size_t frames;
    };
    // 1.3 s spans several chunks; 0.3 s is shorter than one chunk (0.5 s).
    for (const Case& c : {Case{"LONG.OGG", 57330}, Case{"SHORT.OGG", 13230}}) {
        const std::vector<int16_t> music = PutMusic(c.name, c.frames);
        ASSERT_EQ(music.size(), c.frames * 2) << c.name;
        ASSERT_EQ(LoadOgg(std::string("MUSIC\\") + c.name, 0), S_OK);
        engine.SetOggLoops(Endless, engine.StreamCount);
        ASSERT_EQ(engine.PlayOgg(engine.StreamCount), S_OK);
        const std::vector<int16_t> out = RenderWithTimer(44100 * 5);
        EXPECT_EQ(MaxDifference(out, 0, Repeated(music, out.size()), 0, out.size()), 0) << c.name;
        EXPECT_TRUE(engine.IsOggPlaying(engine.StreamCount));
        engine.StopOgg(0);
    }
    // Music without a single sample ends at once instead of going round.
    PutScrambled("MUSIC\\EMPTY.OGG", Ogg({}, 2));
    ASSERT_EQ(LoadOgg("MUSIC\\EMPTY.OGG", 0), S_OK);
    engine.SetOggLoops(Endless, engine.StreamCount);
    EXPECT_EQ(engine.PlayOgg(engine.StreamCount), S_OK);
    EXPECT_FALSE(engine.IsOggPlaying(engine.StreamCount));
}

TEST_F(OggStreams, OneLoopPlaysTwiceThenStops)
{
    const std::vector<int16_t> music = PutMusic("A.OGG", 30000);
    ASSERT_EQ(LoadOgg("MUSIC\\A.OGG", 0), S_OK);
    engine.SetOggLoops(1, 1);
    ASSERT_EQ(engine.PlayOgg(1), S_OK);
    // Both passes (60000 frames) fit in the first three chunks: after the
    // pre-fill and one refill the stream has decoded its end.
    std::vector<int16_t> out = RenderWithTimer(8820);
    EXPECT_TRUE(engine.IsOggPlaying(1));
    const std::vector<int16_t> rest = RenderWithTimer(44100 * 3);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_FALSE(engine.IsOggPlaying(1));
    EXPECT_EQ(MaxDifference(out, 0, Repeated(music, 120000), 0, 120000), 0);
    EXPECT_EQ(MaxDifference(out, 120000, std::vector<int16_t>(out.size() - 120000, 0), 0, out.size() - 120000), 0);
}

TEST_F(OggStreams, MusicEndingInThePreFillPlaysOnceAndStops)
{
    const std::vector<int16_t> music = PutMusic("A.OGG", 13230);
    ASSERT_EQ(LoadOgg("MUSIC\\A.OGG", 0), S_OK);
    ASSERT_EQ(engine.PlayOgg(1), S_OK);
    EXPECT_FALSE(engine.IsOggPlaying(1));
    const std::vector<int16_t> out = RenderWithTimer(44100 * 3);
    EXPECT_EQ(MaxDifference(out, 0, music, 0, music.size()), 0);
    EXPECT_EQ(MaxDifference(out, music.size(), std::vector<int16_t>(out.size(), 0), 0, out.size() - music.size()), 0);
}

// Played once, music of between four and five chunks ends in the chunk
// written at the ring's start while the play cursor is still at its end:
// the buffer goes round once more and that last chunk is heard too.
TEST_F(OggStreams, MusicEndingInTheChunkAtTheRingsStartPlaysToItsEnd)
{
    const std::vector<int16_t> music = PutMusic("A.OGG", 100000);
    ASSERT_EQ(LoadOgg("MUSIC\\A.OGG", 0), S_OK);
    ASSERT_EQ(engine.PlayOgg(1), S_OK);
    const std::vector<int16_t> out = RenderWithTimer(44100 * 4);
    EXPECT_FALSE(engine.IsOggPlaying(1));
    EXPECT_EQ(MaxDifference(out, 0, music, 0, music.size()), 0);
    EXPECT_EQ(MaxDifference(out, music.size(), std::vector<int16_t>(out.size(), 0), 0, out.size() - music.size()), 0);
}

TEST_F(OggStreams, PlayWhilePlayingKeepsGoingAndStopRestartsFromTheBeginning)
{
    const std::vector<int16_t> music = PutMusic("A.OGG", 57330);
    ASSERT_EQ(LoadOgg("MUSIC\\A.OGG", 0), S_OK);
    ASSERT_EQ(LoadOgg("MUSIC\\A.OGG", 0), S_OK);
    engine.SetOggLoops(Endless, 1);
    engine.PlayOgg(1);
    std::vector<int16_t> out = RenderWithTimer(20000);
    engine.PlayOgg(1); // already playing: no restart
    const std::vector<int16_t> more = RenderWithTimer(20000);
    out.insert(out.end(), more.begin(), more.end());
    EXPECT_EQ(MaxDifference(out, 0, music, 0, out.size()), 0);

    engine.PlayOgg(2);
    EXPECT_EQ(engine.StopOgg(0), S_OK);
    EXPECT_FALSE(engine.IsOggPlaying(1));
    EXPECT_FALSE(engine.IsOggPlaying(2));
    EXPECT_EQ(MaxDifference(Render(1000), 0, std::vector<int16_t>(2000, 0), 0, 2000), 0);
    engine.PlayOgg(1);
    EXPECT_EQ(MaxDifference(RenderWithTimer(10000), 0, music, 0, 20000), 0);
}

TEST_F(OggStreams, VolumeFollowsChanges)
{
    const std::vector<int16_t> music = PutMusic("A.OGG", 57330);
    ASSERT_EQ(LoadOgg("MUSIC\\A.OGG", 0), S_OK);
    engine.SetOggLoops(Endless, 1);
    engine.PlayOgg(1);
    struct Case {
        int volume;
        double gain;
    };
    size_t at = 0;
    for (const Case& c : {Case{100, 1.0}, Case{39, 0.1}, Case{0, 0.0}, Case{80, std::pow(10.0, -500 / 2000.0)}}) {
        engine.SetOggVolume(c.volume, 1);
        const std::vector<int16_t> out = RenderWithTimer(4410);
        std::vector<int16_t> part(music.begin() + static_cast<long>(at),
                                  music.begin() + static_cast<long>(at + out.size()));
        EXPECT_LE(MaxDifference(out, 0, Expected(part, 2, c.gain), 0, out.size()), 1) << "volume " << c.volume;
        at += out.size();
    }
}

TEST_F(OggStreams, TimerRefillsOnlyWhenAtMostOneChunkIsAhead)
{
    PutMusic("A.OGG", 44100 * 4);
    ASSERT_EQ(LoadOgg("MUSIC\\A.OGG", 0), S_OK);
    engine.SetOggLoops(Endless, 1);
    engine.PlayOgg(1);
    TOggSegment& ogg = *engine.Streams[0];
    EXPECT_EQ(ogg.WritePos, 2 * 88200u);
    struct Step {
        size_t frames;     // mixed before the tick
        uint32_t writePos; // after the tick
    };
    // Bytes ahead of the cursor at each tick: 141120, 105840, 70560 (refill),
    // 123480, 88200 (refill, the ring wraps).
    const Step steps[] = {{8820, 176400}, {8820, 176400}, {8820, 264600}, {8820, 264600}, {8820, 0}};
    for (const Step& s : steps) {
        RenderWithTimer(s.frames);
        EXPECT_EQ(ogg.WritePos, s.writePos);
    }
}

TEST_F(OggStreams, ALostBufferIsRestoredAndWritten)
{
    const std::vector<int16_t> music = PutMusic("A.OGG", 57330);
    ASSERT_EQ(LoadOgg("MUSIC\\A.OGG", 0), S_OK);
    TOggSegment& ogg = *engine.Streams[0];
    ogg.Buffer->MarkLost();
    ASSERT_EQ(engine.PlayOgg(1), S_OK);
    EXPECT_EQ(MaxDifference(RenderWithTimer(30000), 0, music, 0, 60000), 0);
}

TEST_F(OggStreams, SlotRule)
{
    PutMusic("A.OGG", 20000);
    ASSERT_EQ(LoadOgg("MUSIC\\A.OGG", 0), S_OK);
    EXPECT_EQ(engine.StreamCount, 1);
    engine.SetOggLoops(Endless, 1);
    engine.PlayOgg(1);
    ASSERT_EQ(LoadOgg("MUSIC\\A.OGG", 1), S_OK);
    EXPECT_EQ(engine.StreamCount, 1);
    EXPECT_FALSE(engine.IsOggPlaying(1));
    EXPECT_EQ(engine.Streams[0]->LoopCount, 0u);
    EXPECT_EQ(LoadOgg("MUSIC\\A.OGG", 3), E_FAIL);
    EXPECT_EQ(engine.StreamCount, 1);
    EXPECT_FALSE(engine.IsOggPlaying(0));
    EXPECT_EQ(engine.PlayOgg(2), E_FAIL);
}

TEST_F(OggStreams, BadFilesFailClearlyAndLeaveNoStream)
{
    const std::string good = Ogg(Signal(20000, 2, 1), 2);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"MUSIC\\EMPTY.OGG", ""},
        {"MUSIC\\GARBAGE.OGG", std::string(5000, 'x')},
        {"MUSIC\\HEADER.OGG", good.substr(0, 200)},
        {"MUSIC\\SIX.OGG", Ogg(Signal(4410, 6, 1), 6)},
    };
    for (const Case& c : cases) {
        PutScrambled(c.name, c.bytes);
        EXPECT_TRUE(FAILED(LoadOgg(c.name, 0))) << c.name;
        EXPECT_EQ(engine.StreamCount, 0) << c.name;
        EXPECT_NE(engine.LastError().find(c.name), std::string::npos) << engine.LastError();
    }
}

TEST_F(OggStreams, DamagedMusicPlaysWithoutOverrun)
{
    const std::string whole = Ogg(Signal(44100 * 3, 2, 1), 2);
    // One copy loses its end, one a page from the middle (a hole for the
    // decoder), one has scratched bytes.
    const size_t page = whole.find("OggS", whole.size() / 2);
    const size_t nextPage = whole.find("OggS", page + 4);
    ASSERT_NE(nextPage, std::string::npos);
    std::string scratched = whole;
    for (size_t i = whole.size() / 2; i < whole.size() / 2 + 3000; ++i)
        scratched[i] = static_cast<char>(scratched[i] ^ 0x5A);
    PutScrambled("MUSIC\\CUT.OGG", whole.substr(0, whole.size() * 2 / 3));
    PutScrambled("MUSIC\\HOLE.OGG", whole.substr(0, page) + whole.substr(nextPage));
    PutScrambled("MUSIC\\SCRATCH.OGG", scratched);
    for (const char* name : {"MUSIC\\CUT.OGG", "MUSIC\\HOLE.OGG", "MUSIC\\SCRATCH.OGG"}) {
        ASSERT_EQ(LoadOgg(name, 0), S_OK) << name;
        const int slot = engine.StreamCount;
        engine.SetOggLoops(Endless, slot);
        engine.PlayOgg(slot);
        RenderWithTimer(44100 * 8);
        EXPECT_TRUE(engine.IsOggPlaying(slot)) << name;
        EXPECT_EQ(engine.Streams[static_cast<size_t>(slot) - 1]->WritePos % 88200, 0u) << name;
        engine.StopOgg(slot);
    }
}

} // namespace

namespace {

// The refill is the window timer 1 that Initialize puts on the engine's
// window: the message loop delivers it to the stream.
TEST(OggRefillTimer, TheMessageLoopRunsTheRefill)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Sound Timer Test";
    RegisterClass(&wc);
    HWND wnd = CreateWindow("Sound Timer Test", "sound", WS_CAPTION, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
    {
        TQVMusicEngine engine;
        ASSERT_EQ(engine.Initialize(wnd, 128, 8), S_OK);
        engine.Performance->DetachDevice();
        const std::string ogg = Ogg(Signal(44100 * 3, 2, 1), 2);
        rtl::TMemoryStream stream;
        stream.Write(ogg.data(), ogg.size());
        ASSERT_EQ(engine.LoadOggSlot(stream, static_cast<int>(ogg.size()), 0), S_OK);
        engine.SetOggLoops(Endless, 1);
        engine.PlayOgg(1);
        std::vector<int16_t> out(44100 * 2);
        engine.Performance->Mixer()->Render(out.data(), 44100); // the cursor is one chunk from the end
        ASSERT_EQ(engine.Streams[0]->WritePos, 176400u);
        MSG msg{};
        while (engine.Streams[0]->WritePos == 176400u) {
            ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
            DispatchMessage(&msg);
        }
        EXPECT_EQ(msg.message, WM_TIMER);
        EXPECT_EQ(msg.wParam, 1u);
        EXPECT_EQ(engine.Streams[0]->WritePos, 264600u);
    }
    EXPECT_FALSE(KillTimer(wnd, 1)); // the engine took its timer away
    DestroyWindow(wnd);
}

} // namespace
