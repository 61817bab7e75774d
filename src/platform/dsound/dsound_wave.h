#pragma once
// Sound data held in memory turned into the mixer's format.
#include "platform/dsound/dsound_mixer.h"
#include "platform/dsound/dsound_result.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace dsound {

enum class SoundKind { Wave, Midi, MusicSegment, Unknown };

// What the bytes hold, by their header: RIFF WAVE, a standard MIDI file, or a
// DirectMusic segment file (which this layer does not play).
SoundKind SniffSound(const uint8_t* data, size_t size);

// Decodes a RIFF WAVE file (any format SDL reads: PCM of 8 to 32 bits, float,
// ADPCM, A-law, mu-law) into 44.1 kHz stereo float. On failure answers E_FAIL
// and sets error to the reason.
HRESULT DecodeWave(const uint8_t* data, size_t size, Clip& clip, std::string& error);

} // namespace dsound
