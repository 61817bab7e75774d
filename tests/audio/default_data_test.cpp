// The default sounds and music in DATAS: every file the menus and the game
// open is there and loads, and the looping ones join their end to their
// start without a jump.
#include "audio_test_util.h"

#include "framework/u_Encrypt.h"
#include "platform/rtl/rtl_files.h"
#include "ui/u_Variables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace audiotest;

namespace {

class DefaultData : public ::testing::Test {
protected:
    void SetUp() override { rtl::SetDataFolder(STACKVALE_DATAS_DIR); }
    void TearDown() override { rtl::SetDataFolder(""); }

    static std::string Plain(const std::string& programPath)
    {
        rtl::TMemoryStream stream;
        stream.LoadFromFile(programPath);
        const TEncrypt scrambler;
        scrambler.DecodeStream(stream, 1, scrambler.KeyFromName(programPath, static_cast<int32_t>(DataFileKey), false));
        return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    }

    // The step from the last frame to the first over the largest step
    // between neighbours inside: above 1 the loop clicks.
    static double SeamStep(const std::vector<int16_t>& samples, int channels)
    {
        const auto ch = static_cast<size_t>(channels);
        int inside = 1;
        int seam = 0;
        for (size_t c = 0; c < ch; ++c) {
            for (size_t i = c + ch; i < samples.size(); i += ch)
                inside = std::max(inside, std::abs(samples[i] - samples[i - ch]));
            seam = std::max(seam, std::abs(samples[samples.size() - ch + c] - samples[c]));
        }
        return static_cast<double>(seam) / inside;
    }
};

TEST_F(DefaultData, EverySoundTheProgramOpensLoads)
{
    TQVMusicEngine engine;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(engine.Initialize(nullptr, 128, 8), S_OK);
    engine.Performance->DetachDevice();
    std::vector<std::string> names = {"SOUNDS\\X.K4V", "SOUNDS\\WIN.K4V"};
    const std::vector<std::string> numbered = rtl::ListFiles("SOUNDS\\S*.K4V");
    ASSERT_EQ(numbered.size(), 16u);
    for (size_t k = 0; k < numbered.size(); ++k)
        names.push_back("SOUNDS\\S" + std::to_string(k) + ".K4V");
    for (const std::string& name : names)
        EXPECT_EQ(engine.LoadSound(name, 0, 1, static_cast<int32_t>(DataFileKey), true), S_OK) << engine.LastError();
    for (const char* name : {"MUSIC\\MENU.OGG", "MUSIC\\DEFAULT.OGG"})
        EXPECT_EQ(engine.LoadOgg(name, 0, 1, static_cast<int32_t>(DataFileKey), true), S_OK) << name;
}

TEST_F(DefaultData, MusicIsATuneThatLoopsWithoutAJump)
{
    for (const char* name : {"MUSIC\\MENU.OGG", "MUSIC\\DEFAULT.OGG"}) {
        int channels = 0;
        const std::vector<int16_t> music = DecodeOgg(Plain(name), &channels);
        ASSERT_EQ(channels, 2) << name;
        const double seconds = static_cast<double>(music.size()) / 2 / 44100;
        EXPECT_GE(seconds, 20.0) << name;
        EXPECT_LE(seconds, 60.0) << name;
        EXPECT_LE(SeamStep(music, 2), 1.0) << name;
    }
}

TEST_F(DefaultData, LoopedEffectsJoinTheirEnds)
{
    // Slot 8 (S6) ticks through the countdown and slot 14 (S12) is the
    // level's ambient loop; both repeat endlessly.
    for (const char* name : {"SOUNDS\\S6.K4V", "SOUNDS\\S12.K4V"}) {
        const std::string wave = Plain(name);
        ASSERT_GT(wave.size(), 44u) << name;
        std::vector<int16_t> samples((wave.size() - 44) / 2);
        std::memcpy(samples.data(), wave.data() + 44, samples.size() * 2);
        EXPECT_LE(SeamStep(samples, 1), 1.0) << name;
    }
}

} // namespace
