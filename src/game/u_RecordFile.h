#pragma once
// The files of a player's results, of the towers to copy and of the game's
// own settings, all scrambled text files of one value per line:
//   LEVELS\<set>\HISCORE\<n>.REC  the best try of level n with its tower
//   LEVELS\<set>\TGR\<n>.RTG      a tower to copy and the silhouette to fill
//   STACKVALE.CFG                 level set, level, player name, two flags
//   NLS.CFG                       a level set to open at the next start
// The readers check everything a file holds before the game uses any of it
// and raise rtl::EConvertError naming the file, the line (counted from 1) and
// the field; the writers give the lines the readers take back. The game
// (u_MainGame) and the target tool share both.
#include <cstdint>
#include <string>
#include <vector>

#include "game/u_LevelFile.h"
#include "platform/d3d/qv_d3dx8.h"

namespace rtl {
class TStringList;
}

constexpr int MaxTowerStones = 255;
// The silhouette grid: x from -15 to 15, y from -2 to 50.
constexpr int GridXMin = -15;
constexpr int GridXMax = 15;
constexpr int GridYMin = -2;
constexpr int GridYMax = 50;

// A record or target tower. A record file gives the kinds of its stones, a
// target file their shape numbers (both 1..15). The x and z of every
// translation are relative to the base's, y is absolute.
struct TTowerFile {
    float Height = 0;
    uint16_t Points = 0;
    std::string Name;
    std::vector<uint8_t> Kinds;
    std::vector<D3DXMATRIX> Matrices; // one per stone
    D3DXMATRIX Base;
};

// The part of the silhouette grid a target file describes, with one flag per
// cell, x outer, y inner. A window with a high bound below its low bound
// holds no cells.
struct TSilhouetteFile {
    int8_t XLow = 0, XHigh = -1;
    int8_t YLow = 0, YHigh = -1;
    std::vector<uint8_t> Cells; // CellCount() entries, 1 for a needed cell

    int CellCount() const;
};

struct TTargetFile {
    TTowerFile Tower;
    TSilhouetteFile Silhouette;
};

// STACKVALE.CFG.
struct TGameSettings {
    std::string LevelSet;
    int32_t Level = 1; // 1 when the file's line is not a whole number
    std::string PlayerName;
    bool ManualPending = false;
    bool PlainLook = false;
};

std::string RecordFolderName(const std::string& setName);
std::string RecordFileName(const std::string& setName, int level);
std::string TargetFileName(const std::string& setName, int level);
constexpr const char* LevelSetFileName = "NLS.CFG";

// A record file: 21 + 17 P lines for P stones, whose record stones (the
// second line) must equal P.
TTowerFile ReadRecordFile(const rtl::TStringList& lines);
std::vector<std::string> WriteRecordFile(const TTowerFile& tower);

// A target file: a tower whose first four lines are not read, then the
// silhouette window inside the grid and its cells.
TTargetFile ReadTargetFile(const rtl::TStringList& lines);
std::vector<std::string> WriteTargetFile(const TTargetFile& target);

TGameSettings ReadGameSettings(const rtl::TStringList& lines);
std::vector<std::string> WriteGameSettings(const TGameSettings& settings);
// The level-set name of NLS.CFG.
std::string ReadLevelSetFile(const rtl::TStringList& lines);
