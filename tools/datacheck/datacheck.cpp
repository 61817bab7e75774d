// datacheck <DATAS folder> [--list]: every file each level of every level set
// makes the game open exists, found by the game's own rules (its level reader
// and the fallbacks of its level resources), for the level's own look and
// for the plain look; and the level keeps the rules the game relies on but
// does not check itself:
//   - at most one of the looks that draw on texture stage 1: the pulse
//     (PulseSpeed), the shine (EnvMapOn) and the distortion;
//   - a hint page (BigHint) has its text, in the set's BIGHINTS folder or
//     the common INFOS\BIGHINTS, with four lines per language of LANGS.TXT,
//     and a picture beside it for every language;
//   - a level that asks for a silhouette (ShowSilhouette, SilhouetteStrict,
//     CoverageClears) has its target file; a target file is read, its stones
//     are of the level's kinds and, where the target tower stands, cover the
//     silhouette cell for cell.
// Prints one line per problem, naming the level, and fails when there is
// one. With --list it prints every file the levels open, one per line, sorted.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "framework/u_Encrypt.h"
#include "game/u_GameState.h"
#include "game/u_LevelPaths.h"
#include "game/u_MainGame.h"
#include "game/u_RecordFile.h"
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

// Texture stage 1 serves one of them: the stones' pulse, their shine, or
// the distortion seen through them.
void CheckStageOneLooks(std::vector<std::string>& problems)
{
    std::vector<std::string> looks;
    if (PulseOn)
        looks.push_back("the pulse (PulseSpeed " + std::to_string(PulseSpeed) + ")");
    if (EnvMapOn)
        looks.push_back("the shine (EnvMapOn)");
    if (DistortionOn)
        looks.push_back("the distortion (DistortionSources)");
    if (looks.size() < 2)
        return;
    std::string list = looks[0];
    for (size_t i = 1; i < looks.size(); ++i)
        list += (i + 1 == looks.size() ? " and " : ", ") + looks[i];
    problems.push_back("combines " + list + ": they draw on the same texture stage, a level has one of them");
}

// The hint page of the level: its text and a picture for every language.
void CheckHintPage(int languages, std::set<std::string>& opened, std::vector<std::string>& problems)
{
    if (LevelData.BigHint <= 0)
        return;
    const std::string n = std::to_string(LevelData.BigHint);
    const std::string own = "LEVELS\\" + LevelSetName() + "\\BIGHINTS\\" + n + ".TXT";
    const std::string common = "INFOS\\BIGHINTS\\" + n + ".TXT";
    const std::string text = Exists(own) ? own : common;
    if (!Exists(text)) {
        problems.push_back("hint page " + n + " has no text: neither " + own + " nor " + common + " exists");
        return;
    }
    opened.insert(text);
    rtl::TStringList lines;
    Encrypt->LoadStrings(text, 1, lines, static_cast<int32_t>(TextFileKey), true);
    if (lines.Count() < 4 * languages)
        problems.push_back(text + " holds " + std::to_string(lines.Count()) + " lines, not four for each of the "
                           + std::to_string(languages) + " languages");
    const std::string folder = text.substr(0, text.rfind('\\') + 1);
    for (int l = 0; l < languages; ++l) {
        const std::string ownPicture = folder + n + "-" + std::to_string(l) + ".K4G";
        const std::string picture = folder + n + ".K4G";
        if (Exists(ownPicture))
            opened.insert(ownPicture);
        else if (Exists(picture))
            opened.insert(picture);
        else
            problems.push_back("hint page " + n + " has no picture for language " + std::to_string(l + 1) + ": neither "
                               + ownPicture + " nor " + picture + " exists");
    }
}

// The target file a silhouette needs, read as the game reads it, its stones
// put where the target tower stands.
void CheckTarget(std::set<std::string>& opened, std::vector<std::string>& problems)
{
    const std::string file = TargetFileName(LevelSetName(), LevelData.CurLevel);
    const bool wanted = TargetData.ShowSilhouette || TargetData.SilhouetteStrict || TargetData.CoverageClears;
    if (!Exists(file)) {
        if (wanted)
            problems.push_back("asks for a silhouette (ShowSilhouette, SilhouetteStrict or CoverageClears) but " + file
                               + " is missing");
        return;
    }
    opened.insert(file);
    MainGame->LoadRecordTower();
    for (const std::string& problem : RecordProblems)
        problems.push_back(problem);
    if (!LevelData.TargetMode)
        return;
    int needed = 0;
    for (int x = GridXLow; x <= GridXHigh; ++x)
        for (int y = GridYLow; y <= GridYHigh; ++y)
            needed += TargetCells(x, y);
    const float sign = LevelData.Mirror ? -1.0f : 1.0f;
    PlacedCount = RecordTowerCount;
    for (int i = 1; i <= PlacedCount; ++i) {
        StoneSequence[i] = TargetSequence[i];
        StoneMatrices[i] = RecordStoneMatrices[i];
        StoneMatrices[i]._41 -= LevelData.RecordOffset[0] * sign;
        StoneMatrices[i]._42 -= LevelData.RecordOffset[1];
        StoneMatrices[i]._43 -= LevelData.RecordOffset[2];
    }
    MainGame->CheckSilhouetteCoverage();
    int covered = 0;
    for (int x = GridXLow; x <= GridXHigh; ++x)
        for (int y = GridYLow; y <= GridYHigh; ++y)
            covered += CoverageGrid(x, y);
    if (OutsideCell || (!TargetData.CoverageClears && covered != needed))
        problems.push_back(file
                           + ": its stones, where the target tower stands, do not cover the silhouette cell for cell");
    PlacedCount = 0;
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
    int languages = 1;
    if (Exists("LANGS.TXT")) {
        rtl::TStringList names;
        encrypt.LoadStrings("LANGS.TXT", 1, names, static_cast<int32_t>(DataFileKey), true);
        languages = std::max(names.Count(), 1);
    }
    std::vector<std::string> problems;
    if (Exists("StSil.txt")) {
        try {
            game.LoadStoneSilhouettes();
        } catch (const std::exception& e) {
            problems.push_back(std::string("StSil.txt: ") + e.what());
        }
    }
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s\n", problem.c_str());
    int count = static_cast<int>(problems.size());
    LevelSetNames.Clear();
    for (const std::string& name : rtl::ListFolders("LEVELS"))
        if (name[0] != '.')
            LevelSetNames.Add(name);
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
                if (!game.LoadLevel(true)) {
                    found.push_back("does not load: " + LevelError);
                } else {
                    found = CheckLoadedLevel(opened);
                    if (!plain) {
                        CheckStageOneLooks(found);
                        CheckHintPage(languages, opened, found);
                        CheckTarget(opened, found);
                    }
                }
                for (const std::string& problem : found)
                    std::fprintf(stderr, "%s%s: %s\n", name.c_str(), plain ? " (plain look)" : "", problem.c_str());
                count += static_cast<int>(found.size());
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
    return count == 0 ? 0 : 1;
}
