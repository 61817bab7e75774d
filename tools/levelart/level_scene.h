#pragma once
// A level seen from the front, painted: its theme's sky and ground, the
// decorations behind the tower, the base, the outline of a target tower, the
// goal and limit marks and the stones in their kinds' colours. The level
// previews of the menu and the hint pages' pictures are made from it.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "game/u_LevelFile.h"
#include "game/u_RecordFile.h"
#include "stone_shapes.h"

// Width and height of a base mesh, by base name ("DEFAULT", "PLINTH").
struct TBaseSize {
    float width = 6;
    float height = 1.5f;
};
using TBaseSizes = std::map<std::string, TBaseSize>;

// The bases of the mesh descriptions: every "box MESHES\SOCKLE\<name>.K4M"
// line (tools/meshgen's grammar) gives that base's size.
TBaseSizes ReadBaseSizes(const std::vector<std::string>& descriptionFiles);
// The size of the level's base: its own, else the default one's (as the game
// falls back to it).
TBaseSize BaseSizeOf(const TBaseSizes& sizes, const std::string& baseName);

struct TLevelScene {
    const TLevelFile* level = nullptr;
    const TTargetFile* target = nullptr; // null without a target tower
    const std::vector<stoneshapes::StoneShape>* shapes = nullptr;
    TBaseSize base;
    // The hanging stone is drawn with the arcs of a sway whether or not the
    // level sways (a hint page's picture that shows how to meet the wind).
    bool showSway = false;
};

// The scene painted on a canvas of any size; a mirrored level is painted
// upside down, as the player sees it.
Canvas PaintLevelScene(const TLevelScene& scene, int width, int height);
