#include "game/u_SceneSeam.h"

TQVModel* TargetStoneModel = nullptr;
TQVModel *GoalTModel = nullptr, *GoalLModel = nullptr, *GoalRModel = nullptr;
TQVModel *BaseModel = nullptr, *GroundModel = nullptr;
TQVModel *BaseOutlineModel = nullptr, *GroundOutlineModel = nullptr;
TKindTable<TQVModel*> StoneModels{};
TKindTable<TQVModel*> StoneOutlineModels{};
TKindTable<TQVModel*> StoneHullModels{};
TShadowVolume* BaseShadow = nullptr;
TKindTable<TShadowVolume*> StoneShadows{};
TQVTexture MinMarkerTexture, MaxMarkerTexture;
TQVTexture ShineTexture;
TQVTexture DistortTexture;
TQVTexture TargetTowerTexture;
bool GroundAlphaBlend = false;
std::array<TDecorationLook, MaxDecorations + 1> DecorationLooks{};

D3DXMATRIX HangingMatrix;
float TowerLeft = 0, TowerRight = 0;
uint8_t FinishCode = 0;
bool Solved = false;
float StableTime = 0;
float AppearAlpha = 0;
bool TowerCalm = false, StoneHanging = false;
bool SilhouetteShown = false;

std::array<bool, 256> TargetUsedFlags{};
float TargetBaseX = 0, TargetBaseZ = 0;
