#pragma once
// The game controller's state, grouped by how long its values live like the
// program state in ui/u_Variables.h. Each group's reset function gives
// every variable of the group (here and in u_Variables) its start value; the
// game calls it where that lifetime begins, test fixtures to start from a
// known state. A new variable goes in the group of the shortest lifetime that
// keeps its value long enough: declared here, defined with its start value in
// u_MainGame.cpp and given that value again in the group's reset function.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/u_GameTypes.h"
#include "platform/d3d/qv_d3dx8.h"
#include "platform/rtl/rtl_strings.h"

class TPXBody;
class TQVXFollowTarget;

// What a level load asks of the parts of the program around the game
// controller: the engine's fog, clear colour and light, the camera and the
// sky box. The main block installs the one implementation in LevelServices.
class TLevelServices {
public:
    virtual ~TLevelServices() = default;
    virtual void ResetSkyRotation() = 0;
    virtual void SetClearColour(uint32_t colour) = 0;
    virtual void SetFog(uint32_t colour, float start, float end) = 0;
    virtual void FogOn() = 0;
    virtual void FogOff() = 0;
    virtual void SetDirectionalLight(const std::array<float, 4>& diffuse, const std::array<float, 4>& ambient,
                                     const std::array<float, 4>& specular, const std::array<float, 3>& direction,
                                     float range, int index) = 0;
    virtual void SetCameraUp(float x, float y, float z) = 0;
};

// The program's level services: the engine's clear colour, fog and light,
// the camera's up direction and the sky box's spin; nothing of the device
// while there is none.
class TEngineLevelServices final : public TLevelServices {
public:
    void ResetSkyRotation() override;
    void SetClearColour(uint32_t colour) override;
    void SetFog(uint32_t colour, float start, float end) override;
    void FogOn() override;
    void FogOff() override;
    void SetDirectionalLight(const std::array<float, 4>& diffuse, const std::array<float, 4>& ambient,
                             const std::array<float, 4>& specular, const std::array<float, 3>& direction, float range,
                             int index) override;
    void SetCameraUp(float x, float y, float z) override;
};

// Set once by the main block, never reset.
extern TLevelServices* LevelServices;

// ---- Program: from start-up to the end (ResetProgramState) ----

// The level sets found at start-up, the one chosen and the player's settings.
extern rtl::TStringList LevelSetNames;
extern uint8_t CurLevelSet;
// The name of the current set (empty when there is none).
std::string LevelSetName();
extern std::string PlayerName, PreviousPlayerName;
extern bool ManualPending;
extern bool PlainLook;
// The player's name is being typed on the level-and-player page.
extern bool NameEditing;
// The manual opened by the start line: its last page starts the level.
extern bool StartAfterManual;
// The silhouette table StSil.txt: every shape's cells per turning position.
extern std::array<TShapeSilhouette, MaxSilhouetteShapes + 1> ShapeSilhouette; // [1..15]
extern uint8_t ShapeSilhouetteCount;
extern float RotationSin, RotationCos; // sin and cos of 45 degrees, as floats

// The program group here and in u_Variables (ResetProgramVariables).
void ResetProgramState();

// ---- Level set: while one level set is chosen (ResetLevelSetState) ----

// The record tables of the set.
extern TLevelTable<float> RecordHeight;
extern TLevelTable<uint8_t> RecordStones;  // 0 = no record
extern TLevelTable<uint16_t> RecordPoints; // above 0: solved
extern TLevelTable<std::string> RecordName;
extern uint8_t UnlockedLevel;
// What the last record, tower or settings operation could not read or write,
// one message per file, naming it.
extern std::vector<std::string> RecordProblems;

void ResetLevelSetState();

// ---- Level: from one level load to the next (ResetLevelState) ----

// The loaded level and the values its file gives beyond TLevelData.
extern TLevelData LevelData;
extern std::string LevelError;
extern std::array<float, 12> MaterialParams;
extern float BaseMass;
extern TKindTable<float> KindMass;
extern TKindTable<int8_t> KindQueueAngle;
extern float SwayAmplitude;
extern int32_t SwayRateX, SwayRateY;
extern bool TowerBuilder;
extern bool MusicPending;
extern bool EnvMapOn;
extern float DistortionCameraZ;
extern bool LevelFailTexts;
extern uint8_t PreviewNumber;
extern uint8_t ShadowAlpha;
extern float ShadowFactor;
extern bool LevelFogOn;
extern bool SkyBoxOn;
extern bool BackPictureOn;
extern std::array<int8_t, 256> StoneSequence;  // [1..255]
extern std::array<int8_t, 256> LoadedSequence; // [1..255]
extern bool OutlineOn;
extern rtl::TStringList MessageLines;
extern std::array<uint8_t, 4> MessageCounts;   // [1..3]
extern std::array<uint8_t, 4> OutlineColour;   // [1..3]
extern std::array<uint32_t, 5> HudColours;     // [1..4]
extern std::array<TDecoration, 4> Decorations; // [1..3]
extern TTargetData TargetData;
extern uint8_t QueueLength;
extern TTutorialState Tutorial;
extern std::array<float, 9> WobbleParams; // [1..8]
extern bool WobbleStones, WobbleTarget;
extern float CameraDistance, DefaultCameraDistance;
extern std::array<float, 3> CameraTarget; // the game camera's look-at point
extern std::array<float, 2> CameraGoal;   // and where it moves to (x, y)
extern uint16_t PulseSpeed;
extern bool PulseOn;
extern bool IntroPending;
// The placed stone that held the highest point at the last scan; 0 before
// any (a new try keeps it until its first scan).
extern uint8_t TopStone;

// The record or target tower of the current level.
extern uint8_t RecordTowerCount;                        // 0 = none
extern std::array<int8_t, 256> TargetSequence;          // [1..255] kinds
extern std::array<D3DXMATRIX, 256> RecordStoneMatrices; // [1..255] in world space
// [0] the tower's base, set with the level's tower; [i] placed stone i of the
// try, valid up to PlacedCount.
extern std::array<D3DXMATRIX, 256> StoneMatrices;
// The silhouette the target needs and the window of it the target file gives.
extern TCellGrid TargetCells;
extern int8_t GridXLow, GridXHigh, GridYLow, GridYHigh;

// The level group here and in u_Variables (ResetLevelVariables).
void ResetLevelState();

// ---- Try: from the start of a try to its end (ResetTryState) ----

extern int32_t PlacedCount;
extern float TowerHeight;
extern bool NewRecord;
// The bodies belong to the physics world; a reset only forgets them.
extern std::array<TPXBody*, 256> StoneBodies; // [1..255], null beyond PlacedCount
extern TPXBody* BaseBody;

// The hanging stone, the tower measures, the outcome and the timers and
// flags of the try (StartLevel gives them their start values).
extern D3DXMATRIX HangingMatrix; // pose of the hanging stone
extern D3DXMATRIX ControlMatrix; // where the player steers it
extern TPXBody* HangingBody;     // nil while no stone hangs
// Pulls HangingBody toward ControlMatrix; owned here, kept by a reset (a
// body of the world may still be pulled by it).
extern std::unique_ptr<TQVXFollowTarget> FollowTarget;
extern float TowerLeft, TowerRight;
extern float MaxStoneSpeed;
extern int16_t DropPoints;
extern int16_t TiltBonus;
// FinishRunning while the try runs, else the failing stone or FinishNoStone.
extern uint8_t FinishCode;
// Why the try failed (a TFailReason), FailNotGiven until a reason is known.
extern uint8_t FailReason;
extern bool Solved;
extern bool SetCompleted;
extern uint32_t EndTimer; // 0 = no end wait; else the tick the wait ends
extern float StableTime, CalmTime, NoStonesTime, SettleTime, LimitTime;
extern float AppearAlpha;  // fade-in of the next stone, -100 .. 255.3
extern float FadeAlpha;    // the black fade of states 30 to 70, 0..255
extern float MessageAlpha; // fade of the message box
extern bool GoalMet, TowerCalm, GoalMissing, LimitCrossed;
extern bool StoneHanging, DropReleased, StoneTilted, SwapLatch;
extern bool AllowMove, AllowTurn;
extern bool QuickRestart;              // R during play: meshes, textures and camera stay
extern bool ReplaySame;                // R during the end wait: the same level again
extern bool RecordChanged;             // that try had set a record: its tower is reloaded
extern bool TabRefused;                // TAB held after the refused-swap sound
extern float SwayAngleX, SwayAngleY;   // degrees
extern float SwayOffsetX, SwayOffsetY; // of the last frame
extern uint8_t MessageState;           // 255: the message of the moment is due
extern uint32_t MessageDeadline;
// The message chosen for lines 7 to 9: its three texts, its layout (0 or 1)
// and how many lines it fills (0: no box).
extern std::array<std::string, 4> MessageParts; // [1..3]
extern uint8_t MessageLayout;
extern uint8_t MessageLineCount;

// How a try that ended without a reason of its own failed, from the goals,
// limits and stones left: a crossed limit first, then no stone left
// (FailBrokeRule on a silhouette level), then a goal short, else FailOther.
uint8_t MissingFailReason();

// The whole seconds the stability countdown still shows: 5.9 less
// StableTime, reckoned in double and rounded half to even (5 from 0.5 s to
// 1.4 s, 0 beyond 5.4 s).
int CountdownSeconds();
// The points of the try: the tower's height (rounded half to even), the
// level's start points with the points of each stone dropped (DropPoints),
// and the bonus for tilted stones. The play frame's record and the HUD
// both show this number.
int TryPoints();
// What the placed stones cover of the silhouette (CheckSilhouetteCoverage),
// and whether one covers a cell the silhouette does not need.
extern TCellGrid CoverageGrid;
extern bool OutsideCell;
// The game camera: its placement, heading and pitch (degrees), the speeds of
// its look-at point, and the pull-back after a failure.
extern D3DXMATRIX CameraMatrix;
extern float CameraYaw, CameraPitch;
extern float FollowSpeedX, FollowSpeedY;
extern bool CameraPullBack;
// The stones' wobble, per stone index (placed stone i, the hanging stone at
// PlacedCount + 1, stone i of the record or target tower), and the camera
// shake after a ground contact.
extern std::array<D3DXMATRIX, 256> WobbleMatrices; // [1..255]
extern uint32_t ShakeEnd;                          // ms, 0 = none
extern float ShakeX, ShakeY;

// The scene passes': restart with every try.
extern float PulseValue;   // phase of the pulsing shine, -255..255
extern float MarkerY;      // shown height of the side goal markers
extern float LimitMarkerY; // and of the side limit markers
// A target level's silhouette or flattened target tower is shown; the
// stones of the target that take part in it, and where its base stands.
extern bool SilhouetteShown;
extern std::array<bool, 256> TargetUsedFlags; // [1..RecordTowerCount]
extern float TargetBaseX, TargetBaseZ;

// The try group here and in u_Variables (ResetTryVariables).
void ResetTryState();

// The stone sequence of a try from the level as loaded: the fixed part, then
// random kinds (or the target tower's kinds). Uses the class library's
// Random; tower-builder levels keep the sequence the level load made.
void BuildStoneSequence();
// The 30 sprites of the new-record burst at BurstTime, centred on the design
// screen, in pixels; empty while the burst is not visible.
std::vector<TBurstSprite> BurstSprites(float burstTime);
// The turning position (0..3) of a stone standing in the front plane, -1
// for one turned out of it.
int TurningPosition(const D3DXMATRIX& m);
