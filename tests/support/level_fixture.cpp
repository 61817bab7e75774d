/*
 * Builds one fixed level record in memory and saves such a record as a scrambled file, so a test
 * can change single fields in between.
 */
#include "support/level_fixture.h"

#include "framework/u_Encrypt.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_strings.h"
#include "ui/u_Variables.h"

TLevelFile SmallLevel()
{
    // Fields not assigned below keep whatever a fresh TLevelFile holds.
    TLevelFile f;
    f.Titles = {"SMALL", "KLEIN", ""};
    f.MaterialParams = {0.9f, 0.7f, 0.05f, 0.2f, 0.8f, 0.6f, 0.1f, 0.2f, 0.9f, 0.7f, 0.05f, 0.2f};
    f.KindCount = 2;
    // Kinds count from 1, so entry 0 of the Kind arrays is not filled in here. The two kinds
    // differ in mass, points and queue angle (20 and -20), so mixing them up changes the result.
    f.ShapeNumber[1] = 1;
    f.ShapeNumber[2] = 2;
    f.KindMass[1] = 1;
    f.KindMass[2] = 2.5f;
    f.KindPoints[1] = 1;
    f.KindPoints[2] = 2;
    f.KindTiltBonus[2] = 1;
    f.SymmetryRows = 3;
    f.KindSymmetry[1] = 1;
    f.KindSymmetry[2] = 2;
    f.MeshTheme = "MESH";
    f.DecorationSet = "DECO";
    f.TextureTheme = "TEX";
    f.SoundSet = "SND";
    f.MusicName = "TUNE";
    f.SkySpin = {0, 0.02f, 0};
    f.LevelGravity = 20;
    f.SwayRateX = 40;
    f.SwayRateY = 25;
    f.EnvColour = {255, 255, 255};
    f.KindColourR[1] = 90;
    f.KindColourB[1] = 255;
    f.KindColourR[2] = 255;
    f.KindColourG[2] = 255;
    f.CalmSpeed = 0.1f;
    f.GoalHeight = 4;
    f.LightPos = {300, 300, -200};
    f.DistortionSources = {false, false, false, false};
    f.NextStoneSpeed = 0.3f;
    f.NextStoneWait = 4000;
    f.StoneStyle = "XX";
    f.StoneCount = -10;
    f.FailTextsByReason = false;
    f.KindQueueAngle[1] = 20;
    f.KindQueueAngle[2] = -20;
    f.PreviewNumber = 7;
    f.ShadowAlpha = 51;
    f.FogStart = 60;
    f.FogEnd = 250;
    f.FogColour = 0x304060;
    f.SkyBox = "1";
    f.SwapAllowed = true;
    f.OverviewDistance = 55;
    f.StartPoints = 10;
    f.LightSecond = {0, -40, -52};
    f.LightMain = {38, -25, 15};
    f.LightDiffuse = {1, 0.9f, 0.8f};
    f.LightAmbient = {0.5f, 0.4f, 0.3f};
    f.Sequence = {1, -2, 1};
    f.OutlineOn = true;
    // Entry 0 is the intro, 1 success and 2 failure; each holds its texts in the order of the
    // titles, English before German.
    f.Messages[0] = {"HELLO;;;0", "HALLO;;;0"};
    f.Messages[1] = {"WELL DONE!;;;0", "GUT GEMACHT!;;;0"};
    f.Messages[2] = {"TRY AGAIN!;;;0", "NOCH EINMAL!;;;0"};
    f.HudColours = {8421631, 16776960, 65280, -1};
    f.Mirror = true;
    f.MouseMulX = -1;
    f.MouseMulY = 1;
    f.DecorationLines = 1;
    f.Decorations = {{100, 50, 0, 0, true, 5}};
    f.RecordOffset = {9, 0, 0};
    f.ShowRecordTower = true;
    f.TargetAlpha = 150;
    f.SilhouetteZ = 1.01f;
    f.QueueLength = 3;
    f.SkyBoxName = "DEFAULT";
    f.BigHint = 1;
    f.TutorialStart = 4;
    f.BaseName = "DEFAULT";
    f.WobbleParams = {0, 1, 40, 300, 350, 900, 30, 1100, 30};
    f.CameraDistance = 70;
    f.CameraHeight = 2;
    return f;
}

void PutLevel(const std::string& programPath, const TLevelFile& level)
{
    rtl::TStringList lines;
    for (const std::string& line : WriteLevelFile(level))
        lines.Add(line);
    // The folder has to exist before the save. "LEVELS\T\1.LVL" is cut at its last backslash to
    // "LEVELS\T"; a path without a backslash would be taken whole as the folder's name, so callers
    // pass one with a folder part.
    rtl::ForceDirectories(programPath.substr(0, programPath.rfind('\\')));
    const TEncrypt encrypt;
    encrypt.SaveStrings(programPath, 0, lines, static_cast<int32_t>(TextFileKey), true);
}
