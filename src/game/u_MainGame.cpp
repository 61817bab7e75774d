/*
 * Keeps the game's state in globals, grouped by lifetime (program, level set, level, try) with a
 * reset function for each group, and loads levels into it. LoadLevel reads the level file, its
 * tutorial and its collision shapes into locals, and only when all that succeeds do the Apply
 * functions copy the result into the globals. The Apply functions depend on their order, as some
 * read what an earlier one stored. Plain look and physics setup come after them. EnterLevel wraps
 * LoadLevel and restores the former set and level number on failure, while ScanLevelFiles finds
 * which level numbers the current set offers.
 */
#include "game/u_MainGame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "framework/u_Encrypt.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_LevelFile.h"
#include "game/u_LevelPhysics.h"
#include "game/u_MainGame_internal.h"
#include "physics/u_qvxEvents.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "ui/u_Variables.h"

TMainGame* MainGame = nullptr;
// May be null: each use in the Apply functions is guarded, so level data can be loaded with
// nothing to draw on.
TLevelServices* LevelServices = nullptr;

// ---- Program ----

rtl::TStringList LevelSetNames;
uint8_t CurLevelSet = 0;
std::string PlayerName, PreviousPlayerName;
bool ManualPending = false;
bool PlainLook = false;
bool NameEditing = false;
bool StartAfterManual = false;
std::array<TShapeSilhouette, MaxSilhouetteShapes + 1> ShapeSilhouette{};
uint8_t ShapeSilhouetteCount = 0;
// Sine and cosine of 45 degrees, a pair that has to change together. ResetProgramState restores
// the same values.
float RotationSin = 0.70710677f;
float RotationCos = 0.70710677f;

// Restores the starting values given at the definitions above, so a variable added to that group
// needs a line here as well.
void ResetProgramState()
{
    ResetProgramVariables();
    LevelSetNames = rtl::TStringList();
    CurLevelSet = 0;
    PlayerName.clear();
    PreviousPlayerName.clear();
    ManualPending = false;
    PlainLook = false;
    NameEditing = false;
    StartAfterManual = false;
    ShapeSilhouette.fill(TShapeSilhouette{});
    ShapeSilhouetteCount = 0;
    RotationSin = RotationCos = 0.70710677f;
}

// ---- Level set ----

TLevelTable<float> RecordHeight;
TLevelTable<uint8_t> RecordStones;
// Indexed by level number. LoadLevel takes a level with more than 0 points here as solved.
TLevelTable<uint16_t> RecordPoints;
TLevelTable<std::string> RecordName;
uint8_t UnlockedLevel = 0;
std::vector<std::string> RecordProblems;

void ResetLevelSetState()
{
    RecordHeight = TLevelTable<float>();
    RecordStones = TLevelTable<uint8_t>();
    RecordPoints = TLevelTable<uint16_t>();
    RecordName = TLevelTable<std::string>();
    UnlockedLevel = 0;
    RecordProblems.clear();
}

// ---- Level ----

TLevelData LevelData;
std::string LevelError;
std::array<float, 12> MaterialParams{};
float BaseMass = 0;
TKindTable<float> KindMass{};
TKindTable<int8_t> KindQueueAngle{};
float SwayAmplitude = 0;
int32_t SwayRateX = 0, SwayRateY = 0;
bool TowerBuilder = false;
bool MusicPending = false;
bool EnvMapOn = false;
float DistortionCameraZ = 0;
bool LevelFailTexts = false;
uint8_t PreviewNumber = 0;
uint8_t ShadowAlpha = 0;
float ShadowFactor = 0;
bool LevelFogOn = false;
bool SkyBoxOn = false;
bool BackPictureOn = false;
// Filled from index 1. This is the sequence after any tower-builder repeats have been put in, and
// LoadedSequence receives a copy of it at the end of ApplySequence.
std::array<int8_t, 256> StoneSequence{};
std::array<int8_t, 256> LoadedSequence{};
bool OutlineOn = false;
rtl::TStringList MessageLines;
// Entries 1 to 3 hold the sizes of the three message blocks, which lie one after another in
// MessageLines.
std::array<uint8_t, 4> MessageCounts{};
std::array<uint8_t, 4> OutlineColour{};
std::array<uint32_t, 5> HudColours{};
std::array<TDecoration, 4> Decorations{};
TTargetData TargetData;
uint8_t QueueLength = 0;
TTutorialState Tutorial;
std::array<float, 9> WobbleParams{};
bool WobbleStones = false, WobbleTarget = false;
float CameraDistance = 0, DefaultCameraDistance = 0;
std::array<float, 3> CameraTarget{};
std::array<float, 2> CameraGoal{};
uint16_t PulseSpeed = 0;
bool PulseOn = false;
bool IntroPending = false;
uint8_t TopStone = 0;

uint8_t RecordTowerCount = 0;
std::array<int8_t, 256> TargetSequence{};
std::array<D3DXMATRIX, 256> RecordStoneMatrices{};
std::array<D3DXMATRIX, 256> StoneMatrices{};
TCellGrid TargetCells;
int8_t GridXLow = 0, GridXHigh = 0, GridYLow = 0, GridYHigh = 0;

void ResetLevelState()
{
    ResetLevelVariables();
    LevelData = TLevelData();
    LevelError.clear();
    MaterialParams.fill(0);
    BaseMass = 0;
    KindMass.fill(0);
    KindQueueAngle.fill(0);
    SwayAmplitude = 0;
    SwayRateX = SwayRateY = 0;
    TowerBuilder = false;
    MusicPending = false;
    EnvMapOn = false;
    DistortionCameraZ = 0;
    LevelFailTexts = false;
    PreviewNumber = 0;
    ShadowAlpha = 0;
    ShadowFactor = 0;
    LevelFogOn = false;
    SkyBoxOn = false;
    BackPictureOn = false;
    StoneSequence.fill(0);
    LoadedSequence.fill(0);
    OutlineOn = false;
    MessageLines = rtl::TStringList();
    MessageCounts.fill(0);
    OutlineColour.fill(0);
    HudColours.fill(0);
    // A decoration's mesh, shadow volume and texture flag are resources: the
    // next resource load replaces them.
    for (TDecoration& d : Decorations) {
        // Everything not copied over below returns to its default, so a new TDecoration field is
        // cleared on reset unless it is added to these copies.
        TDecoration fresh;
        fresh.Model = d.Model;
        fresh.Shadow = d.Shadow;
        fresh.AlphaBlend = d.AlphaBlend;
        d = fresh;
    }
    TargetData = TTargetData();
    QueueLength = 0;
    Tutorial = TTutorialState();
    WobbleParams.fill(0);
    WobbleStones = WobbleTarget = false;
    CameraDistance = DefaultCameraDistance = 0;
    CameraTarget.fill(0);
    CameraGoal.fill(0);
    PulseSpeed = 0;
    PulseOn = false;
    IntroPending = false;
    TopStone = 0;

    RecordTowerCount = 0;
    TargetSequence.fill(0);
    RecordStoneMatrices.fill(D3DXMATRIX());
    StoneMatrices.fill(D3DXMATRIX());
    TargetCells = TCellGrid();
    GridXLow = GridXHigh = GridYLow = GridYHigh = 0;
}

// ---- Try ----

int32_t PlacedCount = 0;
float TowerHeight = 0;
bool NewRecord = false;
// Plain pointers: ResetTryState sets them to null and frees nothing.
std::array<TPXBody*, 256> StoneBodies{};
TPXBody* BaseBody = nullptr;
// The numbers spell out the identity matrix, the same start that ResetTryState gives with
// D3DXMatrixIdentity.
D3DXMATRIX HangingMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
D3DXMATRIX ControlMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
TPXBody* HangingBody = nullptr;
std::unique_ptr<TQVXFollowTarget> FollowTarget;
float TowerLeft = 0, TowerRight = 0;
float MaxStoneSpeed = 0;
int16_t DropPoints = 0;
int16_t TiltBonus = 0;
uint8_t FinishCode = FinishRunning;
uint8_t FailReason = FailNotGiven;
bool Solved = false;
bool SetCompleted = false;
uint32_t EndTimer = 0;
float StableTime = 0, CalmTime = 0, NoStonesTime = 0, SettleTime = 0, LimitTime = 0;
float AppearAlpha = 0;
float FadeAlpha = 0;
float MessageAlpha = 0;
bool GoalMet = false, TowerCalm = false, GoalMissing = false, LimitCrossed = false;
bool StoneHanging = false, DropReleased = false, StoneTilted = false, SwapLatch = false;
bool AllowMove = true, AllowTurn = true;
bool QuickRestart = false;
bool ReplaySame = false;
bool RecordChanged = false;
bool TabRefused = false;
float SwayAngleX = 0, SwayAngleY = 0;
float SwayOffsetX = 0, SwayOffsetY = 0;
uint8_t MessageState = 255;
uint32_t MessageDeadline = 0;
float PulseValue = 0;
float MarkerY = 0;
float LimitMarkerY = 0;
bool SilhouetteShown = false;
std::array<bool, 256> TargetUsedFlags{};
float TargetBaseX = 0, TargetBaseZ = 0;

TCellGrid CoverageGrid;
bool OutsideCell = false;
D3DXMATRIX CameraMatrix{};
float CameraYaw = 180, CameraPitch = 60;
float FollowSpeedX = 0, FollowSpeedY = 0;
bool CameraPullBack = false;
std::array<D3DXMATRIX, 256> WobbleMatrices{};
uint32_t ShakeEnd = 0;
float ShakeX = 0, ShakeY = 0;

// Several values do not start at zero (the camera angles, MessageState at 255, AllowMove and
// AllowTurn at true), so clearing everything to zero would not do. Keep them equal to the initial
// values above.
void ResetTryState()
{
    ResetTryVariables();
    CoverageGrid = TCellGrid();
    OutsideCell = false;
    CameraMatrix = D3DXMATRIX();
    CameraYaw = 180;
    CameraPitch = 60;
    FollowSpeedX = FollowSpeedY = 0;
    CameraPullBack = false;
    WobbleMatrices.fill(D3DXMATRIX());
    ShakeEnd = 0;
    ShakeX = ShakeY = 0;
    PlacedCount = 0;
    TowerHeight = 0;
    NewRecord = false;
    StoneBodies.fill(nullptr);
    BaseBody = nullptr;
    D3DXMatrixIdentity(&HangingMatrix);
    D3DXMatrixIdentity(&ControlMatrix);
    HangingBody = nullptr;
    TowerLeft = TowerRight = 0;
    MaxStoneSpeed = 0;
    DropPoints = TiltBonus = 0;
    FinishCode = FinishRunning;
    FailReason = FailNotGiven;
    Solved = SetCompleted = false;
    EndTimer = 0;
    StableTime = CalmTime = NoStonesTime = SettleTime = LimitTime = 0;
    AppearAlpha = FadeAlpha = MessageAlpha = 0;
    GoalMet = TowerCalm = GoalMissing = LimitCrossed = false;
    StoneHanging = DropReleased = StoneTilted = SwapLatch = false;
    AllowMove = AllowTurn = true;
    QuickRestart = ReplaySame = RecordChanged = false;
    TabRefused = false;
    SwayAngleX = SwayAngleY = SwayOffsetX = SwayOffsetY = 0;
    MessageState = 255;
    MessageDeadline = 0;
    PulseValue = 0;
    MarkerY = 0;
    LimitMarkerY = 0;
    SilhouetteShown = false;
    TargetUsedFlags.fill(false);
    TargetBaseX = TargetBaseZ = 0;
}

namespace {

// The level's height goal and limit are stored 0.48 below the file's value.
constexpr float HeightAllowance = 0.48f;
// A StoneCount of 0 means "as many as the level needs".
constexpr int16_t UnlimitedStones = 250;

std::string OrXX(const std::string& name)
{
    // An unnamed theme becomes "XX", so Themed looks in that folder first and then falls back to
    // the common file.
    return name.empty() ? NoTheme : name;
}

// Upper-cased (ASCII letters only) and without blanks or control characters
// at either end, for comparing music names.
std::string MusicKey(const std::string& name)
{
    size_t first = 0;
    size_t last = name.size();
    // The cast matters where char is signed: letters above 127 would be negative and be cut off as
    // blanks.
    while (first < last && static_cast<uint8_t>(name[first]) <= ' ')
        ++first;
    while (last > first && static_cast<uint8_t>(name[last - 1]) <= ' ')
        --last;
    // " Theme1 " becomes "THEME1". A name of blanks alone leaves first equal to last and gives an
    // empty key, the same as no name.
    return rtl::UpperCase(name.substr(first, last - first));
}

std::string TutorialFileName(int level)
{
    // Level 12 of a set named "A" gives "LEVELS\A\12.TUT".
    return "LEVELS\\" + LevelSetName() + "\\" + std::to_string(level) + ".TUT";
}

void ApplyKinds(const TLevelFile& f)
{
    MaterialParams = f.MaterialParams;
    LevelData.KindCount = f.KindCount;
    // Only entries 1 to KindCount are written. Masses, points and the rest keep older values
    // beyond that, so readers have to stop at KindCount.
    for (int k = 1; k <= f.KindCount; ++k) {
        LevelData.ShapeNumber[k] = f.ShapeNumber[k];
        KindMass[k] = f.KindMass[k];
        LevelData.KindPoints[k] = f.KindPoints[k];
        LevelData.KindTiltBonus[k] = f.KindTiltBonus[k];
        TargetData.KindSymmetry[k] = f.KindSymmetry[k];
    }
}

void ApplyLook(const TLevelFile& f)
{
    LevelData.MeshTheme = OrXX(f.MeshTheme);
    LevelData.DecorationSet = OrXX(f.DecorationSet);
    LevelData.TextureTheme = OrXX(f.TextureTheme);
    LevelData.SoundSet = OrXX(f.SoundSet);
    // Must run before the next line stores the new name; afterwards both keys would be equal and
    // no music change would ever be noticed.
    MusicPending = MusicKey(f.MusicName) != MusicKey(LevelData.MusicName);
    LevelData.MusicName = f.MusicName;
    LevelData.SkySpinX = f.SkySpin[0];
    LevelData.SkySpinY = f.SkySpin[1];
    LevelData.SkySpinZ = f.SkySpin[2];
    LevelData.SkyAngleX = f.SkyAngle[0];
    LevelData.SkyAngleY = f.SkyAngle[1];
    LevelData.SkyAngleZ = f.SkyAngle[2];
    LevelData.LevelGravity = f.LevelGravity;
    SwayAmplitude = f.SwayAmplitude;
    SwayRateX = f.SwayRateX;
    SwayRateY = f.SwayRateY;
    // The file's arrays count from 0 and the level's from 1, hence the shift; the same shift
    // recurs for other colours below.
    for (int i = 0; i < 3; ++i)
        LevelData.EnvColour[i + 1] = f.EnvColour[i];
    for (int k = 1; k <= f.KindCount; ++k) {
        LevelData.KindColourR[k] = f.KindColourR[k];
        LevelData.KindColourG[k] = f.KindColourG[k];
        LevelData.KindColourB[k] = f.KindColourB[k];
    }
}

void ApplyRules(const TLevelFile& f)
{
    LevelData.CalmSpeed = f.CalmSpeed;
    // A file value of 10 is stored as 9.52. The limit below is lowered by the same amount, so the
    // two stay comparable.
    LevelData.GoalHeight = f.GoalHeight - HeightAllowance;
    LevelData.GoalLeft = f.GoalLeft;
    LevelData.GoalRight = f.GoalRight;
    LevelData.LimitHeight = f.LimitHeight - HeightAllowance;
    LevelData.LimitLeft = f.LimitLeft;
    LevelData.LimitRight = f.LimitRight;
    LevelData.LightPos = f.LightPos;
    LevelData.LightSpin = f.LightSpin;
    EnvMapOn = f.EnvMapOn;
    DistortionParam = f.DistortionParam;
    DistortionScale = f.DistortionScale;
    // Cleared first and then or-ed, so one source in use out of the four is enough to switch
    // distortion on.
    DistortionOn = false;
    for (int i = 0; i < 4; ++i) {
        DistortionSources[i] = f.DistortionSources[i];
        DistortionOn = DistortionOn || f.DistortionSources[i];
    }
    LevelData.NextStoneSpeed = f.NextStoneSpeed;
    LevelData.NextStoneWait = f.NextStoneWait;
    LevelData.StoneStyle = f.StoneStyle;
    LevelData.StoneCount = f.StoneCount == 0 ? UnlimitedStones : f.StoneCount;
    // ApplySequence reads this flag, so these rules have to be applied before the sequence.
    TowerBuilder = f.TowerBuilder;
    DistortionCameraZ = f.DistortionCameraZ;
    // The sense is turned round: the file says "by reason", while the variable is true when the
    // level's own setting is not by reason.
    LevelFailTexts = !f.FailTextsByReason;
    for (int k = 1; k <= f.KindCount; ++k)
        KindQueueAngle[k] = f.KindQueueAngle[k];
}

void ApplyFog(const TLevelFile& f)
{
    const auto colour = static_cast<uint32_t>(f.FogColour);
    // A start beyond the end means no fog: 50 to 40 is off, while 40 to 40 is still on. The flag
    // is set before the null test, so it holds without LevelServices too.
    LevelFogOn = f.FogStart <= f.FogEnd;
    if (!LevelServices)
        return;
    // The background takes the fog colour even when the fog itself is off.
    LevelServices->SetClearColour(colour);
    if (LevelFogOn) {
        LevelServices->SetFog(colour, f.FogStart, f.FogEnd);
        LevelServices->FogOn();
    } else {
        LevelServices->FogOff();
    }
}

void ApplyLight(const TLevelFile& f)
{
    // Stored even without LevelServices. ColourB receives the diffuse colour and ColourA the
    // ambient one.
    SceneLight.SecondVector = f.LightSecond;
    SceneLight.MainVector = f.LightMain;
    for (int i = 0; i < 3; ++i) {
        SceneLight.ColourB[i] = f.LightDiffuse[i];
        SceneLight.ColourA[i] = f.LightAmbient[i];
    }
    if (LevelServices)
        LevelServices->SetDirectionalLight({f.LightDiffuse[0], f.LightDiffuse[1], f.LightDiffuse[2], 0},
                                           {f.LightAmbient[0], f.LightAmbient[1], f.LightAmbient[2], 0}, {0, 0, 0, 0},
                                           f.LightSecond, 0, 0);
}

void ApplyScene(const TLevelFile& f)
{
    BaseMass = f.BaseMass;
    // Preview 0 shows the level's own number; a level below 0 has none.
    if (f.PreviewNumber != 0)
        PreviewNumber = f.PreviewNumber;
    else
        PreviewNumber = static_cast<uint8_t>(LevelData.CurLevel < 0 ? 0 : LevelData.CurLevel);
    ShadowAlpha = f.ShadowAlpha;
    // Maps 0..255 to 0..1: an alpha of 51 gives 0.2.
    ShadowFactor = static_cast<float>(ShadowAlpha) / 255.0f;
    ApplyFog(f);
    // Only the text "0" switches the sky box off; an empty entry leaves it on.
    SkyBoxOn = f.SkyBox != "0";
    BackPictureOn = !f.BackPicture.empty();
    LevelData.BackPicture = f.BackPicture;
    LevelData.SwapAllowed = f.SwapAllowed;
    LevelData.OverviewDistance = static_cast<float>(f.OverviewDistance);
    LevelData.StartPoints = f.StartPoints;
    ApplyLight(f);
}

// The fixed sequence; a tower-builder level repeats its marked kind so that
// the sequence holds one stone more than the record tower.
void ApplySequence(const TLevelFile& f)
{
    // Example: 1, -2, 3 in a tower-builder level with a record of 5 stones. The mark is at 2 and
    // extra is 5 - 3 + 1 = 3, so the 3 moves to place 6 and the 2 fills places 3 to 5. The result
    // is 1, 2, 2, 2, 2, 3: six stones, one more than the record.
    const int written = static_cast<int>(f.Sequence.size());
    int repeat = 0;
    for (int i = 1; i <= written; ++i) {
        const int8_t v = f.Sequence[i - 1];
        // With several negative entries the last one is the one repeated. Outside tower-builder
        // levels the sign has no effect.
        if (TowerBuilder && v < 0)
            repeat = i;
        StoneSequence[i] = static_cast<int8_t>(std::abs(v));
    }
    int length = written;
    // CurLevel is used as an index here, which relies on the range check at the top of LoadLevel.
    const int record = RecordStones[LevelData.CurLevel];
    // With a record smaller than the written length, the sequence already holds at least one stone
    // more, so nothing is repeated.
    if (TowerBuilder && written > 0 && repeat > 0 && record >= written) {
        // The second term stops the lengthened sequence at MaxSequence, even if the record asks
        // for more.
        const int extra = std::min(record - written + 1, MaxSequence - written);
        // Runs from the end downwards because the old and new places can overlap; going upwards
        // would overwrite stones before they were moved.
        for (int i = written; i > repeat; --i)
            StoneSequence[i + extra] = StoneSequence[i];
        for (int i = repeat + 1; i <= repeat + extra; ++i)
            StoneSequence[i] = StoneSequence[repeat];
        length = written + extra;
    }
    LevelData.SequenceLength = static_cast<uint8_t>(length);
    // Entries after length are not touched and may be from an earlier level, so SequenceLength
    // marks the valid part.
    for (int i = 1; i <= length; ++i)
        LoadedSequence[i] = StoneSequence[i];
}

void ApplyMessages(const TLevelFile& f)
{
    OutlineOn = f.OutlineOn;
    // The blocks are appended one after another, so the list must start empty. With counts 4, 0
    // and 2, the third block occupies list indexes 4 and 5.
    MessageLines.Clear();
    for (int b = 0; b < 3; ++b) {
        MessageCounts[b + 1] = static_cast<uint8_t>(f.Messages[b].size());
        for (const std::string& line : f.Messages[b])
            MessageLines.Add(line);
    }
    for (int i = 0; i < 3; ++i)
        OutlineColour[i + 1] = f.OutlineColour[i];
    for (int i = 0; i < 4; ++i)
        HudColours[i + 1] = static_cast<uint32_t>(f.HudColours[i]);
    LevelData.Mirror = f.Mirror;
    // A mirrored level points the camera's up vector downwards, which turns the picture over.
    if (LevelServices)
        LevelServices->SetCameraUp(0, f.Mirror ? -1.0f : 1.0f, 0);
    LevelData.MouseMulX = f.MouseMulX;
    LevelData.MouseMulY = f.MouseMulY;
}

// Each ";" of a decoration line stores its field and rolls the timer anew.
void ApplyDecoration(TMainGame& game, uint8_t index, const TDecorationLine& line)
{
    TDecoration& d = Decorations[index];
    // The order here must match that of values below, since the field number picks the same place
    // in both.
    int32_t* numbers[4] = {&d.SpeedBase, &d.SpeedRange, &d.PauseBase, &d.PauseRange};
    const int32_t values[4] = {line.SpeedBase, line.SpeedRange, line.PauseBase, line.PauseRange};
    // FieldCount limits what is stored: fields absent from the line keep the zeros from
    // ApplyDecorations.
    for (int n = 1; n <= line.FieldCount; ++n) {
        if (n <= 4)
            *numbers[n - 1] = values[n - 1];
        else if (n == 5)
            d.CastsShadow = line.CastsShadow;
        game.RollDecorationTimer(index, true);
        // Worked out again after each field, so the last pass decides. With speed 10, range 0 and
        // pause 5, Mode is 0 after the first field and 1 after the third. Without a positive
        // SpeedBase this line leaves Mode alone.
        if (d.SpeedBase > 0)
            d.Mode = (d.PauseBase > 0 || d.PauseRange > 0) ? 1 : 0;
    }
}

void ApplyDecorations(TMainGame& game, const TLevelFile& f)
{
    // Every slot is cleared first, so a level with fewer decoration lines does not inherit
    // movement from the level before. Mesh, shadow volume and AlphaBlend stay as they are.
    for (int d = 1; d <= MaxDecorations; ++d) {
        TDecoration& dec = Decorations[d];
        dec.SpeedBase = dec.SpeedRange = dec.PauseBase = dec.PauseRange = 0;
        dec.Mode = -1;
        dec.Clock = 0;
        dec.CastsShadow = false;
        dec.StartTime = 0;
    }
    // The first line of the file goes to slot 1.
    for (size_t d = 0; d < f.Decorations.size(); ++d)
        ApplyDecoration(game, static_cast<uint8_t>(d + 1), f.Decorations[d]);
}

void ApplyTarget(const TLevelFile& f)
{
    LevelData.RecordOffset = f.RecordOffset;
    LevelData.NoRepeat = f.NoRepeat;
    LevelData.RequiredStones = f.RequiredStones;
    LevelData.TargetTexture = f.TargetTexture;
    for (int i = 0; i < 3; ++i)
        TargetData.TargetColour[i + 1] = f.TargetColour[i];
    TargetData.TargetTinted = f.TargetTinted;
    TargetData.ShowSilhouette = f.ShowSilhouette;
    TargetData.TargetTextured = f.TargetTextured;
    TargetData.SilhouetteOwnLight = f.SilhouetteOwnLight;
    LevelData.StoneTexture = f.StoneTexture;
    TargetData.FlatTargetHulls = f.FlatTargetHulls;
    TargetData.TargetHullShapes = f.TargetHullShapes;
    TargetData.TargetOwnLight = f.TargetOwnLight;
    TargetData.SilhouetteStrict = f.SilhouetteStrict;
    TargetData.ShowRecordTower = f.ShowRecordTower;
    TargetData.CoverageClears = f.CoverageClears;
    TargetData.TargetAlpha = f.TargetAlpha;
}

void ApplyCamera(const TLevelFile& f, bool solved)
{
    LevelData.EnvMapTexture = f.EnvMapTexture;
    TargetData.ShuffleSwaps = f.ShuffleSwaps;
    TargetData.SilhouetteZ = f.SilhouetteZ;
    QueueLength = f.QueueLength;
    LevelData.SkyBoxName = f.SkyBoxName;
    // A solved level shows no big hint, whatever the file says.
    LevelData.BigHint = solved ? 0 : f.BigHint;
    // The sign is reversed: a TutorialStart of 3 is kept as -3.
    Tutorial.StartValue = static_cast<int8_t>(-f.TutorialStart);
    LevelData.BaseName = f.BaseName;
    WobbleParams = f.WobbleParams;
    WobbleStones = f.WobbleStones;
    WobbleTarget = f.WobbleTarget;
    // Both start at the file's value, so the default still holds it if CameraDistance changes
    // later.
    CameraDistance = DefaultCameraDistance = f.CameraDistance;
    CameraTarget[1] = CameraGoal[1] = f.CameraHeight;
    PulseSpeed = f.PulseSpeed;
    PulseOn = PulseSpeed > 0;
}

// Everything the file gives, in the order of its lines, with the calls the
// game makes on the way (fog after the fog lines, the light after the light
// lines, the camera's up vector after the mirror line).
void ApplyLevelFile(TMainGame& game, const TLevelFile& f, bool solved)
{
    if (LevelServices)
        LevelServices->ResetSkyRotation();
    LevelData.TargetMode = false;
    // ApplySequence writes only as many places as the sequence has, so the old stones are wiped
    // here; ShapeNumber is cleared below for the same reason.
    StoneSequence.fill(0);
    LevelData.ShapeNumber.fill(0);
    // A language without a title of its own gets an empty title instead of an index past the end
    // of Titles.
    LevelData.LevelTitle = Language < TitleLanguages ? f.Titles[Language] : std::string();
    ApplyKinds(f);
    ApplyLook(f);
    ApplyRules(f);
    ApplyScene(f);
    // Has to come after ApplyRules, which sets TowerBuilder.
    ApplySequence(f);
    ApplyMessages(f);
    ApplyDecorations(game, f);
    ApplyTarget(f);
    ApplyCamera(f, solved);
}

void ApplyTutorial(TMainGame& game, bool hasFile, const rtl::TStringList& pages)
{
    // Without a tutorial file, Page and Lines keep their earlier contents, so Active or HasFile
    // has to be checked before they are used.
    Tutorial.Active = hasFile;
    if (hasFile) {
        Tutorial.Page = 0;
        Tutorial.Lines.Clear();
        for (const std::string& page : pages.Items())
            Tutorial.Lines.Add(page);
        game.ParseTutorialStep(0);
    }
    // Taken from Active after the first step is parsed, not from hasFile, so a change
    // ParseTutorialStep makes to Active carries over.
    Tutorial.HasFile = Tutorial.Active;
}

} // namespace

std::string LevelSetName()
{
    // A set number past the end of the list gives an empty name instead of an invalid index.
    return CurLevelSet < LevelSetNames.Count() ? LevelSetNames[CurLevelSet] : std::string();
}

// Loads the level whose number is already in LevelData.CurLevel. False with an empty LevelError
// means the number is out of range or the file is missing; false with a text means that reading or
// setting up failed. dataOnly leaves the physics alone.
bool TMainGame::LoadLevel(bool dataOnly)
{
    LevelError.clear();
    const int level = LevelData.CurLevel;
    if (level < LowestLevelNumber || level > HighestLevelNumber)
        return false;
    const std::string name = LevelFileName(LevelSetName(), level);
    if (!rtl::FileExists(name))
        return false;
    // Safe to index only after the range check above. The result goes to the file reader and,
    // through ApplyCamera, decides about the big hint.
    const bool solved = RecordPoints[level] > 0;
    TLevelFile file;
    rtl::TStringList pages;
    bool hasTutorial = false;
    // A missing physics world counts like dataOnly, so levels can be loaded without one.
    const bool physics = !dataOnly && PhysicsWorld;
    TLevelShapes shapes;
    // Everything is read and checked before anything changes, so a broken
    // level leaves the loaded one as it was.
    try {
        rtl::TStringList lines;
        Encrypt->LoadStrings(name, 1, lines, static_cast<int32_t>(TextFileKey), true);
        file = ReadLevelFile(lines, solved);
        const std::string tutorial = TutorialFileName(level);
        hasTutorial = rtl::FileExists(tutorial);
        if (hasTutorial) {
            // The check below receives the size of the first message block divided by the number
            // of languages: 12 lines in 3 languages give 4. The std::max with 1 prevents a
            // division by zero.
            Encrypt->LoadStrings(tutorial, 1, pages, static_cast<int32_t>(TextFileKey), true);
            // Every page is checked now, not when the player reaches it.
            CheckTutorialPages(pages, tutorial,
                               static_cast<int>(file.Messages[0].size()) / std::max<int>(LanguageCount, 1));
        }
        // The plain look puts its own (absent) theme in place of the level's.
        if (physics)
            shapes = ReadLevelShapes(file, PlainLook ? NoTheme : OrXX(file.MeshTheme),
                                     PlainLook ? NoTheme : OrXX(file.SoundSet));
    } catch (const std::exception& e) {
        LevelError = e.what();
        std::fprintf(stderr, "%s\n", LevelError.c_str());
        return false;
    }
    ApplyLevelFile(*this, file, solved);
    ApplyTutorial(*this, hasTutorial, pages);
    // Comes after ApplyLevelFile, which would otherwise write the level's own look over the plain
    // one.
    if (PlainLook)
        ApplyPlainLook();
    IntroPending = true;
    if (physics) {
        // This step runs after the level's data has been applied. A failure is still reported in
        // the same way, through LevelError and a false return.
        try {
            SetUpLevelPhysics(shapes);
        } catch (const std::exception& e) {
            LevelError = e.what();
            std::fprintf(stderr, "%s\n", LevelError.c_str());
            return false;
        }
    }
    return true;
}

void TMainGame::EnterLevel(int16_t level, bool dataOnly)
{
    // The place to return to is read here, before the other overload changes CurLevel. A caller
    // that has already switched CurLevelSet must use that overload and pass the old place itself.
    EnterLevel(level, dataOnly, TLevelPlace{CurLevelSet, LevelData.CurLevel});
}

void TMainGame::EnterLevel(int16_t level, bool dataOnly, const TLevelPlace& back)
{
    // Must be set before the call, because LoadLevel takes the level number from here.
    LevelData.CurLevel = level;
    if (LoadLevel(dataOnly))
        return;
    // Built before the old set is restored: LevelSetName() depends on CurLevelSet, and the message
    // has to name the set that failed.
    const std::string fault =
        LevelError.empty() ? LevelFileName(LevelSetName(), level) + ": the level file is missing" : LevelError;
    CurLevelSet = back.Set;
    LevelData.CurLevel = back.Level;
    EndOnBrokenData(fault);
}

void TMainGame::ScanLevelFiles()
{
    // The record tables end at level 200, so no level beyond it is offered.
    LevelData.LowestLevel = 100;
    for (int n = LowestLevelNumber; n <= HighestLevelNumber; ++n) {
        if (!rtl::FileExists(LevelFileName(LevelSetName(), n)))
            continue;
        // Numbers rise, so the first file found sets the lowest level and later ones fail this
        // test.
        if (n < LevelData.LowestLevel)
            LevelData.LowestLevel = static_cast<int8_t>(n);
        // Overwritten by each later file, so the last one found remains. Negative levels are left
        // out because the field is unsigned: files -2, 1 and 5 give lowest -2 and highest 5.
        if (n >= 0)
            LevelData.HighestLevel = static_cast<uint8_t>(n);
    }
}
