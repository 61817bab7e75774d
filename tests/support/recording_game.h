#pragma once
// A game for the engine tests: every callback the engine makes is written
// down in order, with its arguments; a script can run inside each frame.
#include "framework/qv_engine.h"

#include <functional>
#include <string>
#include <vector>

namespace recording_game {

extern std::vector<std::string> Log;
extern bool AllowClose;
extern int Frames;
// Runs inside OnRender with the number of the frame (from 1).
extern std::function<void(int)> FrameScript;

// Clears the record and installs the twelve callbacks on the engine.
void Install(TQVEngine& engine);
// The log entries that start with the prefix, in order.
std::vector<std::string> Entries(const std::string& prefix);
// Takes and dispatches the messages that wait, until none came for a while.
void Settle();

} // namespace recording_game
