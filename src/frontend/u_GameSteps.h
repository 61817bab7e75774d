#pragma once
// The game-play operations the loading screen and the menus call that the
// game controller does not offer yet. Each forwards to the game controller
// once it has the operation; until then it does nothing.
namespace gamesteps {

void InitGame();
void CreatePhysicsWorld();
// False when a file the level needs is missing or broken.
bool LoadLevelResources(bool LoadTextures, bool LoadMeshes, bool FirstTime);
void StartLevelFromMenu();
// At shutdown: the game's models, shadow volumes, bodies and physics world.
void FreeGameResources();

} // namespace gamesteps
