#pragma once
// Which file each resource of a level comes from: the level's own (themed)
// file when it exists, else the common one that every data set ships. These
// are pure functions of the level's names and a file test, shared by the
// level loader and by the data build's check of the shipped levels.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/u_LevelFile.h"

struct TLevelData;

// True when the data-folder file exists.
using TFileTest = std::function<bool(const std::string&)>;

// The theme, set and style names a level without its own stand for, and
// those of the plain look.
inline const std::string NoTheme = "XX";

// A level sound: sound number n goes into slot n + 2.
struct TSoundFile {
    int Slot = 0;
    std::string Path;
    bool Own = false; // the level's sound set has it
};

// The sky box faces: Base + N, E, S, W, U, D + Ext, or Base + Ext on all six.
struct TSkyBoxFiles {
    std::string Base;
    std::string Ext;
    bool SingleTexture = false;
    // The files the sky box opens (six, or one).
    std::vector<std::string> Files() const;
};

struct TLevelMeshFiles {
    uint8_t DecorationCount = 0;
    std::array<std::string, MaxDecorations + 1> Decorations{}; // [1..DecorationCount]
    std::string Base, Ground;
    std::string BaseOutline, GroundOutline; // empty without the outline look
    TKindTable<std::string> Stones{}, Hulls{}, StoneOutlines{};
};

struct TLevelTextureFiles {
    TSkyBoxFiles Sky;
    std::string BackPicture;
    std::array<std::string, MaxDecorations + 1> Decorations{}; // [1..DecorationCount]
    std::array<bool, MaxDecorations + 1> DecorationAlpha{};
    std::string TargetTower;
    std::string Base;
    std::string Ground;
    bool GroundAlpha = false;
    std::string Stones;
    std::string MinMarker, MaxMarker;
    std::string Shine;
    std::string Distort; // empty when the level is drawn without distortion
    std::string Pelk, PelkLayout;
};

// The level-independent files of a first-time load: the target stone and
// the three goal markers, then the black and particle textures.
std::vector<std::string> FirstTimeMeshFiles();
std::vector<std::string> FirstTimeTextureFiles();

std::string GroundCollisionFile(const std::string& meshTheme, const TFileTest& exists);
std::string BaseCollisionFile(const std::string& baseName, const TFileTest& exists);
// No fallback: every shape a level uses ships its collision file.
std::string StoneCollisionFile(int shape);
// Sounds 3 .. soundCount - 1 (sounds 0 to 2 are never the level's).
std::vector<TSoundFile> LevelSoundFiles(const std::string& soundSet, int soundCount, const TFileTest& exists);

// Decoration meshes count from 1 without a gap: a set holding 1 and 3 has
// one decoration (mesh 3 is not loaded).
TLevelMeshFiles ChooseMeshFiles(const TLevelData& level, bool outlineOn, const TFileTest& exists);
// distortion: the level asks for the distortion look and the render target
// it needs exists.
TLevelTextureFiles ChooseTextureFiles(const TLevelData& level, uint8_t decorationCount, bool distortion,
                                      const TFileTest& exists);

// The files of the choices in load order (empty names left out; the sky box
// faces are not among a texture list, the sky box draws a missing one white).
std::vector<std::string> MeshFileList(const TLevelMeshFiles& files, int kindCount);
std::vector<std::string> TextureFileList(const TLevelTextureFiles& files, int decorationCount);

// Throws the file-open error naming the first file of the list (empty names
// skipped) that does not exist.
void CheckFilesExist(const std::vector<std::string>& files, const TFileTest& exists);

// Every file a full load of the level makes the game open, physics, sounds,
// meshes and textures, in load order (first-time files included).
std::vector<std::string> LevelFiles(const TLevelData& level, bool outlineOn, bool distortion, int soundCount,
                                    const TFileTest& exists);
