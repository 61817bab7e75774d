#include "frontend/u_Startup.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/u_music.h"
#include "framework/u_Encrypt.h"
#include "frontend/u_CheckSystem.h"
#include "frontend/u_Menu.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/text1252.h"
#include "platform/win/win_system.h"
#include "platform/win/win_window.h"
#include "ui/u_Variables.h"

namespace {

// The system's text, with the fault that stopped the start.
std::string FilesMissingText(const std::string& fault)
{
    return "some files are missing!   \r\n" + fault + "\r\nProgram terminates...";
}

// What the shutdown could not write, each naming the file and the reason.
std::string NotSavedText(const std::vector<std::string>& problems)
{
    std::string text = "Not everything could be saved:";
    for (const std::string& problem : problems)
        text += "\r\n" + problem;
    return text;
}

// The current folder := Folder; a folder that cannot be entered ends the
// program with the error.
void EnterFolder(const std::string& folder)
{
    if (chdir(folder.c_str()) != 0)
        FailStartup("Cannot enter the folder " + folder + ".", MB_OK | MB_ICONERROR, ExitNoDataFolder);
}

} // namespace

void EndProgram(TExitCode code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

void FailStartup(const std::string& text, unsigned boxType, TExitCode code)
{
    MessageBox(nullptr, text.c_str(), "Stackvale", boxType);
    EndProgram(code);
}

void FailLevelData(const std::string& text)
{
    MessageBox(nullptr, (text + "\r\nProgram terminates...").c_str(), "Stackvale", MB_OK | MB_ICONERROR);
    ShutdownGame();
    EndProgram(ExitDataFileError);
}

void RefuseSecondInstance(const std::vector<std::string>& args)
{
    // The settings file is read where and as the start reads it.
    if (!Encrypt)
        Encrypt = new TEncrypt();
    rtl::SetDataFolder(ProgramFolder() + "/DATAS");
    TextFileKey = DataFileKey;
    const uint8_t language = StartLanguage(args);
    MessageBeep(MB_DEFAULT_BEEP);
    MessageBox(nullptr,
               text1252::FromUtf8(language == 1 ? "Sie können das Programm nicht mehrmals starten!"
                                                : "You can't run multiple instances!")
                   .c_str(),
               "Stackvale", MB_OK | MB_ICONWARNING);
    EndProgram(ExitAlreadyRunning);
}

void BuildLevelSetList()
{
    LevelSetNames.Clear();
    const std::string datas = ProgramFolder() + "/DATAS";
    // Found without regard to case, like every other data path.
    rtl::SetDataFolder(datas);
    EnterFolder(rtl::ResolvePath("LEVELS"));
    for (const std::string& name : rtl::ListFolders("LEVELS"))
        if (name[0] != '.')
            LevelSetNames.Add(rtl::UpperCase(name));
}

void InitProgram()
{
    QuitRequested = false;
    GameTitle = "STACKVALE";
    BuildLevelSetList();
    EnterFolder(rtl::DataFolder());
    rtl::RemoveWriteLeftovers("", true); // what writes cut short by a kill left behind
    SlowFrameTime = 1.0f / 15.0f;
    TextFileKey = DataFileKey;
    CheckSystem->CheckDirectXVersion();
    SoundAvailable = CheckSystem->SoundDevicePresent();
    CheckSystem->ReadResolutions(TResolutionBounds{});
    std::string fault;
    if (!CheckSystem->CheckFileList("FILELIST.TXT", &fault))
        FailStartup(FilesMissingText(fault), MB_OK | MB_ICONERROR, ExitFilesMissing);
    // Without a level set the game has nothing to load: the same end as missing files.
    if (LevelSetNames.Count() == 0)
        FailStartup(FilesMissingText("LEVELS holds no level set"), MB_OK | MB_ICONERROR, ExitNoLevelSet);
}

bool ShutdownGame()
{
    if (ShutdownDone)
        return true;
    ShutdownDone = true;
    ResolutionList.Clear();
    MessageLines.Clear();
    Tutorial.Lines.Clear();
    StopSoundsAndMusic();
    delete MusicEngine;
    MusicEngine = nullptr;
    // Each file on its own: one that cannot be written keeps none of the
    // others from being written.
    std::vector<std::string> notSaved;
    std::string problem;
    if (Menu && !Menu->StoreSettings(&problem))
        notSaved.push_back(problem);
    // Like the front end's settings, the game's are only kept once the
    // loading screen has read them.
    if (MainGame && LoadCounter >= 100 && !MainGame->SaveOnExit())
        notSaved.insert(notSaved.end(), RecordProblems.begin(), RecordProblems.end());
    if (MainGame)
        MainGame->FreeGameResources();
    if (!notSaved.empty())
        MessageBox(nullptr, NotSavedText(notSaved).c_str(), "Stackvale", MB_OK | MB_ICONWARNING);
    return notSaved.empty();
}
