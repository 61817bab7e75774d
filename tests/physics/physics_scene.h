#pragma once
// Small scenes for the physics tests: poses, streams of collision bytes and
// bodies made the way the game makes them.
#include "physics/u_pxBody.h"
#include "physics/u_pxWorld.h"
#include "platform/rtl/rtl_streams.h"

#include <memory>
#include <string>

namespace testphysics {

D3DXMATRIX At(float x, float y, float z);
// Rotated about z by the angle (radians), then moved.
D3DXMATRIX TurnedZ(float angle, float x, float y, float z);

std::unique_ptr<TPXCollision> CollisionOf(TPXWorld& world, const std::string& bytes);

// A box body of the given full sizes; mass 0 makes it static.
std::unique_ptr<TPXBody> BoxBody(TPXWorld& world, float sx, float sy, float sz, float mass, const D3DXMATRIX& pose,
                                 TPXBodyEvent* event);
// A static floor whose top lies at y = top.
std::unique_ptr<TPXBody> Floor(TPXWorld& world, float top, TPXBodyEvent* event);

// Runs the world for the given simulated time in frames of 1/60 s.
void Simulate(TPXWorld& world, float seconds);

} // namespace testphysics
