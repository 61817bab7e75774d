#pragma once
// The level file: a scrambled text file "LEVELS\<set>\<n>.LVL" with one value
// per line whose positions shift with the counts it holds (kinds, symmetry
// rows, sequence entries, message lines, decoration lines).
//
// TLevelFile is the file's content as values, before the game derives
// anything from them (the goal heights keep their 0.48, an empty theme stays
// empty, StoneCount 0 stays 0). ReadLevelFile converts a list of lines into it
// and WriteLevelFile turns it back into lines; the game (u_MainGame) and the
// level tool share both.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rtl {
class TStringList;
}

// Kinds, decorations and texts the format and the game's tables allow.
constexpr int MaxKinds = 15;
constexpr int MaxDecorations = 3;
constexpr int MaxSequence = 255;
constexpr int MaxQueueLength = 13;
constexpr int LowestLevelNumber = -5;
constexpr int HighestLevelNumber = 200;
// Texts of the game's tables hold up to 255 characters; longer lines are cut.
constexpr size_t MaxTextLength = 255;
// Per-kind tables are indexed 1..15 (entry 0 unused), as the level file counts
// its kinds.
template <typename T>
using TKindTable = std::array<T, MaxKinds + 1>;
// The titles of lines 1 to 3: one per language of the first three.
constexpr int TitleLanguages = 3;

// One decoration line "speed;range;pause;range;shadow;": the fields given and
// how many ";" ended a field (each one rolls the decoration's timer).
struct TDecorationLine {
    int32_t SpeedBase = 0;
    int32_t SpeedRange = 0;
    int32_t PauseBase = 0;
    int32_t PauseRange = 0;
    bool CastsShadow = false;
    int32_t FieldCount = 0;

    bool operator==(const TDecorationLine&) const = default;
};

struct TLevelFile {
    std::array<std::string, TitleLanguages> Titles{};
    std::array<float, 12> MaterialParams{};

    uint8_t KindCount = 0;
    TKindTable<uint8_t> ShapeNumber{};
    TKindTable<float> KindMass{};
    TKindTable<int8_t> KindPoints{};
    TKindTable<int8_t> KindTiltBonus{};
    uint16_t SymmetryRows = 0;
    TKindTable<uint8_t> KindSymmetry{};

    std::string MeshTheme, DecorationSet, TextureTheme, SoundSet, MusicName;
    std::array<float, 3> SkySpin{};
    std::array<float, 3> SkyAngle{};
    float LevelGravity = 0;
    float SwayAmplitude = 0;
    int32_t SwayRateX = 0, SwayRateY = 0;
    std::array<uint8_t, 3> EnvColour{};

    TKindTable<uint8_t> KindColourR{}, KindColourG{}, KindColourB{};

    float CalmSpeed = 0;
    float GoalHeight = 0, GoalLeft = 0, GoalRight = 0;
    float LimitHeight = 0, LimitLeft = 0, LimitRight = 0;
    uint8_t UnusedD9 = 0;
    std::array<float, 3> LightPos{};
    float LightSpin = 0;
    bool EnvMapOn = false;
    uint8_t DistortionParam = 0;
    float DistortionScale = 0;
    std::array<bool, 4> DistortionSources{};
    float NextStoneSpeed = 0;
    int16_t NextStoneWait = 0;
    std::string StoneStyle;
    int16_t StoneCount = 0;
    bool TowerBuilder = false;
    float DistortionCameraZ = 0;
    bool FailTextsByReason = false;

    TKindTable<int8_t> KindQueueAngle{};

    float BaseMass = 0;
    uint8_t PreviewNumber = 0;
    uint8_t ShadowAlpha = 0;
    float FogStart = 0, FogEnd = 0;
    int32_t FogColour = 0;
    std::string SkyBox; // "0" switches the sky box off
    std::string BackPicture;
    bool SwapAllowed = true;
    int32_t OverviewDistance = 0;
    int16_t StartPoints = 0;
    std::array<float, 3> LightSecond{};  // SceneLight.SecondVector
    std::array<float, 3> LightMain{};    // SceneLight.MainVector
    std::array<float, 3> LightDiffuse{}; // SceneLight.ColourB
    std::array<float, 3> LightAmbient{}; // SceneLight.ColourA

    std::vector<int8_t> Sequence; // as written; negative marks the repeat

    bool OutlineOn = false;
    std::array<std::vector<std::string>, 3> Messages{}; // intro, success, failure

    std::array<uint8_t, 3> OutlineColour{};
    std::array<int32_t, 4> HudColours{};
    bool UnusedI8 = false;
    bool Mirror = false;
    int8_t MouseMulX = 0, MouseMulY = 0;

    int32_t DecorationLines = 0; // as written; the first three are read
    std::vector<TDecorationLine> Decorations;

    std::array<int8_t, 3> RecordOffset{};
    bool NoRepeat = false;
    uint8_t RequiredStones = 0;
    std::string TargetTexture;
    std::array<uint8_t, 3> TargetColour{};
    bool TargetTinted = false, ShowSilhouette = false, TargetTextured = false;
    bool SilhouetteOwnLight = false;
    std::string StoneTexture;
    bool FlatTargetHulls = false, TargetHullShapes = false, TargetOwnLight = false;
    bool SilhouetteStrict = false, ShowRecordTower = false, CoverageClears = false;
    uint16_t UnusedP22 = 0;
    uint8_t TargetAlpha = 0;

    std::string EnvMapTexture;
    uint8_t ShuffleSwaps = 0;
    float SilhouetteZ = 0;
    uint8_t QueueLength = 0;
    std::string SkyBoxName;
    int8_t BigHint = 0;
    int16_t TutorialStart = 0; // page a new try resumes from; the tutorial's StartValue negated
    std::string BaseName;
    std::array<float, 9> WobbleParams{}; // [1..8]
    bool WobbleStones = false, WobbleTarget = false;
    float CameraDistance = 0;
    float CameraHeight = 0;
    uint16_t PulseSpeed = 0;

    bool operator==(const TLevelFile&) const = default;
};

// A decoration line as the game scans it: at each ";" the next field, fields
// 1 to 4 whole numbers, field 5 a truth value, later fields dropped, text
// after the last ";" ignored. Throws rtl::EConvertError naming the field.
TDecorationLine ParseDecorationLine(const std::string& line);
// The line that parses back to `decoration`.
std::string DecorationLineText(const TDecorationLine& decoration);

// The file name of level `level` of a set, as the program opens it.
std::string LevelFileName(const std::string& setName, int level);

// Converts the lines of a level file. When `solved` is set the big-hint line
// is not read (a solved level shows no hint page). Every fault, a missing
// line, a value that does not convert or does not fit, a count or kind
// outside what the game can hold, raises rtl::EConvertError naming
// lines.FileName, the line (counted from 1) and the field.
TLevelFile ReadLevelFile(const rtl::TStringList& lines, bool solved);

// The lines of a level file holding `level`; the lines the game never reads
// carry labels.
std::vector<std::string> WriteLevelFile(const TLevelFile& level);
