#pragma once
// The game controller's resources: the physics world and what lives in it,
// the level's meshes, shadow volumes and textures, and the message box's
// layout. Owned by the game controller, replaced by the loaders and freed
// by FreeGameResources, never by a reset.
#include <array>
#include <memory>
#include <string>

#include "framework/u_texture.h"
#include "game/u_GameTypes.h"

class TPXBody;
class TPXCollision;
class TPXMaterial;
class TPXWorld;
class TQVModel;
class TQVXBodyEvent;
class TRKEvent;
class TShadowVolume;

// The physics world and what lives in it from the loading screen to the end.
extern std::unique_ptr<TPXWorld> PhysicsWorld;
extern std::unique_ptr<TQVXBodyEvent> GravityEvent; // shared by every body
extern std::unique_ptr<TPXMaterial> GroundMaterial, BaseMaterial, StoneMaterial;
extern std::unique_ptr<TRKEvent> StoneContactEvent;  // stone on stone, stone on base
extern std::unique_ptr<TRKEvent> GroundContactEvent; // stone on ground
// Made by every full level load.
extern TPXBody* GroundBody;
extern TKindTable<std::unique_ptr<TPXCollision>> StoneCollisions; // [1..KindCount]

// The level's meshes and shadow volumes, made by every resource load (the
// target stone and the goal markers by the first only). A shadow volume
// refers to the variable of its model, so both are plain pointers: the
// resource loader owns them and frees them (FreeGameResources at the end).
extern TQVModel* TargetStoneModel;
extern TQVModel *GoalTModel, *GoalLModel, *GoalRModel;
extern TQVModel *BaseModel, *GroundModel;
extern TQVModel *BaseOutlineModel, *GroundOutlineModel; // null without the outline look
extern TKindTable<TQVModel*> StoneModels;               // what a stone looks like
extern TKindTable<TQVModel*> StoneOutlineModels;        // its outline, or its second style
extern TKindTable<TQVModel*> StoneHullModels;           // its plain mesh: the vertices give its extents
extern TShadowVolume* BaseShadow;
extern TKindTable<TShadowVolume*> StoneShadows; // on StoneOutlineModels
// The level's textures beside those kept in the program state (NextPicture:
// the back picture, PreviewTexture: the base, PreviewFrameTexture: the
// ground, PreviewFrame2Texture: the stones, ParticleTexture).
extern TQVTexture BlackTexture;
extern TQVTexture MinMarkerTexture, MaxMarkerTexture;
extern TQVTexture ShineTexture;
extern TQVTexture DistortTexture;
extern TQVTexture PelkTexture;
extern std::string PelkLayoutFile; // the message box layout that goes with PelkTexture
extern TPelkLayout PelkLayout;
extern TQVTexture BigHintTexture; // the picture of the hint page
extern TQVTexture TargetTowerTexture;
extern std::array<TQVTexture, MaxDecorations + 1> DecorationTextures; // [1..DecorationCount]
extern bool GroundAlphaBlend;                                         // the ground texture has alpha
extern bool AmbientLoop;                                              // the level's sound set has its own sound 12
// What the last resource load could not read, naming the file.
extern std::string ResourceError;
