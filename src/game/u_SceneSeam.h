#pragma once
// The state the scene passes read that the level resources, the play frame
// and the camera and silhouette code own; each goes with the code that makes
// it once that code is in.
#include <array>
#include <cstdint>

#include "framework/u_texture.h"
#include "game/u_MainGame.h"

class TQVModel;
class TShadowVolume;

// Level resources.
extern TQVModel* TargetStoneModel;
extern TQVModel *GoalTModel, *GoalLModel, *GoalRModel;
extern TQVModel *BaseModel, *GroundModel;
extern TQVModel *BaseOutlineModel, *GroundOutlineModel;
extern TKindTable<TQVModel*> StoneModels;
extern TKindTable<TQVModel*> StoneOutlineModels;
extern TKindTable<TQVModel*> StoneHullModels;
extern TShadowVolume* BaseShadow;
extern TKindTable<TShadowVolume*> StoneShadows;
extern TQVTexture MinMarkerTexture, MaxMarkerTexture;
extern TQVTexture ShineTexture;
extern TQVTexture DistortTexture;
extern TQVTexture TargetTowerTexture;
extern bool GroundAlphaBlend;
// Per decoration 1..DecorationCount: its mesh, shadow and alpha flag.
struct TDecorationLook {
    TQVModel* Model = nullptr;
    TShadowVolume* Shadow = nullptr;
    bool AlphaBlend = false;
};
extern std::array<TDecorationLook, MaxDecorations + 1> DecorationLooks;

// The play frame.
extern D3DXMATRIX HangingMatrix;
extern float TowerLeft, TowerRight;
extern uint8_t FinishCode;
extern bool Solved;
extern float StableTime;
extern float AppearAlpha;
extern bool TowerCalm, StoneHanging;
extern bool SilhouetteShown;

// The level start's target set-up.
extern std::array<bool, 256> TargetUsedFlags;
extern float TargetBaseX, TargetBaseZ;
