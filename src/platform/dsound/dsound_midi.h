#pragma once
// Standard MIDI files turned into the mixer's format: the file is checked
// event by event, then played through FluidSynth with a General MIDI sound
// font into 44.1 kHz stereo float, faster than real time, at load.
#include "platform/dsound/dsound_mixer.h"
#include "platform/dsound/dsound_result.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace dsound {

// The longest piece a sound slot takes (a sound effect, not a concert): longer
// files are refused rather than filling memory with minutes of samples.
inline constexpr int MidiMaxSeconds = 300;

// Checks the chunk and event structure of a standard MIDI file (format 0, 1
// or 2). False with the reason in error when the bytes are not a whole,
// well-formed file.
bool CheckMidiFile(const uint8_t* data, size_t size, std::string& error);
// Checks the file as CheckMidiFile does and gives the time of its last event
// in seconds: every track from the start, through the tempo events of all
// tracks (120 quarter notes a minute before the first), or by the frames of
// a SMPTE time division.
bool MeasureMidiFile(const uint8_t* data, size_t size, double& seconds, std::string& error);

// The General MIDI sound font used for rendering: the one Debian's
// default-GM alternative names, else a known sound font in
// /usr/share/sounds/sf2. Empty when none is installed.
std::string FindMidiSoundFont();

// Renders a standard MIDI file with the sound font (a path; empty when none
// is installed) into clip: the piece up to its last event, where a note still
// held ends, then the notes' release. A piece whose last event lies past
// MidiMaxSeconds is refused before anything is rendered. On failure answers
// E_FAIL and sets error to the reason.
HRESULT RenderMidi(const uint8_t* data, size_t size, const std::string& soundFont, Clip& clip, std::string& error);

} // namespace dsound
