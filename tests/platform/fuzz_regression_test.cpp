// Inputs the fuzz targets (fuzz/) found faults with, kept in
// tests/fixtures/fuzz/ and named after the reader they broke: each is read
// again by that reader, which must refuse it or read it within bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dsound/dsound_wave.h"

namespace {

std::vector<uint8_t> Fixture(const std::string& name)
{
    std::ifstream in(std::string(STACKVALE_FIXTURES_DIR) + "/fuzz/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A data chunk declaring 3.5 GB in a file of 349 bytes: the sound reader
// allocated what the header declared. Now the chunk is what the file holds.
TEST(FuzzRegression, AWaveChunkLongerThanTheFileReadsWhatIsThere)
{
    const std::vector<uint8_t> bytes = Fixture("wav-data-chunk-of-3-gb.wav");
    ASSERT_EQ(bytes.size(), 349u);
    dsound::Clip clip;
    std::string error;
    ASSERT_EQ(dsound::DecodeWave(bytes.data(), bytes.size(), clip, error), S_OK) << error;
    // About 150 mono 16-bit frames at 44.1 kHz, doubled to stereo.
    EXPECT_GT(clip.samples.size(), 0u);
    EXPECT_LT(clip.samples.size(), 1000u);
}

// "WAVE" where "RIFF" belongs: the sound reader took the next bytes for a
// chunk length of half a gigabyte.
TEST(FuzzRegression, AWaveWithoutItsRiffHeaderIsRefused)
{
    const std::vector<uint8_t> bytes = Fixture("wav-without-riff-header.wav");
    ASSERT_FALSE(bytes.empty());
    dsound::Clip clip;
    std::string error;
    EXPECT_EQ(dsound::DecodeWave(bytes.data(), bytes.size(), clip, error), E_FAIL);
    EXPECT_NE(error.find("RIFF"), std::string::npos) << error;
}

} // namespace
