#pragma once
// The data files the program goes on without: music, sounds, decoration
// meshes and their pictures, and the sky box faces. One that is missing or
// cannot be read is left out and reported on standard error, missing and
// broken alike; every other data file is needed (a missing or broken one
// ends the program in order, naming it).
#include <string>

class TQVMusicEngine;

// "<problem>; going on without it" on standard error.
void ReportLeftOut(const std::string& problem);

// A sound (unscrambled with DataFileKey) into its slot. When the file is
// missing or the sound engine cannot take it, the slot is left silent (the
// numbers of the slots after it stay), the reason reported, and false
// answered.
bool LoadSoundOrLeaveOut(TQVMusicEngine& engine, const std::string& fileName, int slot);
// Music into its stream slot, the same way: false (reported) when the file
// is missing or is no music the engine plays; the slot then plays nothing.
bool LoadMusicOrLeaveOut(TQVMusicEngine& engine, const std::string& fileName, int slot);
