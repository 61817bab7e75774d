// The shipped sounds against the shipped music as the mixer plays them at
// the default settings: effects at the volume the menus give their slots
// (100), the music at the stream volume of the default music setting
// (MusicVolume 39: 39 x 2 + 2 = 80). Loudness is the RMS level of the mixed
// output over 200 ms windows, in dB below full scale: an effect by its
// loudest window, the music by the median of its windows.
#include "audio_test_util.h"

#include "framework/u_Encrypt.h"
#include "platform/rtl/rtl_files.h"
#include "ui/u_Variables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr size_t Window = 44100 / 5; // frames
constexpr int DefaultMusicVolume = 39 * 2 + 2;

// The RMS level in dBFS of each whole window of stereo output.
std::vector<double> WindowLevels(const std::vector<int16_t>& out)
{
    std::vector<double> levels;
    for (size_t from = 0; from + Window * 2 <= out.size(); from += Window) {
        double sum = 0;
        for (size_t i = from; i < from + Window * 2; ++i)
            sum += static_cast<double>(out[i]) * out[i];
        const double rms = std::sqrt(sum / (Window * 2)) / 32768.0;
        levels.push_back(20 * std::log10(std::max(rms, 1e-6)));
    }
    return levels;
}

class Loudness : public ::testing::Test {
protected:
    void SetUp() override
    {
        rtl::SetDataFolder(STACKVALE_DATAS_DIR);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(engine.Initialize(nullptr, 128, 8), S_OK);
        engine.Performance->DetachDevice();
    }
    void TearDown() override { rtl::SetDataFolder(""); }

    // Mixed output of a slot's sound played once from silence, with half a
    // window of silence around it so that every window holds some of it.
    double EffectLevel(const std::string& name)
    {
        // The first load makes slot 1, the next ones replace its sound.
        EXPECT_EQ(engine.LoadSound(name, slotMade_ ? 1 : 0, 1, static_cast<int32_t>(DataFileKey), true), S_OK) << name;
        slotMade_ = true;
        engine.SetSoundVolume(100, 1);
        engine.PlaySound(0x4080, 1, nullptr);
        std::vector<int16_t> out(44100 * 5 * 2);
        engine.Performance->Mixer()->Render(out.data(), out.size() / 2);
        engine.StopSound(1);
        const std::vector<double> levels = WindowLevels(out);
        return *std::max_element(levels.begin(), levels.end());
    }

    // Twenty seconds of the music in stream slot 1 at the default volume,
    // refilled by the stream timer as the message loop does.
    double MusicLevel(const std::string& name)
    {
        EXPECT_EQ(engine.LoadOgg(name, 1, 1, static_cast<int32_t>(DataFileKey), true), S_OK) << name;
        engine.SetOggLoops(0xFFFFFFFFu, 1);
        engine.SetOggVolume(DefaultMusicVolume, 1);
        engine.PlayOgg(1);
        std::vector<int16_t> out(44100 * 20 * 2);
        for (size_t done = 0; done < out.size() / 2; done += Window) {
            engine.Performance->Mixer()->Render(out.data() + done * 2, Window);
            StreamTimerProc(nullptr, WM_TIMER, 1, 0);
        }
        engine.StopOgg(1);
        std::vector<double> levels = WindowLevels(out);
        std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
        return levels[levels.size() / 2];
    }

    TQVMusicEngine engine;
    bool slotMade_ = false;
};

TEST_F(Loudness, EffectsAndMusicLieWithinSixDecibelsAtTheDefaultVolume)
{
    const double menuMusic = MusicLevel("MUSIC\\MENU.OGG");
    const double levelMusic = MusicLevel("MUSIC\\DEFAULT.OGG");
    std::printf("music at volume %d: menu %.1f dBFS, level %.1f dBFS\n", DefaultMusicVolume, menuMusic, levelMusic);
    EXPECT_NEAR(menuMusic, levelMusic, 3.0);
    const double music = (menuMusic + levelMusic) / 2;

    // The effects heard over the music: the menus' and the game's. The
    // countdown tick repeats while the music plays; the level's wind loop
    // (S12) and the soft sound of a new stone appearing (S10) stay in the
    // background, below the music but not lost under it.
    struct Effect {
        const char* name;
        bool background;
    };
    const Effect effects[] = {
        {"SOUNDS\\X.K4V", false},       {"SOUNDS\\S0.K4V", false},      {"SOUNDS\\S1.K4V", false},
        {"SOUNDS\\S2.K4V", false},      {"SOUNDS\\S3.K4V", false},      {"SOUNDS\\S4.K4V", false},
        {"SOUNDS\\S5.K4V", false},      {"SOUNDS\\S6.K4V", false},      {"SOUNDS\\S7.K4V", false},
        {"SOUNDS\\S8.K4V", false},      {"SOUNDS\\S9.K4V", false},      {"SOUNDS\\S10.K4V", true},
        {"SOUNDS\\S11.K4V", false},     {"SOUNDS\\S12.K4V", true},      {"SOUNDS\\S13.K4V", false},
        {"SOUNDS\\S14.K4V", false},     {"SOUNDS\\S15.K4V", false},     {"SOUNDS\\WIN.K4V", false},
        {"SOUNDS\\ICE\\S7.K4V", false}, {"SOUNDS\\ICE\\S12.K4V", true}, {"SOUNDS\\DESERT\\S5.K4V", false},
    };
    std::vector<double> foreground;
    for (const Effect& e : effects) {
        const double level = EffectLevel(e.name);
        std::printf("%-22s %6.1f dBFS (%+.1f dB against the music)\n", e.name, level, level - music);
        if (e.background) {
            EXPECT_LE(level, music) << e.name;
            EXPECT_GE(level, music - 12) << e.name;
        } else {
            EXPECT_NEAR(level, music, 6.0) << e.name;
            foreground.push_back(level);
        }
    }
    std::nth_element(foreground.begin(), foreground.begin() + foreground.size() / 2, foreground.end());
    const double median = foreground[foreground.size() / 2];
    std::printf("median effect %.1f dBFS, %+.1f dB against the music\n", median, median - music);
    EXPECT_NEAR(median, music, 3.0);
}

} // namespace
