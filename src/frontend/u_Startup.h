#pragma once
// Start-up before the engine exists, the list of level sets, the shutdown,
// and the ways the program ends.
#include <string>
#include <vector>

// Exit status of the process. An orderly quit is 0; each fatal start-up
// problem has its own status, after its message.
enum TExitCode : int {
    ExitOrderly = 0,
    ExitAlreadyRunning = 2,
    ExitFilesMissing = 3,
    ExitNoLevelSet = 4,
    ExitNoGraphics = 5,
    ExitNoDisplayMode = 6,
    ExitEngineFailed = 7,
    ExitNoDataFolder = 8,
    ExitGraphicsTooOld = 9,
    ExitNoFontSet = 10,
    ExitDataFileError = 11,
    ExitNotSaved = 12,
};

// Ends the process at once: output flushed, no destructors, no further frame.
[[noreturn]] void EndProgram(TExitCode code);
// A message box with the text (Windows-1252), then EndProgram.
[[noreturn]] void FailStartup(const std::string& text, unsigned boxType, TExitCode code);

// A level whose data cannot be loaded (a file of the data set missing or
// broken; the text names it): a message box, the orderly shutdown, then
// EndProgram with ExitDataFileError.
[[noreturn]] void FailLevelData(const std::string& text);

// Another instance runs: its warning, in the language this start would have
// (StartLanguage), then EndProgram with ExitAlreadyRunning.
[[noreturn]] void RefuseSecondInstance(const std::vector<std::string>& args);

void InitProgram();
// LevelSetNames := the sub-folders of DATAS\LEVELS, upper-cased, sorted by
// name, names beginning with "." left out.
void BuildLevelSetList();
// Stops sound and music, writes FIRSTINT.CFG, a record still waiting and
// STACKVALE.CFG, each on its own, and frees the game's objects. A file that
// cannot be written is reported (a message box naming each file and the
// reason) and the others are written all the same. Runs once: a second call
// does nothing. False when a file could not be written (the end's status is
// then ExitNotSaved, unless the program ends for a reason of its own).
bool ShutdownGame();
