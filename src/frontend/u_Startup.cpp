#include "frontend/u_Startup.h"

#include <unistd.h>

#include <cstdio>

#include "audio/u_music.h"
#include "frontend/u_CheckSystem.h"
#include "frontend/u_Menu.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "platform/win/win_system.h"
#include "platform/win/win_window.h"
#include "ui/u_Variables.h"

namespace {

const char* const TextFilesMissing = "some files are missing!   \r\nProgram terminates...";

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
    if (!CheckSystem->CheckFileList("FILELIST.TXT"))
        FailStartup(TextFilesMissing, MB_OK | MB_ICONERROR, ExitFilesMissing);
    // Without a level set the game has nothing to load: the same end as missing files.
    if (LevelSetNames.Count() == 0)
        FailStartup(TextFilesMissing, MB_OK | MB_ICONERROR, ExitNoLevelSet);
}

void ShutdownGame()
{
    ResolutionList.Clear();
    MessageLines.Clear();
    Tutorial.Lines.Clear();
    StopSoundsAndMusic();
    delete MusicEngine;
    MusicEngine = nullptr;
    Menu->StoreSettings();
    // Like the front end's settings, the game's are only kept once the
    // loading screen has read them.
    if (LoadCounter >= 100)
        MainGame->SaveOnExit();
    if (MainGame)
        MainGame->FreeGameResources();
}
