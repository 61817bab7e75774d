#pragma once
// The real program run end to end: a program folder of its own (a copy of
// the built binary with a DATAS folder beside it), the program started there
// as a child process with its own instance lock on an X display of the runs'
// own (1280 x 1024, so that no other test's windows or pointer meet it), its
// window looked for there, and its end awaited.
#include <string>
#include <utility>
#include <vector>

#include "support/temp_data_folder.h"

// A copy of the binary in a fresh folder with an empty DATAS beside it; the
// data folder of the test process is DATAS while the fixture lives.
class ProgramFolder {
public:
    ProgramFolder() : ProgramFolder(false) {}
    // With defaultData, DATAS is the build's default data folder instead
    // (which the program must then not change).
    explicit ProgramFolder(bool defaultData);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    // The minimal start: FILELIST.TXT naming no file, one level set, the
    // loading screen's picture, the silhouette table and the meshes and
    // textures of the level.
    static void PutMinimalData(const ProgramFolder& folder);
    // A copy of the build's whole default data set, which the run may change.
    static void PutDefaultData(const ProgramFolder& folder);

    const std::string& Path() const { return root_; }
    const TempDataFolder& Datas() const { return datas_; }
    // A scrambled text file at a program path, as the program's writers make it.
    void PutText(const std::string& programPath, const std::vector<std::string>& lines, uint32_t base) const;

private:
    TempDataFolder datas_;
    std::string root_;
};

struct ProgramExit {
    int status = -1; // exit status; -1 when ended by a signal
    std::string err; // standard error, UTF-8
};

// One run of the program in a program folder.
class ProgramRun {
public:
    // Env entries "NAME=value" are added to the test's environment; "NAME="
    // with nothing after it removes NAME.
    ProgramRun(const ProgramFolder& folder, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Waits (bounded) for a top-level window of the program with that caption; its client
    // position and size on screen. False when none came or the program ended.
    bool WaitForWindow(const std::string& caption, int& x, int& y, int& width, int& height);
    bool WaitForWindow(const std::string& caption);
    bool Running();
    // SIGTERM, which the program takes as a close of its window.
    void Terminate();
    // Waits (bounded) for the end; kills the program when it does not end.
    ProgramExit Wait();

private:
    int pid_ = -1;
    int errFd_ = -1;
    std::string err_;
    bool ended_ = false;
    int status_ = -1;
    void Drain(bool block);
};

// The name of the X display the program runs use (":N"); starts it when no
// run has yet.
const std::string& ProgramDisplayName();

// Runs the program to its end (killing it when it does not end by itself).
ProgramExit RunProgramToEnd(const ProgramFolder& folder, const std::vector<std::string>& args,
                            const std::vector<std::string>& env = {});
