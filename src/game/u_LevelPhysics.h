#pragma once
// The physical side of a full level load, in two steps so that a level whose
// collision or sound files are missing or broken changes nothing: first every
// shape is read and every sound file found, then the bodies are made.
#include <memory>
#include <string>
#include <vector>

#include "game/u_LevelFile.h"
#include "game/u_LevelPaths.h"

class TPXCollision;

struct TLevelShapes {
    TLevelShapes();
    ~TLevelShapes();
    TLevelShapes(TLevelShapes&&) noexcept;
    TLevelShapes& operator=(TLevelShapes&&) noexcept;

    std::unique_ptr<TPXCollision> Ground;
    std::unique_ptr<TPXCollision> Base;
    TKindTable<std::unique_ptr<TPXCollision>> Stones;
    std::vector<TSoundFile> Sounds;
};

// Reads the ground, base and stone shapes of the level into the physics
// world and chooses its sound files. Throws the file-open error or the
// collision error naming the file.
TLevelShapes ReadLevelShapes(const TLevelFile& level, const std::string& meshTheme, const std::string& soundSet);
// Frees the bodies of the level before, sets the material pairs from
// MaterialParams, makes the ground and base bodies, sets the gravity, takes
// the stone shapes over and loads the sounds (throws the file-open error
// when a sound file cannot be read after all).
void SetUpLevelPhysics(TLevelShapes& shapes);
// The level's bodies and shapes, the contact events, the materials, the
// world and the gravity event, in that order.
void FreePhysicsWorld();
