/*
 * Defines the mutable globals through which scene code shares play-frame state.
 */
#include "game/u_SceneSeam.h"

D3DXMATRIX HangingMatrix;
float TowerLeft = 0, TowerRight = 0;
uint8_t FinishCode = 0;
bool Solved = false;
float StableTime = 0;
float AppearAlpha = 0;
bool TowerCalm = false, StoneHanging = false;
