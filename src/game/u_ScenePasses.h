#pragma once
// What the scene passes share among their units: the two light set-ups and
// the drawing of a model at a matrix.
#include <array>

#include "platform/d3d/qv_d3dx8.h"

class TQVModel;

// Light 0 directional along the vector with the scene light's colours
// (diffuse ColourB, ambient ColourA, no specular): the stones' light with
// SceneLight.MainVector, the environment's with SceneLight.SecondVector.
void SetSceneLight(const std::array<float, 3>& direction);
// Light 0 along (0, 20, 100) with no diffuse and a white ambient: objects
// show their material colour almost unshaded.
void SetFlatWhiteLight();
// The model (when loaded) at the matrix, drawn with the flags.
void DrawModelAt(TQVModel* model, const D3DXMATRIX& matrix, bool useTexture, bool useMaterial, bool alphaBlend);
D3DXMATRIX IdentityMatrix();
// The pose of a stone of the record or target tower, or of the tower in
// play, with its wobble when wobble is on.
D3DXMATRIX WobbledPose(const D3DXMATRIX& pose, int index, bool wobble);
