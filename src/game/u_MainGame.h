#pragma once
// The game controller: one TMainGame plays the levels; its state lives in the
// variables of this unit, which the game-play code and the menus read and
// write directly.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/u_texture.h"
#include "game/u_LevelFile.h"
#include "game/u_RecordFile.h"
#include "game/u_StoneSilhouettes.h"
#include "platform/d3d/qv_d3dx8.h"
#include "platform/rtl/rtl_strings.h"

class TPXBody;
class TQVXFollowTarget;
class TPXCollision;
class TPXMaterial;
class TPXWorld;
class TQVModel;
class TQVXBodyEvent;
class TRKEvent;
class TShadowVolume;
struct TQVTexture;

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

class TMainGame {
public:
    // Reads level LevelData.CurLevel of the current set. With dataOnly the
    // level's physics and sounds are left as they are; otherwise (once the
    // physics world exists) its bodies, collision shapes, material pairs and
    // sounds are made anew. Returns false, with nothing changed, when the
    // file is missing or does not hold a valid level, or when a collision or
    // sound file it needs is missing or broken; the reason is in LevelError
    // (empty for a missing level file).
    bool LoadLevel(bool dataOnly);
    // The physics world with its gravity event, the three material groups
    // and the two contact events; once, before the first full level load.
    void CreatePhysicsWorld();
    // The meshes (with LoadMeshes) and then the textures (with LoadTextures)
    // of the level in LevelData; FirstTime adds the level-independent ones.
    // Every file is checked first: when one that has no fallback is missing
    // or broken, nothing changes and false is returned with ResourceError
    // naming the file.
    bool LoadLevelResources(bool LoadTextures, bool LoadMeshes, bool FirstTime);
    // The fixed neutral look in place of the level's own (PlainLook).
    void ApplyPlainLook();
    // Frees every model, shadow volume, texture, body and collision shape of
    // the game and the physics world itself (at shutdown).
    void FreeGameResources();
    // Finds the lowest and highest level number of the current set.
    void ScanLevelFiles();
    // The next (Up) or previous level number within the scanned range; the
    // same number at either end.
    int16_t NeighbourLevel(bool up) const;
    // UnlockedLevel from the solved levels: three above the highest, 3..200.
    void ComputeUnlockedLevel();

    // The record tables of the current level set, levels -5..200. A record
    // file that does not hold a valid record counts as none (and stays on
    // disk as it is); RecordProblems names it.
    void LoadRecords();
    // The current try becomes the record of CurLevel and is written to its
    // record file (whole, in a folder made when missing). A write that fails
    // leaves the old file as it was; RecordProblems says why.
    void SaveRecord();
    // The record or target tower of CurLevel: the target file's silhouette
    // and tower, the record file's tower when there is one. A file whose
    // kinds, shapes or window do not fit the level is not used.
    void LoadRecordTower();
    // NLS.CFG (a level set to open, consumed) and then STACKVALE.CFG, each
    // loading the chosen level's data. A settings file that does not convert
    // changes nothing.
    void LoadSettings();
    // Writes STACKVALE.CFG whole.
    void SaveSettings();
    // At shutdown: the record of a try still waiting for its end, then the
    // settings.
    void SaveOnExit();

    // Level flow (u_MainGame_flow.cpp).
    // The game defaults, once, during the loading screen.
    void InitGame();
    // The menu's start: enters game state 50 with the chosen level loaded.
    void StartLevelFromMenu();
    // Resets the try, builds the stone sequence and hangs the first stone.
    void StartLevel();
    // Leaves a finished or restarted try (to state 30, or 60 after the set's
    // last level).
    void EndLevel();
    // Loads the level's music into music slot 1 (played by StartLevel).
    void PlayLevelMusic();
    // Per-frame handlers of game states 50, 30 to 40 and 60 to 70.
    void StateMenuFadeOut();
    void StateLevelChange();
    void StateReturnToMenu();

    // The hanging stone (u_MainGame_stone.cpp).
    void PlaceFirstStone();
    void PlaceNextStone(bool KeepPosition);
    void CreateHeldStoneBody();
    void UpdateActiveStone();
    void DropHeldStone();
    void WaitDroppedStoneSettled();
    void SwapNextStones();
    // The keys of game states 20 to 50 (polls the input engine first).
    void HandleGameKeys();

    // The play frame (u_MainGame_play.cpp).
    // Game state 20.
    void StatePlay();
    // The scan of the placed stones (poses, height, widths, tilt bonus, the
    // failures a stone causes) and their drawing.
    void UpdateTower();
    // The level's goals and limits against this frame's scan.
    void EvaluateGoals();
    void CheckLevelGoal();
    // Ends a failed try; Code is the failing stone, or 255 for none.
    void FinishLevel(uint8_t Code);
    // The silhouette table StSil.txt into ShapeSilhouette, once at start. A
    // broken table raises rtl::EConvertError naming the file, line and field;
    // a missing one the scrambler's file-open error.
    void LoadStoneSilhouettes();
    // CoverageGrid and OutsideCell from the placed stones.
    void CheckSilhouetteCoverage();
    // CoverageGrid := 0 inside the target window (at a level start).
    void ClearSilhouetteCoverage();
    // The placed tower becomes the target tower (a silhouette level solved for
    // the first time); the record file written at the level's end keeps it.
    void StoreSolutionAsTarget();

    // The game camera of the frame: the zoom keys, the wheel, the hanging
    // stone, the countdown and a failure advance it (AdvanceCamera), then it
    // is placed (PlaceCamera).
    void UpdateCamera();
    // The game camera, once per frame: zoom, fly-in, follow, overview and
    // pull-back advanced by the frame's time and input.
    void AdvanceCamera(const TCameraFrame& frame);
    // Camera's Position and LookAt from the camera state, applied; no time
    // passes (a pass that moved the camera puts it back with this).
    void PlaceCamera();

    // A new random speed for decoration index and, for a one-shot decoration,
    // a new start time.
    void RollDecorationTimer(uint8_t index, bool force);
    // Advances decoration index's clock and poses its model at the clock's
    // frame; a still decoration, or one waiting for its start, keeps its pose.
    void AdvanceDecoration(uint8_t index);
    // WobbleMatrices from FrameTick and WobbleParams.
    void UpdateWobble();
    // ShakeX, ShakeY from ShakeEnd and FrameTick.
    void UpdateShake();
    // The new-record burst (ParticleTexture), inside the sprite batch while
    // ParticleBurst is set.
    void DrawParticleBurst();
    // The slow-frame mark (a square of FontTexture at the top).
    void DrawBanner();

    // Texts of a level's screen (u_MainGame_texts.cpp): the head-up lines,
    // the level messages in the message box, and the hint page.
    // Pre: the lines of a new try (level start, hint page closed); else the
    // per-frame update, which also shows a message that is due.
    void UpdateHudText(bool Pre);
    // The countdown line emptied (the countdown stopped).
    void ClearHudCountdown();
    // Chooses a line of message block Block (1 intro, 2 success, 3 failure)
    // and puts it into lines 7 to 9.
    void ShowLevelMessage(uint8_t Block);
    void LayoutMessageLines();
    // The message box layout (PelkLayout) from FileName; a file that does not
    // hold 45 whole numbers in their ranges throws rtl::EConvertError naming
    // the file and line, and leaves the layout as it was.
    void LoadPelkConfig(const std::string& FileName);
    // The message box, inside the sprite batch before the lines are drawn.
    void DrawMessageBox();
    // The hint page of LevelData.BigHint: its four lines and picture.
    void LoadBigHint();
    // Game state 25, per frame.
    void StateBigHint();

    // The tutorial (u_MainGame_tutorial.cpp): page Page becomes the current
    // one (the tutorial ends where there is none); per play frame, the
    // page's end and the RETURN and BACKSPACE steps.
    void ParseTutorialStep(uint8_t Page);
    void AdvanceTutorial();

    // The scene passes (u_MainGame_scene.cpp): what a frame of the game
    // states draws, in three parts around the camera and physics step and
    // the stones of the tower. At a level start: the shine stage, the
    // marker heights and the target's set-up. Before the camera moves: the
    // distortion's off-screen image (with DistortionSource) and the sky.
    void StartLevelScene();
    void RenderSceneBackground(bool DistortionSource);
    // After it: the environment, the silhouette and the stone stages.
    void RenderSceneBeforeStones();
    // After the hanging and placed stones: the queue, the record tower, the
    // stage resets, the outline set, the shadows and (with Markers) the goal
    // and limit markers.
    void RenderSceneAfterStones(bool Markers);
    // The passes one by one.
    void RenderSkyBox();
    void RenderDistortionSource();
    void RenderEnvironment();
    void PrepareDistortionStages();
    void ResetTextureStages();
    void SetupShineStage(bool Enable);
    void PulseTextureFactor();
    void RotateLight();
    // Stone queue, markers, outline, shadows, record and target towers
    // (u_MainGame_markers.cpp).
    void RenderStoneQueue();
    void RenderGoalMarkers();
    void RenderOutlinePass();
    void RenderShadows();
    void RenderRecordTower();
    void RenderSilhouette();
};

// The game controller's state, grouped by how long its values live like the
// program state in frontend/u_Variables.h. Each group's reset function gives
// every variable of the group (here and in u_Variables) its start value; the
// game calls it where that lifetime begins, test fixtures to start from a
// known state. A new variable goes in the group of the shortest lifetime that
// keeps its value long enough: declared here, defined with its start value in
// u_MainGame.cpp and given that value again in the group's reset function.

// Set once by the main block, never reset.
extern TMainGame* MainGame;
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
// 0 while the try runs; 1..254 the failing stone; 255 a failure of no one stone.
extern uint8_t FinishCode;
// 0 ground contact, 9 fell below -3.0, 10 stacking rule or silhouette, 255 none.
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
// limits and stones left: 1 to 3 a limit crossed, 4 to 6 a goal short, 7
// no stone left (10 on a silhouette level), 8 anything else.
uint8_t MissingFailReason();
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

// The whole seconds the stability countdown still shows: 5.9 less
// StableTime, reckoned in double and rounded half to even (5 from 0.5 s to
// 1.4 s, 0 beyond 5.4 s).
int CountdownSeconds();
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

// ---- Resources: owned by the game controller, replaced by the loaders and
// freed by FreeGameResources, never by a reset ----

// The physics world and what lives in it from the loading screen to the end.
extern std::unique_ptr<TPXWorld> PhysicsWorld;
extern std::unique_ptr<TQVXBodyEvent> GravityEvent; // shared by every body
extern std::unique_ptr<TPXMaterial> GroundMaterial, BaseMaterial, StoneMaterial;
extern std::unique_ptr<TRKEvent> StoneContactEvent;  // stone on stone, stone on base
extern std::unique_ptr<TRKEvent> GroundContactEvent; // stone on ground
// Made by every full level load.
extern TPXBody* GroundBody;
extern TKindTable<std::unique_ptr<TPXCollision>> StoneCollisions; // [1..KindCount]

// The level's meshes and shadow volumes, made by every resource load (the
// target stone and the goal markers by the first only). A shadow volume
// refers to the variable of its model, so both are plain pointers: the
// resource loader owns them and frees them (FreeGameResources at the end).
extern TQVModel* TargetStoneModel;
extern TQVModel *GoalTModel, *GoalLModel, *GoalRModel;
extern TQVModel *BaseModel, *GroundModel;
extern TQVModel *BaseOutlineModel, *GroundOutlineModel; // null without the outline look
extern TKindTable<TQVModel*> StoneModels;               // what a stone looks like
extern TKindTable<TQVModel*> StoneOutlineModels;        // its outline, or its second style
extern TKindTable<TQVModel*> StoneHullModels;           // its plain mesh: the vertices give its extents
extern TShadowVolume* BaseShadow;
extern TKindTable<TShadowVolume*> StoneShadows; // on StoneOutlineModels
// The level's textures beside those kept in the program state (NextPicture:
// the back picture, PreviewTexture: the base, PreviewFrameTexture: the
// ground, PreviewFrame2Texture: the stones, ParticleTexture).
extern TQVTexture BlackTexture;
extern TQVTexture MinMarkerTexture, MaxMarkerTexture;
extern TQVTexture ShineTexture;
extern TQVTexture DistortTexture;
extern TQVTexture PelkTexture;
extern std::string PelkLayoutFile; // the message box layout that goes with PelkTexture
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
extern TPelkLayout PelkLayout;
// Reads a message box layout (scrambled, 45 whole numbers a line); throws
// rtl::EConvertError naming the file and line for a missing line or a value
// outside its field.
TPelkLayout ReadPelkConfig(const std::string& fileName);
extern TQVTexture BigHintTexture; // the picture of the hint page
extern TQVTexture TargetTowerTexture;
extern std::array<TQVTexture, MaxDecorations + 1> DecorationTextures; // [1..DecorationCount]
extern bool GroundAlphaBlend;                                         // the ground texture has alpha
extern bool AmbientLoop;                                              // the level's sound set has its own sound 12
// What the last resource load could not read, naming the file.
extern std::string ResourceError;
