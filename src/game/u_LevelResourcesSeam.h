#pragma once
// The level resources the game rules stand on (physics world, bodies, stone
// shapes and meshes, the black fade texture), made here until the level
// resources code provides them under the same names.
#include <memory>

#include "framework/u_qvmodel.h"
#include "framework/u_texture.h"
#include "game/u_LevelFile.h"

class TPXWorld;
class TPXMaterial;
class TPXCollision;
class TQVXBodyEvent;
class TRKEvent;
class TPXBody;

extern std::unique_ptr<TPXWorld> PhysicsWorld;
extern std::unique_ptr<TQVXBodyEvent> GravityEvent; // shared by every body
extern std::unique_ptr<TPXMaterial> GroundMaterial, BaseMaterial, StoneMaterial;
extern std::unique_ptr<TRKEvent> StoneContactEvent;  // stone on stone, stone on base
extern std::unique_ptr<TRKEvent> GroundContactEvent; // stone on ground
extern TPXBody* GroundBody;
extern TKindTable<std::unique_ptr<TPXCollision>> StoneCollisions; // [1..KindCount]
extern TQVModel* BaseModel;
extern TKindTable<TQVModel*> StoneModels;     // what a stone looks like
extern TKindTable<TQVModel*> StoneHullModels; // its plain mesh: the vertices give its extents
extern TQVTexture BlackTexture;
extern TQVTexture ParticleTexture;
extern bool AmbientLoop; // the level's sound set has its own sound 12

// The world, its gravity event, material groups and contact events; once.
void CreateLevelPhysicsWorld();
// The bodies, material pairs and stone shapes of the level just read.
void SetUpLevelBodies();
// The base and stone meshes of the level (and the black texture when a
// device exists).
void LoadLevelMeshes();
// Everything above freed (at the end of the program or a test).
void FreeLevelResources();
