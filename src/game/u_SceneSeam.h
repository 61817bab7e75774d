#pragma once
// The state the scene passes read that the level resources, the play frame
// and the camera and silhouette code own; each goes with the code that makes
// it once that code is in.
#include <array>
#include <cstdint>

#include "game/u_MainGame.h"

// The play frame.
extern D3DXMATRIX HangingMatrix;
extern float TowerLeft, TowerRight;
extern uint8_t FinishCode;
extern bool Solved;
extern float StableTime;
extern float AppearAlpha;
extern bool TowerCalm, StoneHanging;
