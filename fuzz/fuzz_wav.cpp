// Sounds (SOUNDS\...\*.K4V, unscrambled): RIFF WAVE decoded for the mixer,
// MIDI files checked and measured.
#include <string>

#include "fuzz_support.h"
#include "platform/dsound/dsound_midi.h"
#include "platform/dsound/dsound_wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    switch (dsound::SniffSound(data, size)) {
    case dsound::SoundKind::Midi: {
        double seconds = 0;
        dsound::MeasureMidiFile(data, size, seconds, error);
        break;
    }
    default: {
        dsound::Clip clip;
        dsound::DecodeWave(data, size, clip, error);
        break;
    }
    }
    return 0;
}
