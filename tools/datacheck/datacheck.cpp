// datacheck <DATAS folder> [--list]: every file each level of every level set
// makes the game open exists, found by the game's own rules (its level reader
// and the fallbacks of its level resources), for the level's own look and
// for the plain look. Prints one line per missing file, naming the level, and
// fails when there is one. With --list it prints every file the levels open,
// one per line, sorted.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "framework/u_Encrypt.h"
#include "game/u_GameState.h"
#include "game/u_LevelPaths.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_files.h"
#include "ui/u_Variables.h"

namespace {

bool Exists(const std::string& file)
{
    return rtl::FileExists(file);
}

// The problems of the level now in LevelData; its files join `opened`.
std::vector<std::string> CheckLoadedLevel(std::set<std::string>& opened)
{
    std::vector<std::string> problems;
    // The distortion files are shipped whether or not a device can draw them.
    const std::vector<std::string> files = LevelFiles(LevelData, OutlineOn, DistortionOn, SoundCount, Exists);
    opened.insert(files.begin(), files.end());
    for (const std::string& file : std::set<std::string>(files.begin(), files.end()))
        if (!Exists(file))
            problems.push_back(file + " is missing");
    const uint8_t count = ChooseMeshFiles(LevelData, OutlineOn, Exists).DecorationCount;
    for (int d = count + 2; d <= MaxDecorations; ++d)
        if (Exists("Meshes\\" + LevelData.DecorationSet + ".ADD\\" + std::to_string(d) + ".K4M"))
            problems.push_back("decoration set " + LevelData.DecorationSet + " has mesh " + std::to_string(d)
                               + " but not " + std::to_string(count + 1));
    return problems;
}

} // namespace

int main(int argc, char** argv)
{
    const bool list = argc == 3 && std::string(argv[2]) == "--list";
    if (argc != 2 && !list) {
        std::fprintf(stderr, "usage: datacheck <DATAS folder> [--list]\n");
        return 2;
    }
    rtl::SetDataFolder(argv[1]);
    TEncrypt encrypt;
    Encrypt = &encrypt;
    TMainGame game;
    MainGame = &game;
    SoundCount = static_cast<uint8_t>(rtl::ListFiles("SOUNDS\\S*.K4V").size());
    LevelSetNames.Clear();
    for (const std::string& name : rtl::ListFolders("LEVELS"))
        if (name[0] != '.')
            LevelSetNames.Add(name);
    int problems = 0;
    int levels = 0;
    std::set<std::string> opened;
    for (int set = 0; set < LevelSetNames.Count(); ++set) {
        CurLevelSet = static_cast<uint8_t>(set);
        for (int n = LowestLevelNumber; n <= HighestLevelNumber; ++n) {
            const std::string name = LevelFileName(LevelSetName(), n);
            if (!rtl::FileExists(name))
                continue;
            ++levels;
            for (const bool plain : {false, true}) {
                PlainLook = plain;
                LevelData.CurLevel = static_cast<int16_t>(n);
                std::vector<std::string> found;
                if (!game.LoadLevel(true))
                    found.push_back("does not load: " + LevelError);
                else
                    found = CheckLoadedLevel(opened);
                for (const std::string& problem : found)
                    std::fprintf(stderr, "%s%s: %s\n", name.c_str(), plain ? " (plain look)" : "", problem.c_str());
                problems += static_cast<int>(found.size());
            }
        }
    }
    if (levels == 0) {
        std::fprintf(stderr, "datacheck: no level in %s\\LEVELS\n", argv[1]);
        return 1;
    }
    if (list)
        for (const std::string& file : opened)
            std::printf("%s\n", file.c_str());
    return problems == 0 ? 0 : 1;
}
