#pragma once
// Writing sound files: 16-bit PCM RIFF WAVE and Ogg Vorbis (libvorbisenc).
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

// Interleaved 16-bit samples as a RIFF WAVE file.
std::string WaveFile(const std::vector<int16_t>& samples, int channels, int rate);

// Interleaved 16-bit samples encoded as Ogg Vorbis at a quality of -0.1 to 1;
// decoding gives back exactly as many frames. Throws std::runtime_error when
// the encoder refuses the format.
std::string OggFile(const std::vector<int16_t>& samples, int channels, int rate, float quality);

// Float samples (nominally -1 to 1) clipped and rounded to 16 bits.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples);

} // namespace soundgen
