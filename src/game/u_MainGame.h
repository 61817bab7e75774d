#pragma once
// The game controller: one TMainGame plays the levels. Its state lives in
// the variables of u_GameState.h and its resources in u_GameResources.h,
// which the game-play code and the menus read and write directly; the
// records they share are in u_GameTypes.h.
#include <cstdint>

#include "game/u_GameTypes.h"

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
    // Level `level` of the current set becomes the current one and is loaded
    // (LoadLevel). A level that cannot be loaded, broken or missing, ends the
    // program in order (EndOnBrokenData, naming the file and the fault) with
    // the program back at `back`, by default where it was before, so that the
    // settings written on the way out name a level that plays and no record
    // is ever kept under the number of a level that did not load.
    void EnterLevel(int16_t level, bool dataOnly);
    void EnterLevel(int16_t level, bool dataOnly, const TLevelPlace& back);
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
    // The lowest level number of the current set (as scanned).
    int16_t FirstLevel() const;
    // UnlockedLevel from the solved levels: three above the highest, 3..200.
    void ComputeUnlockedLevel();

    // The record tables of the current level set, levels -5..200. A record
    // file that does not hold a valid record counts as none (and stays on
    // disk as it is); RecordProblems names it.
    void LoadRecords();
    // The current try becomes the record of CurLevel and is written to its
    // record file (whole, in a folder made when missing). A write that fails
    // leaves the old file as it was, RecordProblems says why, and the
    // result is false.
    bool SaveRecord();
    // The record or target tower of CurLevel: the target file's silhouette
    // and tower, the record file's tower when there is one. A file whose
    // kinds, shapes or window do not fit the level is not used.
    void LoadRecordTower();
    // NLS.CFG (a level set to open, consumed) and then STACKVALE.CFG, each
    // loading the chosen level's data. A settings file that does not convert
    // changes nothing.
    void LoadSettings();
    // Writes STACKVALE.CFG whole; false (RecordProblems says why) when it
    // cannot be written.
    bool SaveSettings();
    // At shutdown: the record of a try still waiting for its end, then the
    // settings, each written whatever became of the other; false when one
    // could not be written (RecordProblems names each).
    bool SaveOnExit();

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
    // In place of the level's message in lines 7 to 9: the record of the try
    // could not be saved (in the failure colour).
    void ShowRecordNotSaved();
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

// Set once by the main block, never reset.
extern TMainGame* MainGame;
