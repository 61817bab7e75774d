#pragma once
// The records the game's units share: the loaded level and its
// decorations, tutorial and target options, the tables by level number, the
// silhouette grid, a frame of the game camera, the sprites of the record
// burst, the message box layout, a message line and a tutorial page, and
// the reasons a try fails; with the readers of the small formats they come
// from.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/u_LevelFile.h"
#include "game/u_RecordFile.h"
#include "game/u_StoneSilhouettes.h"
#include "platform/d3d/qv_d3dx8.h"
#include "platform/rtl/rtl_strings.h"

class TQVModel;
class TShadowVolume;

// What one frame of the game camera reads beyond the camera's own state.
struct TCameraFrame {
    float Dt = 0;         // frame time, seconds
    bool ZoomIn = false;  // cursor up held
    bool ZoomOut = false; // cursor down held
    float WheelDelta = 0; // mouse wheel movement of the frame
    uint8_t State = 0;    // GameState
    float HangingX = 0;   // the hanging stone's position
    float HangingY = 0;
    float StableTime = 0;   // the countdown's time, 0 when it does not run
    int32_t FinishCode = 0; // above 0 after a failure
};

// One sprite of the new-record burst, in pixels.
struct TBurstSprite {
    int32_t X = 0, Y = 0;
    int32_t Size = 0;
    uint32_t Colour = 0; // ARGB
};

// The loaded level.
struct TLevelData {
    std::string LevelTitle;
    std::string TextureTheme;
    std::string StoneTexture;
    std::string EnvMapTexture;
    std::string DecorationSet;
    std::string BaseName;
    std::string MeshTheme;
    std::string SoundSet;
    std::string MusicName;
    std::string BackPicture;
    std::string SkyBoxName;
    std::string TargetTexture;
    uint8_t DecorationCount = 0;
    uint8_t KindCount = 0;
    int16_t CurLevel = 0;
    int16_t StartPoints = 0;
    int16_t NextStoneWait = 0;
    int16_t StoneCount = 0;
    int8_t BigHint = 0;
    int8_t MouseMulX = 0, MouseMulY = 0;
    std::array<int8_t, 3> RecordOffset{};
    float SkySpinX = 0, SkySpinY = 0, SkySpinZ = 0;
    float SkyAngleX = 0, SkyAngleY = 0, SkyAngleZ = 0;
    float LevelGravity = 0;
    float CalmSpeed = 0;
    float NextStoneSpeed = 0;
    float GoalLeft = 0, GoalRight = 0, GoalHeight = 0;
    float LimitLeft = 0, LimitRight = 0, LimitHeight = 0;
    float HangMinX = 0, HangMaxX = 0, HangMaxY = 0;
    float OverviewDistance = 0;
    std::string StoneStyle;
    TKindTable<uint8_t> KindColourR{}, KindColourG{}, KindColourB{};
    TKindTable<int8_t> KindPoints{};
    TKindTable<int8_t> KindTiltBonus{};
    TKindTable<uint8_t> TargetShapeNumber{};
    TKindTable<uint8_t> ShapeNumber{};
    std::array<uint8_t, 4> EnvColour{}; // [1..3]
    uint8_t SequenceLength = 0;
    uint8_t HighestLevel = 0;
    uint8_t RequiredStones = 0;
    int8_t LowestLevel = 0;
    uint32_t NextStoneDeadline = 0;
    bool SwapAllowed = false;
    bool Mirror = false;
    bool NoRepeat = false;
    bool TargetMode = false;
    bool RecordTowerShown = false;
    bool SilhouetteMode = false;
    bool WaitButtonsUp = false;
    std::array<float, 3> LightPos{};
    float LightSpin = 0;
};

// A level decoration: the values its level line gives (the game's resource
// and render code add the mesh and its shadow).
struct TDecoration {
    bool CastsShadow = false;
    int32_t SpeedBase = 0;
    int32_t SpeedRange = 0;
    int32_t PauseBase = 0;
    int32_t PauseRange = 0;
    int8_t Mode = -1; // -1 still, 0 looping, 1 one-shot runs with pauses
    float Speed = 0;
    float Clock = 0;
    uint32_t StartTime = 0;
    // Loaded with the level's resources: the mesh (none beyond
    // DecorationCount), its shadow volume, and whether its texture has alpha.
    TQVModel* Model = nullptr;
    TShadowVolume* Shadow = nullptr;
    bool AlphaBlend = false;
};

// The tutorial of a level (its pages are the lines of Lines).
struct TTutorialState {
    bool Active = false;
    bool HasFile = false;
    bool BackLatch = false;
    uint8_t LastPlaced = 0;
    uint8_t MessageIndex = 0;
    rtl::TStringList Lines;
    int32_t WaitCode = 0;
    int8_t Page = 0;
    int8_t StartValue = 0;
    uint32_t PageStart = 0;
};

// The target tower and silhouette options of a level.
struct TTargetData {
    TKindTable<uint8_t> KindSymmetry{};
    std::array<uint8_t, 4> TargetColour{}; // [1..3]
    bool TargetTinted = false;
    bool ShowSilhouette = false;
    bool TargetTextured = false;
    bool SilhouetteOwnLight = false;
    bool FlatTargetHulls = false;
    bool TargetHullShapes = false;
    bool TargetOwnLight = false;
    bool SilhouetteStrict = false;
    bool ShowRecordTower = false;
    bool CoverageClears = false;
    uint8_t TargetAlpha = 0;
    float SilhouetteZ = 0;
    uint8_t ShuffleSwaps = 0;
};

// A table indexed by level number, -5..200, like the record tables.
template <typename T>
class TLevelTable {
public:
    T& operator[](int level) { return items_.at(static_cast<size_t>(level - LowestLevelNumber)); }
    const T& operator[](int level) const { return items_.at(static_cast<size_t>(level - LowestLevelNumber)); }

private:
    std::array<T, HighestLevelNumber - LowestLevelNumber + 1> items_{};
};

// A grid of the silhouette, x from -15 to 15 and y from -2 to 50 (the cell
// of x, y is the unit square from x, y to x + 1, y + 1 in front of the base).
// Indexing outside the grid throws std::out_of_range.
class TCellGrid {
public:
    static bool Inside(int x, int y) { return x >= GridXMin && x <= GridXMax && y >= GridYMin && y <= GridYMax; }
    uint8_t& operator()(int x, int y) { return cells_.at(Index(x, y)); }
    uint8_t operator()(int x, int y) const { return cells_.at(Index(x, y)); }

private:
    static size_t Index(int x, int y)
    {
        return Inside(x, y) ? static_cast<size_t>((x - GridXMin) * Rows + (y - GridYMin)) : SIZE_MAX;
    }
    static constexpr int Rows = GridYMax - GridYMin + 1;
    std::array<uint8_t, (GridXMax - GridXMin + 1) * Rows> cells_{};
};

// Where the program stands in the level sets: a set (index into
// LevelSetNames) and a level of it.
struct TLevelPlace {
    uint8_t Set = 0;
    int16_t Level = 0;
};

// Why a try failed (FailReason). The number also picks the failure's
// message line of the level file, one line per reason 0 to 10.
enum TFailReason : uint8_t {
    FailGroundContact = 0, // a stone touched the ground
    FailLimitLeft = 1,     // a limit crossed ...
    FailLimitRight = 2,
    FailLimitHeight = 3,
    FailGoalLeft = 4, // a goal not reached ...
    FailGoalRight = 5,
    FailGoalHeight = 6,
    FailNoStonesLeft = 7,
    FailOther = 8,
    FailFellOff = 9,    // a stone fell below -3.0
    FailBrokeRule = 10, // the stacking rule broken, or a stone outside the silhouette
    FailNotGiven = 255, // none given yet
};

// FinishCode: 0 while the try runs; 1 to 254 the stone whose fall or
// misplacement failed it; FinishNoStone for a failure of no one stone (a
// ground contact, a limit). The goal test's own failures give 1.
constexpr uint8_t FinishRunning = 0;
constexpr uint8_t FinishNoStone = 255;

// A message line split: the texts before its first three ";", the layout
// digit it ends in ('1' gives layout 1, anything else 0) and the lines the
// texts fill.
struct TMessageLine {
    std::array<std::string, 4> Parts; // [1..3]
    uint8_t Layout = 0;
    uint8_t LineCount = 0;
};
TMessageLine SplitMessageLine(const std::string& line);
// One tutorial page: nine whole numbers, each ended by ";".
struct TTutorialPage {
    int32_t Message = 0;
    int32_t Wait = 0;
    std::array<float, 6> Goals{}; // left, right, height goal; left, right, height limit
    int32_t Control = 0;
};
// Reads a page line; throws rtl::EConvertError naming the field for a line
// that breaks the rules.
TTutorialPage ParseTutorialPage(const std::string& line);
// Checks every page of a tutorial file when it loads: more than 127 pages,
// a broken page or a message index outside the intro lines of one language
// (introLines) throws rtl::EConvertError naming the file and page line.
void CheckTutorialPages(const rtl::TStringList& pages, const std::string& fileName, int introLines);

// The message box as PELK.CFG lays it out, in design units: the picture,
// its frames in PelkTexture (0 running, 1 solved, 2 failed, 3 unused), the
// message lines' offsets ([layout][1..3]) and rows ([1..3]), and the
// bubble of each layout.
struct TPelkLayout {
    uint16_t X = 0, Y = 0;
    std::array<RECT, 4> Frames{};
    std::array<std::array<int16_t, 4>, 2> LineX{};
    std::array<int16_t, 4> LineY{};
    std::array<RECT, 2> Bubbles{};
    std::array<uint16_t, 2> BubbleX{}, BubbleY{};
};
// Reads a message box layout (scrambled, 45 whole numbers a line); throws
// rtl::EConvertError naming the file and line for a missing line or a value
// outside its field.
TPelkLayout ReadPelkConfig(const std::string& fileName);
